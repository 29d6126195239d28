/*
 * Implements the Dialogs interface on Qt's standard widgets: message boxes with Chinese button
 * texts, file, print, page-setup and font dialogs. makeFileDialog turns a "description|pattern"
 * filter into Qt name filters through nameFilters. For saving, it keeps the default suffix in step
 * with the chosen filter by reading patterns back with patternsOfFilter and suffixOfFilter.
 * openFileName and saveFileName run that dialog modally and return the first selected path, or an
 * empty text. Every dialog is modal and lives only for the call that shows it.
 */
#include "qt_dialogs.h"

#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

namespace quorvane {

namespace {

// The box has a single 确定 button in the accept role, and exec blocks until it is closed.
void showBox(QWidget* parent, QMessageBox::Icon icon, const QString& text, const QString& title)
{
    // A box without a title of its own shows the program's name.
    const QString caption = title.isEmpty() ? QStringLiteral("Quorvane") : title;
    QMessageBox box(icon, caption, text, QMessageBox::NoButton, parent);
    box.addButton(QStringLiteral("确定"), QMessageBox::AcceptRole);
    box.exec();
}

// The patterns of a name filter: "*.html", "*.htm" of "网页 (*.html) (*.html *.htm)".
QStringList patternsOfFilter(const QString& nameFilter)
{
    // Taking the last parentheses picks the final group, so "网页 (*.html) (*.html *.htm)" yields
    // "*.html" and "*.htm". Missing or reversed parentheses give no patterns.
    const qsizetype open = nameFilter.lastIndexOf(QLatin1Char('('));
    const qsizetype close = nameFilter.lastIndexOf(QLatin1Char(')'));
    if (open < 0 || close <= open)
        return {};
    return nameFilter.mid(open + 1, close - open - 1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// The suffix of a name filter's first pattern ("txt" of "文本文件 (*.txt)"),
// given to a file name typed without one; none for "*".
QString suffixOfFilter(const QString& nameFilter)
{
    // value(0) is empty when there are no patterns, which then fails the "*." test. "*.txt" gives
    // "txt", while "*" or "*.t?t" give none.
    const QString first = patternsOfFilter(nameFilter).value(0);
    if (!first.startsWith(QLatin1String("*.")))
        return {};
    const QString suffix = first.mid(2);
    if (suffix.contains(QLatin1Char('*')) || suffix.contains(QLatin1Char('?')))
        return {};
    return suffix;
}

} // namespace

void QtDialogs::information(QWidget* parent, const QString& text, const QString& title)
{
    showBox(parent, QMessageBox::NoIcon, text, title);
}

void QtDialogs::critical(QWidget* parent, const QString& text, const QString& title)
{
    showBox(parent, QMessageBox::Critical, text, title);
}

SaveChangesAnswer QtDialogs::askSaveChanges(QWidget* parent, const QString& text,
                                            const QString& title)
{
    // Unlike showBox, an empty title is passed on as it is.
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::NoButton, parent);
    QPushButton* save = box.addButton(QStringLiteral("保存"), QMessageBox::AcceptRole);
    QPushButton* discard = box.addButton(QStringLiteral("不保存"), QMessageBox::DestructiveRole);
    QPushButton* cancel = box.addButton(QStringLiteral("取消"), QMessageBox::RejectRole);
    // Enter chooses 保存. Esc, or closing the box, counts as 取消.
    box.setDefaultButton(save);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == save)
        return SaveChangesAnswer::Save;
    if (box.clickedButton() == discard)
        return SaveChangesAnswer::Discard;
    // Any other outcome, including no button clicked, is treated as cancel.
    return SaveChangesAnswer::Cancel;
}

QStringList QtDialogs::nameFilters(const QString& filter)
{
    // Even parts are descriptions and odd parts are pattern lists; a trailing description without
    // patterns is dropped. For "文本文件|*.txt;*.log|所有文件|*.*", the result is "文本文件 (*.txt *.log)" and
    // "所有文件 (*)". An empty filter gives no filters.
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& p : patterns) {
            p = p.trimmed();
            if (p == QLatin1String("*.*"))
                p = QStringLiteral("*");
        }
        // The description is shown as it is (HideNameFilterDetails strips the
        // trailing pattern list that Qt reads).
        filters << QStringLiteral("%1 (%2)").arg(parts[i], patterns.join(QLatin1Char(' ')));
    }
    return filters;
}

std::unique_ptr<QFileDialog> QtDialogs::makeFileDialog(QWidget* parent,
                                                       const FileDialogRequest& request,
                                                       FileMode mode)
{
    auto dialog = std::make_unique<QFileDialog>(parent, request.title);
    dialog->setOption(QFileDialog::HideNameFilterDetails, true);
    dialog->setNameFilters(nameFilters(request.filter));
    if (mode == FileMode::Open) {
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        dialog->setFileMode(QFileDialog::ExistingFile);
    } else {
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setFileMode(QFileDialog::AnyFile);
        // With this off, the dialog asks before an existing file is replaced.
        dialog->setOption(QFileDialog::DontConfirmOverwrite, false);
        // A name typed without a suffix gets the chosen file type's.
        QFileDialog* shown = dialog.get();
        // The dialog itself is the connection's context, so the lambda's raw pointer is
        // disconnected along with the dialog.
        QObject::connect(shown, &QFileDialog::filterSelected, shown, [shown](const QString& filter) {
            shown->setDefaultSuffix(suffixOfFilter(filter));
        });
        // This starts from the filter selected at open time; the initial path may override it
        // below.
        shown->setDefaultSuffix(suffixOfFilter(shown->selectedNameFilter()));
    }
    if (!request.initialPath.isEmpty())
        dialog->selectFile(request.initialPath);
    // Saving, the file type of the name the dialog opens with is chosen.
    const QString suffix = QFileInfo(request.initialPath).suffix().toLower();
    if (mode == FileMode::Save && !suffix.isEmpty()) {
        for (const QString& filter : dialog->nameFilters()) {
            // The suffix is lower-cased before matching. "报告.HTM" matches "网页 (*.html *.htm)"
            // through "*.htm", and the default suffix then becomes that filter's first pattern,
            // "html".
            if (patternsOfFilter(filter).contains(QStringLiteral("*.") + suffix)) {
                dialog->selectNameFilter(filter);
                dialog->setDefaultSuffix(suffixOfFilter(filter));
                break;
            }
        }
    }
    return dialog;
}

QString QtDialogs::openFileName(QWidget* parent, const FileDialogRequest& request)
{
    auto dialog = makeFileDialog(parent, request, FileMode::Open);
    // Rejection and an empty selection both give the empty text that the interface uses for
    // cancel.
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return {};
    return dialog->selectedFiles().constFirst();
}

QString QtDialogs::saveFileName(QWidget* parent, const FileDialogRequest& request)
{
    auto dialog = makeFileDialog(parent, request, FileMode::Save);
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return {};
    return dialog->selectedFiles().constFirst();
}

std::unique_ptr<QPrintDialog> QtDialogs::makePrintDialog(QWidget* parent, QPrinter& printer,
                                                         const QString& title,
                                                         bool selectionAvailable)
{
    // The dialog works on the caller's printer, so the choices land there. Page-range and
    // current-page choices are hidden, and selection is offered only when asked for.
    auto dialog = std::make_unique<QPrintDialog>(&printer, parent);
    dialog->setWindowTitle(title);
    dialog->setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog->setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    dialog->setOption(QAbstractPrintDialog::PrintSelection, selectionAvailable);
    return dialog;
}

bool QtDialogs::print(QWidget* parent, QPrinter& printer, const QString& title,
                      bool selectionAvailable)
{
    auto dialog = makePrintDialog(parent, printer, title, selectionAvailable);
    return dialog->exec() == QDialog::Accepted;
}

bool QtDialogs::pageSetup(QWidget* parent, QPrinter& printer, const QString& title)
{
    // The dialog edits the caller's printer; the boolean only reports acceptance.
    QPageSetupDialog dialog(&printer, parent);
    dialog.setWindowTitle(title);
    return dialog.exec() == QDialog::Accepted;
}

std::optional<QFont> QtDialogs::chooseFont(QWidget* parent, const QFont& initial)
{
    bool ok = false;
    // ok stays false on cancel, so the font that getFont returns in that case is never passed on.
    const QFont font = QFontDialog::getFont(&ok, initial, parent);
    if (!ok)
        return std::nullopt;
    return font;
}

int QtDialogs::exec(QDialog& dialog)
{
    // The dialog's own result code is returned unchanged, e.g. QDialog::Accepted.
    return dialog.exec();
}

} // namespace quorvane
