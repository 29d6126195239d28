/*
 * Turns file bytes into QString text and back. detectEncoding first looks for a byte-order mark,
 * then checks whether the bytes read cleanly as UTF-8 and as GB18030, then asks libuchardet and
 * runs a GB2312 check. decodeText strips a matching mark, sends GB18030 and UTF-8 through a Qt
 * decoder and UTF-16/32 through a per-unit loop, and folds line breaks to "\n". Each path puts
 * U+FFFD where bytes fail and records the file offset of the first failure. encodeText reverses
 * this, writing CR LF breaks with the encoding's mark in front.
 */
#include "text_codec.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <uchardet/uchardet.h>

#include <algorithm>
#include <memory>
#include <optional>

namespace quorvane {

namespace {

const char kGb18030[] = "GB18030";
constexpr char16_t kReplacement = 0xFFFD;

bool isUtf8Family(TextEncoding e)
{
    return e == TextEncoding::Utf8 || e == TextEncoding::Utf8Bom;
}

bool isUtf16(TextEncoding e)
{
    return e == TextEncoding::Utf16LE || e == TextEncoding::Utf16BE
        || e == TextEncoding::Utf16LEBom || e == TextEncoding::Utf16BEBom;
}

bool isBigEndian(TextEncoding e)
{
    return e == TextEncoding::Utf16BE || e == TextEncoding::Utf16BEBom
        || e == TextEncoding::Utf32BEBom;
}

// Empty for GB18030, UTF-8 and unmarked UTF-16, so decodeText strips nothing and encodeText writes
// nothing in front for them.
QByteArray byteOrderMark(TextEncoding e)
{
    switch (e) {
    case TextEncoding::Utf8Bom:
        return QByteArray("\xEF\xBB\xBF", 3);
    case TextEncoding::Utf16LEBom:
        return QByteArray("\xFF\xFE", 2);
    case TextEncoding::Utf16BEBom:
        return QByteArray("\xFE\xFF", 2);
    case TextEncoding::Utf32LEBom:
        return QByteArray("\xFF\xFE\x00\x00", 4);
    case TextEncoding::Utf32BEBom:
        return QByteArray("\x00\x00\xFE\xFF", 4);
    default:
        return {};
    }
}

// Without a mark Qt recognises here, it gives nullopt and detection goes on to the byte tests.
std::optional<TextEncoding> encodingOfMark(const QByteArray& bytes)
{
    const auto found = QStringConverter::encodingForData(bytes);
    if (!found)
        return std::nullopt;
    switch (*found) {
    case QStringConverter::Utf8:
        return TextEncoding::Utf8Bom;
    case QStringConverter::Utf16LE:
        return TextEncoding::Utf16LEBom;
    case QStringConverter::Utf16BE:
        return TextEncoding::Utf16BEBom;
    case QStringConverter::Utf32LE:
        return TextEncoding::Utf32LEBom;
    case QStringConverter::Utf32BE:
        return TextEncoding::Utf32BEBom;
    default:
        return std::nullopt;
    }
}

QStringDecoder byteDecoder(TextEncoding e, QStringConverter::Flags flags)
{
    // A U+FEFF at the start of what is decoded is a character of the text:
    // any mark has been taken off before.
    flags |= QStringConverter::Flag::ConvertInitialBom;
    return isUtf8Family(e) ? QStringDecoder(QStringConverter::Utf8, flags)
                           : QStringDecoder(kGb18030, flags);
}

// Where the first byte that the decoder rejects lies. Fed one byte at a time,
// the decoder gives out each character as its last byte arrives, so the
// rejected sequence starts after the last byte that gave out a character.
qint64 firstRejectedByte(const QByteArray& bytes, TextEncoding e)
{
    // Example: an error at byte 5000 shows in the chunk at 4096, so stepping starts at 0. With
    // only a cut-off end, stepping covers the last chunk; for "ab" plus the first two bytes of a
    // three-byte UTF-8 character it returns 2.
    constexpr qsizetype kChunk = 4096;
    // Find the chunk where the error shows, then step through it (and the
    // chunk before, where the rejected sequence may begin) byte by byte.
    QStringDecoder scout = byteDecoder(e, QStringConverter::Flag::Default);
    qsizetype chunkStart = 0;
    for (; chunkStart < bytes.size(); chunkStart += kChunk) {
        (void)QString(scout.decode(
            QByteArrayView(bytes).sliced(chunkStart, std::min(kChunk, bytes.size() - chunkStart))));
        if (scout.hasError())
            break;
    }
    const qsizetype from = std::max<qsizetype>(0, chunkStart - kChunk);
    QStringDecoder decoder = byteDecoder(e, QStringConverter::Flag::Default);
    (void)QString(decoder.decode(QByteArrayView(bytes).first(from)));
    qsizetype boundary = from;
    for (qsizetype i = from; i < bytes.size(); ++i) {
        const QString out = decoder.decode(QByteArrayView(bytes).sliced(i, 1));
        if (decoder.hasError())
            return boundary;
        // A byte that completes a character moves the boundary past it; bytes inside an unfinished
        // sequence leave it where that sequence began.
        if (!out.isEmpty())
            boundary = i + 1;
    }
    // Only the end of the data is missing the rest of a character.
    return boundary;
}

DecodedText decodeBytewise(const QByteArray& bytes, qsizetype offset, TextEncoding e)
{
    const QByteArray body = bytes.mid(offset);
    QStringDecoder decoder = byteDecoder(e, QStringConverter::Flag::Default);
    DecodedText result;
    result.encoding = e;
    result.text = decoder.decode(body);
    // A character cut off by the end of the file stays inside the decoder:
    // a line feed after it shows it up.
    const QString probe = decoder.decode(QByteArrayView("\n", 1));
    // The probe's own output is dropped; one U+FFFD is appended instead, so the text ends with a
    // single mark for the cut-off character.
    const bool cutOff = probe != QLatin1String("\n");
    if (cutOff)
        result.text.append(QChar(kReplacement));
    // firstRejectedByte counts from the start of the body, so the mark's length is added back to
    // give a file offset.
    if (decoder.hasError() || cutOff)
        result.firstUnreadableByte = offset + firstRejectedByte(body, e);
    return result;
}

// UTF-16 and UTF-32 by code unit, so that a lone surrogate, a value beyond
// U+10FFFF or a last incomplete unit is noticed and its place known.
DecodedText decodeWide(const QByteArray& bytes, qsizetype offset, TextEncoding e)
{
    DecodedText result;
    result.encoding = e;
    const bool big = isBigEndian(e);
    const qsizetype unit = isUtf16(e) ? 2 : 4;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    auto unitAt = [&](qsizetype at) {
        char32_t value = 0;
        for (qsizetype k = 0; k < unit; ++k) {
            // Builds the value most significant byte first: for UTF-16 LE bytes 41 00, k=0 takes
            // 00 and k=1 takes 41, giving 0x0041.
            const qsizetype index = big ? at + k : at + unit - 1 - k;
            value = (value << 8) | data[index];
        }
        return value;
    };
    // Keeps only the first failure's offset but writes one U+FFFD for each bad unit.
    auto unreadable = [&](qsizetype at) {
        if (result.firstUnreadableByte < 0)
            result.firstUnreadableByte = at;
        result.text.append(QChar(kReplacement));
    };
    result.text.reserve((bytes.size() - offset) / unit);
    qsizetype at = offset;
    for (; at + unit <= bytes.size(); at += unit) {
        const char32_t value = unitAt(at);
        if (unit == 4) {
            if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
                unreadable(at);
            else
                result.text.append(QString::fromUcs4(&value, 1));
            continue;
        }
        // A high surrogate is paired only when a whole next unit exists and is a low surrogate;
        // both units are kept as read and the loop steps over the second.
        if (value >= 0xD800 && value <= 0xDBFF && at + 2 * unit <= bytes.size()) {
            const char32_t low = unitAt(at + unit);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                result.text.append(QChar(char16_t(value)));
                result.text.append(QChar(char16_t(low)));
                at += unit;
                continue;
            }
        }
        if (value >= 0xD800 && value <= 0xDFFF)
            unreadable(at);
        else
            result.text.append(QChar(char16_t(value)));
    }
    // A trailing 1 byte (UTF-16) or 1 to 3 bytes (UTF-32) too short for a unit gives one U+FFFD at
    // its offset.
    if (at < bytes.size())
        unreadable(at);
    return result;
}

// CR LF must be replaced first; done the other way round it would become two line feeds.
void normaliseLineBreaks(QString& text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

bool hasByteBeyondAscii(const QByteArray& bytes)
{
    return std::any_of(bytes.cbegin(), bytes.cend(),
                       [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

bool readsWithoutError(const QByteArray& bytes, TextEncoding e)
{
    return decodeBytewise(bytes, 0, e).clean();
}

// In well-formed UTF-8 a byte of 0xE0 or above can only lead a three- or four-byte sequence.
bool hasLongUtf8Sequence(const QByteArray& bytes)
{
    return std::any_of(bytes.cbegin(), bytes.cend(),
                       [](char c) { return static_cast<unsigned char>(c) >= 0xE0; });
}

// Any failure to create or feed the detector answers false, which leaves the bytes to GB18030.
bool uchardetSaysUtf8(const QByteArray& bytes)
{
    std::unique_ptr<std::remove_pointer_t<uchardet_t>, void (*)(uchardet_t)> detector(
        uchardet_new(), uchardet_delete);
    if (!detector)
        return false;
    if (uchardet_handle_data(detector.get(), bytes.constData(), size_t(bytes.size())) != 0)
        return false;
    uchardet_data_end(detector.get());
    const char* charset = uchardet_get_charset(detector.get());
    return charset && qstricmp(charset, "UTF-8") == 0;
}

// Whether the bytes, read as GB18030, hold only ASCII and characters of
// GB2312: the symbol rows A1-A9 and the hanzi rows B0-F7, second byte A1-FE,
// and none of the user-defined places those rows leave.
bool isPlainGb2312(const QByteArray& bytes)
{
    // Stateless, so each two-byte pair is decoded on its own, with nothing carried from the pair
    // before.
    QStringDecoder decoder(kGb18030, QStringConverter::Flag::Stateless);
    for (qsizetype i = 0; i < bytes.size();) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        if (i + 1 >= bytes.size())
            return false;
        const auto trail = static_cast<unsigned char>(bytes[i + 1]);
        const bool row = (lead >= 0xA1 && lead <= 0xA9) || (lead >= 0xB0 && lead <= 0xF7);
        if (!row || trail < 0xA1 || trail > 0xFE)
            return false;
        const QString one = decoder.decode(QByteArrayView(bytes).sliced(i, 2));
        // Rejects a pair that decodes to anything but one character, or to a private-use
        // character, which is how the rows' user-defined places read.
        if (one.size() != 1 || one.at(0).category() == QChar::Other_PrivateUse)
            return false;
        i += 2;
    }
    return true;
}

} // namespace

QString encodingName(TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Gb18030:
        return QStringLiteral("GB18030");
    case TextEncoding::Utf8:
        return QStringLiteral("UTF-8");
    case TextEncoding::Utf8Bom:
        return QStringLiteral("UTF-8（带 BOM）");
    case TextEncoding::Utf16LE:
        return QStringLiteral("UTF-16 LE");
    case TextEncoding::Utf16BE:
        return QStringLiteral("UTF-16 BE");
    case TextEncoding::Utf16LEBom:
        return QStringLiteral("UTF-16 LE（带 BOM）");
    case TextEncoding::Utf16BEBom:
        return QStringLiteral("UTF-16 BE（带 BOM）");
    case TextEncoding::Utf32LEBom:
        return QStringLiteral("UTF-32 LE（带 BOM）");
    case TextEncoding::Utf32BEBom:
        return QStringLiteral("UTF-32 BE（带 BOM）");
    }
    return {};
}

// Example: "é" in UTF-8 is C3 A9, well-formed UTF-8 that GB18030 also reads as one two-byte
// character; no byte is 0xE0 or above, so test 4a fails and the result is GB18030.
TextEncoding detectEncoding(const QByteArray& bytes)
{
    if (const auto marked = encodingOfMark(bytes))
        return *marked;
    // Plain ASCII reads the same in both, so it becomes GB18030 without any decoding.
    if (!hasByteBeyondAscii(bytes) || !readsWithoutError(bytes, TextEncoding::Utf8))
        return TextEncoding::Gb18030;
    if (!readsWithoutError(bytes, TextEncoding::Gb18030))
        return TextEncoding::Utf8;
    if (hasLongUtf8Sequence(bytes) && uchardetSaysUtf8(bytes) && !isPlainGb2312(bytes))
        return TextEncoding::Utf8;
    return TextEncoding::Gb18030;
}

DecodedText decodeText(const QByteArray& bytes)
{
    return decodeText(bytes, detectEncoding(bytes));
}

DecodedText decodeText(const QByteArray& bytes, TextEncoding encoding)
{
    const QByteArray mark = byteOrderMark(encoding);
    // The mark is skipped only when the bytes actually begin with it; otherwise every byte is
    // decoded from offset 0.
    const qsizetype offset = !mark.isEmpty() && bytes.startsWith(mark) ? mark.size() : 0;
    DecodedText result = (encoding == TextEncoding::Gb18030 || isUtf8Family(encoding))
        ? decodeBytewise(bytes, offset, encoding)
        : decodeWide(bytes, offset, encoding);
    normaliseLineBreaks(result.text);
    return result;
}

DecodedText decodeText(const QByteArray& bytes, EncodingChoice choice)
{
    const std::optional<TextEncoding> marked = encodingOfMark(bytes);
    switch (choice) {
    case EncodingChoice::Gb18030:
        return decodeText(bytes, TextEncoding::Gb18030);
    case EncodingChoice::Utf8:
        return decodeText(bytes, marked == TextEncoding::Utf8Bom ? TextEncoding::Utf8Bom
                                                                 : TextEncoding::Utf8);
    case EncodingChoice::Utf16:
        break;
    }
    // Only a UTF-16 mark is honoured here; without one the byte order is guessed from zero bytes.
    if (marked == TextEncoding::Utf16LEBom || marked == TextEncoding::Utf16BEBom)
        return decodeText(bytes, *marked);
    // ASCII in UTF-16 has its zero byte second (LE) or first (BE).
    qsizetype zeroFirst = 0;
    qsizetype zeroSecond = 0;
    // "A" is 41 00 in LE (zeroSecond) and 00 41 in BE (zeroFirst). An odd last byte is ignored,
    // and a tie, including no ASCII at all, gives little-endian.
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) {
        zeroFirst += bytes[i] == '\0' && bytes[i + 1] != '\0';
        zeroSecond += bytes[i + 1] == '\0' && bytes[i] != '\0';
    }
    return decodeText(bytes, zeroFirst > zeroSecond ? TextEncoding::Utf16BE : TextEncoding::Utf16LE);
}

QByteArray encodeText(const QString& text, TextEncoding encoding)
{
    QString crlf = text;
    normaliseLineBreaks(crlf);
    // Folding first keeps an existing CR LF from becoming CR CR LF.
    crlf.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    // A lone surrogate is no character: no encoding can hold it.
    for (qsizetype i = 0; i < crlf.size(); ++i) {
        const QChar c = crlf.at(i);
        // A valid pair is stepped over as one character; any other surrogate becomes U+FFFD.
        if (c.isHighSurrogate() && i + 1 < crlf.size() && crlf.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            crlf[i] = QChar(kReplacement);
    }

    // Starts from the mark, empty for encodings without one, so every branch appends the encoded
    // text after it.
    QByteArray bytes = byteOrderMark(encoding);
    switch (encoding) {
    case TextEncoding::Gb18030: {
        QStringEncoder encoder(kGb18030);
        bytes += encoder.encode(crlf);
        return bytes;
    }
    case TextEncoding::Utf8:
    case TextEncoding::Utf8Bom:
        return bytes + crlf.toUtf8();
    case TextEncoding::Utf16LE:
    case TextEncoding::Utf16LEBom:
        return bytes + QStringEncoder(QStringConverter::Utf16LE).encode(crlf);
    case TextEncoding::Utf16BE:
    case TextEncoding::Utf16BEBom:
        return bytes + QStringEncoder(QStringConverter::Utf16BE).encode(crlf);
    case TextEncoding::Utf32LEBom:
        return bytes + QStringEncoder(QStringConverter::Utf32LE).encode(crlf);
    case TextEncoding::Utf32BEBom:
        return bytes + QStringEncoder(QStringConverter::Utf32BE).encode(crlf);
    }
    return bytes;
}

} // namespace quorvane
