#pragma once
// Rounding and printing for the numbers the strength evaluation handles by
// the million, without the allocations of the general routines. Each
// function gives exactly what numtext gives (the tests compare them over a
// wide sample):
// - roundHalfEven rounds the 15-significant-digit decimal form, as numtext
//   does, in a fixed buffer.
// - general: when the shortest text that reads back as `value`
//   (std::to_chars) has at most 15 significant digits, it is the value's
//   15-significant-digit form with its trailing zeros dropped (a double holds
//   more than 15 digits, so no other 15-digit decimal lies nearer); other
//   values go to numtext.

#include <string>

namespace quorvane::statistics::decimal_form {

// numtext::roundHalfEven(value, decimals).
double roundHalfEven(double value, int decimals);

// numtext::general(value).
std::string general(double value);

} // namespace quorvane::statistics::decimal_form
