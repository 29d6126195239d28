#pragma once
// Number texts: the one place where numbers are read from and written to
// field texts, formula strings and report lines.
//
// Every rounding here works on the value's 15-significant-digit decimal form,
// the digits a person sees, so 36.975 (binary 36.97499...) rounds to 36.98.

#include <cstdint>
#include <string>
#include <string_view>

namespace quorvane::numtext {

// General number form: at most 15 significant digits, no trailing zeros or
// point, "-" before negatives, "0." below 1; exponent form below 0.0001 and
// from 1E+15 up ("1E-05", "1.5E+20"). Throws Overflow for inf and NaN.
std::string general(double value);

// The pattern "0.00": rounded half away from zero, exactly two decimals.
std::string twoDecimals(double value);

// Rounded to `decimals` places (0 or more), exact halves to the even neighbour.
double roundHalfEven(double value, int decimals);

// Rounded to a whole number, halves to even, as a 32-bit integer; Overflow
// when the result does not fit.
std::int32_t toInt32(double value);

// Strict reading: optional blanks, sign, digits with at most one point, an
// optional exponent, optional blanks, and nothing else. TypeMismatch when the
// text is not a number (the empty text included).
double readStrict(std::string_view text);

// Whether readStrict would accept the text.
bool isNumber(std::string_view text);

// Leading-number reading: the number at the start of the text as far as it
// goes, 0 when there is none ("1.2.3" -> 1.2, "." -> 0, "除数为零" -> 0).
double readLeading(std::string_view text);

// A value as the reports write it: the general form padded with zeros to at
// least `decimals` places ("5" -> "5.0" for 1, 33.9905 stays), an exponent
// form as it is, never "-0". Overflow for inf and NaN.
std::string fixedDigits(double value, int decimals);
// The same for results that may be missing: "—" for inf and NaN.
std::string decimalText(double value, int minDecimals);
// A strength grade: "C30".
std::string gradeText(double grade);

// Rounding in one direction to `decimals` places (0 to 4), on the value's
// 15-significant-digit decimal form, so 0.58999999999999997 (the double
// nearest 0.59) rounds down to 0.59, not 0.58. Values outside that range of
// places, inf and NaN come back as they are.
double roundDown(double value, int decimals);
double roundUp(double value, int decimals);

// Checked arithmetic for the calculations: Overflow for results out of range;
// DivisionByZero for x / 0, Overflow for 0 / 0.
double checked(double value);
double divide(double dividend, double divisor);

// The digit routines alone, without the fast paths that roundHalfEven and
// general take for ordinary values; for the tests that hold both to the
// same results.
namespace detail {
double roundHalfEvenByDigits(double value, int decimals);
std::string generalByDigits(double value);
} // namespace detail

} // namespace quorvane::numtext
