#pragma once
// The formats a document is written in besides plain text: OpenDocument text
// and HTML, which keep the formatting, and PDF for handing a report on. The
// format of a file is decided by its name's suffix.

#include <QByteArray>
#include <QString>

class QPageLayout;
class QTextDocument;
class QTextEdit;

namespace quorvane {

enum class DocumentFormat {
    PlainText,     // any other suffix: the text alone, in the document's encoding
    OpenDocument,  // .odt (written only)
    Html,          // .html, .htm (written and read back)
};

DocumentFormat formatOfFile(const QString& path);

// The document's bytes in a formatted format (not PlainText); empty when the
// writer failed. Pictures go into an HTML file as data URLs, those the
// document carries as they were; a reference to anything outside the
// document is written as the reference.
QByteArray formattedDocument(const QTextDocument& document, DocumentFormat format);

// The characters of an HTML file: in the charset the file declares (a
// byte-order mark or <meta charset>), else UTF-8.
QString decodeHtml(const QByteArray& bytes);

// The text control's document as PDF, printed as it would be on paper with
// this page layout. The fonts used are embedded.
QByteArray documentPdf(QTextEdit& text, const QPageLayout& layout, const QString& title);

} // namespace quorvane
