/*
 * A non-modal window that evaluates a batch of concrete strength groups. The groups are typed,
 * pasted or imported into a table, and the window shows the verdict, the statistics, the criteria,
 * a mix-design σ and a chart. Every change to an input ends in evaluate(): it builds an
 * AcceptanceInput with input(), runs statistics::evaluateStrength and hands the stored result_ to
 * showResult, which repaints the table marks, the result fields and the chart. The filling_ flag
 * is set whenever the code itself writes cells, so that the table's itemChanged handler does not
 * re-enter evaluate. groupRows_ and groupColumns_ map each evaluated group back to its table row
 * and cells. Enter and Tab are routed to tableKey from two places: the cell delegate while a cell
 * is being edited, and the window's event filter otherwise. The report, chart and Excel actions
 * read the last result_ rather than evaluating again.
 */
#include "strength_acceptance_window.h"

#include "acceptance_chart.h"
#include "acceptance_report.h"
#include "acceptance_sheet.h"
#include "dialogs.h"
#include "document_report_writer.h"
#include "file_reader.h"
#include "full_width_input.h"
#include "jgj55_tables.h"
#include "labelled_lists.h"
#include "report_documents.h"
#include "sheet_export.h"
#include "standard_tables.h"
#include "text_codec.h"
#include "window_style.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <iterator>

namespace quorvane::ui {
namespace {

using statistics::AcceptanceMethod;
using statistics::GroupState;

// Backgrounds for the value and note cells of invalid groups and for the cells of refused groups,
// and the red text colour used for problem notices, low groups and the problems label.
const QColor kInvalidBackground(0xfd, 0xe4, 0xc4);
const QColor kRefusedBackground(0xf6, 0xc9, 0xc9);
const QColor kProblemText(0xa0, 0x10, 0x10);

// The methods in the order of the list.
constexpr AcceptanceMethod kMethods[] = {AcceptanceMethod::Auto, AcceptanceMethod::KnownSigma,
                                         AcceptanceMethod::Statistical, AcceptanceMethod::NonStatistical};

// Cells take full-width digits as their ASCII forms while they are typed;
// Enter and Tab in a cell are the table's, as in a spreadsheet (`keys`
// answers whether it took the key, after the cell's text was handed over).
class NumberCellDelegate final : public QStyledItemDelegate {
public:
    using Keys = std::function<bool(QKeyEvent*)>;
    // `keys` is called only after the cell's text has been committed and its editor closed, so the
    // table can move the current cell with no editor open.
    NumberCellDelegate(QObject* parent, Keys keys)
        : QStyledItemDelegate(parent)
        , keys_(std::move(keys))
    {
    }
    // The folding is tied to textEdited, which fires for the user's typing but not for
    // programmatic setText. The edit itself is the connection's context, so the connection goes
    // away with the editor. Editors that are not line edits come back unchanged.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* edit = qobject_cast<QLineEdit*>(editor))
            QObject::connect(edit, &QLineEdit::textEdited, edit, [edit] { foldToAsciiNumber(edit); });
        return editor;
    }

protected:
    // The delegate filters its editors' events. Return, Enter, Tab and Backtab are taken here,
    // whether or not Shift is held, but not with Ctrl or Alt.
    bool eventFilter(QObject* object, QEvent* event) override
    {
        auto* editor = qobject_cast<QWidget*>(object);
        if (editor && event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            const bool ours = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter
                || key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
            if (ours && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
                // The text is committed before the editor is closed, so the typed value reaches
                // the item before the editor goes away. NoHint keeps the view from moving on its
                // own, leaving the move to keys_.
                emit const_cast<NumberCellDelegate*>(this)->commitData(editor);
                emit const_cast<NumberCellDelegate*>(this)->closeEditor(editor, QAbstractItemDelegate::NoHint);
                keys_(key);
                // Returning true stops the editor and the base delegate from acting on the same
                // key a second time, even if keys_ declined it.
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    Keys keys_;
};

QPushButton* makeButton(const char* name, const QString& caption, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromUtf8(name));
    // Without autoDefault a focused button does not become the dialog's default, so Enter pressed
    // elsewhere in the window does not click it.
    button->setAutoDefault(false);
    return button;
}

// A read-only line edit used to show a computed result; its text can still be selected and copied.
QLineEdit* makeDisplay(const char* name, QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(QString::fromUtf8(name));
    field->setReadOnly(true);
    paintOnButtonFace(field);
    return field;
}

// A caption without its mnemonic and colon: "评定方法(&M)：" names 评定方法.
QString plainName(const QString& caption)
{
    // The pattern removes a "(&X)" mnemonic group, any remaining '&', and a trailing full-width or
    // ASCII colon. It is static, so it is compiled once.
    static const QRegularExpression decoration(QStringLiteral("\\(&.\\)|&|[：:]$"));
    QString name = caption;
    name.remove(decoration);
    return name;
}

// A label with its buddy, which is named after it (lists by nameListAfterLabel).
QLabel* labelFor(QWidget* buddy, const QString& caption, QWidget* parent)
{
    auto* label = new QLabel(caption, parent);
    label->setBuddy(buddy);
    // Combo boxes are skipped because the constructor names them through nameListAfterLabel
    // instead.
    if (!qobject_cast<QComboBox*>(buddy))
        buddy->setAccessibleName(plainName(caption));
    return label;
}

// Formats a value in MPa to two decimals.
QString mpa(double value)
{
    return qs(statistics::decimalText(value, 2));
}

// Enabled and selectable but not editable. The number, value and note columns are made of these,
// so they cannot be typed into, and clearSelectedCells leaves them alone.
QTableWidgetItem* fixedItem()
{
    auto* item = new QTableWidgetItem;
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

} // namespace

// Builds four areas from top to bottom: the batch inputs, the group table beside the evaluation,
// the chart, and the button row. Signals are connected only after every widget exists. The final
// evaluate() therefore sets the initial enabled states and results.
StrengthAcceptanceWindow::StrengthAcceptanceWindow(Dialogs& dialogs, ReportDocuments& documents, QWidget* parent)
    : QDialog(parent)
    , dialogs_(dialogs)
    , documents_(documents)
{
    announceListsByTheirNames();
    setObjectName(QStringLiteral("StrengthAcceptance"));
    setWindowTitle(QString::fromUtf8(statistics::kAcceptanceReportTitle));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint);
    // The window is non-modal, so other windows stay usable while it is open.
    setModal(false);
    setFont(songTi(11));

    // ---- The batch: grade, method, σ0 ----
    auto* batch = new QGroupBox(QStringLiteral("检验批"), this);
    grade_ = new QComboBox(batch);
    grade_->setObjectName(QStringLiteral("gradeList"));
    // The grade is editable, so a grade outside the list can be typed. With NoInsert the typed
    // text is never added to the list.
    grade_->setEditable(true);
    grade_->setInsertPolicy(QComboBox::NoInsert);
    // Offers C15 to C80 in steps of 5, which is 14 entries.
    for (int grade = 15; grade <= 80; grade += 5)
        grade_->addItem(QStringLiteral("C%1").arg(grade));
    // This runs before the signals are connected, so it triggers no evaluation.
    grade_->setCurrentText(QStringLiteral("C30"));
    grade_->setMinimumContentsLength(5);
    const QString gradeCaption = QStringLiteral("设计强度等级(&G)：");
    auto* gradeLabel = labelFor(grade_, gradeCaption, batch);
    nameListAfterLabel(grade_, plainName(gradeCaption));

    method_ = new QComboBox(batch);
    method_->setObjectName(QStringLiteral("methodList"));
    // The item data holds the method as an int, but input() and showResult pick the method by
    // index into kMethods. The list order must therefore match that array.
    for (AcceptanceMethod method : kMethods)
        method_->addItem(QString::fromUtf8(statistics::methodName(method)), static_cast<int>(method));
    const QString methodCaption = QStringLiteral("评定方法(&M)：");
    auto* methodLabel = labelFor(method_, methodCaption, batch);
    nameListAfterLabel(method_, plainName(methodCaption));

    sigma0_ = new QLineEdit(batch);
    sigma0_->setObjectName(QStringLiteral("sigma0Field"));
    sigma0Label_ = labelFor(sigma0_, QStringLiteral("已知标准差 σ0 MPa(&S)："), batch);
    // A click is passed on as sigma0FromRecordsAsked. The answer comes back through
    // setSigma0FromRecords or refuseSigma0FromRecords.
    sigma0FromRecords_ = new QPushButton(QStringLiteral("从强度记录取 σ0"), batch);
    sigma0FromRecords_->setObjectName(QStringLiteral("sigma0FromRecords"));
    sigma0FromRecords_->setToolTip(QStringLiteral("由强度记录中本强度等级前一检验期（60～90 天，至少 45 组）的组强度计算σ0"));

    specimen_ = new QComboBox(batch);
    specimen_->setObjectName(QStringLiteral("specimenList"));
    // 150 mm is added first, so index 0 is the standard cube. setGroups falls back to index 0 for
    // a size that is not in the list. The item data holds the size in millimetres, which input()
    // reads.
    for (int size : {150, 100, 200})
        specimen_->addItem(QStringLiteral("%1 mm").arg(size), size);
    const QString specimenCaption = QStringLiteral("试件尺寸(&Z)：");
    auto* specimenLabel = labelFor(specimen_, specimenCaption, batch);
    nameListAfterLabel(specimen_, plainName(specimenCaption));

    // From C60 the factor of 100 and 200 mm cubes comes from the lab's tests.
    sizeFactor_ = new QLineEdit(batch);
    sizeFactor_->setObjectName(QStringLiteral("sizeFactorField"));
    sizeFactor_->setPlaceholderText(QStringLiteral("C60 及以上由试验确定"));
    sizeFactorLabel_ = labelFor(sizeFactor_, QStringLiteral("尺寸换算系数(&F)："), batch);

    auto* batchRow = new QGridLayout(batch);
    batchRow->addWidget(gradeLabel, 0, 0);
    batchRow->addWidget(grade_, 0, 1);
    batchRow->addWidget(methodLabel, 0, 2);
    batchRow->addWidget(method_, 0, 3);
    batchRow->addWidget(sigma0Label_, 0, 4);
    batchRow->addWidget(sigma0_, 0, 5);
    batchRow->addWidget(specimenLabel, 1, 0);
    batchRow->addWidget(specimen_, 1, 1);
    batchRow->addWidget(sizeFactorLabel_, 1, 2);
    batchRow->addWidget(sizeFactor_, 1, 3);
    // The records button spans the two columns under σ0. Column 6 takes all spare width, which
    // keeps the fields packed to the left.
    batchRow->addWidget(sigma0FromRecords_, 1, 4, 1, 2);
    batchRow->setColumnStretch(6, 1);
    batchRow->setHorizontalSpacing(10);

    // ---- The groups ----
    auto* groups = new QGroupBox(QStringLiteral("各组试件强度"), this);
    table_ = new QTableWidget(0, ColumnCount, groups);
    table_->setObjectName(QStringLiteral("groupTable"));
    // Headers: group number, cube 1 or the group strength, cube 2, cube 3, the computed group
    // strength, and the note.
    table_->setHorizontalHeaderLabels({QStringLiteral("组号"), QStringLiteral("试件1或组强度"), QStringLiteral("试件2"),
                                       QStringLiteral("试件3"), QStringLiteral("组强度"), QStringLiteral("说明")});
    table_->verticalHeader()->setVisible(false);
    // The delegate passes editing=true, so that tableKey returns focus to the table before a Tab
    // leaves it.
    table_->setItemDelegate(new NumberCellDelegate(table_, [this](QKeyEvent* key) { return tableKey(key, true); }));
    // Tab and Enter move as in a spreadsheet (tableKey); arrows move too.
    table_->setTabKeyNavigation(false);
    table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // AnyKeyPressed lets typing on a selected cell start editing and replace its text, as in a
    // spreadsheet.
    table_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                            | QAbstractItemView::AnyKeyPressed);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->setColumnWidth(NumberColumn, 44);
    for (int column : {Cube1Column, Cube2Column, Cube3Column, ValueColumn})
        table_->setColumnWidth(column, column == Cube1Column ? 104 : 62);
    // The window's eventFilter sees the table's key presses only while no cell editor is open.
    table_->installEventFilter(this);
    auto* tableLabel = labelFor(table_, QStringLiteral("各组强度 MPa(&T)（一组一行：三块试件强度，或一个组强度值）："), groups);
    // This must come after labelFor: it replaces the long caption that labelFor set as the
    // accessible name with a short one.
    table_->setAccessibleName(QStringLiteral("各组试件强度"));
    tableLabel->setWordWrap(true);

    auto* pasteButton = makeButton("pasteButton", QStringLiteral("粘贴(&P)"), groups);
    auto* importButton = makeButton("importButton", QStringLiteral("导入 CSV(&I)…"), groups);
    auto* clearButton = makeButton("clearButton", QStringLiteral("清空表格(&L)"), groups);
    // One line of feedback for paste, import, σ0 and export, set through setNotice.
    notice_ = new QLabel(groups);
    notice_->setObjectName(QStringLiteral("noticeLabel"));
    notice_->setWordWrap(true);
    notice_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);

    auto* tableButtons = new QHBoxLayout;
    tableButtons->addWidget(pasteButton);
    tableButtons->addWidget(importButton);
    tableButtons->addWidget(clearButton);
    tableButtons->addStretch(1);
    auto* groupsColumn = new QVBoxLayout(groups);
    groupsColumn->addWidget(tableLabel);
    groupsColumn->addWidget(table_, 1);
    groupsColumn->addLayout(tableButtons);
    groupsColumn->addWidget(notice_);

    // ---- The evaluation ----
    auto* evaluation = new QGroupBox(QStringLiteral("评定结果"), this);
    verdict_ = new QLabel(evaluation);
    verdict_->setObjectName(QStringLiteral("verdictLabel"));
    verdict_->setFont(songTi(24, true));
    verdict_->setAlignment(Qt::AlignCenter);
    verdict_->setMinimumHeight(48);
    verdict_->setFrameShape(QFrame::StyledPanel);
    verdict_->setAccessibleName(QStringLiteral("评定结论"));
    verdict_->setFocusPolicy(Qt::TabFocus);   // keyboard users reach the verdict

    applied_ = makeDisplay("appliedField", evaluation);
    count_ = makeDisplay("countField", evaluation);
    mean_ = makeDisplay("meanField", evaluation);
    deviation_ = makeDisplay("deviationField", evaluation);
    minimum_ = makeDisplay("minimumField", evaluation);
    lambdas_ = makeDisplay("lambdaField", evaluation);
    auto* numbers = new QFormLayout;
    numbers->setLabelAlignment(Qt::AlignRight);
    numbers->addRow(labelFor(applied_, QStringLiteral("采用方法(&A)："), evaluation), applied_);
    numbers->addRow(labelFor(count_, QStringLiteral("有效组数 n："), evaluation), count_);
    numbers->addRow(labelFor(mean_, QStringLiteral("平均值 mfcu MPa："), evaluation), mean_);
    numbers->addRow(labelFor(deviation_, QStringLiteral("标准差 Sfcu MPa："), evaluation), deviation_);
    numbers->addRow(labelFor(minimum_, QStringLiteral("最小值 fcu,min MPa："), evaluation), minimum_);
    numbers->addRow(labelFor(lambdas_, QStringLiteral("合格评定系数："), evaluation), lambdas_);

    auto makeText = [&](const char* name, const QString& accessible) {
        auto* label = new QLabel(evaluation);
        label->setObjectName(QString::fromUtf8(name));
        label->setWordWrap(true);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        label->setAccessibleName(accessible);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setFocusPolicy(Qt::StrongFocus);   // Tab reaches the text (read with its description)
        return label;
    };
    auto* criteriaCaption = new QLabel(QStringLiteral("评定条件(&E)："), evaluation);
    criteria_ = makeText("criteriaLabel", QStringLiteral("评定条件"));
    // Rich text is needed because showStatistics builds the criteria as HTML, with line breaks and
    // red bold for unmet criteria.
    criteria_->setTextFormat(Qt::RichText);
    criteriaCaption->setBuddy(criteria_);
    notes_ = makeText("notesLabel", QStringLiteral("说明"));
    problems_ = makeText("problemsLabel", QStringLiteral("无法评定的原因"));
    // The problems label is always drawn in the problem red. showStatistics only fills it and
    // shows or hides it.
    QPalette problemPalette = problems_->palette();
    problemPalette.setColor(QPalette::WindowText, kProblemText);
    problems_->setPalette(problemPalette);

    designSigmaField_ = makeDisplay("designSigmaField", evaluation);
    auto* designLabel = labelFor(designSigmaField_, QStringLiteral("配合比设计用 σ："), evaluation);
    auto* designRow = new QHBoxLayout;
    designRow->addWidget(designLabel);
    designRow->addWidget(designSigmaField_, 1);

    auto* evaluationColumn = new QVBoxLayout(evaluation);
    evaluationColumn->addWidget(verdict_);
    evaluationColumn->addLayout(numbers);
    evaluationColumn->addWidget(criteriaCaption);
    evaluationColumn->addWidget(criteria_);
    evaluationColumn->addWidget(notes_);
    evaluationColumn->addWidget(problems_);
    evaluationColumn->addStretch(1);
    evaluationColumn->addLayout(designRow);

    // ---- The chart ----
    chart_ = new QChart;
    // QChartView takes ownership of the chart, which is why chart_ is created without a parent.
    chartView_ = new QChartView(chart_, this);
    chartView_->setObjectName(QStringLiteral("chartView"));
    chartView_->setRenderHint(QPainter::Antialiasing);
    chartView_->setMinimumHeight(200);
    chartView_->setAccessibleName(QStringLiteral("各组强度图"));

    // ---- Buttons ----
    reportButton_ = makeButton("reportButton", QStringLiteral("写入报告(&R)"), this);
    chartButton_ = makeButton("chartButton", QStringLiteral("插入图表(&H)"), this);
    excelButton_ = makeButton("excelButton", QStringLiteral("导出 Excel(&X)…"), this);
    designButton_ = makeButton("designSigmaButton", QStringLiteral("σ 用于配合比设计(&D)"), this);
    auto* closeButton = makeButton("closeButton", QStringLiteral("关闭(&C)"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(reportButton_);
    buttons->addWidget(chartButton_);
    buttons->addWidget(excelButton_);
    buttons->addWidget(designButton_);
    buttons->addStretch(1);
    buttons->addWidget(closeButton);

    auto* upper = new QHBoxLayout;
    // The table side gets slightly more width than the results (11 to 10). Below, the table and
    // results share height 3 to 2 with the chart.
    upper->addWidget(groups, 11);
    upper->addWidget(evaluation, 10);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(8, 6, 8, 8);
    outer->addWidget(batch);
    outer->addLayout(upper, 3);
    outer->addWidget(chartView_, 2);
    outer->addLayout(buttons);

    // Inputs, the table and its buttons, then the results, then the buttons below.
    QWidget* const order[] = {grade_,       method_,   sigma0_,    sigma0FromRecords_, specimen_,  sizeFactor_, table_,
                              pasteButton,  importButton, clearButton, verdict_, applied_,   count_,
                              mean_,        deviation_,  minimum_,   lambdas_,  criteria_,  notes_,
                              problems_,    designSigmaField_, reportButton_, chartButton_, excelButton_,
                              designButton_, closeButton};
    // Chains each widget to the next one in order, so 26 widgets give 25 setTabOrder calls.
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    // The edit text is folded from full-width digits before evaluation, so a grade such as "C３０"
    // is read as C30.
    connect(grade_, &QComboBox::editTextChanged, this, [this] {
        foldToAsciiNumber(grade_->lineEdit());
        evaluate();
    });
    connect(method_, &QComboBox::currentIndexChanged, this, [this] { evaluate(); });
    connect(specimen_, &QComboBox::currentIndexChanged, this, [this] { evaluate(); });
    connect(sizeFactor_, &QLineEdit::textChanged, this, [this] {
        foldToAsciiNumber(sizeFactor_);
        evaluate();
    });
    // Any change to the σ0 text, including one made by setSigma0FromRecords, first drops the
    // record source. The source therefore describes only a value that came from the records.
    connect(sigma0_, &QLineEdit::textChanged, this, [this] {
        foldToAsciiNumber(sigma0_);
        sigma0Source_.clear();
        evaluate();
    });
    connect(sigma0FromRecords_, &QPushButton::clicked, this, &StrengthAcceptanceWindow::sigma0FromRecordsAsked);
    // Writes made by the code itself set filling_ and are ignored here. Only user edits reshape
    // the rows and re-evaluate.
    connect(table_, &QTableWidget::itemChanged, this, [this] {
        if (filling_)
            return;
        keepOneEmptyRow();
        evaluate();
    });
    connect(pasteButton, &QPushButton::clicked, this, &StrengthAcceptanceWindow::paste);
    connect(importButton, &QPushButton::clicked, this, &StrengthAcceptanceWindow::importCsv);
    connect(clearButton, &QPushButton::clicked, this, &StrengthAcceptanceWindow::clearTable);
    connect(reportButton_, &QPushButton::clicked, this, &StrengthAcceptanceWindow::writeReport);
    connect(chartButton_, &QPushButton::clicked, this, &StrengthAcceptanceWindow::insertChart);
    connect(excelButton_, &QPushButton::clicked, this, &StrengthAcceptanceWindow::exportExcel);
    // designSigma_ is only set when showDesignSigma found a σ, and the button is disabled
    // otherwise, so an empty value is never emitted.
    connect(designButton_, &QPushButton::clicked, this, [this] {
        if (designSigma_)
            emit sigmaForDesign(*designSigma_);
    });
    connect(closeButton, &QPushButton::clicked, this, &QDialog::close);

    // Creates the first empty row before the first evaluation. The evaluation then runs with no
    // groups and fills every field with its empty state.
    keepOneEmptyRow();
    table_->setCurrentCell(0, Cube1Column);
    evaluate();
    resize(1040, 760);
    table_->setFocus();
}

// The pattern nullptr, this, nullptr drops every connection from each listed source to this
// window, including the lambdas that call evaluate(). The buttons keep their connections.
StrengthAcceptanceWindow::~StrengthAcceptanceWindow()
{
    // Hiding the window commits an open cell editor; nothing is evaluated
    // any more while the window goes.
    for (QObject* source : std::initializer_list<QObject*>{table_, grade_, method_, sigma0_, specimen_, sizeFactor_})
        disconnect(source, nullptr, this, nullptr);
}

// ---- The table -------------------------------------------------------------

QString StrengthAcceptanceWindow::cellText(int row, int column) const
{
    const QTableWidgetItem* item = table_->item(row, column);
    // A missing item reads as empty. Trimming makes a cell with only spaces count as empty in
    // rowIsEmpty, input() and evaluate().
    return item ? item->text().trimmed() : QString();
}

bool StrengthAcceptanceWindow::rowIsEmpty(int row) const
{
    // Only the three input columns count. The number, value and note cells are written by
    // showTableMarks and never make a row used.
    for (int column = Cube1Column; column <= Cube3Column; ++column)
        if (!cellText(row, column).isEmpty())
            return false;
    return true;
}

// Only grows the table. Every cell of a new row gets an item, which the later code relies on when
// it calls item(row, column) without a null check.
void StrengthAcceptanceWindow::ensureRows(int count)
{
    // The previous flag is restored rather than cleared. A caller such as pasteText that has
    // already set filling_ stays in filling mode after this returns.
    const bool wasFilling = filling_;
    filling_ = true;
    for (int row = table_->rowCount(); row < count; ++row) {
        table_->insertRow(row);
        table_->setItem(row, NumberColumn, fixedItem());
        for (int column = Cube1Column; column <= Cube3Column; ++column)
            table_->setItem(row, column, new QTableWidgetItem);
        table_->setItem(row, ValueColumn, fixedItem());
        table_->setItem(row, NoteColumn, fixedItem());
    }
    filling_ = wasFilling;
}

// The table ends in exactly one empty row, where the next group is typed.
void StrengthAcceptanceWindow::keepOneEmptyRow()
{
    // Counts the rows up to the last non-empty one. For example, 5 rows of which rows 3 and 4 are
    // empty give used = 3.
    int used = table_->rowCount();
    while (used > 0 && rowIsEmpty(used - 1))
        --used;
    ensureRows(used + 1);
    const bool wasFilling = filling_;
    filling_ = true;
    // Trailing rows are removed only while the current cell lies above the last row, so the row
    // holding the cursor is not deleted under it. With current row 2 in the example above, row 4
    // goes and the table stops at 4 rows.
    while (table_->rowCount() > used + 1 && table_->currentRow() < table_->rowCount() - 1)
        table_->removeRow(table_->rowCount() - 1);
    filling_ = wasFilling;
}

// Parses the text and either fills the table or leaves it untouched. A row with more than three
// values rejects the whole paste before any cell is written. Returns whether anything was filled,
// which importCsv relies on.
bool StrengthAcceptanceWindow::pasteText(const QString& text)
{
    const statistics::ParsedGroups parsed = statistics::parseGroupText(ss(text));
    if (parsed.groups.empty()) {
        setNotice(QStringLiteral("没有可粘贴的强度数据。"), true);
        return false;
    }
    for (const statistics::GroupEntry& group : parsed.groups) {
        if (group.texts.size() > 3) {
            setNotice(QStringLiteral("第%1行有%2个数据，每行应为三块试件强度或一个组强度值；未粘贴任何数据。")
                          .arg(group.sourceLine)
                          .arg(group.texts.size()),
                      true);
            return false;
        }
    }
    // When every line holds a single value, the values go down one input column starting at the
    // current one. For example, three lines pasted with the cursor in 试件2 fill 试件2 of three rows
    // and leave their other cells alone.
    const bool column = std::all_of(parsed.groups.begin(), parsed.groups.end(),
                                    [](const statistics::GroupEntry& g) { return g.texts.size() == 1; });
    // With no current cell, the paste starts at the last row, which is the empty input row.
    int startRow = table_->currentRow();
    if (startRow < 0)
        startRow = table_->rowCount() - 1;
    int startColumn = Cube1Column;
    if (column && table_->currentColumn() >= Cube1Column && table_->currentColumn() <= Cube3Column)
        startColumn = table_->currentColumn();

    filling_ = true;
    // For example, a start at row 2 with 3 groups needs rows 0 to 4, so 5 rows.
    ensureRows(startRow + static_cast<int>(parsed.groups.size()));
    for (size_t i = 0; i < parsed.groups.size(); ++i) {
        const int row = startRow + static_cast<int>(i);
        const auto& texts = parsed.groups[i].texts;
        for (int column = startColumn; column <= Cube3Column; ++column) {
            const size_t at = static_cast<size_t>(column - startColumn);
            // Rows pasted from the first column replace the whole row.
            if (at < texts.size())
                table_->item(row, column)->setText(qs(texts[at]));
            else if (startColumn == Cube1Column)
                table_->item(row, column)->setText(QString());
        }
    }
    filling_ = false;
    // filling_ is cleared first, then the blank row below the pasted rows is added.
    keepOneEmptyRow();
    const int lastRow = startRow + static_cast<int>(parsed.groups.size()) - 1;
    // The cursor goes to the row after the last pasted one, clamped to the last row. For example,
    // a start at row 2 with 3 groups puts it in row 5, the new empty row.
    table_->setCurrentCell(std::min(lastRow + 1, table_->rowCount() - 1), startColumn);
    // What came in is shown from its first row.
    table_->scrollToItem(table_->item(startRow, startColumn), QAbstractItemView::PositionAtTop);

    QString notice = QStringLiteral("已填入%1组").arg(parsed.groups.size());
    if (parsed.header)
        notice += QStringLiteral("（第%1行“%2”是表头，未作为数据）").arg(parsed.headerLine).arg(qs(*parsed.header));
    setNotice(notice + QStringLiteral("。"), false);
    // A single evaluation follows the whole paste, because the per-cell itemChanged calls were
    // suppressed.
    evaluate();
    return true;
}

// Loads a saved input. The grade, specimen size and size factor are set directly. The groups go
// back through the paste path as tab-separated lines starting at row 0, so they pass the same
// checks. Method and σ0 are not taken from the input. With no groups, the paste's "no data" notice
// is left shown over the cleared table.
void StrengthAcceptanceWindow::setGroups(const statistics::AcceptanceInput& input)
{
    clearTable();
    grade_->setCurrentText(qs(input.grade));
    // findData gives -1 for a size not in the list; max turns that into index 0, the 150 mm cube.
    specimen_->setCurrentIndex(std::max(0, specimen_->findData(input.specimenMillimetres)));
    sizeFactor_->setText(qs(input.sizeFactor));
    QString text;
    for (const statistics::GroupEntry& group : input.groups) {
        QStringList fields;
        for (const std::string& t : group.texts)
            fields << qs(t);
        text += fields.join(QLatin1Char('\t')) + QLatin1Char('\n');
    }
    table_->setCurrentCell(0, Cube1Column);
    pasteText(text);
}

void StrengthAcceptanceWindow::setSigma0FromRecords(double sigma0, const QString& source)
{
    // Setting the text clears sigma0Source_ through the textChanged handler, so the source must be
    // assigned afterwards. If the text is unchanged, no signal fires and the source is simply set.
    sigma0_->setText(qs(statistics::decimalText(sigma0, 2)));
    sigma0Source_ = source;
    // Evaluates again so the result carries the record source. The notice is set after evaluate,
    // so nothing inside it overwrites the notice.
    evaluate();
    setNotice(QStringLiteral("已从强度记录取 σ0：") + source, false);
}

void StrengthAcceptanceWindow::refuseSigma0FromRecords(const QString& reason)
{
    setNotice(reason, true);
}

void StrengthAcceptanceWindow::paste()
{
    pasteText(QApplication::clipboard()->text());
}

// An empty path from the file dialog means nothing was chosen, and the table is left as it is.
void StrengthAcceptanceWindow::importCsv()
{
    FileDialogRequest request;
    request.title = QStringLiteral("导入 CSV");
    request.filter = QStringLiteral("CSV 文件 (*.csv)|*.csv|文本文件 (*.txt)|*.txt|所有文件 (*.*)|*.*");
    const QString path = dialogs_.openFileName(this, request);
    if (path.isEmpty())
        return;
    const QString name = QFileInfo(path).fileName();
    // The one reader of user files: regular files only, within the CSV limit.
    const files::FileRead read = files::readRegularFile(ss(path), files::FileKind::Csv);
    if (!read.ok()) {
        setNotice(QStringLiteral("无法读取 CSV 文件“%1”：%2").arg(name, qs(read.reason)), true);
        return;
    }
    const DecodedText decoded =
        decodeText(QByteArray::fromRawData(read.bytes.data(), static_cast<qsizetype>(read.bytes.size())));
    if (!decoded.clean()) {
        setNotice(QStringLiteral("CSV 文件“%1”的第%2字节无法识别：应为 GB18030、UTF-8 或带 BOM 的 UTF-16 文本，未导入。")
                      .arg(name)
                      .arg(decoded.firstUnreadableByte + 1),
                  true);
        return;
    }
    // The groups of the file go after the groups already in the table.
    int row = table_->rowCount() - 1;
    while (row > 0 && rowIsEmpty(row - 1))
        --row;
    table_->setCurrentCell(row, Cube1Column);
    // On success the notice pasteText wrote gets the file name in front of it. On failure,
    // pasteText's own problem notice stays.
    if (pasteText(decoded.text))
        setNotice(QStringLiteral("从“%1”导入：").arg(name) + notice_->text(), false);
}

void StrengthAcceptanceWindow::clearTable()
{
    filling_ = true;
    // Removing every row under filling_ avoids evaluating a half-cleared table. keepOneEmptyRow
    // then adds the single input row back.
    table_->setRowCount(0);
    filling_ = false;
    keepOneEmptyRow();
    table_->setCurrentCell(0, Cube1Column);
    setNotice(QString(), false);
    evaluate();
}

void StrengthAcceptanceWindow::clearSelectedCells()
{
    filling_ = true;
    // Only editable items are cleared, so a selection that covers the computed columns clears just
    // the input cells in it. One evaluation follows.
    for (QTableWidgetItem* item : table_->selectedItems())
        if (item->flags() & Qt::ItemIsEditable)
            item->setText(QString());
    filling_ = false;
    keepOneEmptyRow();
    evaluate();
}

bool StrengthAcceptanceWindow::eventFilter(QObject* watched, QEvent* event)
{
    // While a cell is edited its editor has the keys (see NumberCellDelegate).
    if (watched == table_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Paste goes through pasteText, so a paste with no cell open still gets the checks and the
        // notice.
        if (key->matches(QKeySequence::Paste)) {
            paste();
            return true;
        }
        // Delete and Backspace clear the whole selection instead of starting an edit.
        if (key->key() == Qt::Key_Delete || key->key() == Qt::Key_Backspace) {
            clearSelectedCells();
            return true;
        }
        if (tableKey(key, false))
            return true;
    }
    // All other keys reach the table as usual, so a printable key still opens the editor through
    // AnyKeyPressed.
    return QDialog::eventFilter(watched, event);
}

// Returns true when the key was taken. Enter moves down. Tab and Shift+Tab walk the input cells
// and then leave the table. `editing` tells whether the key came from an open cell editor.
bool StrengthAcceptanceWindow::tableKey(QKeyEvent* key, bool editing)
{
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;   // Ctrl+Tab leaves the table as everywhere
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        moveDown();
        return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: {
        // Backtab, and Tab held with Shift, both count as backward.
        const bool forward = key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier);
        if (!moveToInputCell(forward)) {
            // Past the last (or before the first) cell Tab goes on to the next control.
            if (editing)
                table_->setFocus();
            focusNextPrevChild(forward);
        }
        return true;
    }
    default:
        return false;
    }
}

// Walks only the three input columns, row by row. Returns false when the step would leave the
// table, at which point the caller moves focus to another control.
bool StrengthAcceptanceWindow::moveToInputCell(bool forward)
{
    int row = std::max(0, table_->currentRow());
    int column = std::clamp(table_->currentColumn(), static_cast<int>(Cube1Column), static_cast<int>(Cube3Column));
    if (forward) {
        // From the number column, a forward step lands on cube 1 of the same row rather than cube
        // 2. Likewise, from the value or note column, a backward step lands on cube 3.
        if (table_->currentColumn() < Cube1Column)
            column = Cube1Column - 1;
        if (++column > Cube3Column) {
            column = Cube1Column;
            ++row;
        }
    } else {
        if (table_->currentColumn() > Cube3Column)
            column = Cube3Column + 1;
        if (--column < Cube1Column) {
            column = Cube3Column;
            --row;
        }
    }
    // For example, cube 3 in the last row moving forward gives row == rowCount, and cube 1 in row
    // 0 moving back gives row -1. Both leave the table.
    if (row < 0 || row >= table_->rowCount())
        return false;
    table_->setCurrentCell(row, column);
    return true;
}

void StrengthAcceptanceWindow::moveDown()
{
    // The value and note columns map to cube 3, and the number column to cube 1. The row stops at
    // the last row, so Enter there stays put.
    const int column = std::clamp(table_->currentColumn(), static_cast<int>(Cube1Column), static_cast<int>(Cube3Column));
    const int row = std::min(table_->currentRow() + 1, table_->rowCount() - 1);
    table_->setCurrentCell(row, column);
    // Focus is taken back from the just-closed editor, so the next keys reach the table.
    table_->setFocus();
}

void StrengthAcceptanceWindow::keyPressEvent(QKeyEvent* event)
{
    // Esc closes the window (an open cell editor takes its Esc first: it
    // only cancels the cell); nothing typed is lost, the window keeps it.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        close();
        return;
    }
    // Keys that handleCalculatorKey does not take fall through to QDialog.
    if (!handleCalculatorKey(this, event))
        QDialog::keyPressEvent(event);
}

void StrengthAcceptanceWindow::exportExcel()
{
    // A refused result has no verdict to export, and its button is disabled as well.
    if (result_.refused())
        return;
    // The writer lambda reads result_ as it stands when the file is written. Only a non-empty name
    // returned by exportWorkbook gets a notice.
    const QString name = exportWorkbook(this, dialogs_, QStringLiteral("导出 Excel"), QStringLiteral("强度检验评定.xlsx"),
                                        [this](const std::string& path) {
                                            return sheets::writeAcceptanceWorkbook(path, result_);
                                        });
    if (!name.isEmpty())
        setNotice(QStringLiteral("评定结果已导出到 Excel 文件“%1”。").arg(QFileInfo(name).fileName()), false);
}

void StrengthAcceptanceWindow::setNotice(const QString& text, bool problem)
{
    notice_->setText(text);
    QPalette palette = notice_->palette();
    // A notice that is not a problem goes back to the application's text colour, undoing any
    // earlier red.
    palette.setColor(QPalette::WindowText, problem ? kProblemText : QApplication::palette().color(QPalette::WindowText));
    notice_->setPalette(palette);
}

// ---- The evaluation --------------------------------------------------------

statistics::AcceptanceInput StrengthAcceptanceWindow::input() const
{
    statistics::AcceptanceInput in;
    in.grade = ss(grade_->currentText());
    // max guards against index -1 when the list has no current item.
    in.method = kMethods[std::max(0, method_->currentIndex())];
    in.sigma0 = ss(sigma0_->text());
    in.sigma0Source = ss(sigma0Source_);
    in.specimenMillimetres = specimen_->currentData().toInt();
    // The factor counts only where its field is open (C60 and above, cubes
    // other than 150 mm), as σ0 counts only for its method.
    if (sizeFactor_->isEnabled())
        in.sizeFactor = ss(sizeFactor_->text());
    for (int row = 0; row < table_->rowCount(); ++row) {
        statistics::GroupEntry entry;
        // Only non-empty cells are collected, so gaps close up. A row with only cube 2 filled
        // becomes a single group value, and empty rows produce no group.
        for (int column = Cube1Column; column <= Cube3Column; ++column)
            if (const QString text = cellText(row, column); !text.isEmpty())
                entry.texts.push_back(ss(text));
        if (!entry.texts.empty())
            in.groups.push_back(std::move(entry));
    }
    return in;
}

void StrengthAcceptanceWindow::evaluate()
{
    const std::optional<double> grade = statistics::readGradeText(ss(grade_->currentText()));
    // A typed size factor is used only at or above the high-strength grade and for a cube size
    // other than the standard one. An unreadable grade disables it.
    const bool typedFactor = grade && *grade >= mix::tables::kHighStrengthFrom
        && specimen_->currentData().toInt() != statistics::kStandardCube;
    sizeFactor_->setEnabled(typedFactor);
    sizeFactorLabel_->setEnabled(typedFactor);

    groupRows_.clear();
    groupColumns_.clear();
    // Uses the same non-empty test as input(), so the i-th group passed in comes from row
    // groupRows_[i]. groupColumns_[i] lists the columns that held its values. For example, cubes 1
    // and 3 filled give {Cube1Column, Cube3Column}, and a problem with cube 2 of that group marks
    // Cube3Column.
    for (int row = 0; row < table_->rowCount(); ++row) {
        std::vector<int> columns;
        for (int column = Cube1Column; column <= Cube3Column; ++column)
            if (!cellText(row, column).isEmpty())
                columns.push_back(column);
        if (!columns.empty()) {
            groupRows_.push_back(row);
            groupColumns_.push_back(std::move(columns));
        }
    }
    result_ = statistics::evaluateStrength(input());
    showResult();
}

void StrengthAcceptanceWindow::showResult()
{
    // σ0 and its records button are usable only with the known-σ method. input() still reads σ0
    // whatever the method.
    const bool knownSigma = kMethods[std::max(0, method_->currentIndex())] == AcceptanceMethod::KnownSigma;
    sigma0_->setEnabled(knownSigma);
    sigma0Label_->setEnabled(knownSigma);
    sigma0FromRecords_->setEnabled(knownSigma);

    showTableMarks();
    showStatistics();
    showDesignSigma();
    // Drawn from the same result_ as the table marks and fields, so the chart and the numbers stay
    // in step.
    drawAcceptanceChart(*chart_, result_);

    const std::vector<int> low = groupsBelowMinimum(result_);
    QString description = QStringLiteral("%1组强度").arg(result_.groups.size());
    if (!low.empty()) {
        QStringList numbers;
        for (int n : low)
            numbers << QString::number(n);
        // For example, five groups with the 2nd and 4th low give "5组强度，第2、4组低于最小值界限" for screen
        // readers.
        description += QStringLiteral("，第%1组低于最小值界限").arg(numbers.join(QStringLiteral("、")));
    }
    chartView_->setAccessibleDescription(description);

    const bool any = !result_.groups.empty();
    // The report and chart need at least one group, even if the evaluation was refused. Excel
    // needs a verdict.
    reportButton_->setEnabled(any);
    chartButton_->setEnabled(any);
    // Only an evaluation that came to a verdict is exported.
    excelButton_->setEnabled(!result_.refused());
}

void StrengthAcceptanceWindow::showTableMarks()
{
    const std::vector<int> low = groupsBelowMinimum(result_);
    // Colours, tooltips and the computed texts from the last evaluation are wiped first. These
    // writes raise itemChanged, hence filling_.
    filling_ = true;
    for (int row = 0; row < table_->rowCount(); ++row) {
        for (int column = 0; column < ColumnCount; ++column) {
            QTableWidgetItem* item = table_->item(row, column);
            item->setBackground(QBrush());
            item->setForeground(QBrush());
            item->setToolTip(QString());
            if (column == NumberColumn || column == ValueColumn || column == NoteColumn)
                item->setText(QString());
        }
    }
    // The second bound keeps the row lookup inside groupRows_.
    for (size_t i = 0; i < result_.groups.size() && i < groupRows_.size(); ++i) {
        const statistics::GroupOutcome& group = result_.groups[i];
        const int row = groupRows_[i];
        table_->item(row, NumberColumn)->setText(QString::number(group.number));
        QString note = qs(group.note);
        // With a factor other than 1, the note starts with the converted strengths to one decimal:
        // each cube, then the entered group value if one was given. Refused groups skip this.
        if (result_.sizeFactor != 1.0 && group.state != GroupState::Refused) {
            // What the size factor made of the entered strengths.
            QStringList converted;
            for (double cube : statistics::convertedCubes(group, result_.sizeFactor))
                converted << qs(statistics::decimalText(cube, 1));
            if (group.enteredValue > 0)
                converted << qs(statistics::decimalText(statistics::convertedStrength(group.enteredValue,
                                                                                      result_.sizeFactor), 1));
            note = QStringLiteral("换算后 %1；").arg(converted.join(QStringLiteral("、"))) + note;
        }
        QTableWidgetItem* noteItem = table_->item(row, NoteColumn);
        switch (group.state) {
        case GroupState::Valid: {
            table_->item(row, ValueColumn)->setText(qs(statistics::decimalText(group.value, 1)));
            // Low groups are matched by group number, not by position.
            if (std::find(low.begin(), low.end(), group.number) != low.end()) {
                note = QStringLiteral("低于最小值界限；") + note;
                noteItem->setForeground(kProblemText);
                table_->item(row, ValueColumn)->setForeground(kProblemText);
            }
            break;
        }
        case GroupState::Invalid:
            table_->item(row, ValueColumn)->setText(QStringLiteral("无效"));
            note = QStringLiteral("无效组，不参与评定：") + note;
            for (int column : {ValueColumn, NoteColumn})
                table_->item(row, column)->setBackground(kInvalidBackground);
            break;
        case GroupState::Refused: {
            table_->item(row, ValueColumn)->setText(QStringLiteral("有误"));
            QStringList messages;
            for (const statistics::InputProblem& problem : result_.problems) {
                // Only problems raised for this group are used here. Problems with other fields
                // appear in the problems label instead.
                if (problem.field != statistics::InputProblem::Field::Group || problem.group != group.number)
                    continue;
                messages << qs(problem.message);
                const auto& columns = groupColumns_[i];
                // problem.cube counts from 1 over the cells that held values. A problem with no
                // cube, or with a cube out of range, marks every filled cell of the group.
                if (problem.cube > 0 && problem.cube <= static_cast<int>(columns.size()))
                    table_->item(row, columns[static_cast<size_t>(problem.cube - 1)])->setBackground(kRefusedBackground);
                else
                    for (int column : columns)
                        table_->item(row, column)->setBackground(kRefusedBackground);
            }
            // With no matching problem, the group's own note follows the prefix.
            note = QStringLiteral("输入有误：") + (messages.isEmpty() ? note : messages.join(QStringLiteral("；")));
            for (int column : {ValueColumn, NoteColumn})
                table_->item(row, column)->setBackground(kRefusedBackground);
            break;
        }
        }
        noteItem->setText(note);
        noteItem->setToolTip(note);
    }
    filling_ = false;
}

void StrengthAcceptanceWindow::showStatistics()
{
    const statistics::AcceptanceResult& r = result_;
    const statistics::AcceptanceStatistics& s = r.statistics;
    const bool counted = s.n > 0;

    QString appliedText = QString::fromUtf8(statistics::methodName(r.applied));
    // Auto as the applied method means no method was settled, so a dash is shown.
    if (r.applied == AcceptanceMethod::Auto)
        appliedText = QStringLiteral("—");
    applied_->setText(appliedText);
    // With groups entered but none counted, n shows 0 rather than a dash.
    count_->setText(counted || !r.groups.empty() ? QString::number(s.n) : QStringLiteral("—"));
    // The mean and the minimum to 0.1 MPa, as they are compared.
    mean_->setText(counted ? qs(statistics::decimalText(s.mean, 1)) : QStringLiteral("—"));
    minimum_->setText(counted ? qs(statistics::decimalText(s.minimum, 1)) : QStringLiteral("—"));
    QString deviation = s.deviation ? mpa(*s.deviation) : QStringLiteral("—");
    // When the deviation was raised to the floor, both values are shown. For example, 1.83 used as
    // 2.50 reads "1.83（小于 2.5，按 2.50 计）".
    if (s.deviationUsed && s.deviationUsed->floorApplied)
        deviation += QStringLiteral("（小于 2.5，按 %1 计）").arg(mpa(s.deviationUsed->used));
    deviation_->setText(deviation);
    QStringList lambdas;
    for (const statistics::Coefficient& c : s.lambdas)
        lambdas << qs(c.name) + QStringLiteral("＝") + qs(statistics::decimalText(c.value, 2));
    lambdas_->setText(lambdas.isEmpty() ? QStringLiteral("—") : lambdas.join(QStringLiteral("，")));
    for (QLineEdit* field : {applied_, count_, mean_, deviation_, minimum_, lambdas_})
        field->setCursorPosition(0);

    QStringList criteria;
    QStringList criteriaPlain;
    for (size_t i = 0; i < r.criteria.size(); ++i) {
        const statistics::Criterion& c = r.criteria[i];
        criteriaPlain << QStringLiteral("%1. ").arg(i + 1) + qs(statistics::criterionLine(c));
        // The inequality on one line, its numbers and state below it.
        QString line = QStringLiteral("%1. ").arg(i + 1) + qs(statistics::criterionLine(c)).toHtmlEscaped();
        const qsizetype colon = line.indexOf(QStringLiteral("："));
        // Only the first full-width colon is replaced. The inequality stays on the first line, and
        // the numbers and state go on an indented second line.
        if (colon > 0)
            line.replace(colon, 1, QStringLiteral("：<br>&nbsp;&nbsp;&nbsp;&nbsp;"));
        if (c.state == statistics::CriterionState::NotMet)
            line = QStringLiteral("<span style=\"color:#a01010\"><b>%1</b></span>").arg(line);
        criteria << line;
    }
    criteria_->setText(criteria.isEmpty() ? QStringLiteral("—") : criteria.join(QStringLiteral("<br>")));
    // A screen reader reads the criteria themselves, not only the caption.
    criteriaPlain_ = criteriaPlain.isEmpty() ? QStringLiteral("—") : criteriaPlain.join(QChar(u'\n'));
    criteria_->setAccessibleDescription(criteriaPlain_);

    QStringList notes;
    if (!r.methodNote.empty())
        notes << qs(r.methodNote);
    if (s.sigma0 && s.sigma0->floorApplied)
        notes << QStringLiteral("σ0＝%1 MPa 小于 2.5 MPa，按 %2 MPa 计").arg(mpa(s.sigma0->computed), mpa(s.sigma0->used));
    if (!r.sizeNote.empty())
        notes << qs(r.sizeNote);
    // The groups the three-cube rule set aside are marked, with the reason, in the table.
    notes_->setText(notes.join(QChar(u'\n')));
    notes_->setAccessibleDescription(notes_->text());
    // The label is hidden when there is nothing to say, so it takes no space.
    notes_->setVisible(!notes.isEmpty());

    QStringList problems;
    for (const statistics::InputProblem& problem : r.problems)
        problems << qs(problem.message);
    // Lists every problem of the result, including those already marked in the table.
    problems_->setText(problems.isEmpty() ? QString() : QStringLiteral("无法评定：\n") + problems.join(QChar(u'\n')));
    problems_->setAccessibleDescription(problems_->text());
    problems_->setVisible(!problems.isEmpty());

    QString verdict;
    QColor colour;
    switch (r.verdict) {
    case statistics::Verdict::Accepted:
        verdict = QStringLiteral("合格");
        colour = QColor(0x10, 0x70, 0x30);
        break;
    case statistics::Verdict::Rejected:
        verdict = QStringLiteral("不合格");
        colour = QColor(0xb0, 0x10, 0x10);
        break;
    case statistics::Verdict::Refused:
        verdict = QStringLiteral("无法评定");
        colour = QColor(0x60, 0x60, 0x60);
        break;
    }
    verdict_->setText(verdict);
    QPalette palette = verdict_->palette();
    palette.setColor(QPalette::WindowText, colour);
    verdict_->setPalette(palette);
    verdict_->setAccessibleDescription(verdict);
}

void StrengthAcceptanceWindow::showDesignSigma()
{
    // Cleared on every evaluation, so the design button never offers a σ from an earlier result.
    designSigma_.reset();
    const statistics::AcceptanceStatistics& s = result_.statistics;
    QString text = QStringLiteral("—");
    if (result_.grade && *result_.grade >= mix::tables::kHighStrengthFrom) {
        text = QStringLiteral("C60 及以上配制强度取 1.15fcu,k，不用 σ");
    } else if (result_.grade && s.deviation) {
        // Below the minimum number of groups, no σ is offered, and the text gives the required and
        // the present counts.
        if (s.n < design::tables::kSigmaRecordMinGroups) {
            text = QStringLiteral("统计资料应不少于%1组（现有%2组）").arg(design::tables::kSigmaRecordMinGroups).arg(s.n);
        } else {
            const double sigma = design::tables::sigmaFromRecords(*result_.grade, *s.deviation);
            designSigma_ = sigma;
            text = QStringLiteral("%1 MPa").arg(mpa(sigma));
            // When the table gives more than the computed deviation, both are shown. For example,
            // a deviation of 2.84 with a returned σ of 3.00 reads "3.00 MPa（计算值 2.84 小于 3.0，取
            // 3.0）".
            if (sigma > *s.deviation)
                text += QStringLiteral("（计算值 %1 小于 %2，取 %2）")
                            .arg(mpa(*s.deviation), qs(statistics::decimalText(sigma, 1)));
        }
    }
    designSigmaField_->setText(text);
    designSigmaField_->setCursorPosition(0);
    designButton_->setEnabled(designSigma_.has_value());
}

// ---- Reports -----------------------------------------------------------------

QImage StrengthAcceptanceWindow::chartImage(QSize size) const
{
    // Renders from result_ rather than from the chart on screen, so the image does not depend on
    // the window's size.
    return acceptanceChartImage(result_, size);
}

void StrengthAcceptanceWindow::writeReport()
{
    DocumentReportWriter writer(documents_);
    // Takes a fresh input() together with the stored result_. Since every edit re-evaluates, the
    // two describe the same state. finish is called only after every line has been put.
    for (const std::string& line : statistics::acceptanceReportLines(input(), result_))
        writer.putText(line, true);
    writer.finish();
}

void StrengthAcceptanceWindow::insertChart()
{
    DocumentReportWriter writer(documents_);
    // Puts the rendered chart into the report documents under a fixed name, then finishes the
    // writer.
    writer.putImage(chartImage(), QStringLiteral("strength-acceptance-chart"));
    writer.finish();
}

} // namespace quorvane::ui
