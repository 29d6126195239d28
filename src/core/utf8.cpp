#include "utf8.h"

namespace quorvane::utf8 {

namespace {

// The length of the well-formed sequence at `at`, or, when it is malformed,
// 0 and in `malformed` the length of its maximal malformed part (at least 1).
// The ranges of the second byte follow the table of well-formed byte
// sequences in the Unicode standard (chapter 3, table 3-7).
std::size_t sequenceAt(std::string_view text, std::size_t at, char32_t& cp, std::size_t& malformed)
{
    const unsigned char lead = static_cast<unsigned char>(text[at]);
    malformed = 0;
    if (lead < 0x80) {
        cp = lead;
        return 1;
    }
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;   // allowed range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        cp = lead & 0x0F;
        if (lead == 0xE0)
            low = 0xA0;    // below: overlong
        else if (lead == 0xED)
            high = 0x9F;   // above: surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        cp = lead & 0x07;
        if (lead == 0xF0)
            low = 0x90;    // below: overlong
        else if (lead == 0xF4)
            high = 0x8F;   // above: beyond U+10FFFF
    } else {
        malformed = 1;     // 80..C1 and F5..FF never start a sequence
        return 0;
    }
    for (std::size_t k = 1; k < length; ++k) {
        if (at + k >= text.size()) {
            malformed = k;
            return 0;
        }
        const unsigned char c = static_cast<unsigned char>(text[at + k]);
        const unsigned char from = k == 1 ? low : 0x80;
        const unsigned char to = k == 1 ? high : 0xBF;
        if (c < from || c > to) {
            malformed = k;
            return 0;
        }
        cp = (cp << 6) | (c & 0x3F);
    }
    return length;
}

} // namespace

std::optional<std::size_t> firstInvalidByte(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        char32_t cp = 0;
        std::size_t malformed = 0;
        const std::size_t length = sequenceAt(text, i, cp, malformed);
        if (length == 0)
            return i;
        i += length;
    }
    return std::nullopt;
}

bool isValid(std::string_view text)
{
    return !firstInvalidByte(text);
}

std::u32string decode(std::string_view text)
{
    std::u32string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        char32_t cp = 0;
        std::size_t malformed = 0;
        const std::size_t length = sequenceAt(text, i, cp, malformed);
        if (length == 0) {
            out += kReplacement;
            i += malformed;
        } else {
            out += cp;
            i += length;
        }
    }
    return out;
}

std::string encode(std::u32string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char32_t cp : text) {
        if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            cp = kReplacement;
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

} // namespace quorvane::utf8
