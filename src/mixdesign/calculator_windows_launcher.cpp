/*
 * Opens the mass-method, volume-method and standard-deviation calculator windows modally over the
 * main window, and refuses a new open while one is still running. For each open, two adapters are
 * built on the stack. One sends reports into the main window's document windows. The other shows
 * the form's boxes through the main window's dialogs, parented to the calculator window. The
 * calculator window is then run through the dialogs' exec and is destroyed when the call returns.
 * The open_ flag is held by an RAII guard for the whole modal run, so it is cleared on every way
 * out, an exception included.
 */
#include "calculator_windows_launcher.h"

#include "dialogs.h"
#include "document_window.h"
#include "main_window.h"
#include "mix_design_window.h"
#include "report_documents.h"
#include "standard_deviation_window.h"

#include <QPointer>
#include <QTextEdit>

namespace quorvane::ui {
namespace {

// The main window's document windows, as the calculators see them.
class MainWindowDocuments final : public ReportDocuments {
public:
    explicit MainWindowDocuments(frmMain& main) : main_(&main) {}

    QTextEdit* activeTextWindow() override
    {
        // main_ is a QPointer, so after the main window is destroyed it reads as null and the
        // calculator gets no text window rather than a dangling one.
        return main_ ? main_->activeTextWindow().data() : nullptr;
    }
    QTextEdit* newDocument() override
    {
        if (!main_)
            return nullptr;
        // A main window that makes no document passes on as a null text edit, just as a destroyed
        // main window does.
        frmDocument* document = main_->newDocument();
        return document ? document->rtfText() : nullptr;
    }

private:
    QPointer<frmMain> main_;
};

// The form's boxes, shown through the program's dialogs over the calculator.
class DialogsMessages final : public MessageSink {
public:
    explicit DialogsMessages(Dialogs& dialogs) : dialogs_(dialogs) {}
    // Until this is called, window_ is null. The calculator window takes the sink in its
    // constructor, so the sink exists first and learns its window afterwards.
    void setWindow(QWidget* window) { window_ = window; }

    void information(const std::string& text, const std::string& title) override
    {
        dialogs_.information(window_, QString::fromStdString(text), QString::fromStdString(title));
    }
    void critical(const std::string& text, const std::string& title) override
    {
        dialogs_.critical(window_, QString::fromStdString(text), QString::fromStdString(title));
    }

private:
    Dialogs& dialogs_;
    QPointer<QWidget> window_;
};

// Keeps the referenced flag true for exactly the lifetime of the guard.
class OpenGuard {
public:
    explicit OpenGuard(bool& open) : open_(open) { open_ = true; }
    ~OpenGuard() { open_ = false; }
    OpenGuard(const OpenGuard&) = delete;
    OpenGuard& operator=(const OpenGuard&) = delete;

private:
    bool& open_;
};

void openMixDesign(mix::Method method, QWidget* mainWindow)
{
    auto* main = qobject_cast<frmMain*>(mainWindow);
    if (!main)
        return;
    MainWindowDocuments documents(*main);
    DialogsMessages messages(main->dialogs());
    // documents and messages are declared before the window, so they are destroyed after it and
    // outlive everything the window does with them.
    MixDesignWindow window(method, documents, &messages, main);
    messages.setWindow(&window);
    main->dialogs().exec(window);
}

} // namespace

void CalculatorWindowsLauncher::openMassMethod(QWidget* mainWindow)
{
    // A second request while a calculator runs its modal loop does nothing, so at most one
    // calculator window is open at a time.
    if (open_)
        return;
    // The guard is set before openMixDesign checks the cast. If the cast fails, the flag is still
    // cleared on return.
    const OpenGuard guard(open_);
    openMixDesign(mix::Method::Mass, mainWindow);
}

void CalculatorWindowsLauncher::openVolumeMethod(QWidget* mainWindow)
{
    if (open_)
        return;
    const OpenGuard guard(open_);
    openMixDesign(mix::Method::Volume, mainWindow);
}

void CalculatorWindowsLauncher::openStandardDeviation(QWidget* mainWindow)
{
    if (open_)
        return;
    // Here the cast is checked before the guard exists, so a failed cast never touches open_.
    auto* main = qobject_cast<frmMain*>(mainWindow);
    if (!main)
        return;
    const OpenGuard guard(open_);
    DialogsMessages messages(main->dialogs());
    StandardDeviationWindow window(&messages, main);
    messages.setWindow(&window);
    main->dialogs().exec(window);
}

} // namespace quorvane::ui
