/*
 * Builds the Tools menu table and opens the windows behind it. The mass, volume and
 * standard-deviation calculators run modally through Dialogs::exec, guarded by open_. The design,
 * acceptance, materials, mixes and records windows are single modeless windows, made on first use
 * and raised afterwards. The library is opened lazily and shared by the library windows, and
 * choosing a new location swaps it and rebuilds those windows. The launcher also carries data
 * between windows: materials and stored mixes fill the design, records feed acceptance, and σ
 * requests are answered from strength records. usedMaterials_ and designMix_ remember the library
 * entries the design came from, and inputSet clears them except while fillingDesign_ marks the
 * launcher's own fill.
 */
#include "calculator_windows_launcher.h"

#include "dialogs.h"
#include "design_window.h"
#include "dialogs_message_sink.h"
#include "design_file.h"
#include "library.h"
#include "library_location_dialog.h"
#include "material_fill.h"
#include "materials_window.h"
#include "mixes_window.h"
#include "mix_design_window.h"
#include "settings_store.h"
#include "standard_deviation_window.h"
#include "strength_acceptance_window.h"
#include "strength_records_window.h"
#include "strength_records.h"

#include "number_text.h"
#include "strength_text.h"

#include <QSettings>

#include <cmath>

namespace quorvane::ui {
namespace {

// The settings key of the library's location (empty or absent: QUORVANE_DB, else the default file).
constexpr const char* kLibraryLocationKey = "library/location";

// Sets the flag for the lifetime of a scope and clears it on every exit, including an exception.
// Copying is deleted so that only one object resets the flag.
class OpenGuard {
public:
    explicit OpenGuard(bool& open) : open_(open) { open_ = true; }
    ~OpenGuard() { open_ = false; }
    OpenGuard(const OpenGuard&) = delete;
    OpenGuard& operator=(const OpenGuard&) = delete;

private:
    bool& open_;
};

// The sink first places message boxes over the main window, because the calculator is not shown
// yet. setWindow then moves them over the calculator. The window lives on the stack, so it is
// destroyed once the modal run ends.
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

// Row order is menu order, and startsGroup puts a separator before a row. Each row names a member
// function. With a launcher, open becomes a lambda calling that member. Without one, open stays
// empty and the item stays disabled.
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
        {"mnuToolsMaterials", "原材料库(&M)…", {}, true, &CalculatorWindowsLauncher::openMaterials},
        {"mnuToolsMixes", "配合比库(&P)…", {}, false, &CalculatorWindowsLauncher::openMixes},
        {"mnuToolsRecords", "强度记录(&R)…", {}, false, &CalculatorWindowsLauncher::openStrengthRecords},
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
    // One open_ flag serves all three modal calculators, so a request made while any of them runs
    // is ignored.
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

// The connections are made only when the window is created, so reopening does not duplicate them.
void CalculatorWindowsLauncher::openDesign(const CalculatorHost& host)
{
    // One design window over the main window; choosing the item again brings
    // it to the front. Closing it ends it: the next one shows the design it
    // left in the settings.
    if (!design_) {
        design_ = new DesignWindow(host.dialogs, host.documents, host.mainWindow);
        design_->setAttribute(Qt::WA_DeleteOnClose);
        QObject::connect(design_, &DesignWindow::chooseMaterials, design_, [this, host] { openMaterials(host); });
        // An input set from outside the launcher no longer matches the library entries and
        // standard mix it came from. Fills done here raise fillingDesign_ to keep those links.
        QObject::connect(design_, &DesignWindow::inputSet, design_, [this] {
            if (fillingDesign_)
                return;
            usedMaterials_.clear();
            designMix_.clear();
            design_->setMaterialLines({});
        });
        QObject::connect(design_, &DesignWindow::sigmaFromRecordsAsked, design_, [this, host] { sigmaForDesign(host); });
    }
    design_->show();
    design_->raise();
    design_->activateWindow();
}

// Makes sure the window exists before asking it to open the file.
void CalculatorWindowsLauncher::openDesignFile(const CalculatorHost& host, const QString& path)
{
    openDesign(host);
    design_->openDesignFile(path);
}

DesignWindow* CalculatorWindowsLauncher::designWindow() const
{
    return design_.data();
}

StrengthAcceptanceWindow* CalculatorWindowsLauncher::strengthAcceptanceWindow() const
{
    return acceptance_.data();
}

// This window does not set WA_DeleteOnClose, so it is reused with its contents.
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
        QObject::connect(acceptance_, &StrengthAcceptanceWindow::sigma0FromRecordsAsked, acceptance_,
                         [this, host] { sigma0ForAcceptance(host); });
    }
    acceptance_->show();
    acceptance_->raise();
    acceptance_->activateWindow();
}

// The library is cached after the first success. A failure shows an error and returns null without
// caching, so the next call tries again.
std::shared_ptr<storage::Library> CalculatorWindowsLauncher::library(const CalculatorHost& host)
{
    if (library_)
        return library_;
    const std::string given = openSettings()->value(QLatin1String(kLibraryLocationKey)).toString().toStdString();
    storage::Result<storage::Location> location = storage::chooseLocation(given);
    storage::Result<std::shared_ptr<storage::Library>> lib =
        location.ok() ? storage::Library::open(*location)
                      : storage::Result<std::shared_ptr<storage::Library>>::failure(location.error);
    if (!lib.ok()) {
        host.dialogs.critical(host.mainWindow, QString::fromStdString(lib.error.message), QStringLiteral("材料库"));
        return nullptr;
    }
    library_ = *lib;
    return library_;
}

// Callers see the old library until the new location opens and the setting is saved. An empty
// entry removes the key, restoring the default lookup.
void CalculatorWindowsLauncher::chooseLibraryLocation(const CalculatorHost& host)
{
    QWidget* parent = materials_ ? static_cast<QWidget*>(materials_) : host.mainWindow;
    const QString setting = openSettings()->value(QLatin1String(kLibraryLocationKey)).toString();
    LibraryLocationDialog dialog(setting, library_ ? QString::fromStdString(library_->database().location().display()) : QString(),
                                 parent);
    if (host.dialogs.exec(dialog) != QDialog::Accepted)
        return;
    const QString typed = dialog.location();
    const QString title = QStringLiteral("数据库位置");
    if (const QString problem = locationSettingProblem(typed); !problem.isEmpty()) {
        host.dialogs.critical(parent, problem, title);
        return;
    }
    // The new place is opened before it is kept: one that cannot be used
    // leaves the setting and the library in use as they were.
    storage::Result<storage::Location> location = storage::chooseLocation(typed.toStdString());
    storage::Result<std::shared_ptr<storage::Library>> lib =
        location.ok() ? storage::Library::open(*location)
                      : storage::Result<std::shared_ptr<storage::Library>>::failure(location.error);
    if (!lib.ok()) {
        host.dialogs.critical(parent, QString::fromStdString(lib.error.message) + QStringLiteral("\n仍使用原来的数据库。"), title);
        return;
    }
    {
        std::unique_ptr<QSettings> settings = openSettings();
        if (typed.isEmpty())
            settings->remove(QLatin1String(kLibraryLocationKey));
        else
            settings->setValue(QLatin1String(kLibraryLocationKey), typed);
    }
    library_ = *lib;
    // The library windows show the new library: made again on it. The design
    // keeps its values but no longer names entries of the old library.
    usedMaterials_.clear();
    if (design_)
        design_->setMaterialLines({});
    // Remembers which library windows were open so that only those come back. The materials window
    // always reopens, to report the new location.
    const bool mixesShown = mixes_;
    const bool recordsShown = records_;
    // Closing with WA_DeleteOnClose deletes each window. The pointers are reset so the open* calls
    // build new windows on the new library.
    for (QWidget* window : {static_cast<QWidget*>(materials_), static_cast<QWidget*>(mixes_), static_cast<QWidget*>(records_)})
        if (window)
            window->close();
    materials_ = nullptr;
    mixes_ = nullptr;
    records_ = nullptr;
    if (recordsShown)
        openStrengthRecords(host);
    if (mixesShown)
        openMixes(host);
    openMaterials(host);
    materials_->reportUse(QStringLiteral("现在使用的数据库：%1").arg(QString::fromStdString(library_->database().location().display())),
                          false);
}

// Made once on the current library. Returns without a window when the library cannot be opened.
void CalculatorWindowsLauncher::openMaterials(const CalculatorHost& host)
{
    if (!materials_) {
        const std::shared_ptr<storage::Library> lib = library(host);
        if (!lib)
            return;
        materials_ = new MaterialsWindow(lib, host.mainWindow);
        materials_->setAttribute(Qt::WA_DeleteOnClose);
        QObject::connect(materials_, &MaterialsWindow::chooseLibrary, materials_, [this, host] { chooseLibraryLocation(host); });
        QObject::connect(materials_, &MaterialsWindow::libraryChanged, materials_, [this] {
            if (mixes_)
                mixes_->reload();
        });
        // 填入设计窗口: the material's latest test goes into the design's fields,
        // and the design remembers which library entry it took.
        QObject::connect(materials_, &MaterialsWindow::useInDesign, materials_, [this, host](const storage::Material& m) {
            openDesign(host);
            std::optional<design::DesignInput> input = design_->input();
            if (!input) {
                materials_->reportUse(QStringLiteral("设计窗口有读不出的字段，先改正它们再填入材料"), true);
                return;
            }
            input->trial = design_->trialInput();
            input->site = design_->siteInput();
            const storage::DesignUse use = storage::fillDesign(*input, m);
            fillingDesign_ = true;
            design_->setInput(*input);
            design_->setTrialInput(input->trial);
            design_->setSiteInput(input->site);
            fillingDesign_ = false;
            // One entry per material kind: choosing a second cement replaces the first. The
            // summary lines are rebuilt from the library each time, and an entry that can no
            // longer be read is left out.
            std::erase_if(usedMaterials_, [&](const auto& u) { return u.first == m.kind->key; });
            usedMaterials_.emplace_back(m.kind->key, m.id);
            QStringList lines;
            for (const auto& [role, id] : usedMaterials_)
                if (auto used = library_->material(id); used.ok())
                    lines << QString::fromStdString(std::string(used->kind->label) + "：" + storage::recordSummary(*used->kind, used->latest)
                                                    + "（检测 " + used->latest.testDate
                                                    + (used->latest.reportNo.empty() ? "" : "，报告 " + used->latest.reportNo) + "）");
            design_->setMaterialLines(lines);
            QString text = QStringLiteral("已把%1 %2 填入设计窗口（%3 项）")
                               .arg(QString::fromUtf8(m.kind->label), QString::fromStdString(storage::recordSummary(*m.kind, m.latest)))
                               .arg(use.filled.size());
            for (const std::string& note : use.notes)
                text += QStringLiteral("\n") + QString::fromStdString(note);
            materials_->reportUse(text, !use.notes.empty());
            materials_->activateWindow();
        });
    }
    materials_->show();
    materials_->raise();
    materials_->activateWindow();
}

// The library must open before the window is made. A stored mix whose design JSON cannot be read
// is reported over this window, and the design is left unchanged.
void CalculatorWindowsLauncher::openMixes(const CalculatorHost& host)
{
    if (!mixes_) {
        const std::shared_ptr<storage::Library> lib = library(host);
        if (!lib)
            return;
        mixes_ = new MixesWindow(lib, &host.dialogs, &host.documents, host.mainWindow);
        mixes_->setAttribute(Qt::WA_DeleteOnClose);
        // A stored mix opens in the design window; one marked for redesign says so there too.
        QObject::connect(mixes_, &MixesWindow::openDesign, mixes_, [this, host](const storage::Mix& mix) {
            const design::DesignFileReading reading = design::readDesignJson(mix.design);
            if (!reading.ok()) {
                host.dialogs.critical(mixes_, QString::fromStdString(mix.number + "：" + reading.error), QStringLiteral("配合比库"));
                return;
            }
            openDesign(host);
            fillingDesign_ = true;
            design_->setInput(*reading.input);
            design_->setTrialInput(reading.input->trial);
            design_->setSiteInput(reading.input->site);
            fillingDesign_ = false;
            design_->setWindowTitle(QStringLiteral("配合比设计（JGJ 55-2011）— %1 %2")
                                        .arg(QString::fromStdString(mix.number), QString::fromStdString(mix.name)));
            // The links are replaced by the mix's own materials. designMix_ keeps the mix number,
            // which later limits σ from records to that mix.
            usedMaterials_.clear();
            designMix_ = mix.number;
            QStringList lines;
            for (const storage::MixMaterial& u : mix.materials) {
                usedMaterials_.emplace_back(u.role, u.materialId);
                lines << QString::fromUtf8(storage::findKind(u.role)->label) + QStringLiteral("：") + QString::fromStdString(u.summary);
            }
            design_->setMaterialLines(lines);
            design_->setRedesignMark(mix.redesign.empty() ? QString()
                                                          : QString::fromStdString(mix.number + "：" + mix.redesign));
        });
        // The design window's design (with its trial and site parts) as a new standard mix,
        // with the library entries it took.
        QObject::connect(mixes_, &MixesWindow::addFromDesign, mixes_, [this, host](const QString& name, const QString& special) {
            openDesign(host);
            std::optional<design::DesignInput> input = design_->input();
            if (!input) {
                mixes_->designAdded(storage::Result<storage::Mix>::failure(
                    {storage::ErrorCode::Invalid, "设计窗口有读不出的字段，先改正它们再加入配合比库"}));
                return;
            }
            input->trial = design_->trialInput();
            input->site = design_->siteInput();
            mixes_->designAdded(library_->addMix({name.toStdString(), special.toStdString(), storage::MixStatus::Draft,
                                                  design::writeDesignJson(*input), usedMaterials_}));
            mixes_->activateWindow();
        });
    }
    mixes_->show();
    mixes_->raise();
    mixes_->activateWindow();
}

// The records window hands its filtered groups to the acceptance window, opening it if needed.
void CalculatorWindowsLauncher::openStrengthRecords(const CalculatorHost& host)
{
    if (!records_) {
        const std::shared_ptr<storage::Library> lib = library(host);
        if (!lib)
            return;
        records_ = new StrengthRecordsWindow(lib, host.dialogs, host.documents, host.mainWindow);
        records_->setAttribute(Qt::WA_DeleteOnClose);
        // 验收评定: the acceptance window (opened or brought up) with the filtered groups.
        QObject::connect(records_, &StrengthRecordsWindow::evaluate, records_,
                         [this, host](const statistics::AcceptanceInput& input) {
                             openStrengthAcceptance(host);
                             acceptance_->setGroups(input);
                         });
    }
    records_->show();
    records_->raise();
    records_->activateWindow();
}

// A non-integer grade such as 32.5 is refused, because records are kept under integer grades. The
// filter takes the grade text, designMix_ (empty means any mix) and the months back from today.
void CalculatorWindowsLauncher::sigmaForDesign(const CalculatorHost& host)
{
    // The records of the design's grade cast in the three months up to today
    // (of the standard mix the design came from, when it came from one).
    const std::optional<design::DesignInput> input = design_->input();
    if (!input) {
        design_->refuseSigmaFromRecords(QStringLiteral("设计窗口有读不出的字段，先改正它们再从强度记录计算σ"));
        return;
    }
    if (input->grade != std::floor(input->grade)) {
        design_->refuseSigmaFromRecords(QStringLiteral("强度记录按整数强度等级保存，没有 %1 的记录")
                                            .arg(QString::fromStdString(numtext::gradeText(input->grade))));
        return;
    }
    const std::shared_ptr<storage::Library> lib = library(host);
    if (!lib)
        return;
    const std::string today = clock_->now().date().toString(Qt::ISODate).toStdString();
    const storage::StrengthRecordFilter filter{numtext::general(input->grade), designMix_, "",
                                               statistics::addMonths(today, -statistics::kDesignMaxMonths), today};
    // An outer failure is a storage error. An inner !ok() means the records were read but the
    // deviation was refused, with its reason in refusal.
    storage::Result<statistics::RecordsDeviation> d =
        storage::StrengthRecords(lib->sharedDatabase()).deviation(filter, statistics::DeviationPurpose::Design);
    if (!d.ok()) {
        design_->refuseSigmaFromRecords(QString::fromStdString(d.error.message));
        return;
    }
    if (!d->ok()) {
        design_->refuseSigmaFromRecords(QStringLiteral("不能从强度记录计算σ（%1～%2%3）：")
                                            .arg(QString::fromStdString(filter.from), QString::fromStdString(today),
                                                 designMix_.empty() ? QString() : QStringLiteral("，配合比 ") + QString::fromStdString(designMix_))
                                        + QString::fromStdString(d->refusal));
        return;
    }
    design_->setSigmaFromRecords(d->used, QString::fromStdString(statistics::recordsSourceText(*d)));
}

// The start date lies kSigma0MaxDays − 1 days before today, so the range, counting both ends,
// covers kSigma0MaxDays days. Every mix of the grade is included.
void CalculatorWindowsLauncher::sigma0ForAcceptance(const CalculatorHost& host)
{
    // The previous period: the records of the grade cast in the 90 days up to today.
    const std::optional<double> grade = statistics::readGradeText(acceptance_->input().grade);
    if (!grade) {
        acceptance_->refuseSigma0FromRecords(QStringLiteral("先填写设计强度等级，再从强度记录取 σ0"));
        return;
    }
    const std::shared_ptr<storage::Library> lib = library(host);
    if (!lib)
        return;
    const std::string today = clock_->now().date().toString(Qt::ISODate).toStdString();
    const storage::StrengthRecordFilter filter{numtext::general(*grade), "", "",
                                               statistics::addDays(today, -(statistics::kSigma0MaxDays - 1)), today};
    storage::Result<statistics::RecordsDeviation> d =
        storage::StrengthRecords(lib->sharedDatabase()).deviation(filter, statistics::DeviationPurpose::Acceptance);
    if (!d.ok()) {
        acceptance_->refuseSigma0FromRecords(QString::fromStdString(d.error.message));
        return;
    }
    if (!d->ok()) {
        acceptance_->refuseSigma0FromRecords(QStringLiteral("不能从强度记录取 σ0（%1～%2）：")
                                                 .arg(QString::fromStdString(filter.from), QString::fromStdString(today))
                                             + QString::fromStdString(d->refusal));
        return;
    }
    acceptance_->setSigma0FromRecords(d->used, QString::fromStdString(statistics::recordsSourceText(*d)));
}

} // namespace quorvane::ui
