// Quorvane: concrete mix design after JGJ 55-2011, with a small editor for
// the design reports.
//   quorvane [FILE...]   documents are opened into the editor, design files
//                        (.qvmix) into the design window

#include "calculator_windows_launcher.h"
#include "clock.h"
#include "file_viewer.h"
#include "main_window.h"
#include "qt_dialogs.h"
#include "startup.h"
#include "version.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QCoreApplication::setApplicationVersion(QString::fromLatin1(quorvane::kProgramVersion));
    quorvane::configureApplication();

    QCommandLineParser options;
    options.setApplicationDescription(QStringLiteral("Quorvane：混凝土配合比设计与强度评定"));
    options.addHelpOption();
    options.addVersionOption();
    options.addPositionalArgument(QStringLiteral("文件"),
                                  QStringLiteral("要打开的文档，或配合比设计文件（.qvmix）"),
                                  QStringLiteral("[文件...]"));
    options.process(app);

    quorvane::QtDialogs dialogs;
    quorvane::SystemClock clock;
    quorvane::DesktopFileViewer viewer;
    quorvane::ui::CalculatorWindowsLauncher calculators;   // outlives the main window
    const auto mainWindow = quorvane::startQuorvane({dialogs, clock, viewer, {}});
    mainWindow->setCalculatorLauncher(&calculators);

    QStringList documents;
    for (const QString& path : options.positionalArguments()) {
        if (QFileInfo(path).suffix().compare(QLatin1String("qvmix"), Qt::CaseInsensitive) == 0)
            calculators.openDesignFile(mainWindow->calculatorHost(), path);
        else
            documents << path;
    }
    mainWindow->openDocumentFiles(documents);

    return app.exec();
}
