#pragma once
// What the program's windows use of the outside world, given to the main
// window at start-up: real ones in the program, scripted ones in tests.

#include <QString>

namespace quorvane {

class Clock;
class Dialogs;
class FileViewer;

struct ShellServices {
    Dialogs& dialogs;
    Clock& clock;
    FileViewer& viewer;
    // Folder looked in for "帮助.chm"; empty means the program's own folder.
    QString programFolder;
};

} // namespace quorvane
