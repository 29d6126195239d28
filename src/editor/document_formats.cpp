#include "document_formats.h"

#include <QBuffer>
#include <QFileInfo>
#include <QPageLayout>
#include <QPdfWriter>
#include <QStringDecoder>
#include <QTextDocument>
#include <QTextDocumentWriter>
#include <QTextEdit>

namespace quorvane {

DocumentFormat formatOfFile(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("odt"))
        return DocumentFormat::OpenDocument;
    if (suffix == QLatin1String("html") || suffix == QLatin1String("htm"))
        return DocumentFormat::Html;
    return DocumentFormat::PlainText;
}

QByteArray formattedDocument(const QTextDocument& document, DocumentFormat format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly))
        return {};
    QTextDocumentWriter writer(&buffer, format == DocumentFormat::OpenDocument ? "odf" : "html");
    if (!writer.write(&document))
        return {};
    buffer.close();
    return bytes;
}

QString decodeHtml(const QByteArray& bytes)
{
    QStringDecoder decoder = QStringDecoder::decoderForHtml(bytes);
    if (!decoder.isValid())
        decoder = QStringDecoder(QStringDecoder::Utf8);
    return decoder.decode(bytes);
}

QByteArray documentPdf(QTextEdit& text, const QPageLayout& layout, const QString& title)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly))
        return {};
    {
        QPdfWriter writer(&buffer);
        writer.setCreator(QStringLiteral("Quorvane"));
        writer.setTitle(title);
        writer.setPageLayout(layout);
        text.print(&writer);
    }
    buffer.close();
    return bytes;
}

} // namespace quorvane
