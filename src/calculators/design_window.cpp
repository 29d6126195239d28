#include "design_window.h"

#include "later_pages.h"

#include "design_file.h"
#include "design_report.h"
#include "dialogs.h"
#include "document_report_writer.h"
#include "accessible_windows.h"
#include "full_width_input.h"
#include "labelled_lists.h"
#include "number_text.h"
#include "report_documents.h"
#include "song_font.h"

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
#include <QSaveFile>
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
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

const QString kWindowTitle = QStringLiteral("配合比设计（JGJ 55-2011）");
const QString kFileFilter = QStringLiteral("配合比设计文件 (*.qvmix)|*.qvmix");
const QString kBoxTitle = QStringLiteral("提示");

// How one numeric field of the window reads into and out of the input.
struct Binding {
    const char* id;
    std::function<void(DesignInput&, std::optional<double>)> set;
    std::function<std::optional<double>(const DesignInput&)> get;
};

template <typename Get>
Binding plain(const char* id, Get member)
{
    return {id, [member](DesignInput& in, std::optional<double> v) { member(in) = v.value_or(0); },
            [member](const DesignInput& in) -> std::optional<double> { return member(in); }};
}

template <typename Get>
Binding optional(const char* id, Get member)
{
    return {id, [member](DesignInput& in, std::optional<double> v) { member(in) = v; },
            [member](const DesignInput& in) -> std::optional<double> { return member(in); }};
}

const std::vector<Binding>& bindings()
{
    static const std::vector<Binding> all = {
        plain("grade", [](auto& in) -> auto& { return in.grade; }),
        plain("slump", [](auto& in) -> auto& { return in.slump; }),
        optional("sigma", [](auto& in) -> auto& { return in.sigma; }),
        optional("cement.fce", [](auto& in) -> auto& { return in.cement.fce; }),
        plain("fly_ash.percent", [](auto& in) -> auto& { return in.flyAsh.percent; }),
        plain("slag.percent", [](auto& in) -> auto& { return in.slag.percent; }),
        plain("admixture.water_reduction", [](auto& in) -> auto& { return in.admixture.waterReduction; }),
        plain("admixture.dosage", [](auto& in) -> auto& { return in.admixture.dosage; }),
        plain("assumed_density", [](auto& in) -> auto& { return in.assumedDensity; }),
        plain("densities.cement", [](auto& in) -> auto& { return in.densities.cement; }),
        plain("densities.fly_ash", [](auto& in) -> auto& { return in.densities.flyAsh; }),
        plain("densities.slag", [](auto& in) -> auto& { return in.densities.slag; }),
        plain("densities.sand", [](auto& in) -> auto& { return in.densities.sand; }),
        plain("densities.stone", [](auto& in) -> auto& { return in.densities.stone; }),
        plain("densities.water", [](auto& in) -> auto& { return in.densities.water; }),
        plain("air", [](auto& in) -> auto& { return in.air; }),
        optional("overrides.fb", [](auto& in) -> auto& { return in.overrides.fb; }),
        optional("overrides.wb", [](auto& in) -> auto& { return in.overrides.wb; }),
        optional("overrides.water", [](auto& in) -> auto& { return in.overrides.water; }),
        optional("overrides.sand_ratio",
                 [](auto& in) -> auto& { return in.overrides.sandRatio; }),
        optional("overrides.gamma_f", [](auto& in) -> auto& { return in.overrides.gammaF; }),
        optional("overrides.gamma_s", [](auto& in) -> auto& { return in.overrides.gammaS; }),
    };
    return all;
}

const Binding& binding(std::string_view id)
{
    for (const Binding& b : bindings())
        if (id == b.id)
            return b;
    qFatal("no binding");
}

QString numberText(std::optional<double> value)
{
    return value ? QString::fromStdString(numtext::general(*value)) : QString();
}

// The label of a numeric field: its name and unit.
QString fieldLabel(const NumberField& f)
{
    QString text = qs(f.label);
    if (!f.unit.empty())
        text += QStringLiteral("（") + qs(f.unit) + QStringLiteral("）");
    return text;
}

template <typename Enum, std::size_t N>
QStringList displayNames(const std::array<Enum, N>& values)
{
    QStringList names;
    for (Enum v : values)
        names << qs(displayName(v));
    return names;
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
    const auto it = std::find(values.begin(), values.end(), value);
    return it == values.end() ? -1 : static_cast<int>(it - values.begin());
}

constexpr std::array kStructures = {Structure::Plain, Structure::Reinforced, Structure::Prestressed};
constexpr std::array kExposures = {Exposure::None, Exposure::I, Exposure::IIa,
                                   Exposure::IIb, Exposure::IIIa, Exposure::IIIb};
constexpr std::array kCementTypes = {CementType::PO, CementType::PI_PII};
constexpr std::array kFlyAshClasses = {FlyAshClass::I, FlyAshClass::II};
constexpr std::array kSlagGrades = {SlagGrade::S75, SlagGrade::S95, SlagGrade::S105};
constexpr std::array kStoneTypes = {StoneType::Crushed, StoneType::Pebble};
constexpr std::array kSandTypes = {SandType::Fine, SandType::Medium, SandType::Coarse};
constexpr std::array kMethods = {Method::Mass, Method::Volume};

template <typename Enum, std::size_t N>
int indexOf(const std::array<Enum, N>& values, Enum value)
{
    const auto it = std::find(values.begin(), values.end(), value);
    return it == values.end() ? 0 : static_cast<int>(it - values.begin());
}

template <typename Enum, std::size_t N>
Enum chosen(const std::array<Enum, N>& values, const QComboBox* list)
{
    const int i = list->currentIndex();
    return values[static_cast<std::size_t>(std::clamp(i, 0, static_cast<int>(N) - 1))];
}

// The fields whose values are chosen from lists: a file naming a value the
// list does not hold cannot be shown.
bool isListField(const std::string& id)
{
    return id == "cement.grade" || id == "stone.max_size";
}

// A table cell that only shows its text.
QTableWidgetItem* cell(QTableWidget* table, int row, int column)
{
    QTableWidgetItem* item = table->item(row, column);
    if (!item) {
        item = new QTableWidgetItem;
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        table->setItem(row, column, item);
    }
    return item;
}

void setCell(QTableWidget* table, int row, int column, const QString& text)
{
    QTableWidgetItem* item = cell(table, row, column);
    if (item->text() != text) {
        item->setText(text);
        item->setToolTip(text);
    }
}

QTableWidget* makeTable(QWidget* parent, const char* name, const QString& accessibleName,
                        const QStringList& headers)
{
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

std::unique_ptr<QSettings> settings()
{
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Quorvane"),
                                       QStringLiteral("Quorvane"));
}

} // namespace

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
    setStyleSheet(QStringLiteral("QLineEdit[refused=\"true\"] { border: 2px solid #be0000; background: #fff0f0; }"));

    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("pages"));
    addPage(makeDesignPage(), QStringLiteral("计算配合比"));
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

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages_, 1);
    layout->addLayout(buttons);

    // The design shown when the window was closed last.
    DesignInput start;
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
    setInput(start);
}

DesignWindow::~DesignWindow()
{
    remember();
}

QString DesignWindow::settingsKey()
{
    return QStringLiteral("Design/LastDesign");
}

int DesignWindow::addPage(QWidget* page, const QString& title)
{
    return pages_->addTab(page, title);
}

QLineEdit* DesignWindow::addNumber(QGridLayout* grid, int row, const char* id, const QString& hint)
{
    const NumberField* f = numberField(id);
    Q_ASSERT(f);
    QWidget* box = grid->parentWidget();
    auto* label = new QLabel(fieldLabel(*f), box);
    auto* edit = new QLineEdit(box);
    edit->setObjectName(QLatin1String(id));
    label->setBuddy(edit);
    edit->setAccessibleName(label->text());
    if (!hint.isEmpty()) {
        edit->setPlaceholderText(hint);
        edit->setToolTip(hint);
    }
    grid->addWidget(label, row, 0);
    grid->addWidget(edit, row, 1);
    // Any change of the text but the window's own filling recomputes: typing,
    // pasting, and text set by assistive technology alike.
    connect(edit, &QLineEdit::textChanged, this, [this, edit] {
        if (loading_)
            return;
        {
            const QSignalBlocker quiet(edit);
            foldToAsciiNumber(edit);
        }
        recompute();
    });
    numbers_.push_back({id, edit, label});
    inputs_.insert(QLatin1String(id), edit);
    return edit;
}

QComboBox* DesignWindow::addList(QGridLayout* grid, int row, const char* id, const QString& label,
                                 const QStringList& items)
{
    QWidget* box = grid->parentWidget();
    auto* caption = new QLabel(label, box);
    auto* list = new QComboBox(box);
    list->setObjectName(QLatin1String(id));
    list->addItems(items);
    caption->setBuddy(list);
    nameListAfterLabel(list, label);
    grid->addWidget(caption, row, 0);
    grid->addWidget(list, row, 1);
    connect(list, &QComboBox::currentIndexChanged, this, [this] {
        if (!loading_)
            recompute();
    });
    inputs_.insert(QLatin1String(id), list);
    return list;
}

QWidget* DesignWindow::makeDesignPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("pageDesign"));

    // ---- Inputs, in framed groups, in a column that scrolls.
    auto* inputs = new QWidget;
    auto* column = new QVBoxLayout(inputs);
    auto group = [&](const char* name, const QString& title) {
        auto* box = new QGroupBox(title, inputs);
        box->setObjectName(QLatin1String(name));
        auto* grid = new QGridLayout(box);
        grid->setColumnStretch(1, 1);
        column->addWidget(box);
        return grid;
    };

    QGridLayout* req = group("groupRequirements", QStringLiteral("设计要求"));
    addNumber(req, 0, "grade");
    addNumber(req, 1, "slump");
    structure_ = addList(req, 2, "structure", QStringLiteral("结构类型"), displayNames(kStructures));
    exposure_ = addList(req, 3, "exposure", QStringLiteral("环境类别"), displayNames(kExposures));
    cold_ = new QCheckBox(QStringLiteral("严寒、寒冷地区，使用引气剂(&Y)"), req->parentWidget());
    cold_->setObjectName(QStringLiteral("cold_air_entrained"));
    req->addWidget(cold_, 4, 0, 1, 2);
    connect(cold_, &QCheckBox::toggled, this, [this] {
        if (!loading_)
            recompute();
    });
    inputs_.insert(QStringLiteral("cold_air_entrained"), cold_);
    addNumber(req, 5, "sigma", QStringLiteral("无统计资料：查表"));

    QGridLayout* mat = group("groupMaterials", QStringLiteral("原材料"));
    cementType_ = addList(mat, 0, "cement.type", QStringLiteral("水泥品种"), displayNames(kCementTypes));
    cementGrade_ = addList(mat, 1, "cement.grade", QStringLiteral("水泥强度等级"), numberItems(cementGrades()));
    addNumber(mat, 2, "cement.fce", QStringLiteral("不填：γc×强度等级"));
    flyAshClass_ = addList(mat, 3, "fly_ash.class", QStringLiteral("粉煤灰等级"), displayNames(kFlyAshClasses));
    addNumber(mat, 4, "fly_ash.percent");
    slagGrade_ = addList(mat, 5, "slag.grade", QStringLiteral("矿渣粉等级"), displayNames(kSlagGrades));
    addNumber(mat, 6, "slag.percent");
    stoneType_ = addList(mat, 7, "stone.type", QStringLiteral("粗骨料品种"), displayNames(kStoneTypes));
    maxSize_ = addList(mat, 8, "stone.max_size", QStringLiteral("粗骨料最大公称粒径（mm）"), numberItems(maxSizes()));
    sand_ = addList(mat, 9, "sand", QStringLiteral("细骨料（砂）"), displayNames(kSandTypes));

    QGridLayout* adm = group("groupAdmixture", QStringLiteral("外加剂"));
    addNumber(adm, 0, "admixture.water_reduction");
    addNumber(adm, 1, "admixture.dosage");

    QGridLayout* met = group("groupMethod", QStringLiteral("计算方法"));
    method_ = addList(met, 0, "method", QStringLiteral("计算方法"), displayNames(kMethods));
    addNumber(met, 1, "assumed_density");
    int row = 2;
    for (const char* id : {"densities.cement", "densities.fly_ash", "densities.slag", "densities.sand",
                           "densities.stone", "densities.water", "air"})
        addNumber(met, row++, id);

    QGridLayout* own = group("groupOverrides", QStringLiteral("自定值（留空则按规程计算）"));
    row = 0;
    for (const char* id : {"overrides.fb", "overrides.wb", "overrides.water", "overrides.sand_ratio",
                           "overrides.gamma_f", "overrides.gamma_s"})
        addNumber(own, row++, id);
    column->addStretch(1);

    // Alt and a letter reach each group's first field (the page's other
    // letters: Y, P, M, K; the window's: O, S, R, X).
    for (const auto& [input, letter] : {std::pair<QWidget*, char>{inputs_.value(QStringLiteral("grade")), 'G'},
                                        {cementType_, 'C'},
                                        {inputs_.value(QStringLiteral("admixture.water_reduction")), 'A'},
                                        {method_, 'F'},
                                        {inputs_.value(QStringLiteral("overrides.fb")), 'B'}})
        giveMnemonic(input, letter);

    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("inputs"));
    scroll->setWidget(inputs);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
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
    std::vector<FieldError> errors;
    DesignInput in = readFields(errors);
    if (!errors.empty())
        return std::nullopt;
    return in;
}

DesignInput DesignWindow::readFields(std::vector<FieldError>& errors) const
{
    DesignInput in;
    for (const NumberInput& n : numbers_) {
        const QByteArray text = asciiNumberText(n.edit->text()).toUtf8();
        FieldReading reading = readField(n.id, std::string_view(text.constData(), text.size()));
        if (reading.error)
            errors.push_back(*reading.error);
        else
            binding(n.id).set(in, reading.value);
    }
    in.structure = chosen(kStructures, structure_);
    in.exposure = chosen(kExposures, exposure_);
    in.coldAirEntrained = cold_->isChecked();
    in.cement.type = chosen(kCementTypes, cementType_);
    in.cement.grade = cementGrades()[static_cast<std::size_t>(std::max(0, cementGrade_->currentIndex()))];
    in.flyAsh.cls = chosen(kFlyAshClasses, flyAshClass_);
    in.slag.grade = chosen(kSlagGrades, slagGrade_);
    in.stone.type = chosen(kStoneTypes, stoneType_);
    in.stone.maxSize = maxSizes()[static_cast<std::size_t>(std::max(0, maxSize_->currentIndex()))];
    in.sand = chosen(kSandTypes, sand_);
    in.method = chosen(kMethods, method_);
    in.trial = trial_;
    in.site = site_;
    return in;
}

void DesignWindow::fillFields(const DesignInput& in)
{
    loading_ = true;
    for (const NumberInput& n : numbers_)
        n.edit->setText(numberText(binding(n.id).get(in)));
    structure_->setCurrentIndex(indexOf(kStructures, in.structure));
    exposure_->setCurrentIndex(indexOf(kExposures, in.exposure));
    cold_->setChecked(in.coldAirEntrained);
    cementType_->setCurrentIndex(indexOf(kCementTypes, in.cement.type));
    cementGrade_->setCurrentIndex(std::max(0, indexOf(cementGrades(), in.cement.grade)));
    flyAshClass_->setCurrentIndex(indexOf(kFlyAshClasses, in.flyAsh.cls));
    slagGrade_->setCurrentIndex(indexOf(kSlagGrades, in.slag.grade));
    stoneType_->setCurrentIndex(indexOf(kStoneTypes, in.stone.type));
    maxSize_->setCurrentIndex(std::max(0, indexOf(maxSizes(), in.stone.maxSize)));
    sand_->setCurrentIndex(indexOf(kSandTypes, in.sand));
    method_->setCurrentIndex(indexOf(kMethods, in.method));
    trial_ = in.trial;
    site_ = in.site;
    loading_ = false;
}

void DesignWindow::setInput(const DesignInput& input)
{
    fillFields(input);
    recompute();
    emit inputSet();
}

void DesignWindow::setTrialInput(const std::optional<design::TrialInput>& trial)
{
    trial_ = trial;
    recompute();
}

void DesignWindow::setSiteInput(const std::optional<design::SiteInput>& site)
{
    site_ = site;
    recompute();
}

void DesignWindow::setSigmaFromRecords(double sigma)
{
    QLineEdit* edit = qobject_cast<QLineEdit*>(inputs_.value(QStringLiteral("sigma")));
    edit->setText(std::isfinite(sigma) ? QString::fromStdString(numtext::general(sigma)) : QString());
    recompute();
}

void DesignWindow::recompute()
{
    std::vector<FieldError> errors;
    const DesignInput in = readFields(errors);
    if (errors.empty()) {
        lastReadable_ = in;
        outcome_ = design::design(in);
    } else {
        outcome_ = DesignOutcome{std::nullopt, std::move(errors)};
    }
    showMethod();
    markFields(outcome_.errors);
    showResult();
    emit designChanged();
}

void DesignWindow::showMethod()
{
    const bool volume = chosen(kMethods, method_) == Method::Volume;
    for (const NumberInput& n : numbers_) {
        const bool volumeOnly = n.id.starts_with("densities.") || n.id == "air";
        const bool massOnly = n.id == "assumed_density";
        if (volumeOnly || massOnly) {
            const bool on = volumeOnly ? volume : !volume;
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
        for (const FieldError& e : errors)
            if (QString::fromStdString(e.field) == it.key())
                messages << QString::fromStdString(e.message);
        const bool refused = !messages.isEmpty();
        if (w->property("refused").toBool() != refused) {
            w->setProperty("refused", refused);
            w->style()->unpolish(w);
            w->style()->polish(w);
        }
        const QString description = messages.join(QLatin1Char('\n'));
        if (w->accessibleDescription() != description) {
            w->setAccessibleDescription(description);
            if (auto* edit = qobject_cast<QLineEdit*>(w))
                edit->setToolTip(refused ? description : edit->placeholderText());
        }
    }

    if (errors.empty()) {
        errors_->setStyleSheet(QStringLiteral("color: #505050;"));
        errors_->setText(QStringLiteral("输入有效，结果随输入即时更新。"));
        return;
    }
    QStringList lines;
    for (const FieldError& e : errors)
        lines << QStringLiteral("✗ ") + QString::fromStdString(e.message);
    errors_->setStyleSheet(QStringLiteral("color: #be0000;"));
    errors_->setText(QStringLiteral("输入有误，未计算：\n") + lines.join(QLatin1Char('\n')));
}

void DesignWindow::showResult()
{
    const DesignResult* r = outcome_.result ? &*outcome_.result : nullptr;
    writeReport_->setEnabled(r != nullptr);

    // The computed values stand in the empty override fields.
    const std::pair<const char*, std::string> computed[] = {
        {"overrides.fb", r ? numtext::general(r->fb) : std::string()},
        {"overrides.wb", r ? numtext::twoDecimals(r->wbCalculated) : std::string()},
        {"overrides.water", r ? numtext::general(r->masses.water) : std::string()},
        {"overrides.sand_ratio", r ? numtext::general(r->sandRatio) : std::string()},
        {"overrides.gamma_f", r ? numtext::twoDecimals(r->gammaF) : std::string()},
        {"overrides.gamma_s", r ? numtext::twoDecimals(r->gammaS) : std::string()},
    };
    for (const auto& [id, text] : computed) {
        auto* edit = qobject_cast<QLineEdit*>(inputs_.value(QLatin1String(id)));
        const QString hint = text.empty() ? QString() : QStringLiteral("计算值 ") + QString::fromStdString(text);
        if (edit->placeholderText() != hint) {
            edit->setPlaceholderText(hint);
            if (!edit->property("refused").toBool())
                edit->setToolTip(hint);
        }
    }

    if (!r) {
        steps_->setRowCount(0);
        for (int c = 0; c < masses_->columnCount(); ++c)
            setCell(masses_, 0, c, QStringLiteral("—"));
        ratio_->setText(QStringLiteral("配合比：—"));
        density_->setText(QStringLiteral("计算表观密度：—"));
        checksSummary_->setText(QStringLiteral("检查(&K)：未计算"));
        checksSummary_->setStyleSheet(QString());
        checks_->setRowCount(0);
        return;
    }

    steps_->setRowCount(static_cast<int>(r->steps.size()));
    for (int i = 0; i < static_cast<int>(r->steps.size()); ++i) {
        const Step& s = r->steps[static_cast<std::size_t>(i)];
        setCell(steps_, i, 0, QString::fromStdString(s.name));
        setCell(steps_, i, 1, QString::fromStdString(s.symbol));
        setCell(steps_, i, 2, QString::fromStdString(s.formula));
        setCell(steps_, i, 3, QString::fromStdString(s.valueText));
        setCell(steps_, i, 4, QString::fromStdString(s.clause));
    }
    steps_->resizeRowsToContents();

    const Masses& m = r->masses;
    const double masses[] = {m.cement, m.flyAsh, m.slag, m.sand, m.stone, m.water};
    for (int c = 0; c < 6; ++c)
        setCell(masses_, 0, c, QString::fromStdString(numtext::general(masses[c])));
    setCell(masses_, 0, 6, QString::fromStdString(numtext::twoDecimals(m.admixture)));

    const Step* ratio = r->step("ratio");
    ratio_->setText(QStringLiteral("配合比 水泥 : 粉煤灰 : 矿渣粉 : 砂 : 石 : 水 = ")
                    + (ratio ? QString::fromStdString(ratio->valueText) : QString()));
    density_->setText(QStringLiteral("计算表观密度 ρc,c = ") + QString::fromStdString(numtext::general(r->density))
                      + QStringLiteral(" kg/m³"));

    const auto failed = std::count_if(r->checks.begin(), r->checks.end(),
                                      [](const Check& c) { return c.state == CheckState::Fail; });
    if (failed > 0) {
        checksSummary_->setText(QStringLiteral("检查(&K)：✗ %1 项不满足").arg(failed));
        checksSummary_->setStyleSheet(QStringLiteral("color: #be0000; font-weight: bold;"));
    } else {
        checksSummary_->setText(QStringLiteral("检查(&K)：✓ 全部满足"));
        checksSummary_->setStyleSheet(QStringLiteral("color: #006e00;"));
    }
    checks_->setRowCount(static_cast<int>(r->checks.size()));
    for (int i = 0; i < static_cast<int>(r->checks.size()); ++i) {
        const Check& c = r->checks[static_cast<std::size_t>(i)];
        const StateLook look = lookOf(c.state);
        setCell(checks_, i, 0, look.text);
        QTableWidgetItem* mark = checks_->item(i, 0);
        mark->setForeground(look.colour);
        QFont bold = checks_->font();
        bold.setBold(c.state == CheckState::Fail);
        mark->setFont(bold);
        mark->setData(Qt::UserRole, QString::fromStdString(std::string(stateFileName(c.state))));
        setCell(checks_, i, 1, QString::fromStdString(c.text));
        setCell(checks_, i, 2, QString::fromStdString(c.limit));
        setCell(checks_, i, 3, QString::fromStdString(c.value));
        setCell(checks_, i, 4, QString::fromStdString(c.clause));
        checks_->item(i, 1)->setData(Qt::UserRole, QString::fromStdString(c.id));
    }
    checks_->resizeRowsToContents();
}

void DesignWindow::writeReport()
{
    if (!outcome_.result)
        return;
    // The whole design, as `quorvane-mix design FILE` prints it: the
    // calculated mix, then the trial sheet, the adjustment and the batching
    // sheet for the parts that have data, whichever page is shown.
    DocumentReportWriter writer(documents_);
    for (const std::string& line : reportLines(*outcome_.result))
        writer.putText(line, true);
    for (const std::string& line : laterStepLines(laterSteps(*outcome_.result)))
        writer.putText(line, true);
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
    QWidget::keyPressEvent(event);
}

// The label whose buddy is `input` gets "(&L)"; the input keeps the label
// without it as its accessible name.
void DesignWindow::giveMnemonic(QWidget* input, char letter)
{
    for (QLabel* label : input->parentWidget()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        if (label->buddy() == input)
            label->setText(label->text() + QStringLiteral("(&") + QLatin1Char(letter) + QLatin1Char(')'));
}

void DesignWindow::saveDesign()
{
    std::vector<FieldError> errors;
    const DesignInput in = readFields(errors);
    if (!errors.empty()) {
        dialogs_.information(this,
                             QStringLiteral("有输入不能读取，设计未保存：\n")
                                 + QString::fromStdString(errorsText(errors)).trimmed(),
                             kBoxTitle);
        return;
    }
    const QString initial = path_.isEmpty() ? QStringLiteral("配合比设计.qvmix") : path_;
    QString name = dialogs_.saveFileName(this, {QStringLiteral("保存设计"), kFileFilter, initial});
    if (name.isEmpty())
        return;
    if (QFileInfo(name).suffix().isEmpty())
        name += QString::fromUtf8(kDesignFileSuffix.data(), static_cast<qsizetype>(kDesignFileSuffix.size()));

    QSaveFile file(name);
    const std::string text = writeDesignJson(in);
    if (!file.open(QIODevice::WriteOnly)
        || file.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size())
        || !file.commit()) {
        dialogs_.information(this,
                             QStringLiteral("无法保存设计文件“%1”：%2").arg(QFileInfo(name).fileName(),
                                                                         file.errorString()),
                             kBoxTitle);
        return;
    }
    path_ = name;
    setWindowTitle(kWindowTitle + QStringLiteral(" - ") + QFileInfo(name).fileName());
}

void DesignWindow::openDesign()
{
    const QString name = dialogs_.openFileName(this, {QStringLiteral("打开设计"), kFileFilter, path_});
    if (!name.isEmpty())
        openDesignFile(name);
}

bool DesignWindow::openDesignFile(const QString& name)
{
    const QString shown = QFileInfo(name).fileName();
    auto refuse = [&](const QString& why) {
        dialogs_.information(this, QStringLiteral("无法打开设计文件“%1”：\n%2").arg(shown, why), kBoxTitle);
    };

    const DesignFileReading reading = readDesignFile(std::filesystem::path(name.toStdString()));
    if (!reading.ok()) {
        refuse(QString::fromStdString(reading.error));
        return false;
    }
    // Values out of range stay in their fields, marked; a value no list holds
    // cannot be shown at all.
    for (const FieldError& e : validate(*reading.input)) {
        if (isListField(e.field)) {
            refuse(QString::fromStdString(e.message));
            return false;
        }
    }
    setInput(*reading.input);
    path_ = name;
    setWindowTitle(kWindowTitle + QStringLiteral(" - ") + shown);
    return true;
}

void DesignWindow::remember() const
{
    if (!lastReadable_)
        return;
    const std::string text = writeDesignJson(*lastReadable_);
    settings()->setValue(settingsKey(), QString::fromStdString(text));
}

void DesignWindow::closeEvent(QCloseEvent* event)
{
    remember();
    event->accept();
}

} // namespace quorvane::ui
