#pragma once
// Opens the calculator windows of the Tools menu over a main window. The main
// window enables its Tools items once a launcher is set.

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

class CalculatorLauncher {
public:
    virtual ~CalculatorLauncher() = default;
    virtual void openMassMethod(const CalculatorHost& host) = 0;        // hntm
    virtual void openVolumeMethod(const CalculatorHost& host) = 0;      // hntv
    virtual void openStandardDeviation(const CalculatorHost& host) = 0; // HntSd
    // The JGJ 55-2011 design window: not modal, one at a time, raised when open.
    virtual void openDesign(const CalculatorHost& host) = 0;            // mnuToolsDesign
    // Strength acceptance (GB/T 50107-2010): not modal, one at a time, raised when open.
    virtual void openStrengthAcceptance(const CalculatorHost& host) = 0; // mnuToolsAcceptance
};

} // namespace quorvane::ui
