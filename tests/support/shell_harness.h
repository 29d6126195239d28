#pragma once
// Starts the program's windows the way the program does, with scripted
// dialogs, a manual clock, a recording file viewer, and a settings store
// in a temporary folder.

#include "calculator_windows_launcher.h"
#include "clock.h"
#include "document_window.h"
#include "file_viewer.h"
#include "main_window.h"
#include "manual_clock.h"
#include "scripted_dialogs.h"
#include "startup.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QInputMethodEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <functional>
#include <memory>

namespace quorvane::testing {

class RecordingFileViewer final : public FileViewer {
public:
    QStringList opened;
    bool succeeds = true;
    bool openFile(const QString& path) override
    {
        opened << path;
        return succeeds;
    }
};

// Once per test program: the settings store goes to a temporary folder.
inline void useTemporarySettings(const QTemporaryDir& folder)
{
    configureApplication();
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder.path());
}

inline QString settingsValue(const QString& key)
{
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Quorvane"),
                       QStringLiteral("Quorvane"));
    return settings.value(QStringLiteral("Settings/") + key).toString();
}

inline void setSettingsValue(const QString& key, const QString& value)
{
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Quorvane"),
                       QStringLiteral("Quorvane"));
    settings.setValue(QStringLiteral("Settings/") + key, value);
}

inline void clearSettings()
{
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Quorvane"),
                       QStringLiteral("Quorvane"));
    settings.clear();
}

struct Program {
    ScriptedDialogs dialogs;
    ManualClock clock;
    RecordingFileViewer viewer;
    QTemporaryDir programFolder;
    std::unique_ptr<frmMain> main;

    frmMain& start()
    {
        main = startQuorvane({dialogs, clock, viewer, programFolder.path()});
        QApplication::setActiveWindow(main.get());
        return *main;
    }

    // Chooses a Tools item whose window opens modally through the dialogs;
    // `use` is what the user does in it while it is open. Returns the
    // window's name (empty when the item is missing or disabled).
    QString useModalTool(const char* item, const std::function<void(QDialog&)>& use)
    {
        QString name;
        dialogs.onExec = [&](QDialog& window) {
            name = window.objectName();
            window.show();
            use(window);
            return window.result();
        };
        QAction* action = main->action(QLatin1String(item));
        if (action && action->isEnabled())
            action->trigger();
        dialogs.onExec = nullptr;
        return name;
    }

    frmDocument* active() const { return main->activeDocument(); }
    QTextEdit* text() const { return active() ? active()->rtfText() : nullptr; }

    void trigger(const char* name) const
    {
        QAction* action = main->action(QLatin1String(name));
        QVERIFY2(action, name);
        action->trigger();
    }

    // A click on the toolbar button with this key (its tooltip).
    void clickToolbar(const QString& key) const
    {
        for (QAction* a : main->toolBar()->actions()) {
            if (a->toolTip() == key) {
                QWidget* button = main->toolBar()->widgetForAction(a);
                QVERIFY(button);
                QTest::mouseClick(button, Qt::LeftButton);
                return;
            }
        }
        QFAIL(qPrintable(QStringLiteral("no toolbar button ") + key));
    }

    bool toolbarPressed(const QString& key) const
    {
        for (QAction* a : main->toolBar()->actions())
            if (a->toolTip() == key)
                return a->isChecked();
        return false;
    }

    QStringList captions() const
    {
        QStringList result;
        for (frmDocument* d : main->documents())
            result << d->caption();
        return result;
    }

    // Closes the main window without the unsaved-text question.
    void closeDiscardingChanges()
    {
        if (!main)
            return;
        for (frmDocument* d : main->documents())
            d->setModified(false);
        main->close();
    }

    // Lets closed windows go away.
    static void settle()
    {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
};

// Types text as a user with a Chinese input method does: each line committed
// by the input method, Return between lines.
inline void type(QWidget* widget, const QString& text)
{
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            QTest::keyClick(widget, Qt::Key_Return);
        if (lines[i].isEmpty())
            continue;
        QInputMethodEvent commit;
        commit.setCommitString(lines[i]);
        QApplication::sendEvent(widget, &commit);
    }
}

// Selects the characters [from, to) of the text control.
inline void select(QTextEdit* text, int from, int to)
{
    QTextCursor cursor = text->textCursor();
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    text->setTextCursor(cursor);
}

inline QMdiSubWindow* subWindowOf(frmDocument* document)
{
    return qobject_cast<QMdiSubWindow*>(document->parentWidget());
}

// The program with the real calculator launcher behind its Tools menu and
// the settings in the program's own folder, as the calculator tests start it.
struct ProgramWithCalculators : Program {
    ui::CalculatorWindowsLauncher launcher;

    ProgramWithCalculators()
    {
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, programFolder.path());
        start();
        main->setCalculatorLauncher(&launcher);
    }
    ~ProgramWithCalculators() { main.reset(); }   // the launcher outlives the main window
};

} // namespace quorvane::testing
