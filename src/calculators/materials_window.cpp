/*
 * Lets the user browse, add, retest, retire and pick the library's materials, one kind at a time.
 * Choosing a kind rebuilds the record form from that kind's property definitions and reloads the
 * table; the search text and the retired box also reload it. Selecting a row fills the form from
 * the material's latest test record. The form is read back into a JSON record to add a material or
 * a new test. The first table column keeps each material's id in Qt::UserRole for chosenMaterial.
 * A status property "error" decides whether reload may overwrite the message, and changes emit
 * libraryChanged.
 */
#include "materials_window.h"

#include "number_text.h"
#include "window_style.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QVBoxLayout>

namespace quorvane::ui {

namespace {

using json = nlohmann::ordered_json;

QString q(const std::string& s) { return QString::fromStdString(s); }

// Strings go as they are and numbers through numtext::general; any other JSON value (null, bool,
// array, object) shows as blank.
QString valueText(const json& v)
{
    if (v.is_string())
        return q(v.get<std::string>());
    if (v.is_number())
        return q(numtext::general(v.get<double>()));
    return {};
}

// A table item that sorts numbers as numbers.
class SortItem : public QTableWidgetItem {
public:
    explicit SortItem(const QString& text) : QTableWidgetItem(text) {}
    // Both texts must parse as numbers for a numeric order, so "9" sorts before "10"; if either
    // does not parse, the default text comparison decides, e.g. "9" against "abc".
    bool operator<(const QTableWidgetItem& other) const override
    {
        bool a = false, b = false;
        const double x = text().toDouble(&a), y = other.text().toDouble(&b);
        if (a && b)
            return x < y;
        return QTableWidgetItem::operator<(other);
    }
};

// Each row holds the record key, the label with its mnemonic, and the placeholder. fillFromChosen
// looks the edits up by these same keys as literals, so renaming a key here means changing it
// there too.
const char* const kTextFields[][3] = {
    {"name", "名称(&N)", "必填"},
    {"source", "来源（厂家、产地）(&U)", ""},
    {"lot", "批号(&L)", ""},
    {"test_date", "检测日期(&D)", "年-月-日，如 2026-03-18"},
    {"report_no", "检测报告编号(&P)", ""},
};

} // namespace

// Builds and connects the widgets, then calls showKind for cement last, so the first form and
// table are made along the same path as any later change of kind.
MaterialsWindow::MaterialsWindow(std::shared_ptr<storage::Library> library, QWidget* parent)
    : QWidget(parent, Qt::Window), library_(std::move(library))
{
    setObjectName(QStringLiteral("MaterialsWindow"));
    setWindowTitle(QStringLiteral("原材料库"));
    setAccessibleName(windowTitle());
    auto* layout = new QVBoxLayout(this);

    auto* filters = new QHBoxLayout;
    auto* kindLabel = new QLabel(QStringLiteral("种类(&K)"), this);
    kindList_ = new QComboBox(this);
    kindList_->setObjectName(QStringLiteral("kind"));
    // Each item's data is the kind's key, which showKind finds again with findData.
    for (const storage::KindDef& k : storage::materialKinds())
        kindList_->addItem(QString::fromUtf8(k.label), QString::fromUtf8(k.key));
    kindLabel->setBuddy(kindList_);
    kindList_->setAccessibleName(QStringLiteral("种类"));
    auto* searchLabel = new QLabel(QStringLiteral("查找(&F)"), this);
    search_ = new QLineEdit(this);
    search_->setObjectName(QStringLiteral("search"));
    search_->setPlaceholderText(QStringLiteral("名称、来源、批号、报告编号、品种等级，空格分开"));
    searchLabel->setBuddy(search_);
    search_->setAccessibleName(QStringLiteral("查找"));
    retired_ = new QCheckBox(QStringLiteral("含已停用(&R)"), this);
    retired_->setObjectName(QStringLiteral("includeRetired"));
    filters->addWidget(kindLabel);
    filters->addWidget(kindList_);
    filters->addWidget(searchLabel);
    filters->addWidget(search_, 1);
    filters->addWidget(retired_);
    layout->addLayout(filters);

    auto* tableLabel = new QLabel(QStringLiteral("材料（最新检测记录）(&T)"), this);
    table_ = new QTableWidget(this);
    table_->setObjectName(QStringLiteral("materials"));
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSortingEnabled(true);
    // Sorting is on from the start on column 0 ascending; reload turns it off only while it fills
    // the rows.
    table_->sortByColumn(0, Qt::AscendingOrder);
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->setAccessibleName(QStringLiteral("材料"));
    tableLabel->setBuddy(table_);
    layout->addWidget(tableLabel);
    layout->addWidget(table_, 1);

    form_ = new QWidget(this);
    formLayout_ = new QFormLayout(form_);
    layout->addWidget(form_);

    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("status"));
    status_->setWordWrap(true);
    status_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    layout->addWidget(status_);

    auto* buttons = new QHBoxLayout;
    add_ = new QPushButton(QStringLiteral("添加为新材料(&A)"), this);
    test_ = new QPushButton(QStringLiteral("保存为新检测记录(&S)"), this);
    retire_ = new QPushButton(QStringLiteral("停用(&Y)"), this);
    auto* close = new QPushButton(QStringLiteral("关闭(&X)"), this);
    auto* use = new QPushButton(QStringLiteral("填入设计窗口(&I)"), this);
    use->setObjectName(QStringLiteral("useInDesign"));
    add_->setObjectName(QStringLiteral("add"));
    test_->setObjectName(QStringLiteral("newTest"));
    retire_->setObjectName(QStringLiteral("retire"));
    // Where the library lives (an SQLite file, a lab's PostgreSQL server).
    auto* location = new QPushButton(QStringLiteral("数据库位置(&B)…"), this);
    location->setObjectName(QStringLiteral("chooseLibrary"));
    for (QPushButton* b : {add_, test_, retire_, use})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(location);
    buttons->addWidget(close);
    connect(location, &QPushButton::clicked, this, &MaterialsWindow::chooseLibrary);
    layout->addLayout(buttons);

    // A change of kind goes to showKind with the key stored in the item's data.
    connect(kindList_, &QComboBox::currentIndexChanged, this, [this] { showKind(kindList_->currentData().toString()); });
    connect(search_, &QLineEdit::textChanged, this, &MaterialsWindow::reload);
    connect(retired_, &QCheckBox::toggled, this, &MaterialsWindow::reload);
    // Any change of selection refills the form; an empty selection leaves it as it was.
    connect(table_, &QTableWidget::itemSelectionChanged, this, &MaterialsWindow::fillFromChosen);
    connect(add_, &QPushButton::clicked, this, &MaterialsWindow::addAsNewMaterial);
    connect(test_, &QPushButton::clicked, this, &MaterialsWindow::saveAsNewTest);
    connect(retire_, &QPushButton::clicked, this, &MaterialsWindow::retireChosen);
    connect(use, &QPushButton::clicked, this, &MaterialsWindow::useChosenInDesign);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    resize(980, 640);
    showKind(QStringLiteral("cement"));
}

// An unknown key does nothing. When the list shows another kind, setting its index emits
// currentIndexChanged, which calls showKind again with the list now matching, so the form is built
// once and not twice.
void MaterialsWindow::showKind(const QString& key)
{
    const storage::KindDef* kind = storage::findKind(key.toStdString());
    if (!kind)
        return;
    const int index = kindList_->findData(key);
    if (kindList_->currentIndex() != index) {
        kindList_->setCurrentIndex(index);   // comes back here through the signal
        return;
    }
    // kind_ is set before the build, because buildRecordForm and reload both read it.
    kind_ = kind;
    buildRecordForm();
    reload();
}

void MaterialsWindow::buildRecordForm()
{
    // removeRow deletes the row's widgets, so the maps are emptied right after and notes_ is made
    // anew below; pointers from the old form must not be used after this.
    while (formLayout_->rowCount() > 0)
        formLayout_->removeRow(0);
    fields_.clear();
    choices_.clear();
    // The accessible name drops a "(&X)" mnemonic, e.g. "名称(&N)" becomes "名称"; unit labels have no
    // mnemonic and keep their unit.
    const auto addRow = [this](const QString& label, QWidget* input, const QString& key) {
        auto* caption = new QLabel(label, form_);
        caption->setBuddy(input);
        input->setObjectName(key);
        input->setAccessibleName(QString(label).remove(QRegularExpression(QStringLiteral("\\(&.\\)"))));
        formLayout_->addRow(caption, input);
    };
    for (const auto& f : kTextFields) {
        auto* edit = new QLineEdit(form_);
        edit->setPlaceholderText(QString::fromUtf8(f[2]));
        fields_.insert(QString::fromUtf8(f[0]), edit);
        addRow(QString::fromUtf8(f[1]), edit, QString::fromUtf8(f[0]));
    }
    for (const storage::PropertyDef& p : kind_->properties) {
        // A unit is added in full-width brackets only when its text is not empty, e.g. label "强度"
        // with unit "MPa" gives "强度（MPa）".
        const QString label = QString::fromUtf8(p.label) + (*p.unit ? QStringLiteral("（%1）").arg(QString::fromUtf8(p.unit)) : QString());
        if (!p.choices.empty()) {
            auto* list = new QComboBox(form_);
            // An optional property's list starts with a blank item that stands for no value;
            // recordFromFields leaves a blank choice out of the record.
            if (!p.required)
                list->addItem(QString());
            for (const char* c : p.choices)
                list->addItem(QString::fromUtf8(c));
            choices_.insert(QString::fromUtf8(p.key), list);
            addRow(label, list, QString::fromUtf8(p.key));
        } else {
            auto* edit = new QLineEdit(form_);
            // A numeric property shows its range as a placeholder hint only; nothing here stops a
            // value outside it.
            edit->setPlaceholderText(QStringLiteral("%1～%2").arg(q(numtext::general(p.min)), q(numtext::general(p.max))));
            fields_.insert(QString::fromUtf8(p.key), edit);
            addRow(label, edit, QString::fromUtf8(p.key));
        }
    }
    notes_ = new QPlainTextEdit(form_);
    // Tab moves focus on instead of typing a tab, so keyboard users can leave the notes box.
    notes_->setTabChangesFocus(true);
    notes_->setMaximumHeight(60);
    addRow(QStringLiteral("备注(&M)"), notes_, QStringLiteral("notes"));
}

// Queries by kind key, search text and the retired flag, then rebuilds the table with six fixed
// columns, one column for each property of the kind, and a status column last. The selected id is
// read before the contents are cleared, so the same material can be selected again afterwards.
void MaterialsWindow::reload()
{
    if (!kind_)
        return;
    auto list = library_->materials({kind_->key, search_->text().toStdString(), retired_->isChecked()});
    if (!list.ok()) {
        say(q(list.error.message), true);
        return;
    }
    QStringList headers = {QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("来源"), QStringLiteral("批号"),
                           QStringLiteral("检测日期"), QStringLiteral("报告编号")};
    for (const storage::PropertyDef& p : kind_->properties)
        headers << QString::fromUtf8(p.label) + (*p.unit ? QStringLiteral("（%1）").arg(QString::fromUtf8(p.unit)) : QString());
    headers << QStringLiteral("状态");
    const std::int64_t chosen = chosenMaterial();
    // While sorting is on, a row can move after its first cell is set and later cells would land
    // on the wrong row, so it stays off until every item is in.
    table_->setSortingEnabled(false);
    table_->clearContents();
    table_->setColumnCount(static_cast<int>(headers.size()));
    table_->setHorizontalHeaderLabels(headers);
    table_->setRowCount(static_cast<int>(list->size()));
    int row = 0;
    for (const storage::Material& m : *list) {
        int col = 0;
        auto* id = new SortItem(QString::number(m.id));
        // The id is kept as data in the first item, so chosenMaterial finds it whatever the sort
        // order.
        id->setData(Qt::UserRole, QVariant::fromValue<qlonglong>(m.id));
        table_->setItem(row, col++, id);
        for (const std::string* s : {&m.latest.name, &m.latest.source, &m.latest.lot, &m.latest.testDate, &m.latest.reportNo})
            table_->setItem(row, col++, new SortItem(q(*s)));
        for (const storage::PropertyDef& p : kind_->properties)
            table_->setItem(row, col++, new SortItem(m.latest.properties.contains(p.key) ? valueText(m.latest.properties[p.key]) : QString()));
        table_->setItem(row, col++, new SortItem(m.retired ? QStringLiteral("已停用") : QStringLiteral("在用")));
        ++row;
    }
    table_->setSortingEnabled(true);
    // Widths from the contents while that is quick; a big library keeps the default widths.
    if (table_->rowCount() <= 500)
        table_->resizeColumnsToContents();
    // Reselects the material chosen before the reload, found by id since sorting may have moved
    // its row.
    for (int r = 0; r < table_->rowCount(); ++r)
        if (table_->item(r, 0)->data(Qt::UserRole).toLongLong() == chosen)
            table_->selectRow(r);
    // A shown error stays on screen; only when the flag is false does the count replace the
    // status, e.g. "水泥：共 12 种". The actions clear the flag before they reload.
    if (status_->property("error").toBool() == false)
        say(QStringLiteral("%1：共 %2 种").arg(QString::fromUtf8(kind_->label)).arg(list->size()), false);
}

std::int64_t MaterialsWindow::chosenMaterial() const
{
    // The first selected item's row gives the id; 0 means no selection, which the actions that
    // need a material refuse.
    const QList<QTableWidgetItem*> items = table_->selectedItems();
    if (items.isEmpty())
        return 0;
    return table_->item(items.front()->row(), 0)->data(Qt::UserRole).toLongLong();
}

void MaterialsWindow::fillFromChosen()
{
    const std::int64_t id = chosenMaterial();
    if (!id)
        return;
    // The material is read again from the library, not from the table cells; a failed read leaves
    // the form as it was, with no message.
    auto m = library_->material(id);
    if (!m.ok())
        return;
    const storage::TestRecord& r = m->latest;
    fields_.value(QStringLiteral("name"))->setText(q(r.name));
    fields_.value(QStringLiteral("source"))->setText(q(r.source));
    fields_.value(QStringLiteral("lot"))->setText(q(r.lot));
    fields_.value(QStringLiteral("test_date"))->setText(q(r.testDate));
    fields_.value(QStringLiteral("report_no"))->setText(q(r.reportNo));
    notes_->setPlainText(q(r.notes));
    for (const storage::PropertyDef& p : kind_->properties) {
        const QString key = QString::fromUtf8(p.key);
        const QString value = r.properties.contains(p.key) ? valueText(r.properties[p.key]) : QString();
        // A value not in the list (or blank) selects index 0, which is the blank item for an
        // optional property and the first choice for a required one.
        if (QComboBox* list = choices_.value(key))
            list->setCurrentIndex(std::max(0, list->findText(value)));
        else
            fields_.value(key)->setText(value);
    }
    say(QStringLiteral("%1 编号 %2：%3 次检测，最新 %4").arg(QString::fromUtf8(kind_->label)).arg(id)
            .arg(m->history.size()).arg(q(r.testDate)), false);
}

json MaterialsWindow::recordFromFields() const
{
    // Text fields go in as typed, untrimmed; property values from line edits are trimmed, and
    // empty ones are left out, so a blank field means no value rather than an empty string.
    json r;
    for (const auto& f : kTextFields)
        r[f[0]] = fields_.value(QString::fromUtf8(f[0]))->text().toStdString();
    r["notes"] = notes_->toPlainText().toStdString();
    json props = json::object();
    for (const storage::PropertyDef& p : kind_->properties) {
        const QString key = QString::fromUtf8(p.key);
        const QString value = choices_.contains(key) ? choices_.value(key)->currentText() : fields_.value(key)->text().trimmed();
        if (!value.isEmpty())
            props[p.key] = value.toStdString();   // read and checked by the library
    }
    r["properties"] = props;
    return r;
}

void MaterialsWindow::addAsNewMaterial()
{
    // On success the search is cleared so that the new material appears in the list, and the error
    // flag is cleared so that reload may write its count. The new row is then selected by id, and
    // the added message replaces the count.
    auto id = library_->addMaterial(kind_->key, recordFromFields());
    if (!id.ok()) {
        say(q(id.error.message), true);
        return;
    }
    status_->setProperty("error", false);
    search_->clear();
    reload();
    for (int r = 0; r < table_->rowCount(); ++r)
        if (table_->item(r, 0)->data(Qt::UserRole).toLongLong() == *id)
            table_->selectRow(r);
    say(QStringLiteral("已添加%1，编号 %2").arg(QString::fromUtf8(kind_->label)).arg(*id), false);
    emit libraryChanged();
}

void MaterialsWindow::saveAsNewTest()
{
    const std::int64_t id = chosenMaterial();
    if (!id) {
        say(QStringLiteral("先在表中选一种材料，再保存它的新检测记录"), true);
        return;
    }
    // The form becomes a new test record of the chosen material. added->marked lists the mix
    // numbers the library marked; they are appended to the message with the redesign mark, and the
    // message is then shown as an error.
    auto added = library_->addTest(id, recordFromFields());
    if (!added.ok()) {
        say(q(added.error.message), true);
        return;
    }
    status_->setProperty("error", false);
    reload();
    QString text = QStringLiteral("已保存编号 %1 的新检测记录（旧记录保留）").arg(id);
    if (!added->marked.empty()) {
        QStringList numbers;
        for (const std::string& n : added->marked)
            numbers << q(n);
        text += QStringLiteral("。配合比 %1 %2").arg(numbers.join(QStringLiteral("、")), QString::fromUtf8(storage::kRedesignMark));
    }
    say(text, !added->marked.empty());
    emit libraryChanged();
}

void MaterialsWindow::retireChosen()
{
    const std::int64_t id = chosenMaterial();
    if (!id) {
        say(QStringLiteral("先在表中选一种材料，再停用它"), true);
        return;
    }
    // retireMaterial gives an error only on failure; an empty result means the material was
    // retired.
    if (auto e = library_->retireMaterial(id)) {
        say(q(e->message), true);
        return;
    }
    status_->setProperty("error", false);
    reload();
    say(QStringLiteral("已停用编号 %1（记录保留，勾选“含已停用”可见）").arg(id), false);
    emit libraryChanged();
}

void MaterialsWindow::useChosenInDesign()
{
    const std::int64_t id = chosenMaterial();
    if (!id) {
        say(QStringLiteral("先在表中选一种材料，再把它填入设计窗口"), true);
        return;
    }
    // The material is read afresh, and a retired one is refused before useInDesign is emitted,
    // because the table lists retired materials while the retired box is ticked.
    auto m = library_->material(id);
    if (!m.ok()) {
        say(q(m.error.message), true);
        return;
    }
    if (m->retired) {
        say(QStringLiteral("编号 %1 已停用，不能用于新的设计").arg(id), true);
        return;
    }
    emit useInDesign(*m);
}

void MaterialsWindow::say(const QString& text, bool error)
{
    showStatus(status_, text, error);
}

void MaterialsWindow::keyPressEvent(QKeyEvent* event)
{
    // Escape closes the window; every other key goes to the base handler.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace quorvane::ui
