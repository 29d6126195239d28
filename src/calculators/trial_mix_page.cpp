/*
 * Shows the 试配 page of the design window, where the user sets the trial batch size and the steps
 * for water/binder and sand ratio, and reads the three trial mixes per m³ and per batch. Each edit
 * goes through edited() into the window's trial input with setTrialInput(). refresh() redraws from
 * the window's later steps. load() puts the stored settings back into the fields. writeReport()
 * and exportExcel() run only while the trial sheet computed without errors, the same test
 * refresh() uses to enable the Excel button.
 */
#include "trial_mix_page.h"

#include "design_parts.h"
#include "design_report.h"
#include "design_window.h"
#include "document_report_writer.h"
#include "later_page_support.h"
#include "sheet_export.h"
#include "trial_mix.h"
#include "trial_sheet.h"
#include "window_style.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace quorvane::ui {

TrialMixPage::TrialMixPage(DesignWindow& window, Dialogs& dialogs, ReportDocuments& documents)
    : LaterPage(window)
    , dialogs_(dialogs)
    , documents_(documents)
{
    setObjectName(QStringLiteral("trialMixPage"));
    auto* settings = new QGroupBox(QStringLiteral("试配设置"), this);
    auto* grid = new QGridLayout(settings);
    batch_ = addNumberField(grid, 0, 0, QStringLiteral("每盘拌合量（L）(&B)"), QStringLiteral("trial.batch_litres"));
    batch_->setPlaceholderText(QStringLiteral("默认"));
    wbStep_ = addNumberField(grid, 0, 2, QStringLiteral("水胶比增减值(&W)"), QStringLiteral("trial.wb_step"));
    wbStep_->setPlaceholderText(QStringLiteral("默认"));
    sandStep_ = addNumberField(grid, 0, 4, QStringLiteral("砂率增减值（%）(&A)"), QStringLiteral("trial.sand_ratio_step"));
    grid->setColumnStretch(6, 1);
    // The three fields share one handler, so a change to any of them re-reads all three together.
    for (QLineEdit* edit : {batch_, wbStep_, sandStep_})
        connect(edit, &QLineEdit::textEdited, this, &TrialMixPage::edited);

    // The row order must match sheet.mixes: refresh() writes mix i into row i, so the baseline is
    // mix 1.
    const QStringList rows = {QStringLiteral("试配 1"), QStringLiteral("试配 2（基准）"), QStringLiteral("试配 3")};
    perM3_ = makeMassTable(this, "trialPerM3", QStringLiteral("试配配合比，每立方米用量（kg）"),
                           {QStringLiteral("W/B"), QStringLiteral("砂率 %")}, rows);
    perBatch_ = makeMassTable(this, "trialPerBatch", QStringLiteral("试配配合比，每盘用量（kg）"),
                              {QStringLiteral("W/B"), QStringLiteral("砂率 %")}, rows);
    auto* perM3Label = new QLabel(QStringLiteral("每立方米用量（kg）："), this);
    auto* perBatchLabel = new QLabel(QStringLiteral("每盘用量（kg）："), this);
    perBatchLabel->setObjectName(QStringLiteral("perBatchTitle"));
    notes_ = new QLabel(this);
    notes_->setObjectName(QStringLiteral("trialNotes"));
    notes_->setWordWrap(true);
    errors_ = new QLabel(this);
    errors_->setObjectName(QStringLiteral("trialErrors"));
    errors_->setWordWrap(true);
    errors_->setStyleSheet(QStringLiteral("color: #be0000;"));
    auto* write = new QPushButton(QStringLiteral("试配单写入报告(&T)"), this);
    write->setObjectName(QStringLiteral("writeTrialSheet"));
    write->setAutoDefault(false);
    connect(write, &QPushButton::clicked, this, &TrialMixPage::writeReport);
    excel_ = new QPushButton(QStringLiteral("导出 Excel(&E)…"), this);
    excel_->setObjectName(QStringLiteral("exportTrialSheet"));
    excel_->setAutoDefault(false);
    connect(excel_, &QPushButton::clicked, this, &TrialMixPage::exportExcel);
    exported_ = new QLabel(this);
    exported_->setObjectName(QStringLiteral("trialExported"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(settings);
    layout->addWidget(errors_);
    layout->addWidget(perM3Label);
    layout->addWidget(perM3_);
    layout->addWidget(perBatchLabel);
    layout->addWidget(perBatch_);
    layout->addWidget(notes_);
    layout->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(exported_, 1);
    buttons->addWidget(excel_);
    buttons->addWidget(write);
    layout->addLayout(buttons);

    follow();
}

void TrialMixPage::load()
{
    // When the window has no trial input yet, a default TrialInput fills the fields.
    const design::TrialInput t = window_.trialInput().value_or(design::TrialInput{});
    showNumber(batch_, t.batchLitres);
    showNumber(wbStep_, t.wbStep);
    showNumber(sandStep_, t.sandRatioStep);
}

void TrialMixPage::edited()
{
    std::vector<design::FieldError> errors;
    // Starts from the stored input so any other members of TrialInput survive the edit.
    design::TrialInput t = window_.trialInput().value_or(design::TrialInput{});
    const auto batch = readNumberField(batch_, "trial.batch_litres", errors);
    const auto wb = readNumberField(wbStep_, "trial.wb_step", errors);
    const auto sand = readNumberField(sandStep_, "trial.sand_ratio_step", errors);
    // If any field fails to read, nothing is stored. The tables are emptied and export is disabled
    // so no stale mix stays on screen or goes to a file.
    if (!errors.empty()) {
        errors_->setText(messagesText(errors));
        clearRows(perM3_);
        clearRows(perBatch_);
        excel_->setEnabled(false);
        return;
    }
    // An empty batch or W/B step stays unset, which the placeholders show as 默认. An empty
    // sand-ratio step becomes 1 (%).
    t.batchLitres = batch;
    t.wbStep = wb;
    t.sandRatioStep = sand.value_or(1);
    window_.setTrialInput(t);
}

void TrialMixPage::refresh()
{
    const design::LaterSteps* later = steps();
    // There are two failure cases. A trial that was computed with errors shows its own messages.
    // No later steps or no trial at all shows the fixed text that the calculated mix is not yet
    // available.
    if (!later || !later->trial || !later->trial->ok()) {
        errors_->setText(later && later->trial ? messagesText(later->trial->errors)
                                               : QStringLiteral("计算配合比尚不能算出，试配单暂无。"));
        clearRows(perM3_);
        clearRows(perBatch_);
        notes_->clear();
        excel_->setEnabled(false);
        return;
    }
    errors_->clear();
    excel_->setEnabled(true);
    const design::TrialSheet& sheet = *later->trial->sheet;
    // Needs at least three mixes in the sheet. Column 0 is W/B at two decimals and column 1 is the
    // sand ratio. Masses start at column 2, whole kilograms per m³ and two decimals per batch.
    for (int i = 0; i < 3; ++i) {
        const design::TrialMix& m = sheet.mixes[static_cast<std::size_t>(i)];
        for (QTableWidget* table : {perM3_, perBatch_}) {
            setCellText(table, i, 0, qs(design::fixedText(m.wb, 2)));
            setCellText(table, i, 1, qs(design::fixedText(m.sandRatio)));
        }
        setMassRow(perM3_, i, 2, m.perM3, 0);
        setMassRow(perBatch_, i, 2, m.perBatch, 2);
    }
    // The silica-fume column is shown or hidden by the first mix's per-m³ amount, for both tables
    // alike.
    for (QTableWidget* table : {perM3_, perBatch_})
        showSilicaFume(table, 2, sheet.mixes[0].perM3.silicaFume > 0);
    // The placeholders then name the actual defaults. The batch follows the stone's maximum size
    // and the W/B step follows the grade, both taken from the window's current result.
    batch_->setPlaceholderText(QStringLiteral("默认 %1").arg(
        qs(design::fixedText(design::minimumBatchLitres(window_.outcome().result->input.stone.maxSize)))));
    wbStep_->setPlaceholderText(
        QStringLiteral("默认 %1").arg(qs(design::fixedText(design::defaultWbStep(window_.outcome().result->input.grade), 2))));
    // Found by object name because the constructor keeps no member for this label. The title
    // carries the batch volume actually used.
    if (auto* title = findChild<QLabel*>(QStringLiteral("perBatchTitle")))
        title->setText(QStringLiteral("每盘 %1 L 用量（kg）：").arg(qs(design::fixedText(sheet.batchLitres))));
    QStringList notes;
    // Checks come first, then each sheet note prefixed 注：, one per line.
    for (const design::Check& c : sheet.checks)   // Pt of each mix of impermeable concrete (7.1.3)
        notes << qs(design::checkLine(c));
    for (const std::string& note : sheet.notes)
        notes << QStringLiteral("注：") + qs(note);
    notes_->setText(notes.join(QLatin1Char('\n')));
}

void TrialMixPage::writeReport()
{
    const design::LaterSteps* later = steps();
    // Same guard as refresh(), so nothing is written while the page shows errors.
    if (!later || !later->trial || !later->trial->ok())
        return;
    DocumentReportWriter writer(documents_);
    // Each line of the trial sheet goes to the report through the writer. finish() is called once
    // after the last line.
    for (const std::string& line : design::trialSheetLines(*later->trial->sheet))
        writer.putText(line, true);
    writer.finish();
}

} // namespace quorvane::ui

namespace quorvane::ui {

void TrialMixPage::exportExcel()
{
    const design::LaterSteps* later = steps();
    if (!later || !later->trial || !later->trial->ok())
        return;
    // The workbook is written from the window's whole design result, not from the tables on this
    // page.
    const QString name = exportWorkbook(this, dialogs_, QStringLiteral("导出 Excel"), QStringLiteral("试配单.xlsx"),
                                        [this](const std::string& path) {
                                            return sheets::writeTrialWorkbook(path, *window_.outcome().result);
                                        });
    // An empty name means no file was written. Only the file name, without its folder, is shown.
    if (!name.isEmpty())
        exported_->setText(QStringLiteral("试配单已导出到 Excel 文件“%1”。").arg(QFileInfo(name).fileName()));
}

} // namespace quorvane::ui
