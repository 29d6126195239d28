#pragma once
// Opens the calculator windows from the main window's Tools menu: the
// mass-method window hnt, the volume-method window Form1 and the window
// StandardDeviation. Each opens modally, one at a time, as a new window with
// its initial state; the reports go into the host's documents and the boxes
// through the host's dialogs.

#include "calculator_launcher.h"

#include <QPointer>

namespace quorvane::ui {

class DesignWindow;
class StrengthAcceptanceWindow;

class CalculatorWindowsLauncher final : public CalculatorLauncher {
public:
    void openMassMethod(const CalculatorHost& host) override;
    void openVolumeMethod(const CalculatorHost& host) override;
    void openStandardDeviation(const CalculatorHost& host) override;
    void openDesign(const CalculatorHost& host) override;
    void openStrengthAcceptance(const CalculatorHost& host) override;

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
