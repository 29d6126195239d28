#pragma once
// The windows of the main window's Tools menu as one table: each row is an
// item's object name, caption, shortcut and what opens its window. The main
// window walks the table to build the items, to enable them once a launcher
// is set and to open the windows; a new tool window is one row.

#include <QKeySequence>

#include <functional>
#include <vector>

class QWidget;

namespace quorvane {
class Dialogs;
}

namespace quorvane::ui {

class ReportDocuments;

// What a calculator window is opened over: the main window (its parent), the
// program's dialogs, and the documents its reports go into.
struct CalculatorHost {
    QWidget* mainWindow;
    Dialogs& dialogs;
    ReportDocuments& documents;
};

// One item of the Tools menu and the window it opens.
struct ToolWindow {
    const char* id;           // the item's object name: hntm, hntv, HntSd, mnuToolsAcceptance, mnuToolsDesign
    const char* title;        // its caption with the Alt letter
    QKeySequence shortcut;    // none when empty
    bool startsGroup;         // a separator stands before it in the menu
    std::function<void(const CalculatorHost&)> open;   // empty: the item stays disabled
};

// The Tools menu's rows (calculator_windows_launcher.cpp), each opening
// through `launcher`; with none every `open` is empty.
class CalculatorWindowsLauncher;
std::vector<ToolWindow> toolWindowTable(CalculatorWindowsLauncher* launcher = nullptr);

// Opens the windows of the rows above. The main window enables its Tools
// items once a launcher is set.
class CalculatorLauncher {
public:
    virtual ~CalculatorLauncher() = default;
    // The table with `open` set for every row this launcher opens.
    virtual std::vector<ToolWindow> toolWindows() = 0;
};

} // namespace quorvane::ui
