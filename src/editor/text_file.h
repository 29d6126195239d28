#pragma once
// Documents on disk: plain text in GB18030 (a file that starts with a UTF-8
// byte-order mark is read as UTF-8), paragraphs separated by CR LF.

#include <QString>

namespace quorvane {

struct TextFileResult {
    bool ok = false;
    QString text;   // the text read (with "\n" between paragraphs)
    QString error;  // the system's reason when not ok
};

TextFileResult readTextFile(const QString& path);

// Writes to a temporary file beside the target and renames it over the
// target, so a failed write leaves an existing file as it was.
TextFileResult writeTextFile(const QString& path, const QString& text);

// The bytes a text is stored as, and back.
QByteArray encodeDocumentText(const QString& text);
QString decodeDocumentText(const QByteArray& bytes);

} // namespace quorvane
