#pragma once
// Opens the calculator windows from the main window's Tools menu: the
// mass-method window hnt, the volume-method window Form1 and the window
// StandardDeviation. Each opens modally, one at a time, as a new window with
// its initial state; the reports go into the main window's documents and the
// boxes through the main window's dialogs.

#include "calculator_launcher.h"

namespace quorvane::ui {

class CalculatorWindowsLauncher final : public CalculatorLauncher {
public:
    // mainWindow is the frmMain whose Tools item was chosen.
    void openMassMethod(QWidget* mainWindow) override;
    void openVolumeMethod(QWidget* mainWindow) override;
    void openStandardDeviation(QWidget* mainWindow) override;

private:
    bool open_ = false;   // a calculator window is open
};

} // namespace quorvane::ui
