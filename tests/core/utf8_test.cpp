// The UTF-8 reader: only well-formed text is text. Checked against a table of
// the classic malformations and, byte sequence by byte sequence, against the
// JSON library's own strict validation.

#include "utf8.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace quorvane;

namespace {

struct Case {
    const char* name;
    std::string bytes;
    std::u32string decoded;
};

const char32_t R = utf8::kReplacement;

TEST(Utf8, DecodesWellFormedTextAndReplacesEachMalformedPart)
{
    const Case cases[] = {
        {"ASCII", "2+3", U"2+3"},
        {"Chinese", "砂率", U"砂率"},
        {"four bytes", "\xF0\x9F\x98\x80", U"\U0001F600"},
        {"largest code point", "\xF4\x8F\xBF\xBF", U"\U0010FFFF"},
        {"last before surrogates", "\xED\x9F\xBF", U"\uD7FF"},
        {"overlong '+'", "2\xC0\xAB" "3", std::u32string{U'2', R, R, U'3'}},
        {"overlong '\"'", "4\xC0\xA2", std::u32string{U'4', R, R}},
        {"overlong three bytes", "\xE0\x80\xAF", std::u32string{R, R, R}},
        {"overlong four bytes", "\xF0\x80\x80\xAF", std::u32string{R, R, R, R}},
        {"surrogate", "\xED\xA0\x80", std::u32string{R, R, R}},
        {"above U+10FFFF", "\xF4\x90\x80\x80", std::u32string{R, R, R, R}},
        {"F5 lead", "\xF5\x80\x80\x80", std::u32string{R, R, R, R}},
        {"lone continuation", "a\x80" "b", std::u32string{U'a', R, U'b'}},
        {"cut-off three bytes", "\xE7\xA0", std::u32string{R}},
        {"cut-off before ASCII", "\xF0\x9F\x98" "A", std::u32string{R, U'A'}},
        {"FF", "7\xFF", std::u32string{U'7', R}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(utf8::decode(c.bytes), c.decoded) << c.name;
        const bool wellFormed = c.decoded.find(R) == std::u32string::npos;
        EXPECT_EQ(utf8::isValid(c.bytes), wellFormed) << c.name;
    }
    EXPECT_EQ(utf8::firstInvalidByte("ab\xC0\xAB"), 2u);
    EXPECT_EQ(utf8::firstInvalidByte("砂\xE7\xA0"), 3u);
    EXPECT_FALSE(utf8::firstInvalidByte("砂石"));
}

TEST(Utf8, EncodesCodePointsAndReplacesWhatIsNoCharacter)
{
    EXPECT_EQ(utf8::encode(U"砂石 10kg"), "砂石 10kg");
    EXPECT_EQ(utf8::encode(U"\U0001F600"), "\xF0\x9F\x98\x80");
    EXPECT_EQ(utf8::encode(std::u32string{char32_t(0xD800), char32_t(0x110000)}), "\xEF\xBF\xBD\xEF\xBF\xBD");
}

// The JSON library's reader accepts a string literal only when its bytes are
// well-formed UTF-8. ASCII bytes are always well-formed; they become 'a' so
// that quotes, backslashes and control characters keep the literal intact.
bool jsonAccepts(std::string bytes)
{
    for (char& c : bytes)
        if (static_cast<unsigned char>(c) < 0x80)
            c = 'a';
    return nlohmann::json::accept("\"" + bytes + "\"");
}

TEST(Utf8, AgreesWithAnIndependentValidator)
{
    // Every byte, and every byte after a non-ASCII one; three- and four-byte sequences with
    // every lead and second byte (where the special ranges lie) and the later
    // bytes at the edges of the continuation range.
    auto check = [](const std::string& bytes) {
        ASSERT_EQ(utf8::isValid(bytes), jsonAccepts(bytes)) << testing::PrintToString(bytes);
        // Whatever it is given, decode then encode gives well-formed text.
        ASSERT_TRUE(jsonAccepts(utf8::encode(utf8::decode(bytes))));
    };
    const char edges[] = {'\x41', '\x7F', '\x80', '\xBF', '\xC0'};
    for (int a = 0; a < 256; ++a) {
        check(std::string(1, static_cast<char>(a)));
        if (a < 0x80)
            continue;   // an ASCII byte stands alone whatever follows
        for (int b = 0; b < 256; ++b) {
            const std::string two{static_cast<char>(a), static_cast<char>(b)};
            check(two);
            if (a >= 0xE0 && a <= 0xEF)
                for (char c : edges)
                    check(two + c);
            if (a >= 0xF0 && a <= 0xF7)
                for (char c : edges)
                    for (char d : {'\x41', '\x80', '\xBF'})
                        check(two + c + d);
        }
    }
}

} // namespace
