#pragma once
// Opens the calculator windows of the main window's Tools menu. The
// mass-method window hnt, the volume-method window Form1 and the window
// StandardDeviation open modally, one at a time, each as a new window with
// its initial state. The design window and the strength acceptance window
// are not modal: one of each at a time, brought to the front when chosen
// again. The reports go into the host's documents and the boxes through the
// host's dialogs.

#include "calculator_launcher.h"

#include <QPointer>

namespace quorvane::ui {

class DesignWindow;
class StrengthAcceptanceWindow;

class CalculatorWindowsLauncher final : public CalculatorLauncher {
public:
    std::vector<ToolWindow> toolWindows() override { return toolWindowTable(this); }

    void openMassMethod(const CalculatorHost& host);          // hntm
    void openVolumeMethod(const CalculatorHost& host);        // hntv
    void openStandardDeviation(const CalculatorHost& host);   // HntSd
    void openDesign(const CalculatorHost& host);              // mnuToolsDesign
    void openStrengthAcceptance(const CalculatorHost& host);  // mnuToolsAcceptance

    // Opens the design window on a design file (a .qvmix given to the program).
    void openDesignFile(const CalculatorHost& host, const QString& path);

    // The strength acceptance window while it is open (null otherwise).
    StrengthAcceptanceWindow* strengthAcceptanceWindow() const;

private:
    bool open_ = false;   // a calculator window is open
    QPointer<DesignWindow> design_;   // the design window while it is open
    QPointer<StrengthAcceptanceWindow> acceptance_;
};

} // namespace quorvane::ui
