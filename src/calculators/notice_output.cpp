/*
 * Turns a stored notice into a document insert, a PDF file or a printout. Each of the three entry
 * points first reads the stored content back through stored, so a damaged notice gives an error
 * result before any dialog opens. Each returns a NoticeOutput holding the message, the error flag
 * and a third flag that is set only on success. An empty result means the user cancelled.
 */
#include "notice_output.h"

#include "dialogs.h"
#include "document_report_writer.h"
#include "file_writer.h"
#include "mix_notice.h"
#include "notice_pdf.h"
#include "report_documents.h"

#include <QFileInfo>
#include <QPrinter>
#include <QTextDocument>

namespace quorvane::ui {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

// The stored notice read back; a damaged one says so.
std::optional<notice::MixNotice> stored(const storage::StoredNotice& n, NoticeOutput& out)
{
    notice::NoticeReading reading = notice::readNotice(n.content);
    if (!reading.notice) {
        // The reading error is prefixed with the notice number and marked as an error that did not
        // succeed.
        out = {q(n.number + "：" + reading.error), true, false};
        return std::nullopt;
    }
    return std::move(reading.notice);
}

} // namespace

NoticeOutput insertNotice(const storage::StoredNotice& n, ReportDocuments& documents)
{
    NoticeOutput out;
    const auto notice = stored(n, out);
    if (!notice)
        return out;
    DocumentReportWriter writer(documents);
    notice::writeNotice(*notice, writer);
    writer.finish();
    // The target is checked after finish; with no document to write into, the insert is reported
    // as failed.
    if (!writer.target())
        return {QStringLiteral("没有可写入的文档，通知单 %1 没有插入").arg(q(n.number)), true, false};
    return {QStringLiteral("通知单 %1 已插入文档").arg(q(n.number)), false, true};
}

NoticeOutput exportNoticePdf(QWidget* parent, Dialogs& dialogs, const storage::StoredNotice& n)
{
    NoticeOutput out;
    const auto notice = stored(n, out);
    if (!notice)
        return out;
    QString path = dialogs.saveFileName(
        parent, {QStringLiteral("导出通知单 %1 为 PDF").arg(q(n.number)), QStringLiteral("PDF 文件 (*.pdf)|*.pdf"),
                 q(n.number) + QStringLiteral(".pdf")});
    // An empty path means the save dialog was cancelled, so an empty result is returned.
    if (path.isEmpty())
        return {};
    // A suffix is added only when there is none, so "N1" becomes "N1.pdf" while "N1.txt" is kept
    // as it is.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".pdf");
    const QByteArray bytes = notice::noticePdf(*notice);
    // Empty bytes are treated as a failed PDF, and no file is written.
    if (bytes.isEmpty())
        return {QStringLiteral("无法写入 %1：PDF 没有生成").arg(path), true, false};
    // replaceFile returns a reason only on failure; that reason is added to the message.
    if (const std::optional<std::string> why = files::replaceFile(path.toStdString(), std::string_view(bytes.constData(), bytes.size())))
        return {QStringLiteral("无法写入 %1：%2").arg(path, q(*why)), true, false};
    return {QStringLiteral("通知单 %1 已导出为 %2").arg(q(n.number), path), false, true};
}

NoticeOutput printNotice(QWidget* parent, Dialogs& dialogs, const storage::StoredNotice& n)
{
    NoticeOutput out;
    const auto notice = stored(n, out);
    if (!notice)
        return out;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QString::fromUtf8(notice::kNoticeTitle) + QLatin1Char(' ') + q(n.number));
    // A cancelled print dialog returns an empty result, and no document is built.
    if (!dialogs.print(parent, printer, QStringLiteral("打印通知单 %1").arg(q(n.number)), false))
        return {};
    QTextDocument document;
    notice::fillNoticeDocument(document, *notice);
    document.print(&printer);
    return {QStringLiteral("通知单 %1 已送去打印").arg(q(n.number)), false, true};
}

} // namespace quorvane::ui
