#include "startup.h"

#include "labelled_lists.h"

#include "clock.h"
#include "document_font.h"
#include "main_window.h"
#include "splash_window.h"
#include "window_placement.h"
#include "dialogs.h"
#include "window_icon.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>
#include <QSettings>

namespace quorvane {

namespace {

QPointer<frmMain> theMainWindow;

} // namespace

void configureApplication()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Quorvane"));
    QCoreApplication::setApplicationName(QStringLiteral("Quorvane"));
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QApplication::setWindowIcon(programIcon());
    installSongtiSubstitutes();
    ui::announceListsByTheirNames();

    // Qt's own dialogs and context menus speak Chinese with the rest of the program.
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(QStringLiteral("qtbase_zh_CN"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

std::unique_ptr<frmMain> startQuorvane(const ShellServices& services)
{
    // 1. The splash window, painted at once.
    auto splash = std::make_unique<frmSplash>(frmSplash::Use::StartUp);
    splash->show();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    splash->repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    // The settings files are looked at before anything reads them.
    const QString settingsProblem = checkSettingsFile();

    // 2. The main window, not yet loaded or visible.
    auto main = std::make_unique<frmMain>(services);
    theMainWindow = main.get();

    // 3. One second with the splash on screen.
    services.clock.pause(1000);

    // 4. Load: placement, flat toolbar, first document, icon.
    main->load();

    // 5. and 6.
    splash->close();
    splash.reset();
    main->show();
    if (!settingsProblem.isEmpty()) {
        services.dialogs.information(
            main.get(),
            settingsProblem
                + QStringLiteral("\n本次运行使用默认设置（窗口位置、最近使用的文件等），"
                                 "退出时不会写入这个文件。"),
            QStringLiteral("提示"));
    }
    return main;
}

frmMain* mainWindow()
{
    return theMainWindow.data();
}

} // namespace quorvane
