/*
 * Shows a form model's information and error messages as blocking message boxes with only an OK
 * button, over the widget the sink was given.
 */
#include "message_box_sink.h"

#include <QMessageBox>

namespace quorvane::ui {
namespace {

void showBox(QWidget* parent, QMessageBox::Icon icon, const std::string& text, const std::string& title)
{
    // A box without a title of its own shows the program's name.
    const QString caption = title.empty() ? QStringLiteral("Quorvane") : QString::fromStdString(title);
    QMessageBox box(icon, caption, QString::fromStdString(text), QMessageBox::Ok, parent);
    // parent_ is a QPointer, so once the parent is destroyed the box falls back to
    // application-modal with no parent instead of using a dangling one.
    box.setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    box.exec();
}

} // namespace

void MessageBoxSink::information(const std::string& text, const std::string& title)
{
    showBox(parent_, QMessageBox::NoIcon, text, title);
}

void MessageBoxSink::critical(const std::string& text, const std::string& title)
{
    showBox(parent_, QMessageBox::Critical, text, title);
}

} // namespace quorvane::ui
