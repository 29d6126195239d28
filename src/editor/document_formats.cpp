#include "document_formats.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>
#include <QPageLayout>
#include <QPdfWriter>
#include <QStringDecoder>
#include <QTextDocument>
#include <QTextDocumentWriter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextImageFormat>

#include <memory>

namespace quorvane {

namespace {

const QString kPngDataPrefix = QStringLiteral("data:image/png;base64,");

// Calls `visit` with a cursor over each picture in the document.
template <typename Visit>
void forEachPicture(QTextDocument& document, Visit visit)
{
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid() || !fragment.charFormat().isImageFormat())
                continue;
            QTextCursor cursor(&document);
            cursor.setPosition(fragment.position());
            cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            visit(cursor, fragment.charFormat().toImageFormat());
        }
    }
}

// A copy of the document whose pictures are held in the text itself, as
// PNG data URLs, so that an HTML file carries them.
std::unique_ptr<QTextDocument> withPicturesInline(const QTextDocument& document)
{
    std::unique_ptr<QTextDocument> copy(document.clone());
    forEachPicture(*copy, [&](QTextCursor& cursor, QTextImageFormat format) {
        const QVariant resource = document.resource(QTextDocument::ImageResource, QUrl(format.name()));
        QImage image = resource.value<QImage>();
        if (image.isNull())
            image = resource.value<QPixmap>().toImage();
        if (image.isNull())
            return;
        QByteArray png;
        QBuffer buffer(&png);
        if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
            return;
        format.setName(kPngDataPrefix + QString::fromLatin1(png.toBase64()));
        cursor.setCharFormat(format);
    });
    return copy;
}

} // namespace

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
    const bool html = format == DocumentFormat::Html;
    const std::unique_ptr<QTextDocument> inlined = html ? withPicturesInline(document) : nullptr;
    QTextDocumentWriter writer(&buffer, html ? "html" : "odf");
    if (!writer.write(html ? inlined.get() : &document))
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

void loadInlinePictures(QTextDocument& document)
{
    forEachPicture(document, [&](QTextCursor&, const QTextImageFormat& format) {
        const QString name = format.name();
        if (!name.startsWith(QLatin1String("data:image/")))
            return;
        const qsizetype comma = name.indexOf(QLatin1Char(','));
        if (comma < 0 || !name.left(comma).endsWith(QLatin1String(";base64")))
            return;
        QImage image;
        if (image.loadFromData(QByteArray::fromBase64(name.mid(comma + 1).toLatin1())))
            document.addResource(QTextDocument::ImageResource, QUrl(name), image);
    });
    document.markContentsDirty(0, document.characterCount());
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
