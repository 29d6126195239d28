#pragma once
// Opens the calculator windows of the Tools menu. The main window enables
// its three Tools items once a launcher is set.

class QWidget;

class CalculatorLauncher {
public:
    virtual ~CalculatorLauncher() = default;
    virtual void openMassMethod(QWidget* mainWindow) = 0;        // hntm
    virtual void openVolumeMethod(QWidget* mainWindow) = 0;      // hntv
    virtual void openStandardDeviation(QWidget* mainWindow) = 0; // HntSd
};
