#pragma once
// Conversions between UTF-8 text and code points, for code that works
// character by character. Malformed bytes become U+FFFD.

#include <string>
#include <string_view>

namespace quorvane::utf8 {

std::u32string decode(std::string_view text);
std::string encode(std::u32string_view text);

} // namespace quorvane::utf8
