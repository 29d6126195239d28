/*
 * Collects the measured results of three trial mixes (slump, density, a group strength or three
 * cube strengths, seepage Pt), plus the adjusted density, the specimen size and factor, the
 * adjusted Pt and a table of confirmation batches. Every user edit reads all fields back into a
 * copy of the window's TrialInput and hands it to DesignWindow::setTrialInput. refresh() shows
 * what the window's later steps computed: the strength line, the adjusted W/B, the mass table, the
 * density correction, the laboratory ratio, notes and the chart. When there is no usable
 * adjustment, refresh() clears all of these and explains why. The loading_ flag keeps changes the
 * code makes to the specimen combo and the confirmation table from running edited() again.
 */
#include "adjustment_page.h"

#include "adjustment_chart.h"
#include "design_parts.h"
#include "design_report.h"
#include "design_window.h"
#include "dialogs.h"
#include "file_writer.h"
#include "document_report_writer.h"
#include "full_width_input.h"
#include "labelled_lists.h"
#include "later_page_support.h"
#include "number_text.h"
#include "special_concrete.h"
#include "specimen_size.h"
#include "window_style.h"

#include <QApplication>
#include <QBuffer>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QRegularExpression>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>

namespace quorvane::ui {

namespace {

// Title of the message box shown when saving the chart fails.
const QString kBoxTitle = QStringLiteral("配合比设计");

// A failed adjustment is treated the same as a missing one, so every caller has a single test for
// whether there is something to show, write or export.
std::optional<design::Adjustment> adjustmentOf(const design::LaterSteps* later)
{
    if (later && later->adjustment && later->adjustment->ok())
        return later->adjustment->adjustment;
    return std::nullopt;
}

} // namespace

// The grid has a header in row 0, one row per trial in rows 1–3, the adjusted density in row 4,
// the specimen size and factor in row 5, and the adjusted Pt and confirmation table from row 6.
// Column 0 holds each row's label.
AdjustmentPage::AdjustmentPage(DesignWindow& window, Dialogs& dialogs, ReportDocuments& documents)
    : LaterPage(window)
    , dialogs_(dialogs)
    , documents_(documents)
{
    setObjectName(QStringLiteral("adjustmentPage"));
    auto* entry = new QGroupBox(QStringLiteral("试配结果（组强度与三块试件强度填一种）"), this);
    auto* grid = new QGridLayout(entry);
    const QStringList heads = {QStringLiteral("坍落度 mm"), QStringLiteral("表观密度 kg/m³"), QStringLiteral("组强度 MPa"),
                               QStringLiteral("试件 1 MPa"), QStringLiteral("试件 2 MPa"), QStringLiteral("试件 3 MPa"),
                               QStringLiteral("组值（取值规则）"), QStringLiteral("抗渗 Pt MPa")};
    // Headers start at column 1 because column 0 holds each trial's title label.
    for (int c = 0; c < heads.size(); ++c)
        grid->addWidget(new QLabel(heads[c], entry), 0, c + 1);
    for (int i = 0; i < 3; ++i) {
        // Trial i lives in results_[i] and in grid row i + 1, and it matches t.results[i] in
        // load(), showGroups() and edited().
        ResultFields& f = results_[static_cast<std::size_t>(i)];
        f.title = new QLabel(QStringLiteral("试配 %1").arg(i + 1), entry);
        grid->addWidget(f.title, i + 1, 0);
        // The object names come out as e.g. "result0.slump" for the first trial.
        const QString prefix = QStringLiteral("result%1.").arg(i);
        // Every numeric cell of a trial row is made here. On a user edit the text is folded to
        // ASCII digits first, so edited() reads plain numbers. textEdited is not emitted by
        // setText, so load() filling the fields does not write back.
        const auto field = [&](int column, const QString& name, const QString& what) {
            auto* edit = new QLineEdit(entry);
            edit->setObjectName(prefix + name);
            edit->setAccessibleName(QStringLiteral("试配 %1 %2").arg(i + 1).arg(what));
            edit->setMaximumWidth(100);
            grid->addWidget(edit, i + 1, column);
            connect(edit, &QLineEdit::textEdited, this, [this, edit] {
                foldToAsciiNumber(edit);
                edited();
            });
            return edit;
        };
        f.slump = field(1, QStringLiteral("slump"), QStringLiteral("实测坍落度"));
        f.density = field(2, QStringLiteral("density"), QStringLiteral("实测表观密度"));
        f.strength = field(3, QStringLiteral("strength"), QStringLiteral("28d 组强度"));
        // The three cube fields take columns 4–6, the group label column 7 and Pt column 8,
        // matching the header order.
        for (int k = 0; k < 3; ++k)
            f.cubes[static_cast<std::size_t>(k)] = field(4 + k, QStringLiteral("cube%1").arg(k),
                                                        QStringLiteral("试件 %1 强度").arg(k + 1));
        // The title's Alt letter, added in refresh(), moves focus to that trial's slump field.
        f.title->setBuddy(f.slump);
        f.group = new QLabel(entry);
        f.group->setObjectName(prefix + QStringLiteral("group"));
        f.group->setAccessibleName(QStringLiteral("试配 %1 组值").arg(i + 1));
        f.group->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        grid->addWidget(f.group, i + 1, 7);
        f.pt = field(8, QStringLiteral("pt"), QStringLiteral("抗渗试验水压 Pt"));
    }
    adjustedDensity_ = addNumberField(grid, 4, 0, QStringLiteral("调整后实测表观密度 ρc,t（kg/m³）(&D)"),
                                      QStringLiteral("trial.adjusted_density"));
    adjustedDensity_->setPlaceholderText(QStringLiteral("未测时按试配内插"));
    connect(adjustedDensity_, &QLineEdit::textEdited, this, &AdjustmentPage::edited);
    // The cube size of the results (GB/T 50107-2010 4.3.2): the factor is the
    // standard's below C60; from C60 a size other than 150 mm needs the lab's own.
    auto* specimenLabel = new QLabel(QStringLiteral("试件尺寸(&Z)"), entry);
    specimen_ = new QComboBox(entry);
    specimen_->setObjectName(QStringLiteral("trial.specimen_mm"));
    // Item data is the size in mm. edited() stores currentData().toInt() as specimenMm, and load()
    // finds the item again by that value.
    specimen_->addItem(QStringLiteral("150 mm（系数 1.00）"), 150);
    specimen_->addItem(QStringLiteral("100 mm（C60 以下系数 0.95）"), 100);
    specimen_->addItem(QStringLiteral("200 mm（C60 以下系数 1.05）"), 200);
    specimenLabel->setBuddy(specimen_);
    nameListAfterLabel(specimen_, QStringLiteral("试件尺寸"));
    grid->addWidget(specimenLabel, 5, 0);
    grid->addWidget(specimen_, 5, 1, 1, 2);
    sizeFactor_ = addNumberField(grid, 5, 3, QStringLiteral("尺寸换算系数(&H)"), QStringLiteral("trial.size_factor"));
    sizeFactor_->setPlaceholderText(QStringLiteral("C60 及以上填写"));
    sizeFactor_->setToolTip(QStringLiteral("C60 及以上采用 100 mm 或 200 mm 试件时，填写试验确定的尺寸换算系数（0.80～1.20）"));
    connect(sizeFactor_, &QLineEdit::textEdited, this, &AdjustmentPage::edited);
    // currentIndexChanged also fires when load() sets the index. load() raises loading_ around
    // that call, so reloading does not write the input back.
    connect(specimen_, &QComboBox::currentIndexChanged, this, [this] {
        if (!loading_)
            edited();
    });
    // Impermeable concrete: Pt of the adjusted mix (7.1.3); from C60 the
    // strengths of the repeat batches that confirm the mix (7.3.4).
    adjustedPt_ = addNumberField(grid, 6, 0, QStringLiteral("调整后抗渗 Pt（MPa）(&E)"), QStringLiteral("trial.adjusted_pt"));
    adjustedPt_->setPlaceholderText(QStringLiteral("抗渗混凝土填写"));
    connect(adjustedPt_, &QLineEdit::textEdited, this, &AdjustmentPage::edited);
    auto* confirmationLabel = new QLabel(QStringLiteral("确认试配强度（C60 及以上）(&Q)"), entry);
    // Column 0 takes one typed group strength per batch. Column 1 holds the read-only verdict that
    // judgeConfirmation() writes.
    confirmation_ = new QTableWidget(3, 2, entry);
    confirmation_->setObjectName(QStringLiteral("trial.confirmation"));
    confirmation_->setAccessibleName(QStringLiteral("确认试配强度"));
    confirmation_->setToolTip(QStringLiteral("高强混凝土按确定的配合比重复试配不少于 3 盘，每盘组强度不低于配制强度（JGJ 55-2011 第 7.3.4 条）"));
    confirmation_->setHorizontalHeaderLabels({QStringLiteral("组强度 MPa"), QStringLiteral("≥ fcu,0")});
    confirmation_->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked
                                   | QAbstractItemView::EditKeyPressed);
    confirmation_->setSelectionMode(QAbstractItemView::SingleSelection);
    // With tab navigation off, Tab leaves the table instead of walking its cells.
    confirmation_->setTabKeyNavigation(false);
    confirmation_->verticalHeader()->setDefaultSectionSize(confirmation_->fontMetrics().height() + 8);
    confirmation_->setColumnWidth(0, 110);
    confirmation_->horizontalHeader()->setStretchLastSection(true);
    // The height fits the header plus four rows and the frame. For example, a 14 px font gives 22
    // px rows, so 88 px of rows: three batches and one blank row show before scrolling.
    confirmation_->setFixedSize(300, confirmation_->horizontalHeader()->sizeHint().height()
                                         + 4 * confirmation_->verticalHeader()->defaultSectionSize()
                                         + 2 * confirmation_->frameWidth());
    confirmationLabel->setBuddy(confirmation_);
    grid->addWidget(confirmationLabel, 6, 3, Qt::AlignTop);
    grid->addWidget(confirmation_, 6, 4, 3, 4, Qt::AlignLeft | Qt::AlignTop);
    // Builds the three blank rows and verdict cells before the itemChanged connection exists.
    showConfirmation({});
    // Only column 0 is user input. Verdict cells in column 1 are rewritten under loading_ and
    // would otherwise re-enter edited().
    connect(confirmation_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (!loading_ && item->column() == 0)
            edited();
    });
    // The stretch in the empty column 9 keeps the fields packed to the left.
    grid->setColumnStretch(9, 1);

    errors_ = new QLabel(this);
    errors_->setObjectName(QStringLiteral("adjustmentErrors"));
    errors_->setWordWrap(true);
    errors_->setStyleSheet(QStringLiteral("color: #be0000;"));
    line_ = new QLabel(this);
    line_->setObjectName(QStringLiteral("strengthLine"));
    wb_ = new QLabel(this);
    wb_->setObjectName(QStringLiteral("adjustedWb"));
    wb_->setWordWrap(true);
    density_ = new QLabel(this);
    density_->setObjectName(QStringLiteral("densityCorrection"));
    density_->setWordWrap(true);
    ratio_ = new QLabel(this);
    ratio_->setObjectName(QStringLiteral("labRatio"));
    notes_ = new QLabel(this);
    notes_->setObjectName(QStringLiteral("adjustmentNotes"));
    notes_->setWordWrap(true);
    masses_ = makeMassTable(this, "adjustedMasses", QStringLiteral("调整后配合比与实验室配合比（kg/m³）"), {},
                            {QStringLiteral("调整后配合比"), QStringLiteral("实验室配合比")});
    for (QLabel* label : {line_, wb_, density_, ratio_, notes_})
        label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);

    // The chart has no parent here. The QChartView below takes ownership of it.
    chart_ = new QChart;
    clearAdjustmentChart(*chart_);
    chartView_ = new QChartView(chart_, this);
    chartView_->setObjectName(QStringLiteral("adjustmentChart"));
    chartView_->setRenderHint(QPainter::Antialiasing);
    chartView_->setMinimumSize(360, 260);
    chartView_->setAccessibleName(QStringLiteral("强度与胶水比关系图"));

    auto* copy = new QPushButton(QStringLiteral("复制图表(&C)"), this);
    copy->setObjectName(QStringLiteral("copyChart"));
    auto* save = new QPushButton(QStringLiteral("保存图表(&G)…"), this);
    save->setObjectName(QStringLiteral("saveChart"));
    auto* write = new QPushButton(QStringLiteral("调整结果写入报告(&J)"), this);
    write->setObjectName(QStringLiteral("writeAdjustment"));
    // Without autoDefault, Enter in a field does not click one of these buttons.
    for (QPushButton* b : {copy, save, write})
        b->setAutoDefault(false);
    connect(copy, &QPushButton::clicked, this, &AdjustmentPage::copyChart);
    connect(save, &QPushButton::clicked, this, &AdjustmentPage::saveChart);
    connect(write, &QPushButton::clicked, this, &AdjustmentPage::writeReport);

    auto* left = new QWidget(this);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(errors_);
    leftLayout->addWidget(line_);
    leftLayout->addWidget(wb_);
    leftLayout->addWidget(masses_);
    leftLayout->addWidget(density_);
    leftLayout->addWidget(ratio_);
    leftLayout->addWidget(notes_);
    leftLayout->addStretch(1);
    auto* split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(left);
    split->addWidget(chartView_);
    // Results and chart share the width 3 : 2.
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(copy);
    buttons->addWidget(save);
    buttons->addStretch(1);
    buttons->addWidget(write);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(entry);
    layout->addWidget(split, 1);
    layout->addLayout(buttons);

    follow();
}

// Fills every field from the stored trial input, or from a default one when none is stored. The
// cube fields show values only when all three cubes are stored, since cubes are kept as a full
// set.
void AdjustmentPage::load()
{
    const design::TrialInput t = window_.trialInput().value_or(design::TrialInput{});
    for (std::size_t i = 0; i < 3; ++i) {
        const design::TrialResultInput& r = t.results[i];
        ResultFields& f = results_[i];
        showNumber(f.slump, r.slump);
        showNumber(f.density, r.density);
        showNumber(f.strength, r.strength);
        for (std::size_t k = 0; k < 3; ++k)
            showNumber(f.cubes[k], r.cubes ? std::optional<double>((*r.cubes)[k]) : std::nullopt);
        showNumber(f.pt, r.pt);
    }
    showNumber(adjustedDensity_, t.adjustedDensity);
    showNumber(adjustedPt_, t.adjustedPt);
    showConfirmation(t.confirmation);
    // Stops the index change from calling edited() and writing back the input just loaded.
    loading_ = true;
    const int index = specimen_->findData(t.specimenMm);
    // A stored size that is not in the list falls back to the first item (150 mm).
    specimen_->setCurrentIndex(index < 0 ? 0 : index);
    loading_ = false;
    showNumber(sizeFactor_, t.sizeFactor);
    // The group values are derived, not stored, so they are recomputed after the fields are
    // filled.
    showGroups();
}

// Computes the text of each trial's group label from the stored input, not from the fields. The
// size factor depends on the specimen size, the grade (0 when the design input is unreadable) and
// the typed factor. When that factor cannot be determined, the values are shown unconverted
// (factor 1).
void AdjustmentPage::showGroups()
{
    const design::TrialInput t = window_.trialInput().value_or(design::TrialInput{});
    const design::DesignInput* in = window_.model().readableInput();
    const statistics::SizeFactor size =
        statistics::specimenSizeFactor(t.specimenMm, in ? in->grade : 0, t.sizeFactor);
    const double factor = size.ok() ? size.factor : 1.0;
    for (std::size_t i = 0; i < 3; ++i) {
        const design::TrialResultInput& r = t.results[i];
        QString text;
        if (r.cubes) {
            std::array<double, 3> cubes = *r.cubes;
            // Each cube is converted before the group rule is applied, so the rule judges
            // converted values. For example, a factor of 0.95 turns 40 MPa into about 38 MPa.
            if (factor != 1)
                for (double& cube : cubes)
                    cube = statistics::convertedStrength(cube, factor);
            // An invalid set shows as "无效". The tooltip carries the evaluator's explanation either
            // way.
            const statistics::CubeGroupResult g = statistics::evaluateCubeGroup(cubes);
            text = g.valid() ? QStringLiteral("%1 MPa（%2）")
                                   .arg(qs(design::fixedText(g.value, 1)), qs(statistics::cubeRuleName(g.rule)))
                             : QStringLiteral("无效");
            results_[i].group->setToolTip(qs(g.explanation));
        } else if (r.strength) {
            // A typed group strength is converted and rounded half-to-even to one decimal, with
            // the factor shown to two decimals. With factor 1 it is shown as typed, to one
            // decimal.
            text = factor != 1 ? QStringLiteral("%1 MPa（组强度 × %2）")
                                     .arg(qs(design::fixedText(numtext::roundHalfEven(
                                                                   statistics::convertedStrength(*r.strength, factor), 1),
                                                               1)),
                                          qs(design::fixedText(factor, 2)))
                               : QStringLiteral("%1 MPa（组强度）").arg(qs(design::fixedText(*r.strength, 1)));
            results_[i].group->setToolTip(QString());
        } else {
            results_[i].group->setToolTip(QString());
        }
        results_[i].group->setText(text);
    }
}

// Starts from the stored trial input so that fields this page does not show keep their values. It
// then overwrites every field shown here and collects one error per unreadable entry. Each trial's
// error paths are indexed, e.g. "trial.results[1].slump".
void AdjustmentPage::edited()
{
    std::vector<design::FieldError> errors;
    design::TrialInput t = window_.trialInput().value_or(design::TrialInput{});
    for (std::size_t i = 0; i < 3; ++i) {
        ResultFields& f = results_[i];
        design::TrialResultInput& r = t.results[i];
        const std::string at = "trial.results[" + std::to_string(i) + "].";
        const std::string prefix = "试配 " + std::to_string(i + 1) + "：";
        r.slump = readNumberField(f.slump, "trial.results.slump", errors, at + "slump", prefix);
        r.density = readNumberField(f.density, "trial.results.density", errors, at + "density", prefix);
        r.strength = readNumberField(f.strength, "trial.results.strength", errors, at + "strength", prefix);
        r.pt = readNumberField(f.pt, "trial.results.pt", errors, at + "pt", prefix);
        std::array<std::optional<double>, 3> cubes;
        int typed = 0;
        for (std::size_t k = 0; k < 3; ++k) {
            cubes[k] = readNumberField(f.cubes[k], "trial.results.cube", errors, at + "cubes", prefix);
            typed += cubes[k] ? 1 : 0;
        }
        // Cleared first, so deleting a cube removes the stored set. Three typed cubes replace it.
        // One or two typed cubes give an error and no cubes.
        r.cubes.reset();
        if (typed == 3)
            r.cubes = std::array<double, 3>{*cubes[0], *cubes[1], *cubes[2]};
        else if (typed > 0)
            errors.push_back({at + "cubes", prefix + "三块试件强度应都填写。"});
    }
    t.adjustedDensity = readNumberField(adjustedDensity_, "trial.adjusted_density", errors);
    t.adjustedPt = readNumberField(adjustedPt_, "trial.adjusted_pt", errors);
    // The repeat batches, a row each; an empty row is no batch.
    t.confirmation.clear();
    // setBackground and setToolTip below emit itemChanged. loading_ keeps that from running
    // edited() again.
    loading_ = true;
    for (int row = 0; row < confirmation_->rowCount(); ++row) {
        QTableWidgetItem* item = confirmation_->item(row, 0);
        const QString typed = item ? asciiNumberText(item->text()).trimmed() : QString();
        // A row whose cell was never created is skipped.
        if (!item)
            continue;
        const QByteArray text = typed.toUtf8();
        // A reading with neither a value nor an error, as for an empty cell, adds nothing. A
        // readable value appends a batch in row order.
        const design::FieldReading reading =
            design::readField("trial.confirmation", std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
        if (reading.error) {
            const std::string message = "确认试配第 " + std::to_string(row + 1) + " 盘：" + reading.error->message;
            errors.push_back({"trial.confirmation", message});
            // An unreadable row is tinted and carries its message as a tooltip until it is read
            // cleanly.
            item->setBackground(QColor(0xff, 0xf0, 0xf0));
            item->setToolTip(qs(message));
        } else {
            item->setBackground(QBrush());
            item->setToolTip(QString());
            if (reading.value)
                t.confirmation.push_back(*reading.value);
        }
    }
    // Always one empty row after the last one typed.
    if (QTableWidgetItem* last = confirmation_->item(confirmation_->rowCount() - 1, 0); last && !last->text().trimmed().isEmpty()) {
        // The new row is numbered by the new count. For example, with three rows and the third
        // typed, row four is headed "第 4 盘". It has no item until typed, so the loop above skips
        // it.
        confirmation_->insertRow(confirmation_->rowCount());
        confirmation_->setVerticalHeaderItem(confirmation_->rowCount() - 1,
                                             new QTableWidgetItem(QStringLiteral("第 %1 盘").arg(confirmation_->rowCount())));
    }
    loading_ = false;
    // The combo's item data is the specimen size in mm.
    t.specimenMm = specimen_->currentData().toInt();
    t.sizeFactor = readNumberField(sizeFactor_, "trial.size_factor", errors);
    // The input is handed over even when errors were found.
    window_.setTrialInput(t);
    // The field messages go above whatever the label held before.
    if (!errors.empty())
        errors_->setText(messagesText(errors) + QLatin1Char('\n') + errors_->text());
}

// Rewrites every result display from the window's later steps. The trial titles get their W/B only
// when the trial step succeeded.
void AdjustmentPage::refresh()
{
    showGroups();
    const design::LaterSteps* later = steps();
    if (later && later->trial && later->trial->ok())
        for (std::size_t i = 0; i < 3; ++i)
            results_[i].title->setText(QStringLiteral("试配 %1（W/B %2）(&%1)")
                                           .arg(i + 1)
                                           .arg(qs(design::fixedText(later->trial->sheet->mixes[i].wb, 2))));
    const std::optional<design::Adjustment> a = adjustmentOf(later);
    // Picks the reason for the empty result: the adjustment's own errors when it failed, a note
    // when no later steps can be computed, and otherwise a prompt to type the strengths. Every
    // output and verdict is then cleared.
    if (!a) {
        QString why = QStringLiteral("输入三个试配的 28d 抗压强度后，求强度与胶水比的关系并调整配合比。");
        if (later && later->adjustment && !later->adjustment->ok())
            why = messagesText(later->adjustment->errors);
        else if (!later)
            why = QStringLiteral("计算配合比尚不能算出。");
        errors_->setText(why);
        line_->clear();
        wb_->clear();
        density_->clear();
        ratio_->clear();
        notes_->clear();
        clearRows(masses_);
        clearAdjustmentChart(*chart_);
        chartView_->setAccessibleDescription(QString());
        judgeConfirmation(std::nullopt);
        return;
    }
    errors_->clear();
    // The sign is written separately and b as its absolute value. For example, b = −12.34 shows as
    // "… − 12.34·(B/W)".
    const QString sign = a->line.b < 0 ? QStringLiteral(" − ") : QStringLiteral(" + ");
    line_->setText(QStringLiteral("强度与胶水比：fcu = %1%2%3·(B/W)，r² = %4")
                       .arg(qs(design::signedText(a->line.a, 2)), sign, qs(design::fixedText(std::fabs(a->line.b), 2)),
                            qs(design::fixedText(a->line.r2, 4))));
    QString wb = QStringLiteral("fcu,0 = %1 MPa：B/W* = %2，W/B* = %3")
                     .arg(qs(design::fixedText(a->fcu0, 1)), qs(design::fixedText(a->bw, 3)),
                          qs(design::fixedText(a->wb, 2)));
    if (a->classGoverns)
        wb += QStringLiteral("（环境类别最大水胶比控制，按试配为 %1）").arg(qs(design::fixedText(a->wbLine, 2)));
    if (a->binderRaised)
        wb += QStringLiteral("；胶凝材料取最小用量 %1 kg，实际 W/B %2")
                  .arg(qs(design::fixedText(a->binder)), qs(design::fixedText(a->wbEffective, 2)));
    wb += QStringLiteral("；砂率 %1 %").arg(qs(design::fixedText(a->sandRatio)));
    wb_->setText(wb);
    // The adjusted mix goes in row 0 and the laboratory mix from the density correction in row 1.
    // The silica-fume column is shown only when the adjusted mix uses silica fume.
    setMassRow(masses_, 0, 0, a->adjusted, 0);
    setMassRow(masses_, 1, 0, a->density.lab, 0);
    showSilicaFume(masses_, 0, a->adjusted.silicaFume > 0);
    const design::DensityCorrection& d = a->density;
    QString density = QStringLiteral("ρc,c = %1 kg/m³").arg(qs(design::fixedText(d.calculated)));
    // With a measured (or interpolated) density it shows ρc,t, δ and whether the masses were
    // scaled by δ. Without one, it says no correction was made.
    if (d.measured) {
        density += QStringLiteral("，ρc,t = %1 kg/m³%2，δ = %3；")
                       .arg(qs(design::fixedText(*d.measured)),
                            d.estimated ? QStringLiteral("（估计值，按试配实测值内插）") : QString(),
                            qs(design::fixedText(d.delta, 2)));
        density += d.corrected ? QStringLiteral("相差超过 2 %，各材料用量已乘以 δ")
                               : QStringLiteral("相差不超过 2 %，配合比不变");
    } else {
        density += QStringLiteral("；尚无实测表观密度，未作校正");
    }
    for (const design::Check& c : d.checks)
        density += QLatin1Char('\n') + qs(design::checkLine(c));
    density_->setText(density);
    // The ratio includes a silica-fume term only when the laboratory mix contains silica fume.
    if (d.lab.silicaFume > 0)
        ratio_->setText(QStringLiteral("实验室配合比 水泥 : 粉煤灰 : 矿渣粉 : 硅灰 : 砂 : 石 : 水 = ")
                        + qs(design::mixRatioText(d.ratio, design::silicaFumeRatio(d.lab))));
    else
        ratio_->setText(QStringLiteral("实验室配合比 水泥 : 粉煤灰 : 矿渣粉 : 砂 : 石 : 水 = ")
                        + qs(design::mixRatioText(d.ratio)));
    QStringList notes;
    for (const std::string& note : a->notes)
        notes << QStringLiteral("注：") + qs(note);
    for (const design::Check& c : a->checks)   // Pt of the adjusted mix, the confirmation from C60
        notes.prepend(qs(design::checkLine(c)));
    // Re-judges the confirmation batches against this adjustment's fcu,0.
    judgeConfirmation(a->fcu0);
    notes_->setText(notes.join(QLatin1Char('\n')));
    drawAdjustmentChart(*chart_, *a);
    chartView_->setAccessibleDescription(line_->text() + QStringLiteral("；") + wb);
}

// Rebuilds the table with one row per stored strength plus one blank row, and at least three rows.
// For example, 0 strengths give 3 rows and 4 strengths give 5. The caller's loading_ state is
// restored afterwards.
void AdjustmentPage::showConfirmation(const std::vector<double>& strengths)
{
    const bool wasLoading = loading_;
    loading_ = true;
    const int rows = std::max(3, static_cast<int>(strengths.size()) + 1);
    confirmation_->clearContents();
    confirmation_->setRowCount(rows);
    for (int row = 0; row < rows; ++row) {
        confirmation_->setVerticalHeaderItem(row, new QTableWidgetItem(QStringLiteral("第 %1 盘").arg(row + 1)));
        auto* value = new QTableWidgetItem(row < static_cast<int>(strengths.size())
                                               ? qs(numtext::general(strengths[static_cast<std::size_t>(row)]))
                                               : QString());
        value->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        confirmation_->setItem(row, 0, value);
    }
    loading_ = wasLoading;
    const std::optional<design::Adjustment> a = adjustmentOf(steps());
    // Judges the new rows against the current adjustment, if any.
    judgeConfirmation(a ? std::optional<double>(a->fcu0) : std::nullopt);
}

// Enables the table only for a high-strength grade and recreates every verdict cell as read-only
// text. A verdict needs a high-strength grade, a known fcu,0 and a readable value. For example,
// with fcu,0 = 68.2, typing 70 gives "✓ ≥ 68.2" and typing 65 gives "✗ < 68.2".
void AdjustmentPage::judgeConfirmation(std::optional<double> fcu0)
{
    const bool wasLoading = loading_;
    loading_ = true;
    const design::DesignInput* in = window_.model().readableInput();
    const bool highStrength = in && design::isHighStrength(in->grade);
    confirmation_->setEnabled(highStrength);
    for (int row = 0; row < confirmation_->rowCount(); ++row) {
        QTableWidgetItem* value = confirmation_->item(row, 0);
        QString judged;
        if (highStrength && fcu0 && value && !value->text().trimmed().isEmpty()) {
            const QByteArray text = asciiNumberText(value->text()).trimmed().toUtf8();
            const design::FieldReading reading =
                design::readField("trial.confirmation", std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
            if (reading.value && !reading.error)
                judged = *reading.value >= *fcu0
                             ? QStringLiteral("✓ ≥ %1").arg(qs(design::fixedText(*fcu0, 1)))
                             : QStringLiteral("✗ < %1").arg(qs(design::fixedText(*fcu0, 1)));
        }
        auto* item = new QTableWidgetItem(judged);
        // Leaving out ItemIsEditable keeps the verdict column from being typed into.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        confirmation_->setItem(row, 1, item);
    }
    loading_ = wasLoading;
}

// Renders a fresh image from the current adjustment rather than from chart_. It returns a null
// image when there is no adjustment.
QImage AdjustmentPage::chartImage(QSize size) const
{
    const std::optional<design::Adjustment> a = adjustmentOf(steps());
    return a ? adjustmentChartImage(*a, size) : QImage();
}

// Does nothing without an adjustment. Otherwise it writes each report line as text, then the chart
// image, then finishes the writer.
void AdjustmentPage::writeReport()
{
    const std::optional<design::Adjustment> a = adjustmentOf(steps());
    if (!a)
        return;
    DocumentReportWriter writer(documents_);
    for (const std::string& line : design::adjustmentLines(*a))
        writer.putText(line, true);
    writer.putImage(adjustmentChartImage(*a), QStringLiteral("trial-adjustment-chart"));
    writer.finish();
}

// Nothing is copied while there is no adjustment.
void AdjustmentPage::copyChart()
{
    const QImage image = chartImage();
    if (!image.isNull())
        QApplication::clipboard()->setImage(image);
}

// Saves PNG or SVG. A name with any other suffix gets ".png" appended, e.g. "chart.jpg" becomes
// "chart.jpg.png". Empty output is reported instead of written. replaceFile returns a message only
// on failure, and that message is shown in a box.
void AdjustmentPage::saveChart()
{
    const std::optional<design::Adjustment> a = adjustmentOf(steps());
    if (!a)
        return;
    QString name = dialogs_.saveFileName(
        this, {QStringLiteral("保存图表"), QStringLiteral("PNG 图片 (*.png)|*.png|SVG 图形 (*.svg)|*.svg"),
               QStringLiteral("强度与胶水比.png")});
    if (name.isEmpty())
        return;
    const QString suffix = QFileInfo(name).suffix().toLower();
    if (suffix != QLatin1String("png") && suffix != QLatin1String("svg"))
        name += QStringLiteral(".png");
    QByteArray bytes;
    if (name.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive)) {
        bytes = adjustmentChartSvg(*a);
    } else {
        // The PNG is encoded into memory, so the file is written in a single replaceFile call,
        // just as the SVG bytes are.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        adjustmentChartImage(*a).save(&buffer, "PNG");
    }
    const std::optional<std::string> why =
        bytes.isEmpty() ? std::optional<std::string>("图表没有生成")
                        : files::replaceFile(name.toStdString(), std::string_view(bytes.constData(), bytes.size()));
    if (why)
        dialogs_.information(this, QStringLiteral("无法保存图表“%1”：%2").arg(QFileInfo(name).fileName(), qs(*why)),
                             kBoxTitle);
}

} // namespace quorvane::ui
