#pragma once
// Conversions between UTF-8 text and code points, for code that works
// character by character.
//
// Only well-formed UTF-8 (RFC 3629) is accepted: overlong forms, surrogates
// (U+D800 to U+DFFF), code points above U+10FFFF and cut-off sequences are
// malformed. decode() puts one U+FFFD in place of each maximal malformed
// part, as the Unicode standard recommends, so "\xC0\xAB" is two U+FFFD and
// never the character '+'.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quorvane::utf8 {

inline constexpr char32_t kReplacement = U'\uFFFD';

// Whether the bytes are well-formed UTF-8 (the empty text is).
bool isValid(std::string_view text);

// The offset of the first byte that is not part of a well-formed sequence,
// or nothing when the text is well-formed.
std::optional<std::size_t> firstInvalidByte(std::string_view text);

std::u32string decode(std::string_view text);
// Surrogates and values above U+10FFFF become U+FFFD.
std::string encode(std::u32string_view text);

} // namespace quorvane::utf8
