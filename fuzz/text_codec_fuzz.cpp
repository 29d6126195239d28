// The document codec over any file bytes: decoding never crashes, and a text
// written back in the encoding it was read in reads again as the same text;
// a second save of that file gives the same bytes as the first; and a file
// read in the encoding found from its bytes reopens, once saved, as it was.
//
// Input: one byte that picks how the file is read (detected, a given
// encoding, or the user's "reopen in" choice), then the file's bytes.

#include "fuzz_support.h"
#include "text_codec.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <string>

using namespace quorvane;

namespace {

constexpr int kEncodings = 9;   // TextEncoding's values
constexpr int kChoices = 3;     // EncodingChoice's values

std::string hex(const QByteArray& bytes)
{
    return bytes.left(64).toHex(' ').toStdString() + (bytes.size() > 64 ? " ..." : "");
}

std::string name(TextEncoding encoding)
{
    return encodingName(encoding).toStdString();
}

bool hasByteOrderMark(TextEncoding e)
{
    return e == TextEncoding::Utf8Bom || e == TextEncoding::Utf16LEBom || e == TextEncoding::Utf16BEBom
        || e == TextEncoding::Utf32LEBom || e == TextEncoding::Utf32BEBom;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const unsigned mode = data[0];
    const QByteArray file(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));

    DecodedText read;
    switch (mode % 3) {
    case 0:
        read = decodeText(file);
        QV_CHECK(read.encoding == detectEncoding(file), "decodeText did not read in the detected encoding");
        break;
    case 1:
        read = decodeText(file, static_cast<TextEncoding>((mode / 3) % kEncodings));
        break;
    default:
        read = decodeText(file, static_cast<EncodingChoice>((mode / 3) % kChoices));
        break;
    }
    const std::string what = "file " + hex(file) + " read as " + name(read.encoding);
    QV_CHECK(read.firstUnreadableByte >= -1 && read.firstUnreadableByte < file.size(),
          what + ": unreadable byte at " + std::to_string(read.firstUnreadableByte));
    QV_CHECK(!read.text.contains(QLatin1Char('\r')), what + ": a CR is left in the text");

    // Save: the text in the encoding it was read in.
    const QByteArray saved = encodeText(read.text, read.encoding);
    const DecodedText reread = decodeText(saved, read.encoding);
    QV_CHECK(reread.text == read.text, what + ": saved as " + hex(saved) + " reads back differently");
    QV_CHECK(reread.clean(), what + ": the saved bytes " + hex(saved) + " do not read cleanly");

    // A second save of the unchanged text gives the same bytes.
    QV_CHECK(encodeText(reread.text, read.encoding) == saved, what + ": a second save changes the bytes");

    // A file with a byte-order mark reopens in its encoding, found from the
    // mark. One mark is the start of another: UTF-16 LE's FF FE before a
    // text that starts with U+0000 reads as UTF-32 LE's FF FE 00 00.
    const bool markAmbiguous = read.encoding == TextEncoding::Utf16LEBom && read.text.startsWith(QChar(0));
    if (hasByteOrderMark(read.encoding) && !markAmbiguous) {
        const DecodedText reopened = decodeText(saved);
        QV_CHECK(reopened.encoding == read.encoding,
              what + ": the saved file reopens as " + name(reopened.encoding));
        QV_CHECK(reopened.text == read.text, what + ": the saved file reopens with a different text");
    }

    // A file whose encoding was found from its bytes reopens, once saved, in
    // the same encoding with the same text: saving changes nothing the
    // detection goes by. (A file the user reopened in another encoding may
    // well be found in its first one again.)
    if (mode % 3 == 0 && read.clean()) {
        const DecodedText reopened = decodeText(saved);
        QV_CHECK(reopened.encoding == read.encoding && reopened.text == read.text,
                 what + ": saved as " + hex(saved) + " it reopens as " + name(reopened.encoding));
    }
    return 0;
}
