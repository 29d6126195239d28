/*
 * Shows a concrete mix design as editable fields with its worked steps, material masses and checks
 * beside them. The field table decides which edit, list or check box each field gets and which
 * framed group holds it. Any edit outside `loading_` re-reads every field into a DesignInput and
 * hands it to `model_`. The model calls back `modelChanged`, which refreshes the enabled states,
 * the error marks and the result tables. A whole new input, from the settings, a file or a caller,
 * refills the fields first and is then read back from them. The last readable input is stored in
 * the settings on close and on destruction.
 */
#include "design_window.h"

#include "special_concrete.h"

#include "later_pages.h"

#include "design_file.h"
#include "design_fields.h"
#include "design_report.h"
#include "later_page_support.h"
#include "dialogs.h"
#include "document_report_writer.h"
#include "accessible_windows.h"
#include "full_width_input.h"
#include "labelled_lists.h"
#include "number_text.h"
#include "report_documents.h"
#include "settings_store.h"
#include "song_font.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QSignalBlocker>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <functional>
#include <span>

namespace quorvane::ui {
namespace {

using namespace quorvane::design;

QString qs(std::string_view text)
{
    // The length is passed explicitly, so a view whose text has no terminating null still converts
    // in full.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

const QString kWindowTitle = QStringLiteral("配合比设计（JGJ 55-2011）");
const QString kFileFilter = QStringLiteral("配合比设计文件 (*.qvmix)|*.qvmix");
const QString kBoxTitle = QStringLiteral("提示");

QString numberText(std::optional<double> value)
{
    // An absent value shows as an empty field.
    return value ? QString::fromStdString(numtext::general(*value)) : QString();
}

QStringList numberItems(std::span<const double> values)
{
    QStringList items;
    for (double v : values)
        items << QString::fromStdString(numtext::general(v));
    return items;
}

int indexOf(std::span<const double> values, double value)
{
    // Values are matched by exact equality: in {20, 25, 30}, 25 gives 1 and 24.9 gives -1.
    const auto it = std::find(values.begin(), values.end(), value);
    return it == values.end() ? -1 : static_cast<int>(it - values.begin());
}

// A label's colour and weight; a style sheet set again, even the same one,
// makes Qt work out the label's style anew, so only a change is set.
void setLook(QLabel* label, const QString& styleSheet)
{
    if (label->styleSheet() != styleSheet)
        label->setStyleSheet(styleSheet);
}

// A table cell that only shows its text.
QTableWidgetItem* cell(QTableWidget* table, int row, int column)
{
    QTableWidgetItem* item = table->item(row, column);
    // A cell is made on first use, without ItemIsEditable, so the text stays read-only even apart
    // from the table's edit triggers.
    if (!item) {
        item = new QTableWidgetItem;
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        table->setItem(row, column, item);
    }
    return item;
}

// Sets a cell's text; whether it changed.
bool setCell(QTableWidget* table, int row, int column, const QString& text)
{
    QTableWidgetItem* item = cell(table, row, column);
    // Reporting "unchanged" lets RowFit refit only the rows whose text moved.
    if (item->text() == text)
        return false;
    item->setText(text);
    // The tool tip carries the same text, so a narrow column still lets the whole cell be read.
    item->setToolTip(text);
    return true;
}

QTableWidget* makeTable(QWidget* parent, const char* name, const QString& accessibleName,
                        const QStringList& headers)
{
    // The table starts with no rows and one column per header.
    auto* table = new QTableWidget(0, static_cast<int>(headers.size()), parent);
    table->setObjectName(QLatin1String(name));
    table->setAccessibleName(accessibleName);
    table->setHorizontalHeaderLabels(headers);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setTabKeyNavigation(false);   // Tab moves on to the next control
    table->verticalHeader()->setVisible(false);
    table->setWordWrap(true);
    return table;
}

// The mark of a check's state: a sign and a word, with a colour that only
// repeats them.
struct StateLook {
    QString text;
    QColor colour;
};
StateLook lookOf(CheckState state)
{
    // Note states, and any state not named in the switch, fall through to the "!" mark in amber.
    switch (state) {
    case CheckState::Pass:
        return {QStringLiteral("✓ ") + qs(stateDisplayName(state)), QColor(0, 110, 0)};
    case CheckState::Fail:
        return {QStringLiteral("✗ ") + qs(stateDisplayName(state)), QColor(190, 0, 0)};
    case CheckState::Note:
        break;
    }
    return {QStringLiteral("! ") + qs(stateDisplayName(state)), QColor(150, 90, 0)};
}

// The program's store, checked before it is read (settings_store.h).
std::unique_ptr<QSettings> settings()
{
    return openSettings();
}


// The list index of a field's value (-1 when the list does not hold it), and
// the value of a list index.
int listIndex(const DesignField& f, const DesignInput& in)
{
    if (f.kind == FieldKind::Choice) {
        const auto& shown = f.choice->shown;
        const auto it = std::find(shown.begin(), shown.end(), f.chosen(in));
        return it == shown.end() ? 0 : static_cast<int>(it - shown.begin());
    }
    // A value the list does not hold gives -1 here; fillFields turns that into the first item.
    return indexOf(f.values, *f.number(in));
}

void setListValue(const DesignField& f, DesignInput& in, int index)
{
    if (f.kind == FieldKind::Choice) {
        const auto& shown = f.choice->shown;
        // The index is clamped into the shown entries, so -1 (a list with no current item) chooses
        // the first.
        f.choose(in, shown[static_cast<std::size_t>(std::clamp(index, 0, static_cast<int>(shown.size()) - 1))]);
    } else {
        // A negative index takes the first listed value.
        f.setNumber(in, f.values[static_cast<std::size_t>(std::max(0, index))]);
    }
}

QStringList listItems(const DesignField& f)
{
    if (f.kind == FieldKind::Listed)
        return numberItems(f.values);
    QStringList items;
    // Each shown value indexes the display names: shown {2, 0} lists display[2], then display[0].
    for (int value : f.choice->shown)
        items << qs(f.choice->display[static_cast<std::size_t>(value)]);
    return items;
}

// The framed groups of the design page, in order, and the Alt letters of
// their first fields (the page's other letters: P, M, K; the window's: O, S, R, X).
struct SectionLook {
    FieldSection section;
    const char* name;
    const char* title;
};
// The groups appear on the page in this order; each field goes into the group of its section.
constexpr SectionLook kSections[] = {
    {FieldSection::Requirements, "groupRequirements", "设计要求"},
    {FieldSection::Special, "groupSpecial", "特殊要求"},
    {FieldSection::Materials, "groupMaterials", "原材料"},
    {FieldSection::Admixture, "groupAdmixture", "外加剂"},
    {FieldSection::Method, "groupMethod", "计算方法"},
    {FieldSection::Overrides, "groupOverrides", "自定值（留空则按规程计算）"},
};
constexpr std::pair<std::string_view, char> kLetters[] = {
    {"grade", 'G'}, {"cold_air_entrained", 'Y'}, {"cement.type", 'C'}, {"admixture.water_reduction", 'A'},
    {"method", 'F'}, {"overrides.fb", 'B'},
};

char letterOf(std::string_view key)
{
    // Keys without a letter give 0, which the callers take as "no mnemonic".
    for (const auto& [k, letter] : kLetters)
        if (k == key)
            return letter;
    return 0;
}

} // namespace

void DesignWindow::RowFit::fit(QTableWidget* table, const std::vector<bool>& changed)
{
    // A row's height follows its text and the widths of the columns; while
    // neither the rows nor the widths changed, the rows whose text did not
    // change keep their height and only the others are fitted again.
    std::vector<int> now;
    // The current widths are compared with those of the last full fit; a column dragged wider or
    // narrower refits every row.
    for (int c = 0; c < table->columnCount(); ++c)
        now.push_back(table->columnWidth(c));
    if (now != widths || table->rowCount() != rows) {
        table->resizeRowsToContents();
        widths = std::move(now);
        rows = table->rowCount();
        return;
    }
    // `changed` is indexed by row: with 12 rows, unchanged widths and only row 3 marked, only row
    // 3 is resized.
    for (std::size_t i = 0; i < changed.size(); ++i)
        if (changed[i])
            table->resizeRowToContents(static_cast<int>(i));
}

DesignWindow::DesignWindow(Dialogs& dialogs, ReportDocuments& documents, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , dialogs_(dialogs)
    , documents_(documents)
{
    announceListsByTheirNames();   // before the first list is made
    announceAsWindow(this);
    setObjectName(QStringLiteral("DesignWindow"));
    setWindowTitle(kWindowTitle);
    setFont(songTi(11));
    // Line edits whose "refused" property is true get a red frame and a pale red ground.
    setStyleSheet(QStringLiteral("QLineEdit[refused=\"true\"] { border: 2px solid #be0000; background: #fff0f0; }"));

    // The callback is registered before any input is set, so the setInput at the end of the
    // constructor already fills and shows the fields.
    model_.onChange([this](bool inputReplaced) { modelChanged(inputReplaced); });
    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("pages"));
    addPage(makeDesignPage(), QStringLiteral("计算配合比"));
    // The later pages are added after the design page, so it stays the first tab.
    addLaterPages(*this, dialogs_, documents_);

    auto* open = new QPushButton(QStringLiteral("打开设计(&O)…"), this);
    open->setObjectName(QStringLiteral("openDesign"));
    auto* save = new QPushButton(QStringLiteral("保存设计(&S)…"), this);
    save->setObjectName(QStringLiteral("saveDesign"));
    writeReport_ = new QPushButton(QStringLiteral("写入报告(&R)"), this);
    writeReport_->setObjectName(QStringLiteral("writeReport"));
    writeReport_->setToolTip(QStringLiteral("从任何一页都写入整个设计：计算配合比，以及已有数据的试配、调整和施工配合比"));
    // X, not C: the 调整 page has 复制图表(&C).
    auto* close = new QPushButton(QStringLiteral("关闭(&X)"), this);
    close->setObjectName(QStringLiteral("close"));
    for (QPushButton* b : {open, save, writeReport_, close})
        b->setAutoDefault(false);
    connect(open, &QPushButton::clicked, this, &DesignWindow::openDesign);
    connect(save, &QPushButton::clicked, this, &DesignWindow::saveDesign);
    connect(writeReport_, &QPushButton::clicked, this, &DesignWindow::writeReport);
    connect(close, &QPushButton::clicked, this, &QWidget::close);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(open);
    buttons->addWidget(save);
    buttons->addStretch(1);
    buttons->addWidget(writeReport_);
    buttons->addWidget(close);

    // A standard mix marked for redesign says so above the pages while it is shown.
    redesignMark_ = new QLabel(this);
    redesignMark_->setObjectName(QStringLiteral("redesignMark"));
    redesignMark_->setWordWrap(true);
    redesignMark_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    redesignMark_->setStyleSheet(QStringLiteral("QLabel { color: #be0000; background: #fff0f0; border: 1px solid #be0000; padding: 4px; }"));
    redesignMark_->hide();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(redesignMark_);
    layout->addWidget(pages_, 1);
    layout->addLayout(buttons);

    // The design shown when the window was closed last.
    DesignInput start;
    // The JSON written by remember(); a missing or unreadable value leaves the default input.
    const QString remembered = settings()->value(settingsKey()).toString();
    if (!remembered.isEmpty()) {
        const QByteArray text = remembered.toUtf8();
        const DesignFileReading reading = readDesignJson(std::string_view(text.constData(), text.size()));
        if (reading.ok())
            start = *reading.input;
    }
    // Roomy, but within the screen with its frame.
    QSize size(1200, 780);
    if (const QScreen* screen = this->screen())
        size = size.boundedTo(screen->availableGeometry().size() - QSize(40, 60));
    resize(size);
    // The input is set last, once every widget it fills exists.
    setInput(start);
}

DesignWindow::~DesignWindow()
{
    // A table cell still being typed in gives up its text now, while the
    // design it goes into is whole, and so is remembered with the rest.
    if (QWidget* focus = QApplication::focusWidget(); focus && isAncestorOf(focus))
        focus->clearFocus();
    // Runs after the focus is cleared, so the text just given up is part of what is stored.
    remember();
}

QString DesignWindow::settingsKey()
{
    // The one key both the constructor and remember() use.
    return QStringLiteral("Design/LastDesign");
}

int DesignWindow::addPage(QWidget* page, const QString& title)
{
    return pages_->addTab(page, title);
}

QLineEdit* DesignWindow::addNumber(QGridLayout* grid, int row, const DesignField& f)
{
    QWidget* box = grid->parentWidget();
    auto* label = new QLabel(qs(f.screenLabel()), box);
    auto* edit = new QLineEdit(box);
    edit->setObjectName(qs(f.key));
    // The label is the edit's buddy, so its mnemonic, added later by giveMnemonic, moves focus to
    // the edit.
    label->setBuddy(edit);
    edit->setAccessibleName(label->text());
    if (!f.hint.empty()) {
        edit->setPlaceholderText(qs(f.hint));
        edit->setToolTip(qs(f.hint));
    }
    grid->addWidget(label, row, 0);
    grid->addWidget(edit, row, 1);
    // Any change of the text but the window's own filling recomputes: typing,
    // pasting, and text set by assistive technology alike.
    const bool sigma = f.key == "sigma";
    connect(edit, &QLineEdit::textChanged, this, [this, edit, sigma] {
        if (loading_)
            return;
        if (sigma && !sigmaSource_.empty()) {   // typed by hand: no longer the records'
            sigmaSource_.clear();
            sigmaNote_->hide();
        }
        {
            // The folding edits the text again; blocking the edit's signals keeps that edit from
            // re-entering this slot.
            const QSignalBlocker quiet(edit);
            foldToAsciiNumber(edit);
        }
        recompute();
    });
    // numbers_ keeps the fields in page order, which readFields and fillFields walk; inputs_ finds
    // any input by its key.
    numbers_.push_back({&f, edit, label});
    inputs_.insert(qs(f.key), edit);
    return edit;
}

QComboBox* DesignWindow::addList(QGridLayout* grid, int row, const DesignField& f)
{
    QWidget* box = grid->parentWidget();
    const QString label = qs(f.screenLabel());
    auto* caption = new QLabel(label, box);
    auto* list = new QComboBox(box);
    list->setObjectName(qs(f.key));
    list->addItems(listItems(f));
    caption->setBuddy(list);
    nameListAfterLabel(list, label);
    grid->addWidget(caption, row, 0);
    grid->addWidget(list, row, 1);
    // Selection changes made while the fields are being filled do not recompute.
    connect(list, &QComboBox::currentIndexChanged, this, [this] {
        if (!loading_)
            recompute();
    });
    lists_.push_back({&f, list, caption});
    inputs_.insert(qs(f.key), list);
    return list;
}

QCheckBox* DesignWindow::addFlag(QGridLayout* grid, int row, const DesignField& f, char letter)
{
    QString text = qs(f.screenLabel());
    // A check box has no buddy label, so its Alt letter goes into its own text.
    if (letter)
        text += QStringLiteral("(&") + QLatin1Char(letter) + QLatin1Char(')');
    auto* box = new QCheckBox(text, grid->parentWidget());
    box->setObjectName(qs(f.key));
    // The box spans both columns of the group's grid.
    grid->addWidget(box, row, 0, 1, 2);
    connect(box, &QCheckBox::toggled, this, [this] {
        if (!loading_)
            recompute();
    });
    flags_.push_back({&f, box});
    inputs_.insert(qs(f.key), box);
    return box;
}

QWidget* DesignWindow::makeDesignPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("pageDesign"));

    // ---- Inputs, in framed groups, in a column that scrolls.
    auto* inputs = new QWidget;
    auto* column = new QVBoxLayout(inputs);
    // Each group is a framed box with a two-column grid; column 1 takes the spare width, so the
    // inputs widen with the page.
    auto group = [&](const char* name, const QString& title) {
        auto* box = new QGroupBox(title, inputs);
        box->setObjectName(QLatin1String(name));
        auto* grid = new QGridLayout(box);
        grid->setColumnStretch(1, 1);
        column->addWidget(box);
        return grid;
    };

    // Every field the table places on this page, in its framed group.
    for (const SectionLook& look : kSections) {
        QGridLayout* grid = group(look.name, QString::fromUtf8(look.title));
        int row = 0;
        // The whole field table is walked once per section, so within a group the fields keep the
        // table's order.
        for (const DesignField& f : designFields()) {
            if (f.section != look.section)
                continue;
            const char letter = letterOf(f.key);
            QWidget* input = nullptr;
            if (f.kind == FieldKind::Group) {
                QCheckBox* box = addFlag(grid, row, f, letter);
                // A part's box is kept in groups_ instead: readFields sets the parts first, and
                // showGroups enables each part's fields from it.
                flags_.pop_back();   // a part, not a flag of the input
                groups_.push_back({&f, box});
                // Frost-resistant concrete asks for air (Table 3.0.7): checking its
                // box raises the air content to the least the table gives.
                if (f.key == "special.frost")
                    connect(box, &QCheckBox::toggled, this, [this](bool on) {
                        if (on && !loading_)
                            raiseAirToTheMinimum();
                    });
            } else if (f.kind == FieldKind::Flag)
                addFlag(grid, row, f, letter);
            else if (f.kind == FieldKind::Choice || f.kind == FieldKind::Listed)
                input = addList(grid, row, f);
            else
                input = addNumber(grid, row, f);
            // Lists and edits carry the letter on their caption labels; flags already carry it in
            // their text.
            if (input && letter)
                giveMnemonic(input, letter);
            ++row;
            if (f.key == "sigma") {
                // σ from the lab's strength records of the design's grade.
                auto* fromRecords = new QPushButton(QStringLiteral("从强度记录计算"), grid->parentWidget());
                fromRecords->setObjectName(QStringLiteral("sigmaFromRecords"));
                fromRecords->setToolTip(QStringLiteral("由强度记录中本设计强度等级近三个月的组强度计算σ（JGJ 55-2011 第 4.0.2 条）"));
                connect(fromRecords, &QPushButton::clicked, this, &DesignWindow::sigmaFromRecordsAsked);
                grid->addWidget(fromRecords, row, 1);
                ++row;
                // fillFields, setSigmaFromRecords and the σ edit's slot all use sigmaNote_, so the
                // field table must hold a "sigma" field.
                sigmaNote_ = new QLabel(grid->parentWidget());
                sigmaNote_->setObjectName(QStringLiteral("sigmaNote"));
                sigmaNote_->setWordWrap(true);
                sigmaNote_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
                sigmaNote_->hide();
                grid->addWidget(sigmaNote_, row, 0, 1, 2);
                ++row;
            }
        }
        // The materials can come from the laboratory's library.
        if (look.section == FieldSection::Materials) {
            auto* choose = new QPushButton(QStringLiteral("选择材料(&L)…"));
            choose->setObjectName(QStringLiteral("chooseMaterials"));
            choose->setAutoDefault(false);
            choose->setToolTip(QStringLiteral("从原材料库选择水泥、掺合料、砂、石和外加剂，填入设计的各项参数"));
            connect(choose, &QPushButton::clicked, this, &DesignWindow::chooseMaterials);
            grid->addWidget(choose, row, 0, 1, 2, Qt::AlignLeft);
        }
    }
    // The stretch keeps the groups at the top when the column is taller than they are.
    column->addStretch(1);

    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("inputs"));
    scroll->setWidget(inputs);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Wide enough for the groups plus a vertical scroll bar and 4 pixels, so the column never
    // needs to scroll sideways.
    scroll->setMinimumWidth(inputs->sizeHint().width() + scroll->verticalScrollBar()->sizeHint().width() + 4);

    // ---- Results.
    auto* results = new QWidget;
    auto* right = new QVBoxLayout(results);
    right->setContentsMargins(0, 0, 0, 0);

    errors_ = new QLabel(results);
    errors_->setObjectName(QStringLiteral("errors"));
    errors_->setWordWrap(true);
    errors_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    right->addWidget(errors_);

    auto* stepsLabel = new QLabel(QStringLiteral("计算过程(&P)"), results);
    steps_ = makeTable(results, "steps", QStringLiteral("计算过程"),
                       {QStringLiteral("步骤"), QStringLiteral("符号"), QStringLiteral("计算式"),
                        QStringLiteral("结果"), QStringLiteral("依据")});
    stepsLabel->setBuddy(steps_);
    QHeaderView* header = steps_->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Interactive);
    // Only the formula column stretches; the others start at the widths below and can be dragged.
    header->setSectionResizeMode(2, QHeaderView::Stretch);
    steps_->setColumnWidth(0, 150);
    steps_->setColumnWidth(1, 110);
    steps_->setColumnWidth(3, 140);
    steps_->setColumnWidth(4, 190);
    right->addWidget(stepsLabel);
    right->addWidget(steps_, 3);

    auto* massesLabel = new QLabel(QStringLiteral("每立方米混凝土材料用量（kg）(&M)"), results);
    masses_ = makeTable(results, "masses", QStringLiteral("每立方米混凝土材料用量"),
                        {QStringLiteral("水泥 mc0"), QStringLiteral("粉煤灰 mf0"), QStringLiteral("矿渣粉 mk0"),
                         QStringLiteral("砂 ms0"), QStringLiteral("石 mg0"), QStringLiteral("水 mw0"),
                         QStringLiteral("外加剂 ma0")});
    massesLabel->setBuddy(masses_);
    masses_->setRowCount(1);
    masses_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    masses_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    masses_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Exactly a header and one row high, frame included, so the single row of masses never
    // scrolls.
    masses_->setFixedHeight(masses_->horizontalHeader()->sizeHint().height()
                            + masses_->verticalHeader()->defaultSectionSize() + 2 * masses_->frameWidth());
    right->addWidget(massesLabel);
    right->addWidget(masses_);

    ratio_ = new QLabel(results);
    ratio_->setObjectName(QStringLiteral("ratio"));
    ratio_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    density_ = new QLabel(results);
    density_->setObjectName(QStringLiteral("density"));
    density_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    right->addWidget(ratio_);
    right->addWidget(density_);

    checksSummary_ = new QLabel(results);
    checksSummary_->setObjectName(QStringLiteral("checksSummary"));
    checks_ = makeTable(results, "checks", QStringLiteral("检查"),
                        {QStringLiteral("结论"), QStringLiteral("检查项"), QStringLiteral("限值"),
                         QStringLiteral("设计值"), QStringLiteral("依据")});
    // The summary label is the checks table's buddy; its "(&K)" text is set in showResult.
    checksSummary_->setBuddy(checks_);
    QHeaderView* checkHeader = checks_->horizontalHeader();
    checkHeader->setSectionResizeMode(QHeaderView::Interactive);
    checkHeader->setSectionResizeMode(1, QHeaderView::Stretch);
    checks_->setColumnWidth(0, 90);
    checks_->setColumnWidth(2, 130);
    checks_->setColumnWidth(3, 110);
    checks_->setColumnWidth(4, 190);
    right->addWidget(checksSummary_);
    right->addWidget(checks_, 2);

    auto* split = new QSplitter(Qt::Horizontal, page);
    split->setObjectName(QStringLiteral("pageDesignSplitter"));
    // Neither side can be dragged to nothing; the results side takes the extra width.
    split->setChildrenCollapsible(false);
    split->addWidget(scroll);
    split->addWidget(results);
    split->setStretchFactor(1, 1);
    auto* layout = new QHBoxLayout(page);
    layout->addWidget(split);
    return page;
}

std::optional<DesignInput> DesignWindow::input() const
{
    // Only an input the model can read is given out; otherwise the caller gets none.
    if (const DesignInput* in = model_.readableInput())
        return *in;
    return std::nullopt;
}

DesignInput DesignWindow::readFields(std::vector<FieldError>& errors) const
{
    DesignInput in;
    // The optional parts first: a field of a part that is not there is not read.
    for (const GroupInput& g : groups_)
        g.field->setFlag(in, g.box->isChecked());
    for (const NumberInput& n : numbers_) {
        if (!isPresent(*n.field, in))
            continue;
        // Text is folded to ASCII digits before parsing; a field that fails adds its error and
        // keeps the input's default value.
        const QByteArray text = asciiNumberText(n.edit->text()).toUtf8();
        FieldReading reading = readField(n.field->key, std::string_view(text.constData(), text.size()));
        if (reading.error)
            errors.push_back(*reading.error);
        else
            n.field->setNumber(in, reading.value);
    }
    for (const ListInput& l : lists_)
        if (isPresent(*l.field, in))
            setListValue(*l.field, in, l.list->currentIndex());
    for (const FlagInput& f : flags_)
        if (isPresent(*f.field, in))
            f.field->setFlag(in, f.box->isChecked());
    // The σ source is kept only when a σ value was read.
    if (in.sigma)
        in.sigmaSource = sigmaSource_;
    return in;
}

void DesignWindow::fillFields(const DesignInput& given)
{
    // While set, the signals raised by filling the widgets do not recompute.
    loading_ = true;
    // A part that is not there shows its defaults, greyed, ready to be checked.
    DesignInput in = given;
    for (const GroupInput& g : groups_) {
        // The box shows whether `given` has the part, while `in` turns on every part, so an absent
        // part's fields show its defaults.
        g.box->setChecked(g.field->flag(given));
        if (!g.field->flag(in))
            g.field->setFlag(in, true);
    }
    for (const NumberInput& n : numbers_)
        n.edit->setText(numberText(n.field->number(in)));
    for (const ListInput& l : lists_)
        l.list->setCurrentIndex(std::max(0, listIndex(*l.field, in)));
    for (const FlagInput& f : flags_)
        f.box->setChecked(f.field->flag(in));
    // A source without a σ value is dropped.
    sigmaSource_ = given.sigma ? given.sigmaSource : std::string();
    sigmaNote_->setText(qs(sigmaSource_));
    sigmaNote_->setStyleSheet(QString());
    sigmaNote_->setVisible(!sigmaSource_.empty());
    loading_ = false;
}

void DesignWindow::setInput(const DesignInput& input)
{
    model_.setInput(input);
}

void DesignWindow::modelChanged(bool inputReplaced)
{
    if (inputReplaced) {
        // The fields show the new input; the design is of what they show (a
        // value no list holds shows as the list's first).
        fillFields(model_.input());
        std::vector<FieldError> errors;
        const DesignInput shown = readFields(errors);
        // Trial and site data are not fields of this page; they are cleared so that only the
        // fields' part is compared.
        DesignInput held = model_.input();
        held.trial.reset();
        held.site.reset();
        // When a field fails to read or shows something other than the model holds, the model
        // takes what is shown; otherwise the outcome is shown as it is.
        if (!errors.empty() || !(shown == held)) {
            model_.setDesignFields(shown, std::move(errors));   // shows it
        } else {
            showOutcome();
        }
        // Sent on both paths, once the fields and the model agree.
        emit inputSet();
        return;
    }
    showOutcome();
}

void DesignWindow::showOutcome()
{
    // Groups are shown after the method, so a field of an unchecked part stays disabled even where
    // its method would enable it.
    showMethod();
    showGroups();
    markFields(model_.outcome().errors);
    showResult();
    emit designChanged();
}

void DesignWindow::setTrialInput(const std::optional<design::TrialInput>& trial)
{
    model_.setTrial(trial);
}

void DesignWindow::setSiteInput(const std::optional<design::SiteInput>& site)
{
    model_.setSite(site);
}

void DesignWindow::setSigmaFromRecords(double sigma, const QString& source)
{
    QLineEdit* edit = qobject_cast<QLineEdit*>(inputs_.value(QStringLiteral("sigma")));
    // The text is set before the source: the edit's slot, reached through setText, clears any
    // source it finds, and the source set below survives it.
    edit->setText(std::isfinite(sigma) ? QString::fromStdString(numtext::general(sigma)) : QString());
    // A non-finite σ empties the field and drops the source.
    sigmaSource_ = std::isfinite(sigma) ? source.toStdString() : std::string();
    sigmaNote_->setText(source);
    sigmaNote_->setStyleSheet(QString());
    sigmaNote_->setVisible(!sigmaSource_.empty());
    // Run once more, now that the source is set, so the model's input carries it.
    recompute();
}

void DesignWindow::refuseSigmaFromRecords(const QString& reason)
{
    // The refusal is shown in red in the note; the σ field and its source are left as they were.
    sigmaNote_->setText(reason);
    sigmaNote_->setStyleSheet(QStringLiteral("color: #b00020;"));
    sigmaNote_->setAccessibleName(reason);
    sigmaNote_->show();
}

void DesignWindow::recompute()
{
    std::vector<FieldError> errors;
    const DesignInput in = readFields(errors);
    // The model receives the errors with the input, and its outcome carries them back to
    // markFields.
    model_.setDesignFields(in, std::move(errors));
}

void DesignWindow::raiseAirToTheMinimum()
{
    const DesignInput& in = model_.input();
    // Nothing is raised unless the frost part is present and asks for entrained air.
    if (!in.special.frost || !in.special.frost->airEntrained)
        return;
    const double least = minimumAir(in.stone.maxSize, in.special.frost->environment);
    if (in.air >= least)
        return;
    // Setting the text goes through the air edit's own slot, which recomputes; an air content
    // already at or above the minimum is left alone.
    if (auto* air = qobject_cast<QLineEdit*>(inputs_.value(QStringLiteral("air"))))
        air->setText(QString::fromStdString(numtext::general(least)));
}

void DesignWindow::showGroups()
{
    for (const GroupInput& g : groups_) {
        const bool on = g.box->isChecked();
        // Every edit, list and flag whose enclosing part is this group follows the group box's
        // check state, label included.
        for (const NumberInput& n : numbers_)
            if (n.field->enclosing == g.field) {
                n.edit->setEnabled(on);
                n.label->setEnabled(on);
            }
        for (const ListInput& l : lists_)
            if (l.field->enclosing == g.field) {
                l.list->setEnabled(on);
                l.caption->setEnabled(on);
            }
        for (const FlagInput& f : flags_)
            if (f.field->enclosing == g.field)
                f.box->setEnabled(on);
    }
}

void DesignWindow::showMethod()
{
    const Method method = model_.input().method;
    for (const NumberInput& n : numbers_) {
        // Fields without an `onlyFor` method are left as they are.
        if (const std::optional<Method> only = n.field->onlyFor) {
            // The air content is the volume method's α, and checked for frost-resistant concrete in either method.
            const bool on = *only == method || (n.field->key == "air" && model_.input().special.frost);
            n.edit->setEnabled(on);
            n.label->setEnabled(on);
        }
    }
}

void DesignWindow::markFields(const std::vector<FieldError>& errors)
{
    for (auto it = inputs_.cbegin(); it != inputs_.cend(); ++it) {
        QWidget* w = it.value();
        QStringList messages;
        // Messages are matched to inputs by key; several errors on one field are joined line by
        // line.
        for (const FieldError& e : errors)
            if (QString::fromStdString(e.field) == it.key())
                messages << QString::fromStdString(e.message);
        auto* edit = qobject_cast<QLineEdit*>(w);
        // An edit's placeholder text is passed along with its messages; other inputs pass an empty
        // string.
        markField(w, messages.join(QLatin1Char('\n')), edit ? edit->placeholderText() : QString());
    }

    // With no errors the summary line turns grey and says the results follow the input.
    if (errors.empty()) {
        setLook(errors_, QStringLiteral("color: #505050;"));
        errors_->setText(QStringLiteral("输入有效，结果随输入即时更新。"));
        return;
    }
    QStringList lines;
    for (const FieldError& e : errors)
        lines << QStringLiteral("✗ ") + QString::fromStdString(e.message);
    setLook(errors_, QStringLiteral("color: #be0000;"));
    errors_->setText(QStringLiteral("输入有误，未计算：\n") + lines.join(QLatin1Char('\n')));
}

void DesignWindow::showResult()
{
    // Null when the model has no result; the report button is only enabled while there is one.
    const DesignResult* r = outcome().result ? &*outcome().result : nullptr;
    writeReport_->setEnabled(r != nullptr);

    // The computed values stand in the empty override fields.
    const std::pair<const char*, std::string> computed[] = {
        {"overrides.fb", r ? numtext::general(r->fb) : std::string()},
        {"overrides.wb", r ? numtext::twoDecimals(r->wbCalculated) : std::string()},
        {"overrides.water", r ? numtext::general(r->masses.water) : std::string()},
        {"overrides.sand_ratio", r ? numtext::general(r->sandRatio) : std::string()},
        {"overrides.binder", r && r->input.grade >= 60 ? numtext::general(r->binder) : std::string()},
        {"overrides.gamma_f", r ? numtext::twoDecimals(r->gammaF) : std::string()},
        {"overrides.gamma_s", r ? numtext::twoDecimals(r->gammaS) : std::string()},
    };
    for (const auto& [id, text] : computed) {
        // Each of these seven keys must be a line edit on the page; the cast result is used
        // unchecked.
        auto* edit = qobject_cast<QLineEdit*>(inputs_.value(QLatin1String(id)));
        const QString hint = text.empty() ? QString() : QStringLiteral("计算值 ") + QString::fromStdString(text);
        if (edit->placeholderText() != hint) {
            edit->setPlaceholderText(hint);
            // An edit marked refused keeps its tool tip, so its error message is not replaced by
            // the computed value.
            if (!edit->property("refused").toBool())
                edit->setToolTip(hint);
        }
    }

    if (!r) {
        // Without a result every mass cell shows a dash and both tables are emptied.
        steps_->setRowCount(0);
        for (int c = 0; c < masses_->columnCount(); ++c)
            setCell(masses_, 0, c, QStringLiteral("—"));
        ratio_->setText(QStringLiteral("配合比：—"));
        density_->setText(QStringLiteral("计算表观密度：—"));
        checksSummary_->setText(QStringLiteral("检查(&K)：未计算"));
        setLook(checksSummary_, QString());
        checks_->setRowCount(0);
        return;
    }

    steps_->setRowCount(static_cast<int>(r->steps.size()));
    std::vector<bool> changed(r->steps.size());
    for (int i = 0; i < static_cast<int>(r->steps.size()); ++i) {
        const Step& s = r->steps[static_cast<std::size_t>(i)];
        const QString texts[] = {QString::fromStdString(s.name), QString::fromStdString(s.symbol),
                                 QString::fromStdString(s.formula), QString::fromStdString(s.valueText),
                                 QString::fromStdString(s.clause)};
        for (int c = 0; c < 5; ++c)
            changed[static_cast<std::size_t>(i)] = setCell(steps_, i, c, texts[c]) || changed[static_cast<std::size_t>(i)];
    }
    stepsFit_.fit(steps_, changed);

    const Masses& m = r->masses;
    // With silica fume the table gains its column after slag; without it the table is as it always was.
    const bool silicaFume = m.silicaFume > 0;
    // Example: with 30 kg of silica fume the table has 8 columns, silica fume after slag at index
    // 3; without it there are 7.
    const int columns = silicaFume ? 8 : 7;
    // Headers are set again only when the column count changes.
    if (masses_->columnCount() != columns) {
        QStringList heads = {QStringLiteral("水泥 mc0"), QStringLiteral("粉煤灰 mf0"), QStringLiteral("矿渣粉 mk0"),
                             QStringLiteral("砂 ms0"),   QStringLiteral("石 mg0"),     QStringLiteral("水 mw0"),
                             QStringLiteral("外加剂 ma0")};
        if (silicaFume)
            heads.insert(3, QStringLiteral("硅灰 msf0"));
        masses_->setColumnCount(columns);
        masses_->setHorizontalHeaderLabels(heads);
    }
    std::vector<double> masses = {m.cement, m.flyAsh, m.slag, m.sand, m.stone, m.water};
    if (silicaFume)
        masses.insert(masses.begin() + 3, m.silicaFume);
    // The six masses fill every column but the last; the admixture always goes last, with two
    // decimals.
    for (int c = 0; c < columns - 1; ++c)
        setCell(masses_, 0, c, QString::fromStdString(numtext::general(masses[static_cast<std::size_t>(c)])));
    setCell(masses_, 0, columns - 1, QString::fromStdString(numtext::twoDecimals(m.admixture)));

    // The ratio text comes from the step with id "ratio"; without that step only the label shows.
    const Step* ratio = r->step("ratio");
    ratio_->setText((m.silicaFume > 0 ? QStringLiteral("配合比 水泥 : 粉煤灰 : 矿渣粉 : 硅灰 : 砂 : 石 : 水 = ")
                                      : QStringLiteral("配合比 水泥 : 粉煤灰 : 矿渣粉 : 砂 : 石 : 水 = "))
                    + (ratio ? QString::fromStdString(ratio->valueText) : QString()));
    density_->setText(QStringLiteral("计算表观密度 ρc,c = ") + QString::fromStdString(numtext::general(r->density))
                      + QStringLiteral(" kg/m³"));

    // Only Fail counts against the summary; Notes still give "全部满足".
    const auto failed = std::count_if(r->checks.begin(), r->checks.end(),
                                      [](const Check& c) { return c.state == CheckState::Fail; });
    if (failed > 0) {
        checksSummary_->setText(QStringLiteral("检查(&K)：✗ %1 项不满足").arg(failed));
        setLook(checksSummary_, QStringLiteral("color: #be0000; font-weight: bold;"));
    } else {
        checksSummary_->setText(QStringLiteral("检查(&K)：✓ 全部满足"));
        setLook(checksSummary_, QStringLiteral("color: #006e00;"));
    }
    checks_->setRowCount(static_cast<int>(r->checks.size()));
    std::vector<bool> changedChecks(r->checks.size());
    for (int i = 0; i < static_cast<int>(r->checks.size()); ++i) {
        const Check& c = r->checks[static_cast<std::size_t>(i)];
        const StateLook look = lookOf(c.state);
        bool rowChanged = setCell(checks_, i, 0, look.text);
        // The item exists because setCell has just created it.
        QTableWidgetItem* mark = checks_->item(i, 0);
        mark->setForeground(look.colour);
        QFont bold = checks_->font();
        bold.setBold(c.state == CheckState::Fail);
        mark->setFont(bold);
        // The mark keeps the state's file name, and column 1 keeps the check's id, as item data
        // beside the shown text.
        mark->setData(Qt::UserRole, QString::fromStdString(std::string(stateFileName(c.state))));
        rowChanged = setCell(checks_, i, 1, QString::fromStdString(c.text)) || rowChanged;
        rowChanged = setCell(checks_, i, 2, QString::fromStdString(c.limit)) || rowChanged;
        rowChanged = setCell(checks_, i, 3, QString::fromStdString(c.value)) || rowChanged;
        rowChanged = setCell(checks_, i, 4, QString::fromStdString(c.clause)) || rowChanged;
        changedChecks[static_cast<std::size_t>(i)] = rowChanged;
        checks_->item(i, 1)->setData(Qt::UserRole, QString::fromStdString(c.id));
    }
    checksFit_.fit(checks_, changedChecks);
}

void DesignWindow::writeReport()
{
    if (!outcome().result)
        return;
    // The whole design, as `quorvane-mix design FILE` prints it: the
    // calculated mix, then the trial sheet, the adjustment and the batching
    // sheet for the parts that have data, whichever page is shown.
    DocumentReportWriter writer(documents_);
    // Every line goes to the writer with the same flag set; finish() ends the document once all
    // parts are in.
    for (const std::string& line : reportLines(*outcome().result))
        writer.putText(line, true);
    for (const std::string& line : laterStepLines(laterSteps(*outcome().result)))
        writer.putText(line, true);
    // The materials from the lab's library, by source and lot.
    if (!materialLines_.isEmpty()) {
        writer.putText("所用材料（原材料库）：", true);
        // Each material line is indented by two spaces under its heading.
        for (const QString& line : materialLines_)
            writer.putText("  " + line.toStdString(), true);
    }
    writer.finish();
}

void DesignWindow::keyPressEvent(QKeyEvent* event)
{
    // Escape closes the window as 返回 closes the classic ones; an open
    // drop-down list or a cell being edited takes its Escape first.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    // Escape with a modifier, and every other key, goes to QWidget.
    QWidget::keyPressEvent(event);
}

// The label whose buddy is `input` gets "(&L)"; the input keeps the label
// without it as its accessible name.
void DesignWindow::giveMnemonic(QWidget* input, char letter)
{
    // Only the labels directly inside the input's own group are searched; the label shown beside
    // the input gets the letter.
    for (QLabel* label : input->parentWidget()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        if (label->buddy() == input)
            label->setText(label->text() + QStringLiteral("(&") + QLatin1Char(letter) + QLatin1Char(')'));
}

void DesignWindow::saveDesign()
{
    // An input the model cannot read is not saved; the box lists the errors instead.
    if (!model_.readableInput()) {
        dialogs_.information(this,
                             QStringLiteral("有输入不能读取，设计未保存：\n")
                                 + QString::fromStdString(errorsText(outcome().errors)).trimmed(),
                             kBoxTitle);
        return;
    }
    const QString initial = designPath().isEmpty() ? QStringLiteral("配合比设计.qvmix") : designPath();
    QString name = dialogs_.saveFileName(this, {QStringLiteral("保存设计"), kFileFilter, initial});
    if (name.isEmpty())
        return;
    // A name without a suffix gets the design file suffix: "mix" becomes "mix" followed by
    // kDesignFileSuffix.
    if (QFileInfo(name).suffix().isEmpty())
        name += QString::fromUtf8(kDesignFileSuffix.data(), static_cast<qsizetype>(kDesignFileSuffix.size()));

    // save() returns a reason only on failure; the title then keeps the old name.
    if (const std::optional<std::string> reason = model_.save(std::filesystem::path(name.toStdString()))) {
        dialogs_.information(this,
                             QStringLiteral("无法保存设计文件“%1”：%2").arg(QFileInfo(name).fileName(), qs(*reason)),
                             kBoxTitle);
        return;
    }
    setWindowTitle(kWindowTitle + QStringLiteral(" - ") + QFileInfo(name).fileName());
}

void DesignWindow::openDesign()
{
    const QString name = dialogs_.openFileName(this, {QStringLiteral("打开设计"), kFileFilter, designPath()});
    if (!name.isEmpty())
        openDesignFile(name);
}

bool DesignWindow::openDesignFile(const QString& name)
{
    // Only the file name, without its folder, goes into the title and the box.
    const QString shown = QFileInfo(name).fileName();
    // Values out of range stay in their fields, marked; a value no list holds
    // cannot be shown at all, and the file is refused.
    const DesignFileReading reading = model_.open(std::filesystem::path(name.toStdString()));
    if (!reading.ok()) {
        dialogs_.information(this,
                             QStringLiteral("无法打开设计文件“%1”：\n%2").arg(shown, QString::fromStdString(reading.error)),
                             kBoxTitle);
        return false;
    }
    setWindowTitle(kWindowTitle + QStringLiteral(" - ") + shown);
    // An opened file clears any redesign mark left from a standard mix.
    setRedesignMark({});
    return true;
}

QString DesignWindow::redesignMark() const
{
    // A hidden mark reads as an empty string.
    return redesignMark_->isHidden() ? QString() : redesignMark_->text();
}

void DesignWindow::setRedesignMark(const QString& why)
{
    redesignMark_->setText(why);
    redesignMark_->setAccessibleName(why);
    // An empty reason hides the mark.
    redesignMark_->setVisible(!why.isEmpty());
}

void DesignWindow::remember() const
{
    // The last readable input is stored, so a design left with errors is remembered as it last
    // read; a window that never had one stores nothing.
    if (!model_.lastReadable())
        return;
    const std::string text = writeDesignJson(*model_.lastReadable());
    settings()->setValue(settingsKey(), QString::fromStdString(text));
}

void DesignWindow::closeEvent(QCloseEvent* event)
{
    // The destructor stores the design again after giving up the focus.
    remember();
    event->accept();
}

} // namespace quorvane::ui
