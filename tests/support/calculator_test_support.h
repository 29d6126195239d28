#pragma once
// What the calculator window tests share: a message sink that records the
// boxes instead of showing them, documents made of plain text controls, and
// the user's hands (choosing list items, typing, clicking).

#include "message_sink.h"
#include "report_documents.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextEdit>

#include <memory>
#include <string>
#include <vector>

namespace calculator_tests {

struct Box {
    enum Kind { Information, Critical } kind;
    QString text;
    QString title;
};

class RecordingMessages final : public quorvane::MessageSink {
public:
    void information(const std::string& text, const std::string& title) override
    {
        boxes.push_back({Box::Information, QString::fromStdString(text), QString::fromStdString(title)});
    }
    void critical(const std::string& text, const std::string& title) override
    {
        boxes.push_back({Box::Critical, QString::fromStdString(text), QString::fromStdString(title)});
    }
    std::vector<Box> boxes;
};

// Document windows reduced to their text controls. The document activated
// last is the one the reports go to, until it is closed.
class FakeDocuments final : public quorvane::ui::ReportDocuments {
public:
    QTextEdit* open()
    {
        auto* edit = new QTextEdit;
        all.append(edit);
        active = edit;
        return edit;
    }
    void close(QTextEdit* edit) { delete edit; }
    ~FakeDocuments() override { qDeleteAll(all); }

    QTextEdit* activeTextWindow() override { return active.data(); }
    QTextEdit* newDocument() override
    {
        ++made;
        return open();
    }

    QList<QPointer<QTextEdit>> all;
    QPointer<QTextEdit> active;
    int made = 0;   // documents made by newDocument
};

// Shows the window and makes it the active one, as when the user opens it.
inline bool showActive(QWidget& window)
{
    window.show();
    QApplication::setActiveWindow(&window);
    return QTest::qWaitForWindowActive(&window);
}

// Types a bold, centred heading into an empty document.
inline void insertBoldCentredHeading(QTextEdit* document, const QString& heading)
{
    QTextCursor cursor(document->document());
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    cursor.setBlockFormat(centred);
    cursor.insertText(heading, bold);
}

// ---- The user's hands ------------------------------------------------------

template <typename W>
W* control(QWidget& window, const char* name)
{
    W* widget = window.findChild<W*>(QString::fromUtf8(name));
    if (!widget)
        qFatal("no control %s", name);
    return widget;
}

inline QComboBox* combo(QWidget& window, const char* name) { return control<QComboBox>(window, name); }
inline QLineEdit* field(QWidget& window, const char* name) { return control<QLineEdit>(window, name); }
inline QPushButton* button(QWidget& window, const char* name) { return control<QPushButton>(window, name); }

// Opens the list and clicks the item in it.
inline void chooseItem(QComboBox* list, const QString& item)
{
    const int row = list->findText(item);
    QVERIFY2(row >= 0, qPrintable(QStringLiteral("no item ") + item));
    list->showPopup();
    QAbstractItemView* view = list->view();
    QVERIFY(view->isVisible());
    const QModelIndex index = view->model()->index(row, 0);
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
    QVERIFY(!view->isVisible());
}

inline void chooseItem(QWidget& window, const char* list, const QString& item)
{
    chooseItem(combo(window, list), item);
}

// Types the text key by key; characters beyond ASCII arrive as keys that
// carry them, as from a Chinese keyboard layout.
inline void typeKeys(QWidget* widget, const QString& text)
{
    for (QChar character : text) {
        if (character.unicode() < 128) {
            QTest::keyClick(widget, character.toLatin1());
        } else {
            QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, QString(character), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, QString(character), Qt::NoModifier);
        }
    }
}

// Selects everything in the field and types the text over it (an empty text
// deletes what was there).
inline void typeInto(QLineEdit* edit, const QString& text)
{
    edit->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Delete);
    else
        typeKeys(edit, text);
}

inline void typeInto(QWidget& window, const char* name, const QString& text)
{
    if (auto* list = window.findChild<QComboBox*>(QString::fromUtf8(name)))
        typeInto(list->lineEdit(), text);
    else
        typeInto(field(window, name), text);
}

inline void click(QWidget* widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

// What assistive technology reads as the control's name: its label's text.
inline QString accessibleName(QWidget* widget)
{
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
    return iface ? iface->text(QAccessible::Name) : QString();
}

// The label that assistive technology announces with the control.
inline QString accessibleLabel(QWidget* widget)
{
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
    if (!iface)
        return {};
    const auto labels = iface->relations(QAccessible::Label);
    return labels.isEmpty() ? QString() : labels.first().first->text(QAccessible::Name);
}

inline QString labelOf(QWidget* widget)
{
    for (QLabel* label : widget->window()->findChildren<QLabel*>())
        if (label->buddy() == widget)
            return label->text();
    return {};
}

// The paragraphs of a document as the user reads them.
inline QStringList paragraphs(QTextEdit* edit)
{
    return edit->document()->toPlainText().split(QChar(u'\n'));
}

} // namespace calculator_tests
