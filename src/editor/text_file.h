#pragma once
// Documents on disk: plain text in the encoding it was read in (see
// text_codec.h), paragraphs separated by CR LF. Files are read through the
// program's one reader (file_reader.h: regular files only, within the
// documents' size limit); a folder, a device or a named pipe is not written
// either.

#include "text_codec.h"

#include <QString>

#include <functional>
#include <optional>

namespace quorvane {

struct TextFileResult {
    bool ok = false;
    QString text;   // the text read (with "\n" between paragraphs)
    QString error;  // why the file could not be read or written, when not ok
    TextEncoding encoding = TextEncoding::Gb18030;  // the encoding read in
    // Offset of the first byte that is no character of the encoding; -1 when
    // the whole file was read.
    qint64 firstUnreadableByte = -1;
};

// The file's bytes as they are (ok and error as for the text).
TextFileResult readFileBytes(const QString& path, QByteArray& bytes);

// Reads the file in the encoding its bytes show, or in the one the user chose.
TextFileResult readTextFile(const QString& path,
                            std::optional<EncodingChoice> choice = std::nullopt);

// Writes to a temporary file beside the target and renames it over the
// target, so a failed write leaves an existing file as it was and no
// temporary file behind, even when the folder is moved or removed meanwhile. A symbolic
// link is followed; an existing file keeps its permissions. The error names
// the system's reason.
TextFileResult writeTextFile(const QString& path, const QString& text, TextEncoding encoding);
// The same for bytes already made (a formatted document, a PDF).
TextFileResult writeFileBytes(const QString& path, const QByteArray& bytes);

// For tests: called with the target's path once the temporary file is
// written, just before it is renamed over the target. Empty to stop.
void setBeforeRenameHookForTesting(std::function<void(const QString&)> hook);

} // namespace quorvane
