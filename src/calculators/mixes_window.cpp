/*
 * Builds and drives the mix library window. The filter fields feed reload, which queries the
 * library and refills the table. Choosing a row runs describeChosen, which updates the status
 * combo, the notice button's tooltip and the notice list. Every action starts from chosenMix,
 * which reads the chosen mix again from the library by the number in column 0. The notice actions
 * need the Dialogs and ReportDocuments pointers that only the second constructor supplies. With
 * the first constructor, issuing a notice explains where to open the window from, and reprint,
 * insert and PDF export return without doing anything.
 */
#include "mixes_window.h"

#include "dialogs.h"
#include "mix_notice.h"
#include "mix_notice_dialog.h"
#include "notice_output.h"
#include "window_style.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QVBoxLayout>

namespace quorvane::ui {

namespace {
QString q(const std::string& s) { return QString::fromStdString(s); }
// The order matters: both combos are filled from this array, so newStatus index i is kStatuses[i],
// while statusFilter is shifted by its leading 全部 entry (statusFilter index 3 gives kStatuses[2],
// Approved).
constexpr storage::MixStatus kStatuses[] = {storage::MixStatus::Draft, storage::MixStatus::Trial,
                                            storage::MixStatus::Approved, storage::MixStatus::Withdrawn};
} // namespace

// Delegates with null dialogs and documents, so the notice actions are unavailable in this window.
MixesWindow::MixesWindow(std::shared_ptr<storage::Library> library, QWidget* parent)
    : MixesWindow(std::move(library), nullptr, nullptr, parent)
{
}

MixesWindow::MixesWindow(std::shared_ptr<storage::Library> library, Dialogs* dialogs, ReportDocuments* documents, QWidget* parent)
    : QWidget(parent, Qt::Window), library_(std::move(library)), dialogs_(dialogs), documents_(documents)
{
    setObjectName(QStringLiteral("MixesWindow"));
    setWindowTitle(QStringLiteral("配合比库"));
    setAccessibleName(windowTitle());
    auto* layout = new QVBoxLayout(this);
    auto* filters = new QHBoxLayout;
    // The buddy makes the mnemonic in the label text move focus to the input; the accessible name
    // drops the "(&X)" part, so "查找(&F)" becomes "查找".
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
    // Starts sorted by the number column; clicking a header re-sorts the rows but not the lookups,
    // since those go by column 0 of the selected row.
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
    // The edit is created through the pointer reference, so the member passed in (newName_,
    // newSpecial_) is the one assigned.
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

    // The notices issued for the chosen mix, newest first.
    auto* noticesRow = new QHBoxLayout;
    auto* noticesLabel = new QLabel(QStringLiteral("已开具的通知单(&L)"), this);
    notices_ = new QListWidget(this);
    notices_->setObjectName(QStringLiteral("notices"));
    notices_->setAccessibleName(QStringLiteral("已开具的通知单"));
    notices_->setMaximumHeight(110);
    noticesLabel->setBuddy(notices_);
    auto* noticeButtons = new QVBoxLayout;
    const auto noticeButton = [&](const QString& text, const QString& name) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        noticeButtons->addWidget(b);
        return b;
    };
    issueNotice_ = noticeButton(QStringLiteral("开具通知单(&K)…"), QStringLiteral("issueNotice"));
    QPushButton* reprint = noticeButton(QStringLiteral("重新打印(&P)"), QStringLiteral("reprintNotice"));
    QPushButton* insert = noticeButton(QStringLiteral("插入文档(&I)"), QStringLiteral("insertNotice"));
    QPushButton* pdf = noticeButton(QStringLiteral("导出 PDF(&D)"), QStringLiteral("exportNoticePdf"));
    noticeButtons->addStretch();
    auto* noticesColumn = new QVBoxLayout;
    noticesColumn->addWidget(noticesLabel);
    noticesColumn->addWidget(notices_);
    noticesRow->addLayout(noticesColumn, 1);
    noticesRow->addLayout(noticeButtons);
    layout->addLayout(noticesRow);
    connect(issueNotice_, &QPushButton::clicked, this, &MixesWindow::issueNoticeForChosen);
    connect(reprint, &QPushButton::clicked, this, &MixesWindow::reprintNotice);
    connect(insert, &QPushButton::clicked, this, &MixesWindow::insertNotice);
    connect(pdf, &QPushButton::clicked, this, &MixesWindow::exportNoticePdf);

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

    // Every keystroke in either filter, and every status choice, runs a fresh library query.
    connect(search_, &QLineEdit::textChanged, this, &MixesWindow::reload);
    connect(grade_, &QLineEdit::textChanged, this, &MixesWindow::reload);
    connect(statusFilter_, &QComboBox::currentIndexChanged, this, &MixesWindow::reload);
    connect(table_, &QTableWidget::itemSelectionChanged, this, &MixesWindow::describeChosen);
    // Activating a cell (double-click or Enter) opens the mix just like the open button.
    connect(table_, &QTableWidget::cellActivated, this, &MixesWindow::openChosen);
    connect(open, &QPushButton::clicked, this, &MixesWindow::openChosen);
    connect(copy, &QPushButton::clicked, this, &MixesWindow::duplicateChosen);
    connect(setStatus, &QPushButton::clicked, this, &MixesWindow::setChosenStatus);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    resize(980, 680);
    // Called last because reload reads the filter widgets and writes the table, status label and
    // combos, which must all exist by then.
    reload();
}

void MixesWindow::reload()
{
    std::optional<storage::MixStatus> status;
    // Index 0 is 全部, which leaves status empty, so no status filter is applied.
    if (statusFilter_->currentIndex() > 0)
        status = kStatuses[statusFilter_->currentIndex() - 1];
    auto list = library_->mixes({search_->text().toStdString(), grade_->text().toStdString(), "", status, 0});
    if (!list.ok()) {
        say(q(list.error.message), true);
        return;
    }
    // Taken before clearContents, which drops the selection, so the same mix can be chosen again
    // after the refill.
    const QString chosen = chosenNumber();
    const QStringList headers = {QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("等级"), QStringLiteral("坍落度（mm）"),
                                 QStringLiteral("状态"), QStringLiteral("特殊要求"), QStringLiteral("材料"), QStringLiteral("设计后的材料变化")};
    // With sorting on, setItem could re-sort a row as soon as its first cell is set, and that
    // row's later cells would then land in another row. Sorting is therefore turned back on only
    // after all rows are filled.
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
        // Grade is shown with a "C" prefix. Newlines in the special requirements become spaces so
        // each row stays on one line. The redesign column shows only the mark, and its tooltip
        // holds the full text.
        const QStringList cells = {q(m.number), q(m.name), QStringLiteral("C") + q(m.grade), q(m.slump),
                                   QString::fromUtf8(storage::statusText(m.status)),
                                   q(m.special).replace(QLatin1Char('\n'), QLatin1Char(' ')), materials.join(QStringLiteral("；")),
                                   m.redesign.empty() ? QString() : QString::fromUtf8(storage::kRedesignMark)};
        for (int col = 0; col < cells.size(); ++col)
            table_->setItem(row, col, new QTableWidgetItem(cells[col]));
        // Column 7 is the last header, 设计后的材料变化, the cell that was just given the mark.
        if (!m.redesign.empty())
            table_->item(row, 7)->setToolTip(q(m.redesign));
        ++row;
    }
    table_->setSortingEnabled(true);
    // Fitting the columns measures every cell, so above 500 rows the columns keep their current
    // widths.
    if (table_->rowCount() <= 500)
        table_->resizeColumnsToContents();
    // If the mix no longer passes the filters, no row matches and nothing stays chosen.
    if (!chosen.isEmpty())
        choose(chosen);
    // Choosing a row makes describeChosen write its own message; the count is shown only when
    // nothing is chosen, so it doesn't overwrite that message.
    if (chosenNumber().isEmpty())
        say(QStringLiteral("共 %1 个配合比").arg(list->size()), false);
}

QString MixesWindow::chosenNumber() const
{
    const QList<QTableWidgetItem*> items = table_->selectedItems();
    // With whole-row single selection, any selected item gives the row; the number is always read
    // from column 0 of that row.
    return items.isEmpty() ? QString() : table_->item(items.front()->row(), 0)->text();
}

std::optional<storage::Mix> MixesWindow::chosenMix(const QString& ask)
{
    const QString number = chosenNumber();
    // An empty `ask` keeps this silent, as describeChosen and reloadNotices need while they react
    // to selection changes.
    if (number.isEmpty()) {
        if (!ask.isEmpty())
            say(ask, true);
        return std::nullopt;
    }
    storage::Result<storage::Mix> m = library_->mix(number.toStdString());
    if (!m.ok()) {
        if (!ask.isEmpty())
            say(q(m.error.message), true);
        return std::nullopt;
    }
    return *m;
}

void MixesWindow::choose(const QString& number)
{
    // Linear scan by number. selectRow fires itemSelectionChanged and so describeChosen; with no
    // match, the selection is left as it was.
    for (int r = 0; r < table_->rowCount(); ++r)
        if (table_->item(r, 0)->text() == number) {
            table_->selectRow(r);
            return;
        }
}

void MixesWindow::describeChosen()
{
    // Silent lookup: with nothing chosen, nothing is said or updated.
    const std::optional<storage::Mix> m = chosenMix({});
    if (!m)
        return;
    const QString number = q(m->number);
    newStatus_->setCurrentText(QString::fromUtf8(storage::statusText(m->status)));
    // The button stays enabled: on a mix that gets no notice it says why.
    const std::string refusal = notice::noticeRefusal(*m);
    issueNotice_->setToolTip(refusal.empty() ? QStringLiteral("为 %1 开具配合比通知单").arg(number) : q(refusal));
    reloadNotices();
    // A redesign note is shown as an error so it stands out over the creation and change times.
    if (!m->redesign.empty())
        say(q(m->redesign), true);
    else
        say(QStringLiteral("%1 %2：创建于 %3，修改于 %4").arg(q(m->number), q(m->name), q(m->createdAt), q(m->updatedAt)), false);
}

void MixesWindow::openChosen()
{
    if (const std::optional<storage::Mix> m = chosenMix(QStringLiteral("先在表中选一个配合比，再打开它")))
        emit openDesign(*m);
}

void MixesWindow::duplicateChosen()
{
    const std::optional<storage::Mix> original = chosenMix(QStringLiteral("先在表中选一个配合比，再复制它"));
    if (!original)
        return;
    auto copy = library_->duplicateMix(original->id);
    if (!copy.ok()) {
        say(q(copy.error.message), true);
        return;
    }
    // The filters are cleared before reloading so the new draft shows up even if it would not
    // match them, and choose can find it.
    search_->clear();
    grade_->clear();
    statusFilter_->setCurrentIndex(0);
    reload();
    choose(q(copy->number));
    // Said after choose, so this replaces the message describeChosen has just written.
    say(QStringLiteral("已复制 %1 为 %2（草稿）").arg(q(original->number), q(copy->number)), false);
}

void MixesWindow::setChosenStatus()
{
    const std::optional<storage::Mix> m = chosenMix(QStringLiteral("先在表中选一个配合比，再设置状态"));
    if (!m)
        return;
    // newStatus has no 全部 entry, so its index maps directly onto kStatuses.
    const storage::MixStatus status = kStatuses[newStatus_->currentIndex()];
    // An empty result means the status was set; an error leaves the table untouched.
    if (const std::optional<storage::Error> e = library_->setMixStatus(m->id, status)) {
        say(q(e->message), true);
        return;
    }
    // The number is copied before reload, because the row is rebuilt and chosen again by number.
    const QString number = q(m->number);
    reload();
    choose(number);
    say(QStringLiteral("%1 的状态已设为 %2").arg(number, QString::fromUtf8(storage::statusText(status))), false);
}

void MixesWindow::addDesign()
{
    const QString name = newName_->text().trimmed();
    // Only the name must be non-empty after trimming; the special requirements are sent as typed.
    // The outcome comes back through designAdded.
    if (name.isEmpty()) {
        say(QStringLiteral("先填写新配合比名称，再加入设计窗口的设计"), true);
        newName_->setFocus();
        return;
    }
    emit addFromDesign(name, newSpecial_->text());
}

void MixesWindow::designAdded(const storage::Result<storage::Mix>& added)
{
    // A refused design leaves the typed name and requirements in place so they can be corrected.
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

void MixesWindow::reloadNotices()
{
    // The selection is remembered by the notice number held in UserRole, because the shown text
    // depends on whether the content can be read.
    const QString previous = notices_->currentItem() ? notices_->currentItem()->data(Qt::UserRole).toString() : QString();
    notices_->clear();
    const std::optional<storage::Mix> m = chosenMix({});
    if (!m)
        return;
    auto list = storage::MixNotices(*library_).list(m->id);
    if (!list.ok()) {
        say(q(list.error.message), true);
        return;
    }
    for (const storage::StoredNotice& n : *list) {
        // The 'T' between date and time is shown as a space.
        QString text = q(n.number) + QStringLiteral("　") + q(n.issuedAt).replace(QLatin1Char('T'), QLatin1Char(' '));
        // Project and part are added only when the stored content reads back; an unreadable notice
        // is still listed by number and time.
        if (const notice::NoticeReading r = notice::readNotice(n.content); r.notice)
            text += QStringLiteral("　") + q(r.notice->project) + QLatin1Char(' ') + q(r.notice->part);
        auto* item = new QListWidgetItem(text.trimmed(), notices_);
        item->setData(Qt::UserRole, q(n.number));
        if (q(n.number) == previous)
            notices_->setCurrentItem(item);
    }
    // When the earlier notice is gone, or none was selected, the first row is selected.
    if (!notices_->currentItem() && notices_->count() > 0)
        notices_->setCurrentRow(0);
}

std::optional<storage::StoredNotice> MixesWindow::chosenNotice()
{
    if (!notices_->currentItem()) {
        // The message tells apart the two empty cases: no mix chosen, and a chosen mix with no
        // notices yet.
        say(chosenNumber().isEmpty() ? QStringLiteral("先在表中选一个配合比，再选它的通知单")
                                     : QStringLiteral("%1 还没有开具过通知单").arg(chosenNumber()),
            true);
        return std::nullopt;
    }
    // The notice is read again from the library by its number, so output uses what is stored, not
    // the list text.
    auto n = storage::MixNotices(*library_).notice(notices_->currentItem()->data(Qt::UserRole).toString().toStdString());
    if (!n.ok()) {
        say(q(n.error.message), true);
        return std::nullopt;
    }
    return *n;
}

void MixesWindow::issueNoticeForChosen()
{
    const std::optional<storage::Mix> m = chosenMix(QStringLiteral("先在表中选一个已确定的配合比，再开具通知单"));
    if (!m)
        return;
    // Checked here as well, because the button stays enabled for mixes that cannot get a notice.
    if (const std::string refusal = notice::noticeRefusal(*m); !refusal.empty()) {
        say(q(refusal), true);
        return;
    }
    if (!dialogs_ || !documents_) {
        say(QStringLiteral("请从“工具”菜单打开配合比库，再开具通知单"), true);
        return;
    }
    MixNoticeDialog dialog(library_, *m, *dialogs_, *documents_, this);
    // Runs modally; the list is refreshed afterwards whether or not a notice was issued.
    dialogs_->exec(dialog);
    reloadNotices();
    // issued() has a value only when 开具 succeeded inside the dialog.
    if (dialog.issued())
        say(QStringLiteral("已开具通知单 %1").arg(q(dialog.issued()->number)), false);
}

void MixesWindow::reprintNotice()
{
    if (!dialogs_)
        return;
    if (const auto n = chosenNotice()) {
        const NoticeOutput out = printNotice(this, *dialogs_, *n);
        // An empty text means the print dialog was cancelled, so the status line is left alone.
        if (!out.text.isEmpty())
            say(out.text, out.error);
    }
}

void MixesWindow::insertNotice()
{
    if (!documents_)
        return;
    if (const auto n = chosenNotice()) {
        const NoticeOutput out = ui::insertNotice(*n, *documents_);
        // insertNotice always returns a message, so this is said unconditionally.
        say(out.text, out.error);
    }
}

void MixesWindow::exportNoticePdf()
{
    if (!dialogs_)
        return;
    if (const auto n = chosenNotice()) {
        const NoticeOutput out = ui::exportNoticePdf(this, *dialogs_, *n);
        // An empty text means the save dialog was cancelled.
        if (!out.text.isEmpty())
            say(out.text, out.error);
    }
}

void MixesWindow::say(const QString& text, bool error)
{
    showStatus(status_, text, error);
}

void MixesWindow::keyPressEvent(QKeyEvent* event)
{
    // Escape closes the window; every other key goes to the default handling.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace quorvane::ui
