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

// nlohmann::json refuses to write a string that is not well-formed UTF-8.
bool jsonAccepts(const std::string& bytes)
{
    try {
        (void)nlohmann::json(bytes).dump();
        return true;
    } catch (const nlohmann::json::type_error&) {
        return false;
    }
}

TEST(Utf8, AgreesWithAnIndependentValidator)
{
    // Every one- and two-byte sequence; three and four bytes with every lead
    // and second byte and the continuation bytes at the edges of their ranges.
    const unsigned char edges[] = {0x41, 0x7F, 0x80, 0xBF, 0xC0};
    auto check = [](const std::string& bytes) {
        ASSERT_EQ(utf8::isValid(bytes), jsonAccepts(bytes)) << testing::PrintToString(bytes);
        // Whatever it is given, decode then encode gives well-formed text.
        ASSERT_TRUE(jsonAccepts(utf8::encode(utf8::decode(bytes))));
    };
    for (int a = 0; a < 256; ++a) {
        check(std::string(1, static_cast<char>(a)));
        for (int b = 0; b < 256; ++b) {
            const std::string two{static_cast<char>(a), static_cast<char>(b)};
            check(two);
            if (a < 0xE0)
                continue;
            for (unsigned char c : edges) {
                check(two + static_cast<char>(c));
                if (a >= 0xF0)
                    for (unsigned char d : edges)
                        check(two + static_cast<char>(c) + static_cast<char>(d));
            }
        }
    }
}

} // namespace
