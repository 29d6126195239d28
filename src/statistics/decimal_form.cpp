#include "decimal_form.h"

#include "number_text.h"

#include <charconv>
#include <cmath>

namespace quorvane::statistics::decimal_form {

namespace {

// The shortest fixed-point text of a value from 1E-4 up to below 1E+15 with at
// most 15 significant digits, and its count of decimals; false otherwise
// (then numtext does the work).
struct Short {
    char text[40];
    int size = 0;
    int decimals = 0;
};

bool shortForm(double value, Short& form)
{
    const double magnitude = std::abs(value);
    if (!(magnitude >= 1e-4 && magnitude < 1e15))
        return false;
    const auto result = std::to_chars(form.text, form.text + sizeof form.text, value, std::chars_format::fixed);
    if (result.ec != std::errc())
        return false;
    form.size = static_cast<int>(result.ptr - form.text);
    int significant = 0;
    bool leading = true;
    form.decimals = 0;
    bool afterPoint = false;
    for (int i = 0; i < form.size; ++i) {
        const char c = form.text[i];
        if (c == '.') {
            afterPoint = true;
            continue;
        }
        if (c < '0' || c > '9')
            continue;
        if (afterPoint)
            ++form.decimals;
        if (leading && c == '0')
            continue;
        leading = false;
        ++significant;
    }
    return significant <= 15;
}

} // namespace

double roundHalfEven(double value, int decimals)
{
    if (value == 0)
        return 0.0;
    // Beyond these numtext has the special cases (and the errors).
    const double magnitude = std::abs(value);
    if (!(magnitude >= 1e-300 && magnitude <= 1e300) || decimals < 0 || decimals > 300)
        return numtext::roundHalfEven(value, decimals);

    // The 15-significant-digit form, "-d.dddddddddddddde+XX", as digits and
    // the place of the point: value = 0.d1d2... x 10^pointPos.
    char text[48];
    const auto written = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific, 14);
    const char* p = text;
    const bool negative = *p == '-';
    if (negative)
        ++p;
    char digits[16];
    int count = 0;
    for (; *p != 'e'; ++p)
        if (*p != '.')
            digits[count++] = *p;
    ++p;
    if (*p == '+')
        ++p;
    int exponent = 0;
    std::from_chars(p, written.ptr, exponent);
    int pointPos = exponent + 1;
    while (count > 0 && digits[count - 1] == '0')
        --count;

    // Rounding on the digits, exact halves to the even neighbour.
    const int keep = pointPos + decimals;
    if (keep < 0)
        return 0.0;
    if (keep < count) {
        const char first = digits[keep];
        bool up = first > '5';
        if (first == '5') {
            bool exactHalf = true;
            for (int i = keep + 1; i < count; ++i)
                exactHalf = exactHalf && digits[i] == '0';
            const char previous = keep == 0 ? '0' : digits[keep - 1];
            up = !exactHalf || (previous - '0') % 2 == 1;
        }
        count = keep;
        if (up) {
            int i = count - 1;
            for (; i >= 0; --i) {
                if (digits[i] == '9') {
                    digits[i] = '0';
                } else {
                    ++digits[i];
                    break;
                }
            }
            if (i < 0) {
                // 9.99 -> 10.0: one digit more in front.
                for (int j = count; j > 0; --j)
                    digits[j] = digits[j - 1];
                digits[0] = '1';
                ++count;
                ++pointPos;
            }
        }
        while (count > 0 && digits[count - 1] == '0')
            --count;
        if (count == 0)
            return 0.0;
    }

    // Read back "0.<digits>e<pointPos>".
    char back[48] = {'0', '.'};
    int size = 2;
    for (int i = 0; i < count; ++i)
        back[size++] = digits[i];
    back[size++] = 'e';
    size = static_cast<int>(std::to_chars(back + size, back + sizeof back, pointPos).ptr - back);
    double result = 0;
    std::from_chars(back, back + size, result);
    return negative ? -result : result;
}

std::string general(double value)
{
    if (value == 0)
        return "0";
    Short form;
    if (shortForm(value, form))
        return std::string(form.text, static_cast<std::size_t>(form.size));
    return numtext::general(value);
}

} // namespace quorvane::statistics::decimal_form
