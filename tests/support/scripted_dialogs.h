#pragma once
// A Dialogs that never blocks: it records every dialog asked for and answers
// from what the test queued beforehand. An unscripted dialog is answered as
// cancelled (a message box simply as seen).

#include "dialogs.h"

#include <QList>
#include <QPrinter>
#include <QStringList>
#include <functional>

namespace quorvane {

class ScriptedDialogs final : public Dialogs {
public:
    struct Shown {
        QString kind;   // "information", "critical", "askSaveChanges", "openFileName",
                        // "saveFileName", "print", "pageSetup", "chooseFont", "exec"
        QString title;
        QString text;   // message text; for a file dialog its filter
        QString initialPath;
        bool selectionAvailable = false;
        QFont font;
        QString dialogName; // objectName of the dialog given to exec
    };

    // What the test scripted.
    QStringList fileNames;                 // answers of the file dialogs, in order
    QList<SaveChangesAnswer> saveAnswers;  // answers of askSaveChanges, in order
    std::function<bool(QPrinter&, bool selectionAvailable)> onPrint;
    std::function<bool(QPrinter&)> onPageSetup;
    std::function<std::optional<QFont>(const QFont& initial)> onChooseFont;
    std::function<int(QDialog&)> onExec;

    // What was shown, in order.
    QList<Shown> shown;
    QStringList kinds() const;
    const Shown* last(const QString& kind) const;
    int count(const QString& kind) const;

    void information(QWidget* parent, const QString& text, const QString& title) override;
    void critical(QWidget* parent, const QString& text, const QString& title) override;
    SaveChangesAnswer askSaveChanges(QWidget* parent, const QString& text,
                                     const QString& title) override;
    QString openFileName(QWidget* parent, const FileDialogRequest& request) override;
    QString saveFileName(QWidget* parent, const FileDialogRequest& request) override;
    bool print(QWidget* parent, QPrinter& printer, const QString& title,
               bool selectionAvailable) override;
    bool pageSetup(QWidget* parent, QPrinter& printer, const QString& title) override;
    std::optional<QFont> chooseFont(QWidget* parent, const QFont& initial) override;
    int exec(QDialog& dialog) override;

private:
    QString nextFileName(const QString& kind, const FileDialogRequest& request);
};

} // namespace quorvane
