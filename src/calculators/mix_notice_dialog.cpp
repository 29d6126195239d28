/*
 * Issues a notice for one stored mix. The dialog collects the project, part, remarks, today's sand
 * and stone moisture, the batch volume and the bag rounding. issue() first reads the three
 * numbers, then runs notice::checkRequest, stores the notice through notice::issueNotice and keeps
 * the stored notice in issued_, and shows its tables in the preview. The insert, PDF, Excel and
 * print buttons start disabled and are enabled only after a successful issue; each of their
 * handlers also returns at once while issued_ is empty. A dialog issues at most one notice, and
 * every outcome is reported in message_ through say.
 */
#include "mix_notice_dialog.h"

#include "design_report.h"
#include "mix_notice.h"
#include "notice_output.h"
#include "notice_pdf.h"
#include "notice_sheet.h"
#include "sheet_export.h"
#include "number_text.h"
#include "window_style.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextEdit>
#include <QVBoxLayout>

namespace quorvane::ui {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }
// Strips a "(&X)" mnemonic group, so "工程(&G)" gives "工程" for the accessible name.
QString withoutMnemonic(QString label) { return label.remove(QRegularExpression(QStringLiteral("\\(&.\\)"))); }

// A number typed into a field; the message names the field and what it takes.
struct ReadNumber {
    // Set only when error is empty.
    std::optional<double> value;
    QString error;
};

// Trims the text. Empty text gives an error naming the field and what it takes, and non-numeric
// text gives one quoting at most its first 20 characters. No range is checked here: allowed only
// appears in the message.
ReadNumber readNumber(QLineEdit* edit, const QString& name, const QString& allowed)
{
    const QString text = edit->text().trimmed();
    if (text.isEmpty())
        return {std::nullopt, QStringLiteral("请填写“%1”（%2）").arg(name, allowed)};
    if (!numtext::isNumber(text.toStdString()))
        return {std::nullopt, QStringLiteral("“%1”“%2”不是数字：请填写%3").arg(name, text.left(20), allowed)};
    return {numtext::readStrict(text.toStdString()), {}};
}

} // namespace

MixNoticeDialog::MixNoticeDialog(std::shared_ptr<storage::Library> library, storage::Mix mix, Dialogs& dialogs,
                                 ReportDocuments& documents, QWidget* parent)
    : QDialog(parent), library_(std::move(library)), mix_(std::move(mix)), dialogs_(dialogs), documents_(documents)
{
    setObjectName(QStringLiteral("MixNoticeDialog"));
    setWindowTitle(QStringLiteral("开具通知单 — %1 %2").arg(q(mix_.number), q(mix_.name)));
    setAccessibleName(windowTitle());
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    // The buddy makes the label's mnemonic focus the input. A tooltip is set only when a hint is
    // given.
    const auto field = [&](const QString& label, QWidget* input, const QString& name, const QString& hint = {}) {
        auto* l = new QLabel(label, this);
        l->setBuddy(input);
        input->setObjectName(name);
        input->setAccessibleName(withoutMnemonic(label));
        if (!hint.isEmpty())
            input->setToolTip(hint);
        form->addRow(l, input);
    };
    project_ = new QLineEdit(this);
    field(QStringLiteral("工程(&G)"), project_, QStringLiteral("project"));
    part_ = new QLineEdit(this);
    field(QStringLiteral("部位(&B)"), part_, QStringLiteral("part"));
    sand_ = new QLineEdit(this);
    sand_->setPlaceholderText(QStringLiteral("今天测得，%，0～20"));
    field(QStringLiteral("砂含水率 %(&S)"), sand_, QStringLiteral("sandMoisture"), QStringLiteral("砂含水率 a，占干砂质量的 %，0～20"));
    stone_ = new QLineEdit(this);
    stone_->setPlaceholderText(QStringLiteral("今天测得，%，0～20"));
    field(QStringLiteral("石含水率 %(&T)"), stone_, QStringLiteral("stoneMoisture"), QStringLiteral("石含水率 b，占干石质量的 %，0～20"));
    // The batch volume starts at 1.
    batch_ = new QLineEdit(QStringLiteral("1"), this);
    field(QStringLiteral("每盘方量 m³(&V)"), batch_, QStringLiteral("batch"), QStringLiteral("每盘方量，m³，0.001～20"));
    // Index 0 means no whole bags, 1 Nearest and 2 Down; issue() maps the index to those settings.
    bags_ = new QComboBox(this);
    bags_->addItems({QStringLiteral("不取整袋"), q(std::string(design::displayName(design::BagRounding::Nearest))),
                     q(std::string(design::displayName(design::BagRounding::Down)))});
    field(QStringLiteral("整袋(&Z)"), bags_, QStringLiteral("bags"), QStringLiteral("每盘水泥取整袋（50 kg），其余材料和每盘方量同比例换算"));
    remarks_ = new QLineEdit(this);
    field(QStringLiteral("备注(&R)"), remarks_, QStringLiteral("remarks"));
    layout->addLayout(form);

    message_ = new QLabel(this);
    message_->setObjectName(QStringLiteral("message"));
    message_->setWordWrap(true);
    message_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    layout->addWidget(message_);

    auto* previewLabel = new QLabel(QStringLiteral("通知单(&N)"), this);
    preview_ = new QTextEdit(this);
    preview_->setObjectName(QStringLiteral("preview"));
    preview_->setReadOnly(true);
    preview_->setAccessibleName(QStringLiteral("通知单"));
    previewLabel->setBuddy(preview_);
    layout->addWidget(previewLabel);
    layout->addWidget(preview_, 1);

    auto* buttons = new QHBoxLayout;
    const auto button = [&](const QString& text, const QString& name) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        // No button becomes default on focus; issue_ is made the default below, so Enter issues.
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    issue_ = button(QStringLiteral("开具(&K)"), QStringLiteral("issue"));
    insert_ = button(QStringLiteral("插入文档(&I)"), QStringLiteral("insert"));
    pdf_ = button(QStringLiteral("导出 PDF(&D)"), QStringLiteral("exportPdf"));
    excel_ = button(QStringLiteral("导出 Excel(&E)…"), QStringLiteral("exportExcel"));
    print_ = button(QStringLiteral("打印(&P)"), QStringLiteral("print"));
    buttons->addStretch();
    QPushButton* close = button(QStringLiteral("关闭(&C)"), QStringLiteral("close"));
    layout->addLayout(buttons);
    issue_->setDefault(true);
    // Until a notice exists, these stay disabled and their tooltip says to issue first.
    for (QPushButton* b : {insert_, pdf_, excel_, print_}) {
        b->setEnabled(false);
        b->setToolTip(QStringLiteral("先开具通知单"));
    }
    connect(issue_, &QPushButton::clicked, this, &MixNoticeDialog::issue);
    connect(insert_, &QPushButton::clicked, this, &MixNoticeDialog::insertIntoDocument);
    connect(pdf_, &QPushButton::clicked, this, &MixNoticeDialog::exportPdf);
    connect(excel_, &QPushButton::clicked, this, &MixNoticeDialog::exportExcel);
    connect(print_, &QPushButton::clicked, this, &MixNoticeDialog::print);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    say(QStringLiteral("%1 %2，C%3，坍落度 %4 mm：填写今天的砂、石含水率，再开具").arg(q(mix_.number), q(mix_.name), q(mix_.grade), q(mix_.slump)),
        false);
    resize(720, 640);
}

// Maps the field keys of checkRequest errors to inputs; other keys give nullptr, and then the
// focus does not move.
QLineEdit* MixNoticeDialog::fieldFor(const std::string& key) const
{
    if (key == "site.sand_moisture")
        return sand_;
    if (key == "site.stone_moisture")
        return stone_;
    if (key == "site.batch_m3")
        return batch_;
    return nullptr;
}

void MixNoticeDialog::issue()
{
    // A second issue is refused, so one dialog never stores two notices.
    if (issued_) {
        say(QStringLiteral("通知单 %1 已开具；要再开一张，请关闭后重新开具").arg(q(issued_->number)), true);
        return;
    }
    notice::NoticeRequest request;
    request.project = project_->text().trimmed().toStdString();
    request.part = part_->text().trimmed().toStdString();
    request.remarks = remarks_->text().trimmed().toStdString();
    // All three fields are read first; the first failing one, in the order sand, stone, batch, is
    // reported and focused.
    const std::pair<QLineEdit*, ReadNumber> numbers[] = {
        {sand_, readNumber(sand_, QStringLiteral("砂含水率"), QStringLiteral(" 0～20 之间的百分数"))},
        {stone_, readNumber(stone_, QStringLiteral("石含水率"), QStringLiteral(" 0～20 之间的百分数"))},
        {batch_, readNumber(batch_, QStringLiteral("每盘方量"), QStringLiteral(" 0.001～20 m³"))},
    };
    for (const auto& [edit, read] : numbers)
        if (!read.value) {
            say(read.error, true);
            edit->setFocus();
            return;
        }
    request.site.sandMoisture = *numbers[0].second.value;
    request.site.stoneMoisture = *numbers[1].second.value;
    request.site.batchM3 = *numbers[2].second.value;
    // Whole bags for any index after 0; index 2 rounds down, otherwise to the nearest bag (ignored
    // when wholeBags is false).
    request.site.wholeBags = bags_->currentIndex() > 0;
    request.site.bagsRounding = bags_->currentIndex() == 2 ? design::BagRounding::Down : design::BagRounding::Nearest;
    // The site engine's own checks first, so the field in question gets the focus.
    if (const std::vector<design::FieldError> errors = notice::checkRequest(request); !errors.empty()) {
        say(q(design::errorsText(errors)).trimmed(), true);
        if (QLineEdit* edit = fieldFor(errors.front().field))
            edit->setFocus();
        return;
    }
    // Stored under the mix's id written as decimal text.
    storage::Result<storage::StoredNotice> stored = notice::issueNotice(*library_, std::to_string(mix_.id), request);
    if (!stored.ok()) {
        say(q(stored.error.message), true);
        return;
    }
    // issued_ is set only after the store succeeds, so a failure leaves the dialog ready to try
    // again.
    issued_ = *stored;
    // As it prints: the stored notice with its tables.
    const notice::NoticeReading reading = notice::readNotice(issued_->content);
    // If the stored content does not parse, the preview stays empty, but the output buttons are
    // still enabled.
    if (reading.notice)
        notice::fillNoticeDocument(*preview_->document(), *reading.notice);
    issue_->setEnabled(false);
    for (QPushButton* b : {insert_, pdf_, excel_, print_}) {
        b->setEnabled(true);
        b->setToolTip({});
    }
    insert_->setFocus();
    say(QStringLiteral("已开具通知单 %1，存入配合比库：可插入文档、导出 PDF 或 Excel、打印").arg(q(issued_->number)), false);
}

void MixNoticeDialog::insertIntoDocument()
{
    if (!issued_)
        return;
    // insertNotice reports its own text and error flag.
    const NoticeOutput out = ui::insertNotice(*issued_, documents_);
    say(out.text, out.error);
}

void MixNoticeDialog::exportPdf()
{
    if (!issued_)
        return;
    const NoticeOutput out = exportNoticePdf(this, dialogs_, *issued_);
    // Nothing is shown when the output returns no text.
    if (!out.text.isEmpty())
        say(out.text, out.error);
}

void MixNoticeDialog::exportExcel()
{
    if (!issued_)
        return;
    // From the notice as it was stored.
    const notice::NoticeReading reading = notice::readNotice(issued_->content);
    if (!reading.notice) {
        say(q(issued_->number + "：" + reading.error), true);
        return;
    }
    const notice::MixNotice n = *reading.notice;
    // Offers the notice number plus ".xlsx" as the file name and writes through
    // writeNoticeWorkbook; an empty path means nothing was written, and nothing is said.
    const QString path = exportWorkbook(this, dialogs_, QStringLiteral("导出通知单 %1 为 Excel").arg(q(n.number)),
                                        q(n.number) + QStringLiteral(".xlsx"),
                                        [&n](const std::string& file) { return notice::writeNoticeWorkbook(file, n); });
    if (!path.isEmpty())
        say(QStringLiteral("通知单 %1 已导出为 %2").arg(q(n.number), path), false);
}

void MixNoticeDialog::print()
{
    if (!issued_)
        return;
    const NoticeOutput out = printNotice(this, dialogs_, *issued_);
    if (!out.text.isEmpty())
        say(out.text, out.error);
}

void MixNoticeDialog::say(const QString& text, bool error)
{
    showStatus(message_, text, error);
}

} // namespace quorvane::ui
