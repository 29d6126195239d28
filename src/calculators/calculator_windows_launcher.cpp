#include "calculator_windows_launcher.h"

#include "dialogs.h"
#include "design_window.h"
#include "dialogs_message_sink.h"
#include "mix_design_window.h"
#include "standard_deviation_window.h"
#include "strength_acceptance_window.h"

namespace quorvane::ui {
namespace {

class OpenGuard {
public:
    explicit OpenGuard(bool& open) : open_(open) { open_ = true; }
    ~OpenGuard() { open_ = false; }
    OpenGuard(const OpenGuard&) = delete;
    OpenGuard& operator=(const OpenGuard&) = delete;

private:
    bool& open_;
};

void openMixDesign(mix::CalculationMethod method, const CalculatorHost& host)
{
    // Boxes of the load handler, shown while the window is being built, stand
    // over the main window; afterwards over the calculator.
    DialogsMessageSink messages(host.dialogs, host.mainWindow);
    MixDesignWindow window(method, host.documents, messages, host.mainWindow);
    messages.setWindow(&window);
    host.dialogs.exec(window);
}

} // namespace

std::vector<ToolWindow> toolWindowTable(CalculatorWindowsLauncher* launcher)
{
    using Open = void (CalculatorWindowsLauncher::*)(const CalculatorHost&);
    struct Row {
        const char* id;
        const char* title;
        QKeySequence shortcut;
        bool startsGroup;
        Open open;
    };
    const Row rows[] = {
        {"hntm", "普通混凝土计算[质量法](&A)...", {}, false, &CalculatorWindowsLauncher::openMassMethod},
        {"hntv", "普通混凝土计算[体积法](&B)...", {}, false, &CalculatorWindowsLauncher::openVolumeMethod},
        {"HntSd", "混凝土强度标准差(&H)", {}, true, &CalculatorWindowsLauncher::openStandardDeviation},
        {"mnuToolsAcceptance", "混凝土强度检验评定（GB/T 50107-2010）(&J)…", {}, false,
         &CalculatorWindowsLauncher::openStrengthAcceptance},
        {"mnuToolsDesign", "配合比设计（JGJ 55-2011）(&D)…", {}, false, &CalculatorWindowsLauncher::openDesign},
    };
    std::vector<ToolWindow> table;
    for (const Row& row : rows) {
        ToolWindow window{row.id, row.title, row.shortcut, row.startsGroup, {}};
        if (launcher)
            window.open = [launcher, open = row.open](const CalculatorHost& host) { (launcher->*open)(host); };
        table.push_back(std::move(window));
    }
    return table;
}

void CalculatorWindowsLauncher::openMassMethod(const CalculatorHost& host)
{
    if (open_)
        return;
    const OpenGuard guard(open_);
    openMixDesign(mix::CalculationMethod::Mass, host);
}

void CalculatorWindowsLauncher::openVolumeMethod(const CalculatorHost& host)
{
    if (open_)
        return;
    const OpenGuard guard(open_);
    openMixDesign(mix::CalculationMethod::Volume, host);
}

void CalculatorWindowsLauncher::openStandardDeviation(const CalculatorHost& host)
{
    if (open_)
        return;
    const OpenGuard guard(open_);
    DialogsMessageSink messages(host.dialogs, host.mainWindow);
    StandardDeviationWindow window(messages, host.mainWindow);
    messages.setWindow(&window);
    host.dialogs.exec(window);
}

void CalculatorWindowsLauncher::openDesign(const CalculatorHost& host)
{
    // One design window over the main window; choosing the item again brings
    // it to the front. Closing it ends it: the next one shows the design it
    // left in the settings.
    if (!design_) {
        design_ = new DesignWindow(host.dialogs, host.documents, host.mainWindow);
        design_->setAttribute(Qt::WA_DeleteOnClose);
    }
    design_->show();
    design_->raise();
    design_->activateWindow();
}

void CalculatorWindowsLauncher::openDesignFile(const CalculatorHost& host, const QString& path)
{
    openDesign(host);
    design_->openDesignFile(path);
}

StrengthAcceptanceWindow* CalculatorWindowsLauncher::strengthAcceptanceWindow() const
{
    return acceptance_.data();
}

void CalculatorWindowsLauncher::openStrengthAcceptance(const CalculatorHost& host)
{
    // One window over the main window; choosing the item again brings it to
    // the front with what it holds. Closing it (关闭 or Esc) only hides it, so
    // the groups typed or pasted are still there when it is opened again.
    if (!acceptance_) {
        acceptance_ = new StrengthAcceptanceWindow(host.dialogs, host.documents, host.mainWindow);
        // "σ 用于配合比设计" opens the design window (or brings it up) with that σ.
        QObject::connect(acceptance_, &StrengthAcceptanceWindow::sigmaForDesign, acceptance_,
                         [this, host](double sigma) {
                             openDesign(host);
                             design_->setSigmaFromRecords(sigma);
                         });
    }
    acceptance_->show();
    acceptance_->raise();
    acceptance_->activateWindow();
}

} // namespace quorvane::ui
