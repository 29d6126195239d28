#pragma once
// Evaluates the arithmetic formula strings the calculators build, such as
// "30+1.645*5". Numbers travel as text between the steps, each result in the
// general number form, so every step is rounded to 15 significant digits.
//
// Operators, weakest first: + -, % (remainder), \ (integer quotient), * /, ^;
// all left-associative. Failures throw CalcError with code 9 (missing operand
// or unmatched ")"), 13 (malformed divisor), 6 (overflow) or 5 (negative base
// to a fractional power). A division by zero is no failure: it gives the text
// "除数为零".

#include <string>

namespace quorvane::formula {

inline constexpr const char* kDivisionByZeroText = "除数为零";

// The value of the formula as text; a formula that is one number comes back
// exactly as written.
std::string EvaluateFormula(const std::string& formula);

// The postfix text: "2+3*4" gives "2 3 4 * +".
std::string ToPostfix(const std::string& formula);

// One binary operation on two operand texts; the empty text for an unknown operator.
std::string ApplyOperator(const std::string& left, const std::string& op, const std::string& right);

// Precedence of a token, stripped of blanks first: "#" -1, "(" 0, "+" "-" 1,
// "%" 2, "\" 3, "*" "/" 4, "^" 5, anything else 0.
int OperatorPrecedence(const std::string& token);

} // namespace quorvane::formula
