#include "mixes_window.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QVBoxLayout>

namespace quorvane::ui {

namespace {
QString q(const std::string& s) { return QString::fromStdString(s); }
constexpr storage::MixStatus kStatuses[] = {storage::MixStatus::Draft, storage::MixStatus::Trial,
                                            storage::MixStatus::Approved, storage::MixStatus::Withdrawn};
} // namespace

MixesWindow::MixesWindow(std::shared_ptr<storage::Library> library, QWidget* parent)
    : QWidget(parent, Qt::Window), library_(std::move(library))
{
    setObjectName(QStringLiteral("MixesWindow"));
    setWindowTitle(QStringLiteral("配合比库"));
    setAccessibleName(windowTitle());
    auto* layout = new QVBoxLayout(this);
    auto* filters = new QHBoxLayout;
    const auto labelled = [&](const QString& text, QWidget* input, const QString& name) {
        auto* label = new QLabel(text, this);
        label->setBuddy(input);
        input->setObjectName(name);
        input->setAccessibleName(QString(text).remove(QRegularExpression(QStringLiteral("\\(&.\\)"))));
        filters->addWidget(label);
        filters->addWidget(input);
    };
    search_ = new QLineEdit(this);
    search_->setPlaceholderText(QStringLiteral("编号、名称、特殊要求、材料，空格分开"));
    labelled(QStringLiteral("查找(&F)"), search_, QStringLiteral("search"));
    grade_ = new QLineEdit(this);
    grade_->setPlaceholderText(QStringLiteral("如 C30"));
    grade_->setMaximumWidth(80);
    labelled(QStringLiteral("等级(&G)"), grade_, QStringLiteral("grade"));
    statusFilter_ = new QComboBox(this);
    statusFilter_->addItem(QStringLiteral("全部"));
    for (storage::MixStatus s : kStatuses)
        statusFilter_->addItem(QString::fromUtf8(storage::statusText(s)));
    labelled(QStringLiteral("状态(&Z)"), statusFilter_, QStringLiteral("statusFilter"));
    layout->addLayout(filters);

    auto* tableLabel = new QLabel(QStringLiteral("配合比(&T)"), this);
    table_ = new QTableWidget(this);
    table_->setObjectName(QStringLiteral("mixes"));
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->verticalHeader()->hide();
    table_->setSortingEnabled(true);
    table_->sortByColumn(0, Qt::AscendingOrder);
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->setAccessibleName(QStringLiteral("配合比"));
    tableLabel->setBuddy(table_);
    layout->addWidget(tableLabel);
    layout->addWidget(table_, 1);

    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("status"));
    status_->setWordWrap(true);
    status_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    layout->addWidget(status_);

    auto* adding = new QHBoxLayout;
    const auto addingField = [&](const QString& text, QLineEdit*& edit, const QString& name, const QString& hint) {
        auto* label = new QLabel(text, this);
        edit = new QLineEdit(this);
        edit->setObjectName(name);
        edit->setPlaceholderText(hint);
        edit->setAccessibleName(QString(text).remove(QRegularExpression(QStringLiteral("\\(&.\\)"))));
        label->setBuddy(edit);
        adding->addWidget(label);
        adding->addWidget(edit, 1);
    };
    addingField(QStringLiteral("新配合比名称(&E)"), newName_, QStringLiteral("newName"), QStringLiteral("如 C30 泵送"));
    addingField(QStringLiteral("特殊要求(&Q)"), newSpecial_, QStringLiteral("newSpecial"), QStringLiteral("如 抗渗 P8"));
    auto* addDesign = new QPushButton(QStringLiteral("加入设计窗口的设计(&W)"), this);
    addDesign->setObjectName(QStringLiteral("addFromDesign"));
    adding->addWidget(addDesign);
    layout->addLayout(adding);
    connect(addDesign, &QPushButton::clicked, this, &MixesWindow::addDesign);

    auto* buttons = new QHBoxLayout;
    auto* open = new QPushButton(QStringLiteral("打开到设计窗口(&O)"), this);
    auto* copy = new QPushButton(QStringLiteral("复制为新设计(&C)"), this);
    auto* newStatusLabel = new QLabel(QStringLiteral("新状态(&N)"), this);
    newStatus_ = new QComboBox(this);
    newStatus_->setObjectName(QStringLiteral("newStatus"));
    newStatus_->setAccessibleName(QStringLiteral("新状态"));
    for (storage::MixStatus s : kStatuses)
        newStatus_->addItem(QString::fromUtf8(storage::statusText(s)));
    newStatusLabel->setBuddy(newStatus_);
    auto* setStatus = new QPushButton(QStringLiteral("设置状态(&S)"), this);
    auto* close = new QPushButton(QStringLiteral("关闭(&X)"), this);
    open->setObjectName(QStringLiteral("open"));
    copy->setObjectName(QStringLiteral("duplicate"));
    setStatus->setObjectName(QStringLiteral("setStatus"));
    for (QWidget* w : std::initializer_list<QWidget*>{open, copy, newStatusLabel, newStatus_, setStatus})
        buttons->addWidget(w);
    buttons->addStretch();
    buttons->addWidget(close);
    layout->addLayout(buttons);

    connect(search_, &QLineEdit::textChanged, this, &MixesWindow::reload);
    connect(grade_, &QLineEdit::textChanged, this, &MixesWindow::reload);
    connect(statusFilter_, &QComboBox::currentIndexChanged, this, &MixesWindow::reload);
    connect(table_, &QTableWidget::itemSelectionChanged, this, &MixesWindow::describeChosen);
    connect(table_, &QTableWidget::cellActivated, this, &MixesWindow::openChosen);
    connect(open, &QPushButton::clicked, this, &MixesWindow::openChosen);
    connect(copy, &QPushButton::clicked, this, &MixesWindow::duplicateChosen);
    connect(setStatus, &QPushButton::clicked, this, &MixesWindow::setChosenStatus);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    resize(980, 560);
    reload();
}

void MixesWindow::reload()
{
    std::optional<storage::MixStatus> status;
    if (statusFilter_->currentIndex() > 0)
        status = kStatuses[statusFilter_->currentIndex() - 1];
    auto list = library_->mixes({search_->text().toStdString(), grade_->text().toStdString(), "", status, 0});
    if (!list.ok()) {
        say(q(list.error.message), true);
        return;
    }
    const QString chosen = chosenNumber();
    const QStringList headers = {QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("等级"), QStringLiteral("坍落度（mm）"),
                                 QStringLiteral("状态"), QStringLiteral("特殊要求"), QStringLiteral("材料"), QStringLiteral("设计后的材料变化")};
    table_->setSortingEnabled(false);
    table_->clearContents();
    table_->setColumnCount(static_cast<int>(headers.size()));
    table_->setHorizontalHeaderLabels(headers);
    table_->setRowCount(static_cast<int>(list->size()));
    int row = 0;
    for (const storage::Mix& m : *list) {
        QStringList materials;
        for (const storage::MixMaterial& u : m.materials)
            materials << q(u.summary);
        const QStringList cells = {q(m.number), q(m.name), QStringLiteral("C") + q(m.grade), q(m.slump),
                                   QString::fromUtf8(storage::statusText(m.status)),
                                   q(m.special).replace(QLatin1Char('\n'), QLatin1Char(' ')), materials.join(QStringLiteral("；")),
                                   m.redesign.empty() ? QString() : QString::fromUtf8(storage::kRedesignMark)};
        for (int col = 0; col < cells.size(); ++col)
            table_->setItem(row, col, new QTableWidgetItem(cells[col]));
        if (!m.redesign.empty())
            table_->item(row, 7)->setToolTip(q(m.redesign));
        ++row;
    }
    table_->setSortingEnabled(true);
    if (table_->rowCount() <= 500)
        table_->resizeColumnsToContents();
    if (!chosen.isEmpty())
        choose(chosen);
    if (chosenNumber().isEmpty())
        say(QStringLiteral("共 %1 个配合比").arg(list->size()), false);
}

QString MixesWindow::chosenNumber() const
{
    const QList<QTableWidgetItem*> items = table_->selectedItems();
    return items.isEmpty() ? QString() : table_->item(items.front()->row(), 0)->text();
}

void MixesWindow::choose(const QString& number)
{
    for (int r = 0; r < table_->rowCount(); ++r)
        if (table_->item(r, 0)->text() == number) {
            table_->selectRow(r);
            return;
        }
}

void MixesWindow::describeChosen()
{
    const QString number = chosenNumber();
    if (number.isEmpty())
        return;
    auto m = library_->mix(number.toStdString());
    if (!m.ok())
        return;
    newStatus_->setCurrentText(QString::fromUtf8(storage::statusText(m->status)));
    if (!m->redesign.empty())
        say(q(m->redesign), true);
    else
        say(QStringLiteral("%1 %2：创建于 %3，修改于 %4").arg(q(m->number), q(m->name), q(m->createdAt), q(m->updatedAt)), false);
}

void MixesWindow::openChosen()
{
    const QString number = chosenNumber();
    if (number.isEmpty()) {
        say(QStringLiteral("先在表中选一个配合比，再打开它"), true);
        return;
    }
    auto m = library_->mix(number.toStdString());
    if (!m.ok()) {
        say(q(m.error.message), true);
        return;
    }
    emit openDesign(*m);
}

void MixesWindow::duplicateChosen()
{
    const QString number = chosenNumber();
    if (number.isEmpty()) {
        say(QStringLiteral("先在表中选一个配合比，再复制它"), true);
        return;
    }
    auto original = library_->mix(number.toStdString());
    auto copy = original.ok() ? library_->duplicateMix(original->id) : original;
    if (!copy.ok()) {
        say(q(copy.error.message), true);
        return;
    }
    search_->clear();
    grade_->clear();
    statusFilter_->setCurrentIndex(0);
    reload();
    choose(q(copy->number));
    say(QStringLiteral("已复制 %1 为 %2（草稿）").arg(number, q(copy->number)), false);
}

void MixesWindow::setChosenStatus()
{
    const QString number = chosenNumber();
    if (number.isEmpty()) {
        say(QStringLiteral("先在表中选一个配合比，再设置状态"), true);
        return;
    }
    auto m = library_->mix(number.toStdString());
    const storage::MixStatus status = kStatuses[newStatus_->currentIndex()];
    std::optional<storage::Error> e = m.ok() ? library_->setMixStatus(m->id, status) : m.error;
    if (e) {
        say(q(e->message), true);
        return;
    }
    reload();
    choose(number);
    say(QStringLiteral("%1 的状态已设为 %2").arg(number, QString::fromUtf8(storage::statusText(status))), false);
}

void MixesWindow::addDesign()
{
    const QString name = newName_->text().trimmed();
    if (name.isEmpty()) {
        say(QStringLiteral("先填写新配合比名称，再加入设计窗口的设计"), true);
        newName_->setFocus();
        return;
    }
    emit addFromDesign(name, newSpecial_->text());
}

void MixesWindow::designAdded(const storage::Result<storage::Mix>& added)
{
    if (!added.ok()) {
        say(q(added.error.message), true);
        return;
    }
    newName_->clear();
    newSpecial_->clear();
    search_->clear();
    grade_->clear();
    statusFilter_->setCurrentIndex(0);
    reload();
    choose(q(added->number));
    QStringList used;
    for (const storage::MixMaterial& u : added->materials)
        used << q(u.summary);
    say(QStringLiteral("已加入 %1（草稿）").arg(q(added->number))
            + (used.isEmpty() ? QString() : QStringLiteral("，所用材料：") + used.join(QStringLiteral("；"))), false);
}

void MixesWindow::say(const QString& text, bool error)
{
    status_->setText(text);
    status_->setStyleSheet(error ? QStringLiteral("color: #b00020;") : QString());
    status_->setAccessibleName(text);
}

void MixesWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace quorvane::ui
