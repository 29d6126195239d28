#include "document_formats.h"

#include "contained_document.h"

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
// PNG data URLs, so that an HTML file carries them. A picture already held
// so stays as it was; a reference to something outside the document stays a
// reference (its placeholder is not written in its place). The copy is a
// child of `guard`, which answers for it whatever it would load.
QTextDocument* withPicturesInline(const QTextDocument& document, ContainedDocument& guard)
{
    QTextDocument* copy = document.clone(&guard);
    forEachPicture(*copy, [&](QTextCursor& cursor, QTextImageFormat format) {
        if (format.name().startsWith(QLatin1String("data:"), Qt::CaseInsensitive))
            return;
        const QVariant resource = document.resource(QTextDocument::ImageResource, QUrl(format.name()));
        QImage image = resource.value<QImage>();
        if (image.isNull())
            image = resource.value<QPixmap>().toImage();
        if (image.isNull() || ContainedDocument::isPlaceholder(image))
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
    ContainedDocument guard;
    QTextDocument* inlined = html ? withPicturesInline(document, guard) : nullptr;
    QTextDocumentWriter writer(&buffer, html ? "html" : "odf");
    if (!writer.write(html ? inlined : &document))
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
