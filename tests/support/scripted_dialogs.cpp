/*
 * Records every dialog request in shown, in call order, and answers it from what the test queued:
 * answer lists are consumed front first, and callbacks are used when set. When nothing is
 * scripted, a request gets the cancelled answer: Cancel, an empty file name, false, no font or
 * Rejected. kinds, last and count are read-only queries over shown.
 */
#include "scripted_dialogs.h"

#include <QDialog>

namespace quorvane {

QStringList ScriptedDialogs::kinds() const
{
    QStringList result;
    for (const Shown& s : shown)
        result << s.kind;
    return result;
}

// Walks shown from the newest entry back, so the latest dialog of that kind wins; nullptr when
// none matches.
const ScriptedDialogs::Shown* ScriptedDialogs::last(const QString& kind) const
{
    for (auto it = shown.crbegin(); it != shown.crend(); ++it)
        if (it->kind == kind)
            return &*it;
    return nullptr;
}

// Rebuilds the whole kinds list on each call.
int ScriptedDialogs::count(const QString& kind) const
{
    return int(kinds().count(kind));
}

void ScriptedDialogs::information(QWidget*, const QString& text, const QString& title)
{
    shown.append({QStringLiteral("information"), title, text, {}, false, {}, {}});
}

void ScriptedDialogs::critical(QWidget*, const QString& text, const QString& title)
{
    shown.append({QStringLiteral("critical"), title, text, {}, false, {}, {}});
}

SaveChangesAnswer ScriptedDialogs::askSaveChanges(QWidget*, const QString& text,
                                                  const QString& title)
{
    shown.append({QStringLiteral("askSaveChanges"), title, text, {}, false, {}, {}});
    // Each call consumes one queued answer; once the queue runs out, every further question is
    // answered Cancel.
    return saveAnswers.isEmpty() ? SaveChangesAnswer::Cancel : saveAnswers.takeFirst();
}

// Open and save share one fileNames queue, so names are handed out in call order whichever dialog
// asks. The request's filter is stored in the text field.
QString ScriptedDialogs::nextFileName(const QString& kind, const FileDialogRequest& request)
{
    shown.append({kind, request.title, request.filter, request.initialPath, false, {}, {}});
    return fileNames.isEmpty() ? QString() : fileNames.takeFirst();
}

QString ScriptedDialogs::openFileName(QWidget*, const FileDialogRequest& request)
{
    return nextFileName(QStringLiteral("openFileName"), request);
}

QString ScriptedDialogs::saveFileName(QWidget*, const FileDialogRequest& request)
{
    return nextFileName(QStringLiteral("saveFileName"), request);
}

bool ScriptedDialogs::print(QWidget*, QPrinter& printer, const QString& title,
                            bool selectionAvailable)
{
    shown.append({QStringLiteral("print"), title, {}, {}, selectionAvailable, {}, {}});
    return onPrint ? onPrint(printer, selectionAvailable) : false;
}

bool ScriptedDialogs::pageSetup(QWidget*, QPrinter& printer, const QString& title)
{
    shown.append({QStringLiteral("pageSetup"), title, {}, {}, false, {}, {}});
    return onPageSetup ? onPageSetup(printer) : false;
}

std::optional<QFont> ScriptedDialogs::chooseFont(QWidget*, const QFont& initial)
{
    shown.append({QStringLiteral("chooseFont"), {}, {}, {}, false, initial, {}});
    return onChooseFont ? onChooseFont(initial) : std::nullopt;
}

int ScriptedDialogs::exec(QDialog& dialog)
{
    // The dialog's objectName is recorded so tests can tell which window ran; without onExec it is
    // never shown.
    shown.append({QStringLiteral("exec"), dialog.windowTitle(), {}, {}, false, {},
                  dialog.objectName()});
    return onExec ? onExec(dialog) : QDialog::Rejected;
}

} // namespace quorvane
