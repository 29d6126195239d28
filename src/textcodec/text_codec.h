#pragma once
// The bytes of a text file and the characters they hold: which encoding a
// file is in, reading it, and writing a text back the same way. QtCore only
// (and libuchardet), so that tools and tests without windows can use it.
//
// Line breaks: CR LF, a lone LF and a lone CR all read as "\n"; every "\n" is
// written as CR LF. Every other character, U+2028 and U+2029 included, is
// written back as it was read.
//
// Which encoding a file without a byte-order mark is in. GB18030, the
// program's own code page, unless the bytes can only sensibly be UTF-8:
//  1. A byte-order mark (UTF-8, UTF-16 LE/BE, UTF-32 LE/BE) decides.
//  2. Bytes that are not well-formed UTF-8, or plain ASCII: GB18030.
//  3. Well-formed UTF-8 that GB18030 cannot read without error: UTF-8.
//  4. Bytes that both read without error are taken for UTF-8 only when all of
//     these hold, else they are GB18030:
//     a. some character takes three or four bytes in UTF-8 (every Chinese
//        character does; GB18030 text that happens to be well-formed UTF-8,
//        such as "砂石 10kg" or "细砂", almost always reads as two-byte
//        sequences: Latin, IPA or Greek letters);
//     b. libuchardet's statistical guess is UTF-8;
//     c. read as GB18030 the bytes would hold a character outside GB2312's
//        6763 common characters and symbols (Chinese UTF-8 read as GB18030
//        is full of rare extension characters, text a user typed is not).
//     A short UTF-8 text can still be taken for GB18030 (about 3 in 100
//     random two-character UTF-8 words, none of six or more characters);
//     "以其他编码重新打开" is there for that.

#include <QByteArray>
#include <QString>

namespace quorvane {

enum class TextEncoding {
    Gb18030,
    Utf8,
    Utf8Bom,
    Utf16LE,     // without a byte-order mark: only when the user chose UTF-16
    Utf16BE,
    Utf16LEBom,
    Utf16BEBom,
    Utf32LEBom,
    Utf32BEBom,
};

// The encodings a user can ask a file to be read in.
enum class EncodingChoice { Gb18030, Utf8, Utf16 };

// "GB18030", "UTF-8", "UTF-8（带 BOM）", "UTF-16 LE" and so on.
QString encodingName(TextEncoding encoding);

struct DecodedText {
    QString text;  // line breaks as "\n"
    TextEncoding encoding = TextEncoding::Gb18030;
    // Offset in the file of the first byte that is not part of a character
    // of the encoding (shown as U+FFFD in the text); -1 when every byte was
    // read.
    qint64 firstUnreadableByte = -1;

    bool clean() const { return firstUnreadableByte < 0; }
};

// The encoding of the file's bytes by the rule above.
TextEncoding detectEncoding(const QByteArray& bytes);

// Reads the bytes in the encoding detectEncoding() names.
DecodedText decodeText(const QByteArray& bytes);
// Reads the bytes in the given encoding; for one with a byte-order mark the
// mark, when present, is not part of the text. Reading encodeText(t, e) in e
// gives t back for every text decodeText() returns.
DecodedText decodeText(const QByteArray& bytes, TextEncoding encoding);
// Reads the bytes in the encoding the user chose: a byte-order mark of that
// encoding is honoured, UTF-16 without one is taken as little-endian unless
// the zero bytes of ASCII text say big-endian.
DecodedText decodeText(const QByteArray& bytes, EncodingChoice choice);

// The bytes a text is stored as in the encoding, its byte-order mark first.
QByteArray encodeText(const QString& text, TextEncoding encoding);

} // namespace quorvane
