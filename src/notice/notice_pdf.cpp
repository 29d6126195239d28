/*
 * Renders a stored mix notice as an A4 PDF in memory. fillNoticeDocument gives a QTextDocument its
 * default font and loads the notice's HTML. noticePdf prints that document through a QPdfWriter
 * into a QBuffer over a byte array, in portrait with 20 mm margins on every side. It returns an
 * empty array when the buffer cannot be opened.
 */
#include "notice_pdf.h"

#include <QBuffer>
#include <QFont>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>

namespace quorvane::notice {

void fillNoticeDocument(QTextDocument& document, const MixNotice& notice)
{
    // The first family in this list that is installed is used for text the HTML gives no face of
    // its own.
    QFont font;
    // 宋体 where it is installed, else the faces that stand in for it.
    font.setFamilies({QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("AR PL UMing CN"),
                      QStringLiteral("Noto Serif CJK SC"), QStringLiteral("Noto Sans CJK SC"),
                      QStringLiteral("WenQuanYi Zen Hei")});
    font.setPointSize(11);
    document.setDefaultFont(font);
    document.setHtml(QString::fromStdString(noticeHtml(notice)));
}

QByteArray noticePdf(const MixNotice& notice)
{
    QTextDocument document;
    fillNoticeDocument(document, notice);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly))
        return {};
    {
        QPdfWriter writer(&buffer);
        writer.setCreator(QStringLiteral("Quorvane"));
        writer.setTitle(QString::fromUtf8(kNoticeTitle) + QLatin1Char(' ') + QString::fromStdString(notice.number));
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(20, 20, 20, 20),
                                         QPageLayout::Millimeter));
        document.print(&writer);
    }
    buffer.close();
    return bytes;
}

} // namespace quorvane::notice
