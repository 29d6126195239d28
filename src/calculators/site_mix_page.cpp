/*
 * Builds and runs the design window's site-mix page. edited reads and checks the site-condition
 * fields and, when all pass, stores them in the window as its site input. refresh rebuilds the
 * labels and the mass table from shown. shown gives either the typed mix converted with that
 * stored input, or the site result carried by the window's later steps. writeReport writes the
 * same shown result into the report document. The loading_ flag keeps load from writing its own
 * field updates back into the window.
 */
#include "site_mix_page.h"

#include "design_parts.h"
#include "design_report.h"
#include "design_window.h"
#include "document_report_writer.h"
#include "full_width_input.h"
#include "labelled_lists.h"
#include "later_page_support.h"
#include "number_text.h"
#include "window_style.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace quorvane::ui {

namespace {
// These are the indexes of the unit combo items, in the order the constructor adds them. The
// volume that edited stores and load shows is in m³.
constexpr int kCubicMetres = 0;
constexpr int kLitres = 1;
} // namespace

SiteMixPage::SiteMixPage(DesignWindow& window, ReportDocuments& documents)
    : LaterPage(window)
    , documents_(documents)
{
    setObjectName(QStringLiteral("siteMixPage"));
    auto* inputs = new QGroupBox(QStringLiteral("现场条件"), this);
    auto* grid = new QGridLayout(inputs);
    sand_ = addNumberField(grid, 0, 0, QStringLiteral("砂含水率 a（%）(&A)"), QStringLiteral("site.sand_moisture"));
    stone_ = addNumberField(grid, 0, 2, QStringLiteral("石含水率 b（%）(&B)"), QStringLiteral("site.stone_moisture"));
    solids_ = addNumberField(grid, 1, 0, QStringLiteral("外加剂含固量（%）(&G)"), QStringLiteral("site.admixture_solids"));
    solids_->setPlaceholderText(QStringLiteral("不扣水"));
    solids_->setToolTip(QStringLiteral("不填时不扣外加剂中的水；填写液体外加剂的含固量时，其中的水从用水量中扣除"));
    batch_ = addNumberField(grid, 1, 2, QStringLiteral("每盘方量(&V)"), QStringLiteral("site.batch"));
    unit_ = new QComboBox(inputs);
    unit_->setObjectName(QStringLiteral("site.batch_unit"));
    unit_->addItems({QStringLiteral("m³"), QStringLiteral("L")});
    nameListAfterLabel(unit_, QStringLiteral("每盘方量的单位"));
    grid->addWidget(unit_, 1, 4);
    bags_ = new QCheckBox(QStringLiteral("按整袋水泥（每袋 50 kg）(&K)"), inputs);
    bags_->setObjectName(QStringLiteral("site.whole_bags"));
    grid->addWidget(bags_, 2, 0, 1, 2);
    auto* roundingLabel = new QLabel(QStringLiteral("整袋取法(&D)"), inputs);
    bagsRounding_ = new QComboBox(inputs);
    bagsRounding_->setObjectName(QStringLiteral("site.bags_rounding"));
    // Each item carries its BagRounding as int data; load maps it back with findData and edited
    // with currentData.
    for (design::BagRounding r : {design::BagRounding::Nearest, design::BagRounding::Down})
        bagsRounding_->addItem(qs(std::string(design::displayName(r))), static_cast<int>(r));
    roundingLabel->setBuddy(bagsRounding_);
    nameListAfterLabel(bagsRounding_, QStringLiteral("整袋取法"));
    // The rounding combo stays disabled until whole bags are ticked; the toggled handler and load
    // keep the two in step.
    bagsRounding_->setEnabled(false);
    grid->addWidget(roundingLabel, 2, 2);
    grid->addWidget(bagsRounding_, 2, 3, 1, 2);
    grid->setColumnStretch(5, 1);
    // textEdited fires for user edits only, so load's showNumber calls do not reach edited.
    for (QLineEdit* edit : {sand_, stone_, solids_, batch_})
        connect(edit, &QLineEdit::textEdited, this, &SiteMixPage::edited);
    // A change of unit keeps the volume: 1 m³ becomes 1000 L and back.
    connect(unit_, &QComboBox::currentIndexChanged, this, [this](int index) {
        // load sets the unit back to m³ and shows the stored volume itself, so no conversion or
        // edit may run during it.
        if (loading_)
            return;
        const QByteArray bytes = asciiNumberText(batch_->text()).toUtf8();
        const std::string typed(bytes.constData(), static_cast<std::size_t>(bytes.size()));
        // Text that is not a number is left as typed, but edited still runs, so it is checked
        // under the new unit. For example, 2.5 in m³ becomes 2500 in L, and 2500 switched back
        // becomes 2.5.
        if (numtext::isNumber(typed)) {
            const double value = numtext::readStrict(typed);
            batch_->setText(qs(numtext::general(index == kLitres ? value * 1000 : value / 1000)));
        }
        edited();
    });
    // The rounding combo follows the box even during load; only the write-back is skipped then.
    connect(bags_, &QCheckBox::toggled, this, [this](bool on) {
        bagsRounding_->setEnabled(on);
        if (!loading_)
            edited();
    });
    connect(bagsRounding_, &QComboBox::currentIndexChanged, this, [this] {
        if (!loading_)
            edited();
    });

    auto* typedBox = new QGroupBox(QStringLiteral("换算的配合比"), this);
    auto* typedGrid = new QGridLayout(typedBox);
    typed_ = new QCheckBox(QStringLiteral("按下面输入的配合比换算（kg/m³）(&M)"), typedBox);
    typed_->setObjectName(QStringLiteral("site.typed_mix"));
    typedGrid->addWidget(typed_, 0, 0, 1, 8);
    const char* names[7] = {"cement", "fly_ash", "slag", "sand", "stone", "water", "admixture"};
    const QString labels[7] = {QStringLiteral("水泥"), QStringLiteral("粉煤灰"), QStringLiteral("矿渣粉"), QStringLiteral("砂"),
                               QStringLiteral("石"),   QStringLiteral("水"),     QStringLiteral("外加剂")};
    // Seven fields are laid out four to a row: for i = 5 (water), the row is 1 + 5 / 4 = 2 and the
    // column is (5 % 4) × 2 = 2. Each edit refreshes directly, because the typed mix lives only in
    // these fields.
    for (int i = 0; i < 7; ++i) {
        typedMix_[static_cast<std::size_t>(i)] = addNumberField(
            typedGrid, 1 + i / 4, (i % 4) * 2, labels[i], QStringLiteral("site.mix.") + QLatin1String(names[i]));
        typedMix_[static_cast<std::size_t>(i)]->setEnabled(false);
        connect(typedMix_[static_cast<std::size_t>(i)], &QLineEdit::textEdited, this, &SiteMixPage::refresh);
    }
    typedGrid->setColumnStretch(8, 1);
    connect(typed_, &QCheckBox::toggled, this, [this](bool on) {
        for (QLineEdit* edit : typedMix_)
            edit->setEnabled(on);
        refresh();
    });

    source_ = new QLabel(this);
    source_->setObjectName(QStringLiteral("siteSource"));
    source_->setWordWrap(true);
    errors_ = new QLabel(this);
    errors_->setObjectName(QStringLiteral("siteErrors"));
    errors_->setWordWrap(true);
    errors_->setStyleSheet(QStringLiteral("color: #be0000;"));
    checks_ = new QLabel(this);
    checks_->setObjectName(QStringLiteral("siteChecks"));
    checks_->setWordWrap(true);
    masses_ = makeMassTable(this, "siteMasses", QStringLiteral("施工配合比与每盘用量（kg）"), {},
                            {QStringLiteral("配合比（每立方米）"), QStringLiteral("施工配合比（每立方米）"),
                             QStringLiteral("每盘"), QStringLiteral("每盘（整袋水泥）")});
    auto* write = new QPushButton(QStringLiteral("配料单写入报告(&P)"), this);
    write->setObjectName(QStringLiteral("writeBatching"));
    write->setAutoDefault(false);
    connect(write, &QPushButton::clicked, this, &SiteMixPage::writeReport);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(inputs);
    layout->addWidget(typedBox);
    layout->addWidget(source_);
    layout->addWidget(errors_);
    layout->addWidget(masses_);
    layout->addWidget(checks_);
    layout->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(write);
    layout->addLayout(buttons);

    follow();
}

void SiteMixPage::load()
{
    // Set before the setters below, whose signals would otherwise call edited and write back the
    // input being loaded.
    loading_ = true;
    const design::SiteInput s = window_.siteInput().value_or(design::SiteInput{});
    showNumber(sand_, s.sandMoisture);
    showNumber(stone_, s.stoneMoisture);
    showNumber(solids_, s.admixtureSolids);
    unit_->setCurrentIndex(kCubicMetres);
    showNumber(batch_, s.batchM3);
    bags_->setChecked(s.wholeBags);
    // Set directly as well, because toggled does not fire when the box already has the loaded
    // state.
    bagsRounding_->setEnabled(s.wholeBags);
    const int rounding = bagsRounding_->findData(static_cast<int>(s.bagsRounding));
    // A stored rounding that matches no item falls back to the first item.
    bagsRounding_->setCurrentIndex(rounding < 0 ? 0 : rounding);
    loading_ = false;
}

void SiteMixPage::edited()
{
    std::vector<design::FieldError> errors;
    // Starts from the stored input, so any SiteInput members not set below keep their stored
    // values.
    design::SiteInput s = window_.siteInput().value_or(design::SiteInput{});
    const auto sand = readNumberField(sand_, "site.sand_moisture", errors);
    const auto stone = readNumberField(stone_, "site.stone_moisture", errors);
    const auto solids = readNumberField(solids_, "site.admixture_solids", errors);
    // The batch field is read in the unit chosen; the engine's range is in m³.
    std::optional<double> batch;
    {
        const QByteArray bytes = asciiNumberText(batch_->text()).toUtf8();
        std::string typed(bytes.constData(), static_cast<std::size_t>(bytes.size()));
        // In litres the text is converted to m³ before the engine reads it, so 500 L becomes 0.5.
        // Text that is not a number passes through unchanged, so readField reports it.
        const bool litres = unit_->currentIndex() == kLitres;
        if (litres && numtext::isNumber(typed))
            typed = numtext::general(numtext::readStrict(typed) / 1000);
        const design::FieldReading reading = design::readField("site.batch_m3", typed);
        if (reading.error) {
            design::FieldError e = *reading.error;
            // The message is replaced by one in litres, the unit the user typed in.
            if (litres)
                e.message = "每盘方量应在 1～20000 L 之间。";
            markField(batch_, qs(e.message));
            errors.push_back(e);
        } else {
            markField(batch_, {});
            batch = reading.value;
        }
    }
    // Any refused field leaves the stored input untouched. It also clears the table, the captions
    // and the checks, so no result stays next to a refused entry.
    if (!errors.empty()) {
        errors_->setText(messagesText(errors));
        clearRows(masses_);
        plainCaptions();
        checks_->clear();
        return;
    }
    // A field that gives no value counts as 0 for moisture and 1 m³ for the batch. Solids stay
    // empty, which per the field's tooltip means no water is taken from the admixture.
    s.sandMoisture = sand.value_or(0);
    s.stoneMoisture = stone.value_or(0);
    s.admixtureSolids = solids;
    s.batchM3 = batch.value_or(1);
    s.wholeBags = bags_->isChecked();
    s.bagsRounding = static_cast<design::BagRounding>(bagsRounding_->currentData().toInt());
    window_.setSiteInput(s);
}

std::optional<SiteMixPage::Shown> SiteMixPage::shown(std::vector<design::FieldError>& typedErrors) const
{
    // The typed branch converts with the window's stored site input, not with the fields, so after
    // a refused edit the last accepted conditions apply.
    if (typed_->isChecked()) {
        std::array<double, 7> v{};
        for (std::size_t i = 0; i < typedMix_.size(); ++i) {
            const QByteArray bytes = asciiNumberText(typedMix_[i]->text()).toUtf8();
            const std::string text(bytes.constData(), static_cast<std::size_t>(bytes.size()));
            // Only spaces and tabs count as blank; a blank field leaves 0 in the mix.
            const bool blank = text.find_first_not_of(" \t") == std::string::npos;
            if (!blank && numtext::isNumber(text))
                v[i] = numtext::readStrict(text);
            else if (!blank)
                v[i] = -1;   // refused below with the field's message
        }
        design::Masses m;
        m.cement = v[0], m.flyAsh = v[1], m.slag = v[2], m.sand = v[3], m.stone = v[4], m.water = v[5];
        m.admixture = v[6];
        typedErrors = design::validateTypedMix(m);
        if (!typedErrors.empty())
            return std::nullopt;
        // fromLaboratory is false for a typed mix.
        return Shown{design::siteMix(m, window_.siteInput().value_or(design::SiteInput{})),
                     QStringLiteral("按输入的配合比换算。"), false};
    }
    const design::LaterSteps* later = steps();
    // With no later steps or no site result yet, there is nothing to show.
    if (!later || !later->site)
        return std::nullopt;
    return Shown{*later->site,
                 later->siteFromLaboratory ? QStringLiteral("按“调整”页的实验室配合比换算。")
                                           : QStringLiteral("尚无试配调整结果，按计算配合比换算。"),
                 later->siteFromLaboratory};
}

void SiteMixPage::refresh()
{
    std::vector<design::FieldError> typedErrors;
    const std::optional<Shown> shownMix = shown(typedErrors);
    // Everything is cleared first, so no row of an earlier result outlives a result with fewer
    // rows, such as one without whole bags.
    clearRows(masses_);
    plainCaptions();
    checks_->clear();
    if (!shownMix) {
        source_->setText(typed_->isChecked() ? QStringLiteral("输入的配合比不能使用。")
                                             : QStringLiteral("计算配合比尚不能算出。"));
        errors_->setText(messagesText(typedErrors));
        return;
    }
    const design::SiteOutcome& site = shownMix->site;
    source_->setText(shownMix->source);
    errors_->setText(messagesText(site.errors));
    // Row 0, the mix being converted, is filled even when site.mix is absent. showSilicaFume is
    // told whether that mix has any silica fume.
    setMassRow(masses_, 0, 0, site.lab, 0);
    showSilicaFume(masses_, 0, site.lab.silicaFume > 0);
    if (site.mix) {
        setMassRow(masses_, 1, 0, site.mix->perM3, 0);
        setMassRow(masses_, 2, 0, site.mix->perBatch, 1);
        if (site.mix->bags)
            setMassRow(masses_, 3, 0, site.mix->bags->perBatch, 1);
        // The captions carry the batch volume and, with whole bags, the bag count, the factor to
        // four decimals and the batch volume the bags give.
        masses_->setVerticalHeaderLabels(
            {QStringLiteral("配合比（每立方米）"), QStringLiteral("施工配合比（每立方米）"),
             QStringLiteral("每盘 %1 m³").arg(qs(numtext::general(site.mix->batchM3))),
             site.mix->bags ? QStringLiteral("每盘 %1 袋水泥（×%2，%3 m³）")
                                  .arg(site.mix->bags->bags)
                                  .arg(qs(design::fixedText(site.mix->bags->factor, 4)),
                                       qs(numtext::general(site.mix->bags->batchM3)))
                            : QStringLiteral("每盘（整袋水泥）")});
    }
    QStringList checks;
    for (const design::Check& c : site.checks)
        checks << qs(design::checkLine(c));
    checks_->setText(checks.join(QLatin1Char('\n')));
}

void SiteMixPage::plainCaptions()
{
    masses_->setVerticalHeaderLabels({QStringLiteral("配合比（每立方米）"), QStringLiteral("施工配合比（每立方米）"),
                                      QStringLiteral("每盘"), QStringLiteral("每盘（整袋水泥）")});
}

void SiteMixPage::writeReport()
{
    std::vector<design::FieldError> typedErrors;
    const std::optional<Shown> shownMix = shown(typedErrors);
    // When there is no mix to show, nothing is written and no message appears.
    if (!shownMix)
        return;
    // Every batching line goes through one writer, and finish is called once after the last line.
    DocumentReportWriter writer(documents_);
    for (const std::string& line : design::batchingLines(shownMix->site, shownMix->fromLaboratory))
        writer.putText(line, true);
    writer.finish();
}

} // namespace quorvane::ui
