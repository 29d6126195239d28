/*
 * Answers every resource request of a document's text from what the document itself holds. An
 * embedded data: picture is checked against documentLimits() by its size and by the dimensions in
 * its header, decoded only when it fits and the running pixel total allows it, and then added with
 * addResource so the document finds it without asking again. Any other reference is listed once in
 * the order asked and answered with the shared placeholder picture, an empty style sheet or empty
 * bytes. An embedded picture that fits is read by readDataPicture twice: once for its header, once
 * for its pixels.
 */
#include "contained_document.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>

namespace quorvane {

namespace {

// An embedded picture: a base64 data: URL whose type is image/...
struct DataPicture {
    // True only when the URL starts with data:, has a comma, and its header starts with image/ and
    // ends with ;base64.
    bool isPicture = false;
    qint64 decodedSize = 0; // about, from the length of the base64 text
    QByteArray bytes;       // decoded only when within the byte limit
};

// Any other URL gives a default DataPicture with isPicture false. Example: for
// "data:image/png;base64,AAAA" the comma is at 21, the header is "image/png;base64", and the 4
// base64 characters give a decodedSize of 3.
DataPicture readDataPicture(const QString& url)
{
    DataPicture picture;
    if (!url.startsWith(QLatin1String("data:"), Qt::CaseInsensitive))
        return picture;
    const qsizetype comma = url.indexOf(QLatin1Char(','));
    if (comma < 0)
        return picture;
    // The header lies between the 5 characters of "data:" and the comma; it is lowered so that
    // upper-case types match too.
    const QString header = url.mid(5, comma - 5).toLower();
    if (!header.startsWith(QLatin1String("image/")) || !header.endsWith(QLatin1String(";base64")))
        return picture;
    picture.isPicture = true;
    picture.decodedSize = qint64(url.size() - comma - 1) / 4 * 3;
    // Over the limit the bytes stay empty, so checkDataPicture can refuse the picture without
    // decoding any base64.
    if (picture.decodedSize <= documentLimits().pictureBytes)
        picture.bytes = QByteArray::fromBase64(QStringView(url).mid(comma + 1).toLatin1());
    return picture;
}

} // namespace

const DocumentLimits& documentLimits()
{
    // One default-constructed instance serves the whole program, so every check reads the same
    // values.
    static const DocumentLimits limits;
    return limits;
}

// QImageReader::size() reads only the header, so the pixel count is known before any pixel is
// decoded. Example: 5000 × 5000 gives 25,000,000, over 20,000,000, so the result is TooManyPixels
// while `pixels` still receives the count.
PictureCheck checkDataPicture(const QString& url, qint64* pixels)
{
    DataPicture picture = readDataPicture(url);
    if (!picture.isPicture)
        return PictureCheck::NotAPicture;
    if (picture.decodedSize > documentLimits().pictureBytes)
        return PictureCheck::TooManyBytes;
    QBuffer buffer(&picture.bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    // Bytes that no image format recognises count as not a picture, the same as a URL that is not
    // an image.
    if (!size.isValid())
        return PictureCheck::NotAPicture;
    const qint64 count = qint64(size.width()) * qint64(size.height());
    if (pixels)
        *pixels = count;
    return count > documentLimits().picturePixels ? PictureCheck::TooManyPixels
                                                  : PictureCheck::Fits;
}

ContainedDocument::ContainedDocument(QObject* parent)
    : QTextDocument(parent)
{
}

QImage ContainedDocument::placeholderPicture()
{
    // Built on the first call only; every later call returns the same image, whose shared cache
    // key is what isPlaceholder compares.
    static const QImage picture = [] {
        // A grey frame with a cross: "a picture is referred to here".
        QImage image(48, 36, QImage::Format_ARGB32);
        image.fill(QColor(0xf2, 0xf2, 0xf2));
        QPainter painter(&image);
        painter.setPen(QColor(0x80, 0x80, 0x80));
        painter.drawRect(0, 0, image.width() - 1, image.height() - 1);
        painter.drawLine(0, 0, image.width() - 1, image.height() - 1);
        painter.drawLine(0, image.height() - 1, image.width() - 1, 0);
        painter.end();
        image.setText(QStringLiteral("Quorvane"), QStringLiteral("placeholder"));
        return image;
    }();
    return picture;
}

bool ContainedDocument::isPlaceholder(const QImage& image)
{
    // Only copies of the shared placeholder match; an image drawn the same way elsewhere has
    // another cache key.
    return !image.isNull() && image.cacheKey() == placeholderPicture().cacheKey();
}

QList<QUrl> ContainedDocument::refusedReferences() const
{
    return m_refused;
}

int ContainedDocument::limitedPictures() const
{
    return m_limitedPictures;
}

QVariant ContainedDocument::loadResource(int type, const QUrl& name)
{
    // Pictures added by the program are found before this is asked; so are
    // embedded pictures decoded before (they are added below).
    const QString text = name.toString(QUrl::FullyEncoded);
    if (type == ImageResource && text.startsWith(QLatin1String("data:"), Qt::CaseInsensitive)) {
        qint64 pixels = 0;
        const PictureCheck check = checkDataPicture(text, &pixels);
        QImage image;
        // Both the picture's own limits and the running total must allow it. Example: with
        // 50,000,000 pixels already shown, a picture of 15,000,000 would pass 60,000,000, so it is
        // counted as limited and shows the placeholder.
        if (check == PictureCheck::Fits
            && m_pixelsShown + pixels <= documentLimits().totalPicturePixels) {
            DataPicture picture = readDataPicture(text);
            QBuffer buffer(&picture.bytes);
            buffer.open(QIODevice::ReadOnly);
            QImageReader reader(&buffer);
            image = reader.read();
            // The running total only grows, for as long as this document lives.
            if (!image.isNull())
                m_pixelsShown += qint64(image.width()) * image.height();
        } else if (check != PictureCheck::NotAPicture) {
            ++m_limitedPictures;
        }
        if (image.isNull())
            image = placeholderPicture();
        // Added under its own name, placeholder included, so the same URL is not asked for again.
        addResource(type, name, image);
        return image;
    }
    // The set keeps each refusal listed once; the list keeps the order in which they were asked.
    if (!m_refusedSet.contains(name)) {
        m_refusedSet.insert(name);
        m_refused.append(name);
    }
    if (type == ImageResource) {
        const QImage placeholder = placeholderPicture();
        addResource(type, name, placeholder);
        return placeholder;
    }
    // A style sheet is answered as empty text; any other resource type is answered as empty bytes.
    if (type == StyleSheetResource)
        return QString();
    return QByteArray();
}

} // namespace quorvane
