#pragma once
// The text document behind every document window. A document never reaches
// outside itself: it shows only the pictures it carries (data: URLs) and those
// the program put into it (addResource: pictures the user inserts, charts).
// Any other reference -- a file path, file:, http:, qrc:, a style sheet, a CSS
// url() or background= -- is never read and never fetched: a picture shows as
// a placeholder, a style sheet as empty, and the reference itself stays in
// the text as it was, so saving writes it back unchanged.
//
// Embedded pictures are decoded within limits (documentLimits()); a picture
// beyond them shows the placeholder too and is kept, undecoded, in the text.

#include <QImage>
#include <QList>
#include <QSet>
#include <QTextDocument>
#include <QUrl>

namespace quorvane {

// What a document may hold before its reading is limited.
struct DocumentLimits {
    int tableDepth = 4;              // tables inside tables; deeper ones become their text
    int tableCount = 1000;           // tables in a document; later ones become their text
    int elementDepth = 100;          // nested elements; deeper tags are left out, their text kept
    int pictureCount = 1000;         // pictures (<img>) in a document
    qint64 pictureBytes = 8 << 20;   // one embedded picture's bytes, once decoded from base64
    qint64 picturePixels = 20'000'000;      // one picture's pixels (width x height)
    qint64 totalPicturePixels = 60'000'000; // all embedded pictures' pixels together
};
const DocumentLimits& documentLimits();

// Why an embedded picture is not shown, or Fits.
enum class PictureCheck { Fits, NotAPicture, TooManyBytes, TooManyPixels };
// Checks a data: URL without decoding its pixels; `pixels` gets the picture's
// pixel count when it could be read from its header.
PictureCheck checkDataPicture(const QString& url, qint64* pixels = nullptr);

class ContainedDocument : public QTextDocument {
public:
    explicit ContainedDocument(QObject* parent = nullptr);

    // The picture shown for a reference that is not read.
    static QImage placeholderPicture();
    static bool isPlaceholder(const QImage& image);

    // The references asked for and not read, in the order asked (each once).
    QList<QUrl> refusedReferences() const;
    // Embedded pictures not shown because of the limits.
    int limitedPictures() const;

protected:
    QVariant loadResource(int type, const QUrl& name) override;

private:
    QList<QUrl> m_refused;
    QSet<QUrl> m_refusedSet;
    int m_limitedPictures = 0;
    qint64 m_pixelsShown = 0;
};

} // namespace quorvane
