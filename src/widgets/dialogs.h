#pragma once
// Every modal question the program asks goes through this interface: message
// boxes, file, print, page-setup and font dialogs, and any other modal dialog.
// QtDialogs shows the real ones; ScriptedDialogs answers them in tests.

#include <QFont>
#include <QString>
#include <optional>

class QDialog;
class QPrinter;
class QWidget;

namespace quorvane {

enum class SaveChangesAnswer { Save, Discard, Cancel };

struct FileDialogRequest {
    QString title;
    // Filter in the "description|pattern|description|pattern" form.
    QString filter;
    // File name the dialog opens with.
    QString initialPath;
};

class Dialogs {
public:
    virtual ~Dialogs() = default;

    // A box with the text, the title and an OK button, without an icon.
    virtual void information(QWidget* parent, const QString& text, const QString& title) = 0;
    // The same box with the critical-stop icon.
    virtual void critical(QWidget* parent, const QString& text, const QString& title) = 0;
    // Asks whether to save changes: buttons 保存, 不保存 and 取消.
    virtual SaveChangesAnswer askSaveChanges(QWidget* parent, const QString& text,
                                             const QString& title) = 0;

    // The chosen file's full path, or an empty text when cancelled.
    virtual QString openFileName(QWidget* parent, const FileDialogRequest& request) = 0;
    // As openFileName; asks before an existing file is replaced.
    virtual QString saveFileName(QWidget* parent, const FileDialogRequest& request) = 0;

    // The print dialog on the printer (its print range already set to what
    // the dialog opens with). True when the user chose to print.
    virtual bool print(QWidget* parent, QPrinter& printer, const QString& title,
                       bool selectionAvailable) = 0;
    // Page set-up on the printer; true when accepted.
    virtual bool pageSetup(QWidget* parent, QPrinter& printer, const QString& title) = 0;

    // The font dialog opened at `initial`; nothing when cancelled.
    virtual std::optional<QFont> chooseFont(QWidget* parent, const QFont& initial) = 0;

    // Runs any other modal dialog (About box, calculator windows); returns its result code.
    virtual int exec(QDialog& dialog) = 0;
};

} // namespace quorvane
