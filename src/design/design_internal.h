#pragma once
// What the design's own files share (design.cpp, design_checks.cpp,
// design_parts.cpp): a refusal that names its field, a division that refuses,
// the number and clause texts of the steps, and the checks of a result. Not
// for use outside src/design.

#include "design.h"
#include "number_text.h"

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

namespace quorvane::design::detail {

// A design that cannot be made from valid input (no aggregate room left, ...).
struct Refusal {
    FieldError error;
};

// dividend / divisor, or a Refusal naming `field` when the divisor is not
// above zero or either number is not finite.
inline double divide(double dividend, double divisor, std::string_view field, std::string_view message)
{
    if (!(divisor > 0) || !std::isfinite(dividend) || !std::isfinite(divisor))
        throw Refusal{{std::string(field), std::string(message)}};
    return dividend / divisor;
}

inline double round(double value, int decimals) { return numtext::roundHalfEven(value, decimals); }
inline std::string num(double value, int decimals = 0) { return numtext::fixedDigits(value, decimals); }

// "JGJ 55-2011 第 4.0.1 条" from "第 4.0.1 条".
inline std::string clause(std::string_view text) { return "JGJ 55-2011 " + std::string(text); }

// The checks of a calculated design, in the order the reports list them
// (design_checks.cpp).
std::vector<Check> designChecks(const DesignResult& result);

} // namespace quorvane::design::detail
