// Quorvane: concrete mix design after JGJ 55-2011, with a small editor for
// the design reports.

#include "calculator_windows_launcher.h"
#include "clock.h"
#include "file_viewer.h"
#include "main_window.h"
#include "qt_dialogs.h"
#include "startup.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    quorvane::configureApplication();

    quorvane::QtDialogs dialogs;
    quorvane::SystemClock clock;
    quorvane::DesktopFileViewer viewer;
    quorvane::ui::CalculatorWindowsLauncher calculators;   // outlives the main window
    const auto mainWindow = quorvane::startQuorvane({dialogs, clock, viewer, {}});
    mainWindow->setCalculatorLauncher(&calculators);

    return app.exec();
}
