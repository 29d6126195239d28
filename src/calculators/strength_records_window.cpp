/*
 * Keeps a list of concrete strength records from the library's shared database and works on the
 * part picked by five filter fields. Each change to a filter calls reload, which rebuilds the
 * table, sums the valid groups for the chart, asks the database for the design σ and the
 * acceptance σ0 of one grade, redraws the chart and rebuilds the lines used by reports and Excel
 * exports. Adding, pasting, importing and deleting records go through records_, then reload, then
 * report in the status line, and emit recordsChanged on success. evaluateShown and both outputs
 * work from chartData_ and reportLines_, so they reflect the last successful reload.
 */
#include "strength_records_window.h"

#include "csv_file.h"
#include "dialogs.h"
#include "document_report_writer.h"
#include "number_text.h"
#include "records_sheet.h"
#include "sheet_export.h"
#include "strength_record_csv.h"
#include "window_style.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

#include <set>

namespace quorvane::ui {

namespace {

// Conversions between the database's std::string texts and Qt's QString.
QString q(const std::string& s) { return QString::fromStdString(s); }
std::string s(const QString& t) { return t.toStdString(); }
// Drops a mnemonic of the form "(&X)" from a label, so "等级(&G)" gives the accessible name "等级".
QString plain(const QString& label) { return QString(label).remove(QRegularExpression(QStringLiteral("\\(&.\\)"))); }

using statistics::DeviationPurpose;

} // namespace

StrengthRecordsWindow::StrengthRecordsWindow(std::shared_ptr<storage::Library> library, Dialogs& dialogs,
                                             ReportDocuments& documents, QWidget* parent)
    : QWidget(parent, Qt::Window), library_(std::move(library)), records_(library_->sharedDatabase()), dialogs_(dialogs),
      documents_(documents)
{
    setObjectName(QStringLiteral("StrengthRecordsWindow"));
    setWindowTitle(QStringLiteral("强度记录"));
    setAccessibleName(windowTitle());
    auto* layout = new QVBoxLayout(this);

    // Puts a label before its input on a row, with the label as buddy so the mnemonic moves focus
    // to the input.
    const auto labelled = [this](QBoxLayout* row, const QString& text, QWidget* input, const QString& name) {
        auto* label = new QLabel(text, this);
        label->setBuddy(input);
        input->setObjectName(name);
        input->setAccessibleName(plain(text));
        row->addWidget(label);
        row->addWidget(input);
    };
    // A width of 0 leaves the field without a maximum width, so it can stretch.
    const auto edit = [this](const QString& hint, int width) {
        auto* e = new QLineEdit(this);
        e->setPlaceholderText(hint);
        if (width > 0)
            e->setMaximumWidth(width);
        return e;
    };

    auto* filters = new QHBoxLayout;
    grade_ = edit(QStringLiteral("如 C30"), 80);
    labelled(filters, QStringLiteral("等级(&G)"), grade_, QStringLiteral("grade"));
    mix_ = edit(QStringLiteral("配合比编号"), 130);
    labelled(filters, QStringLiteral("配合比(&P)"), mix_, QStringLiteral("mix"));
    project_ = edit(QStringLiteral("工程或部位，空格分开"), 0);
    labelled(filters, QStringLiteral("工程(&J)"), project_, QStringLiteral("project"));
    from_ = edit(QStringLiteral("2026-01-01"), 100);
    labelled(filters, QStringLiteral("浇筑日期从(&F)"), from_, QStringLiteral("from"));
    to_ = edit(QStringLiteral("2026-03-31"), 100);
    labelled(filters, QStringLiteral("到(&T)"), to_, QStringLiteral("to"));
    layout->addLayout(filters);

    auto* tableLabel = new QLabel(QStringLiteral("记录(&R)"), this);
    table_ = new QTableWidget(this);
    table_->setObjectName(QStringLiteral("records"));
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The table is read-only; records change only through the form, paste, import and delete.
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->setAccessibleName(QStringLiteral("记录"));
    tableLabel->setBuddy(table_);
    chart_ = new QChart;
    chartView_ = new QChartView(chart_, this);
    chartView_->setObjectName(QStringLiteral("chart"));
    chartView_->setAccessibleName(QStringLiteral("各组强度随浇筑日期的图"));
    chartView_->setRenderHint(QPainter::Antialiasing);
    chartView_->setMinimumHeight(220);
    auto* split = new QSplitter(Qt::Vertical, this);
    split->addWidget(table_);
    split->addWidget(chartView_);
    layout->addWidget(tableLabel);
    layout->addWidget(split, 1);

    sigma_ = new QLabel(this);
    sigma_->setObjectName(QStringLiteral("sigma"));
    sigma0_ = new QLabel(this);
    sigma0_->setObjectName(QStringLiteral("sigma0"));
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("status"));
    for (QLabel* l : {sigma_, sigma0_, status_}) {
        l->setWordWrap(true);
        l->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        layout->addWidget(l);
    }

    // The form of one record.
    auto* form = new QGridLayout;
    // Captured by reference, so each call of field takes the next grid column, with the label in
    // row 0 and the input in row 1.
    int column = 0;
    const auto field = [&](const QString& text, QWidget* input, const QString& name) {
        auto* label = new QLabel(text, this);
        label->setBuddy(input);
        input->setObjectName(name);
        input->setAccessibleName(plain(text));
        form->addWidget(label, 0, column);
        form->addWidget(input, 1, column);
        ++column;
    };
    newCast_ = edit(QStringLiteral("2026-03-01"), 0);
    field(QStringLiteral("浇筑日期(&C)"), newCast_, QStringLiteral("newCastDate"));
    newTest_ = edit(QStringLiteral("2026-03-29"), 0);
    field(QStringLiteral("试验日期(&E)"), newTest_, QStringLiteral("newTestDate"));
    newAge_ = edit(QStringLiteral("28"), 50);
    field(QStringLiteral("龄期（d）"), newAge_, QStringLiteral("newAge"));
    newGrade_ = edit(QStringLiteral("C30"), 60);
    field(QStringLiteral("强度等级(&D)"), newGrade_, QStringLiteral("newGrade"));
    newMix_ = edit(QStringLiteral("可空"), 0);
    field(QStringLiteral("配合比编号"), newMix_, QStringLiteral("newMix"));
    newProject_ = edit(QString(), 0);
    field(QStringLiteral("工程"), newProject_, QStringLiteral("newProject"));
    newPart_ = edit(QString(), 0);
    field(QStringLiteral("部位"), newPart_, QStringLiteral("newPart"));
    newSpecimen_ = new QComboBox(this);
    newSpecimen_->addItems({QStringLiteral("150"), QStringLiteral("100"), QStringLiteral("200")});
    field(QStringLiteral("试件尺寸（mm）"), newSpecimen_, QStringLiteral("newSpecimen"));
    newFactor_ = edit(QStringLiteral("C60 起"), 60);
    field(QStringLiteral("换算系数"), newFactor_, QStringLiteral("newSizeFactor"));
    newStrengths_ = edit(QStringLiteral("三块试件 35.2 36.1 34.8 或组强度 35.4"), 0);
    field(QStringLiteral("强度（MPa）(&S)"), newStrengths_, QStringLiteral("newStrengths"));
    auto* add = new QPushButton(QStringLiteral("加入(&A)"), this);
    add->setObjectName(QStringLiteral("add"));
    // The add button sits in row 1 in the column after the last field.
    form->addWidget(add, 1, column);
    layout->addLayout(form);

    auto* buttons = new QHBoxLayout;
    const auto button = [&](const QString& text, const QString& name) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        buttons->addWidget(b);
        return b;
    };
    auto* import = button(QStringLiteral("导入 CSV(&I)…"), QStringLiteral("importCsv"));
    auto* pasteButton = button(QStringLiteral("粘贴(&V)"), QStringLiteral("paste"));
    auto* remove = button(QStringLiteral("删除(&K)"), QStringLiteral("delete"));
    auto* evaluate = button(QStringLiteral("验收评定(&Y)…"), QStringLiteral("evaluate"));
    auto* report = button(QStringLiteral("写入报告(&W)"), QStringLiteral("report"));
    auto* excel = button(QStringLiteral("导出 Excel(&L)…"), QStringLiteral("exportExcel"));
    buttons->addStretch();
    auto* close = button(QStringLiteral("关闭(&X)"), QStringLiteral("close"));
    layout->addLayout(buttons);

    // Every keystroke in a filter reloads, so the table, σ lines and chart always follow the
    // filters.
    for (QLineEdit* e : {grade_, mix_, project_, from_, to_})
        connect(e, &QLineEdit::textChanged, this, &StrengthRecordsWindow::reload);
    connect(add, &QPushButton::clicked, this, &StrengthRecordsWindow::addRecord);
    // Enter in the strengths field adds the record, as the button does.
    connect(newStrengths_, &QLineEdit::returnPressed, this, &StrengthRecordsWindow::addRecord);
    connect(import, &QPushButton::clicked, this, &StrengthRecordsWindow::importCsv);
    connect(pasteButton, &QPushButton::clicked, this, &StrengthRecordsWindow::paste);
    connect(remove, &QPushButton::clicked, this, &StrengthRecordsWindow::deleteChosen);
    connect(evaluate, &QPushButton::clicked, this, &StrengthRecordsWindow::evaluateShown);
    connect(report, &QPushButton::clicked, this, &StrengthRecordsWindow::writeReport);
    connect(excel, &QPushButton::clicked, this, &StrengthRecordsWindow::exportExcel);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    resize(1100, 720);
    // Fills the window once before it is shown.
    reload();
}

storage::StrengthRecordFilter StrengthRecordsWindow::filter() const
{
    // Aggregate order is grade, mix, project, from, to; selectionLines reads these members back by
    // name.
    return {s(grade_->text()), s(mix_->text()), s(project_->text()), s(from_->text()), s(to_->text())};
}

void StrengthRecordsWindow::reload()
{
    const storage::StrengthRecordFilter f = filter();
    auto list = records_.list(f);
    // On a database error the table, chart, σ lines and chartData_ keep what the previous load
    // left.
    if (!list.ok()) {
        say(q(list.error.message), true);
        return;
    }
    const QStringList headers = {QStringLiteral("编号"),     QStringLiteral("浇筑日期"), QStringLiteral("试验日期"),
                                 QStringLiteral("龄期（d）"), QStringLiteral("等级"),     QStringLiteral("配合比"),
                                 QStringLiteral("工程"),     QStringLiteral("部位"),     QStringLiteral("试件（mm）"),
                                 QStringLiteral("试件强度"), QStringLiteral("组强度"),   QStringLiteral("说明")};
    // clearContents drops the items but keeps the row count, which setRowCount then sets to the
    // new list.
    table_->clearContents();
    table_->setColumnCount(static_cast<int>(headers.size()));
    table_->setHorizontalHeaderLabels(headers);
    table_->setRowCount(static_cast<int>(list->size()));
    statistics::RecordSums sums;
    int row = 0;
    for (const storage::StrengthRecord& r : *list) {
        QStringList cubes;
        for (const std::string& c : r.cubes)
            cubes << q(c);
        // Shows the cube strengths separated by spaces, or the single entered group value when no
        // cubes were stored.
        const QString strengths = cubes.isEmpty() ? q(r.enteredValue) : cubes.join(QLatin1Char(' '));
        const QStringList cells = {QString::number(r.id), q(r.castDate), q(r.testDate), QString::number(r.ageDays),
                                   QStringLiteral("C%1").arg(r.grade), q(r.mixNumber), q(r.project), q(r.part),
                                   QString::number(r.specimenMm) + (r.sizeFactor.empty() ? QString() : QStringLiteral(" ×") + q(r.sizeFactor)),
                                   strengths, r.valid() ? q(numtext::decimalText(r.value(), 1)) : QStringLiteral("无效"), q(r.note)};
        for (int col = 0; col < cells.size(); ++col)
            table_->setItem(row, col, new QTableWidgetItem(cells[col]));
        // Only valid groups feed the sums behind the chart's mean and σ; the status line later
        // reports sums.n as the valid count.
        if (r.valid())
            statistics::addGroup(sums, *r.valueTenths, r.castDate);
        ++row;
    }
    // Sizing columns to contents looks at every row, so long lists keep their current widths.
    if (table_->rowCount() <= 500)
        table_->resizeColumnsToContents();

    // σ and σ0 of the filtered groups: one grade only.
    chartData_ = {};
    chartData_.records = std::move(*list);
    chartData_.mean = statistics::sampleMean(sums);
    chartData_.sigma = statistics::sampleDeviation(sums);
    // Rebuilt on every reload: one line per σ when a grade is given, none otherwise.
    reportLines_.clear();
    const std::optional<double> grade = statistics::readGradeText(s(grade_->text()));
    // σ and σ0 are asked for only when the grade field holds a readable grade, since both are
    // computed over a single grade.
    if (grade_->text().trimmed().isEmpty() || !grade) {
        sigma_->setText(QStringLiteral("σ、σ0：填写强度等级后，由所选的同一等级记录计算"));
        sigma0_->clear();
    } else {
        chartData_.grade = static_cast<int>(*grade);
        // The same filter is evaluated twice: once for mix design into sigma_, once for acceptance
        // into sigma0_.
        for (const auto& [label, purpose] : {std::pair{sigma_, DeviationPurpose::Design}, std::pair{sigma0_, DeviationPurpose::Acceptance}}) {
            auto d = records_.deviation(f, purpose);
            const bool design = purpose == DeviationPurpose::Design;
            const QString what = design ? QStringLiteral("设计用σ（JGJ 55-2011 第 4.0.2 条）") : QStringLiteral("验收用σ0（GB/T 50107-2010）");
            QString text;
            // Three outcomes: a database error, a refusal from the deviation calculation with its
            // reason, or a value.
            if (!d.ok())
                text = what + QStringLiteral("：") + q(d.error.message);
            else if (!d->ok())
                text = what + QStringLiteral("：不能计算。") + q(d->refusal);
            else {
                // The first arg fills %1 to %4 (used σ, computed σ, first and last cast dates);
                // the next two fill %5 with the group count and %6 with the mean.
                text = what + QStringLiteral("＝%1 MPa（计算值 %2 MPa，%3～%4，有效 %5 组，平均值 %6 MPa）")
                                  .arg(q(numtext::decimalText(d->used, 2)), q(numtext::decimalText(d->computed, 2)),
                                       q(d->firstCastDate), q(d->lastCastDate))
                                  .arg(d->n)
                                  .arg(q(numtext::decimalText(d->mean, 1)));
                if (!d->note.empty())
                    text += QStringLiteral("；") + q(d->note);
                // A computed σ goes into the report as its source text; a failed one as the
                // message shown, so each σ line adds exactly one report line.
                reportLines_.push_back(statistics::recordsSourceText(*d));
            }
            label->setText(text);
            label->setAccessibleName(text);
            if (!(d.ok() && d->ok()))
                reportLines_.push_back(s(text));
        }
    }
    // The chart is redrawn even without a grade, from the sums of all valid groups shown.
    drawRecordsChart(*chart_, chartData_);
    // The count covers all listed records, invalid ones included; the second number counts valid
    // groups only.
    say(QStringLiteral("共 %1 组，有效 %2 组").arg(chartData_.records.size()).arg(sums.n), false);
}

void StrengthRecordsWindow::addRecord()
{
    storage::StrengthRecordInput in;
    in.castDate = s(newCast_->text());
    in.testDate = s(newTest_->text());
    in.age = s(newAge_->text());
    in.grade = s(newGrade_->text());
    in.mix = s(newMix_->text());
    in.project = s(newProject_->text());
    in.part = s(newPart_->text());
    in.specimen = s(newSpecimen_->currentText());
    in.sizeFactor = s(newFactor_->text());
    // Three numbers are taken as cube strengths in order, one as a group strength; an empty field
    // sets neither and leaves the judgement to records_.add.
    const std::vector<std::string> strengths = statistics::splitFields(s(newStrengths_->text()));
    if (strengths.size() == 3)
        std::copy(strengths.begin(), strengths.end(), in.cubes.begin());
    else if (strengths.size() == 1)
        in.groupValue = strengths[0];
    else if (!strengths.empty()) {
        // Any other count is refused here, before the database sees the record, and focus returns
        // to the field.
        say(QStringLiteral("“强度”有 %1 个数：请填三块试件强度或一个组强度").arg(strengths.size()), true);
        newStrengths_->setFocus();
        return;
    }
    auto added = records_.add(in);
    if (!added.ok()) {
        say(q(added.error.message), true);
        return;
    }
    // Only the strengths are cleared, so dates, grade and the other fields stay ready for the next
    // group of the same batch.
    newStrengths_->clear();
    newStrengths_->setFocus();
    // reload ends with its own count message, so it runs before the message about the added
    // record.
    reload();
    // An invalid record is still stored; the message says it is left out of the calculations, with
    // the note explaining why.
    say(QStringLiteral("已加入记录 %1：%2").arg(added->id).arg(
            added->valid() ? QStringLiteral("组强度 %1 MPa").arg(q(numtext::decimalText(added->value(), 1)))
                           : QStringLiteral("按三块试件规则无效（%1），不参与计算").arg(q(added->note))),
        false);
    emit recordsChanged();
}

bool StrengthRecordsWindow::pasteText(const QString& text, const QString& from)
{
    // The whole text is parsed before anything is stored, so one bad row stops the import and no
    // records are added.
    auto rows = storage::parseRecordRows(s(text));
    if (!rows.ok()) {
        // `from` names the source ("粘贴：" or the file name) at the start of every message.
        say(from + q(rows.error.message) + QStringLiteral("。未导入。"), true);
        return false;
    }
    auto imported = records_.importMany(*rows);
    if (!imported.ok()) {
        say(from + q(imported.error.message) + QStringLiteral("。未导入。"), true);
        return false;
    }
    // Reload first, so the import message is not replaced by reload's count.
    reload();
    say(from + QStringLiteral("已导入 %1 组强度记录").arg(*imported), false);
    emit recordsChanged();
    return true;
}

void StrengthRecordsWindow::paste()
{
    pasteText(QApplication::clipboard()->text(), QStringLiteral("粘贴："));
}

void StrengthRecordsWindow::importCsv()
{
    FileDialogRequest request;
    request.title = QStringLiteral("导入强度记录");
    request.filter = QStringLiteral("CSV 文件 (*.csv)|*.csv|文本文件 (*.txt)|*.txt|所有文件 (*.*)|*.*");
    const QString path = dialogs_.openFileName(this, request);
    // An empty path means the dialog was cancelled; nothing is said.
    if (path.isEmpty())
        return;
    const CsvFileText csv = readCsvFile(s(path));
    if (!csv.text) {
        say(q(csv.problem) + QStringLiteral("。未导入。"), true);
        return;
    }
    // Only the part after the last '/' of the path is named in the messages.
    pasteText(q(*csv.text), QStringLiteral("从“%1”：").arg(path.section(QLatin1Char('/'), -1)));
}

void StrengthRecordsWindow::deleteChosen()
{
    // With whole-row selection each row gives one item per column; the set keeps each row once and
    // in ascending order.
    std::set<int> rows;
    for (QTableWidgetItem* item : table_->selectedItems())
        rows.insert(item->row());
    if (rows.empty()) {
        say(QStringLiteral("先在表中选要删除的记录"), true);
        return;
    }
    QStringList done;
    for (int row : rows) {
        // Ids are read from column 0 before any reload, so the row numbers stay valid while the
        // loop runs.
        const QString id = table_->item(row, 0)->text();
        // On the first failure the table is reloaded and the error shown; records removed before
        // it stay removed.
        if (auto e = records_.remove(id.toLongLong())) {
            reload();
            say(q(e->message), true);
            return;
        }
        done << id;
    }
    reload();
    say(QStringLiteral("已删除记录 %1").arg(done.join(QStringLiteral("、"))), false);
    emit recordsChanged();
}

void StrengthRecordsWindow::evaluateShown()
{
    // Needs a grade read by the last reload, so records of different grades are never evaluated
    // together.
    if (!chartData_.grade) {
        say(QStringLiteral("先填写强度等级：验收评定只用同一强度等级的记录"), true);
        grade_->setFocus();
        return;
    }
    // Invalid groups are counted and left out; every valid group is sent as one value text.
    statistics::AcceptanceInput input;
    input.grade = "C" + std::to_string(*chartData_.grade);
    int setAside = 0;
    for (const storage::StrengthRecord& r : chartData_.records) {
        // Each group as its value on the 150 mm cube (sizes may differ from group to group).
        if (r.valid())
            input.groups.push_back({{numtext::general(r.value())}, 0});
        else
            ++setAside;
    }
    if (input.groups.empty()) {
        say(QStringLiteral("所选记录中没有有效的组"), true);
        return;
    }
    say(QStringLiteral("已把 %1 组（换算为 150 mm 立方体的组强度）送到验收评定窗口").arg(input.groups.size())
            + (setAside ? QStringLiteral("；%1 组按三块试件规则无效，未送").arg(setAside) : QString()),
        false);
    // Receivers get the grade and groups; the message above says how many groups were sent and how
    // many set aside.
    emit evaluate(input);
}

// Label and value pairs shared by the report and the Excel export; a line with an empty label is a
// σ line from reportLines_.
std::vector<std::pair<std::string, std::string>> StrengthRecordsWindow::selectionLines() const
{
    const storage::StrengthRecordFilter f = filter();
    std::vector<std::pair<std::string, std::string>> lines;
    // Without a grade filter the grade line reads "全部".
    lines.emplace_back("强度等级", chartData_.grade ? "C" + std::to_string(*chartData_.grade) : std::string("全部"));
    if (!f.mix.empty())
        lines.emplace_back("配合比", f.mix);
    if (!f.project.empty())
        lines.emplace_back("工程或部位", f.project);
    // Given either end, the range is written with the other end empty, e.g. "2026-01-01～" with
    // only a start date.
    if (!f.from.empty() || !f.to.empty())
        lines.emplace_back("浇筑日期", f.from + "～" + f.to);
    // Counts every listed record, invalid ones included.
    lines.emplace_back("组数", std::to_string(chartData_.records.size()));
    for (const std::string& line : reportLines_)
        lines.emplace_back("", line);
    return lines;
}

void StrengthRecordsWindow::exportExcel()
{
    const auto lines = selectionLines();
    // exportWorkbook asks for the path and calls the lambda to write the listed records and
    // selection lines there.
    const QString name = exportWorkbook(this, dialogs_, QStringLiteral("导出 Excel"), QStringLiteral("强度记录.xlsx"),
                                        [&](const std::string& path) {
                                            return sheets::writeRecordsWorkbook(path, chartData_.records, lines);
                                        });
    // An empty name means nothing was written, and nothing is said.
    if (!name.isEmpty())
        say(QStringLiteral("已把 %1 组强度记录导出到 Excel 文件“%2”").arg(chartData_.records.size()).arg(name.section(QLatin1Char('/'), -1)),
            false);
}

void StrengthRecordsWindow::writeReport()
{
    DocumentReportWriter writer(documents_);
    writer.putText("混凝土强度记录", true);
    for (const auto& [label, value] : selectionLines())
        writer.putText("  " + (label.empty() ? value : label + "：" + value), true);
    // The chart is drawn again from chartData_ for the document, apart from the window's chart
    // view.
    writer.putImage(recordsChartImage(chartData_), QStringLiteral("strength-records-chart"));
    writer.finish();
    say(QStringLiteral("已写入报告"), false);
}

// Every message goes to the status label; error marks it as a problem.
void StrengthRecordsWindow::say(const QString& text, bool error)
{
    showStatus(status_, text, error);
}

void StrengthRecordsWindow::keyPressEvent(QKeyEvent* event)
{
    // Escape closes the window, as the close button does.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    // The paste shortcut imports the clipboard as records, except in a line edit, where it still
    // pastes text into the field.
    if (event->matches(QKeySequence::Paste) && !qobject_cast<QLineEdit*>(QApplication::focusWidget())) {
        paste();
        return;
    }
    // Delete removes the chosen records only while the table has focus, so Delete in a field still
    // edits text.
    if (event->key() == Qt::Key_Delete && QApplication::focusWidget() == table_) {
        deleteChosen();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace quorvane::ui
