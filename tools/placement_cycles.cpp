// Starts and closes the main window five times on the display it is given,
// as a user starting and leaving the program would, and prints the placement
// stored after each exit. Under a real window manager the stored placement
// must be the same every time: the frame the manager adds must not make the
// window grow from one start to the next.
//   placement_cycles SETTINGS_DIR      exit status 0 when all five agree

#include "clock.h"
#include "file_viewer.h"
#include "main_window.h"
#include "qt_dialogs.h"
#include "startup.h"

#include <QApplication>
#include <QEventLoop>
#include <QSettings>
#include <QTimer>
#include <cstdio>

namespace {

void wait(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

QString storedPlacement()
{
    QSettings settings;
    settings.beginGroup(QStringLiteral("Settings"));
    QStringList values;
    for (const char* key : {"MainLeft", "MainTop", "MainWidth", "MainHeight"})
        values << settings.value(QLatin1String(key)).toString();
    return values.join(QLatin1Char(' '));
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: placement_cycles SETTINGS_DIR\n");
        return 2;
    }
    quorvane::configureApplication();
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QString::fromLocal8Bit(argv[1]));

    quorvane::QtDialogs dialogs;
    quorvane::SystemClock clock;
    quorvane::DesktopFileViewer viewer;
    QStringList stored;
    for (int run = 1; run <= 5; ++run) {
        auto main = quorvane::startQuorvane({dialogs, clock, viewer, {}});
        wait(2500);   // the window manager frames the window meanwhile
        main->close();
        main.reset();
        wait(200);
        stored << storedPlacement();
        std::printf("run %d: %s\n", run, qPrintable(stored.last()));
    }
    for (const QString& placement : stored)
        if (placement != stored.first())
            return 1;
    return 0;
}
