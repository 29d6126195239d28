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

void openMixDesign(mix::Method method, const CalculatorHost& host)
{
    // Boxes of the load handler, shown while the window is being built, stand
    // over the main window; afterwards over the calculator.
    DialogsMessageSink messages(host.dialogs, host.mainWindow);
    MixDesignWindow window(method, host.documents, messages, host.mainWindow);
    messages.setWindow(&window);
    host.dialogs.exec(window);
}

} // namespace

void CalculatorWindowsLauncher::openMassMethod(const CalculatorHost& host)
{
    if (open_)
        return;
    const OpenGuard guard(open_);
    openMixDesign(mix::Method::Mass, host);
}

void CalculatorWindowsLauncher::openVolumeMethod(const CalculatorHost& host)
{
    if (open_)
        return;
    const OpenGuard guard(open_);
    openMixDesign(mix::Method::Volume, host);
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
    // the front with what it holds. Closing it ends it.
    if (!acceptance_) {
        acceptance_ = new StrengthAcceptanceWindow(host.dialogs, host.documents, host.mainWindow);
        acceptance_->setAttribute(Qt::WA_DeleteOnClose);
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
