#pragma once
// A small writer of JSON text, enough for the command line's output.

#include <string>
#include <string_view>

namespace quorvane::cli {

// The text as a JSON string literal, quotes included.
std::string jsonString(std::string_view text);

} // namespace quorvane::cli
