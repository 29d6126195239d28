#pragma once
// Opens the calculator windows of the main window's Tools menu. The
// mass-method window hnt, the volume-method window Form1 and the window
// StandardDeviation open modally, one at a time, each as a new window with
// its initial state. The design window and the strength acceptance window
// are not modal: one of each at a time, brought to the front when chosen
// again. The reports go into the host's documents and the boxes through the
// host's dialogs.

#include "calculator_launcher.h"
#include "clock.h"

#include <QPointer>

#include <memory>

namespace quorvane::storage {
class Library;
}

namespace quorvane::ui {

class DesignWindow;
class MaterialsWindow;
class MixesWindow;
class StrengthAcceptanceWindow;
class StrengthRecordsWindow;

class CalculatorWindowsLauncher final : public CalculatorLauncher {
public:
    std::vector<ToolWindow> toolWindows() override { return toolWindowTable(this); }

    void openMassMethod(const CalculatorHost& host);          // hntm
    void openVolumeMethod(const CalculatorHost& host);        // hntv
    void openStandardDeviation(const CalculatorHost& host);   // HntSd
    void openDesign(const CalculatorHost& host);              // mnuToolsDesign
    void openStrengthAcceptance(const CalculatorHost& host);  // mnuToolsAcceptance
    void openMaterials(const CalculatorHost& host);           // mnuToolsMaterials
    void openMixes(const CalculatorHost& host);               // mnuToolsMixes
    void openStrengthRecords(const CalculatorHost& host);     // mnuToolsRecords
    // 数据库位置…: asks where the library lives, opens it, keeps it in the
    // settings (library/location) and shows the library windows on it.
    void chooseLibraryLocation(const CalculatorHost& host);

    // Opens the design window on a design file (a .qvmix given to the program).
    void openDesignFile(const CalculatorHost& host, const QString& path);

    // The strength acceptance window while it is open (null otherwise).
    StrengthAcceptanceWindow* strengthAcceptanceWindow() const;
    // The design window while it is open (null otherwise).
    DesignWindow* designWindow() const;

    // The clock whose date ends the period of σ from the strength records
    // (the system's unless a test sets its own; it must outlive the launcher).
    void setClock(const Clock* clock) { clock_ = clock; }

private:
    // 从强度记录计算 (design) and 从强度记录取 σ0 (acceptance).
    void sigmaForDesign(const CalculatorHost& host);
    void sigma0ForAcceptance(const CalculatorHost& host);

    SystemClock systemClock_;
    const Clock* clock_ = &systemClock_;
    // The standard mix the design window's design was opened from (empty: none).
    std::string designMix_;
    bool open_ = false;   // a calculator window is open
    QPointer<DesignWindow> design_;   // the design window while it is open
    QPointer<StrengthAcceptanceWindow> acceptance_;
    // The library the 原材料库 and 配合比库 windows share: the settings'
    // library/location, else QUORVANE_DB, else the default file; opened on first use.
    std::shared_ptr<storage::Library> library(const CalculatorHost& host);
    std::shared_ptr<storage::Library> library_;
    QPointer<MaterialsWindow> materials_;
    QPointer<MixesWindow> mixes_;
    QPointer<StrengthRecordsWindow> records_;
    // The library entries the design window's design took through 填入设计窗口, by kind.
    std::vector<std::pair<std::string, std::int64_t>> usedMaterials_;
    // While the launcher itself puts a design into the window: another
    // design put there (a file opened) forgets the materials above.
    bool fillingDesign_ = false;
};

} // namespace quorvane::ui
