#include "number_text.h"

#include "calc_error.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>

namespace quorvane::numtext {

namespace {

// A finite non-zero value as its decimal digits: value = 0.d1d2d3... x 10^pointPos,
// that is, `pointPos` digits stand before the decimal point.
struct Decimal {
    bool negative = false;
    std::string digits;   // no leading zero; empty means zero
    int pointPos = 0;
};

// The 15-significant-digit decimal form of a finite value. Overflow when that
// form lies beyond the double range: from 1.797693134862315E+308 up the 15
// digits round to 1.79769313486232E+308, which no double can hold, and a text
// or a rounding made from it could not be read back.
Decimal toDecimal(double value)
{
    Decimal d;
    if (value == 0)
        return d;
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 14);
    double back = 0;
    if (std::from_chars(buf, res.ptr, back).ec == std::errc::result_out_of_range && std::abs(value) > 1)
        throw CalcError(Overflow);
    std::string text(buf, res.ptr);   // "-1.23450000000000e+02"
    std::size_t pos = 0;
    if (text[pos] == '-') {
        d.negative = true;
        ++pos;
    }
    const std::size_t ePos = text.find('e');
    for (std::size_t i = pos; i < ePos; ++i)
        if (text[i] != '.')
            d.digits += text[i];
    d.pointPos = std::stoi(text.substr(ePos + 1)) + 1;
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
    return d;
}

enum class Halves { ToEven, AwayFromZero };

// Rounds to `decimals` places after the point, on the digits themselves.
Decimal roundDecimal(Decimal d, int decimals, Halves halves)
{
    const long keep = static_cast<long>(d.pointPos) + decimals;
    if (keep >= static_cast<long>(d.digits.size()))
        return d;
    if (keep < 0)
        return Decimal{};   // far below half a unit of the last place

    const std::size_t k = static_cast<std::size_t>(keep);
    const char first = d.digits[k];
    bool up;
    if (first > '5') {
        up = true;
    } else if (first < '5') {
        up = false;
    } else if (halves == Halves::AwayFromZero) {
        up = true;
    } else {
        const bool exactHalf = d.digits.find_first_not_of('0', k + 1) == std::string::npos;
        const char previous = k == 0 ? '0' : d.digits[k - 1];
        up = !exactHalf || (previous - '0') % 2 == 1;
    }

    d.digits.resize(k);
    if (up) {
        long i = static_cast<long>(k) - 1;
        for (; i >= 0; --i) {
            if (d.digits[i] == '9') {
                d.digits[i] = '0';
            } else {
                ++d.digits[i];
                break;
            }
        }
        if (i < 0) {
            d.digits.insert(d.digits.begin(), '1');
            ++d.pointPos;
        }
    }
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
    if (d.digits.empty())
        return Decimal{};
    return d;
}

// Plain decimal notation with at least `minDecimals` places.
std::string toPlain(const Decimal& d, int minDecimals)
{
    std::string intPart, fracPart;
    if (d.digits.empty()) {
        intPart = "0";
    } else if (d.pointPos <= 0) {
        intPart = "0";
        fracPart = std::string(static_cast<std::size_t>(-d.pointPos), '0') + d.digits;
    } else if (static_cast<std::size_t>(d.pointPos) >= d.digits.size()) {
        intPart = d.digits + std::string(d.pointPos - d.digits.size(), '0');
    } else {
        intPart = d.digits.substr(0, d.pointPos);
        fracPart = d.digits.substr(d.pointPos);
    }
    if (fracPart.size() < static_cast<std::size_t>(minDecimals))
        fracPart.append(minDecimals - fracPart.size(), '0');
    std::string text = (d.negative && !d.digits.empty()) ? "-" : "";
    text += intPart;
    if (!fracPart.empty())
        text += "." + fracPart;
    return text;
}

double fromDecimal(const Decimal& d)
{
    if (d.digits.empty())
        return 0.0;
    std::string text = "0." + d.digits + "e" + std::to_string(d.pointPos);
    double value = 0;
    if (std::from_chars(text.data(), text.data() + text.size(), value).ec == std::errc::result_out_of_range) {
        if (d.pointPos > 0)
            throw CalcError(Overflow);
        value = 0;   // below the smallest double
    }
    return d.negative ? -value : value;
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Scans a number at the start of `text`: sign, digits with at most one point
// (at least one digit), and an exponent when one follows in full. Returns the
// length scanned, 0 when no number starts there.
std::size_t scanNumber(std::string_view text)
{
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    std::size_t digits = 0;
    while (i < text.size() && isDigit(text[i])) {
        ++i;
        ++digits;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && isDigit(text[i])) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-'))
            ++j;
        if (j < text.size() && isDigit(text[j])) {
            while (j < text.size() && isDigit(text[j]))
                ++j;
            i = j;
        }
    }
    return i;
}

// Converts a scanned number; Overflow beyond the double range, 0 below it.
double convertScanned(std::string_view number)
{
    bool negative = false;
    if (!number.empty() && (number[0] == '+' || number[0] == '-')) {
        negative = number[0] == '-';
        number.remove_prefix(1);
    }
    double value = 0;
    auto res = std::from_chars(number.data(), number.data() + number.size(), value);
    if (res.ec == std::errc::result_out_of_range) {
        // Tell overflow from underflow by the position of the first significant digit.
        const std::size_t ePos = number.find_first_of("eE");
        const std::string_view mantissa = number.substr(0, ePos);
        long exponent = 0;
        if (ePos != std::string_view::npos) {
            std::string_view e = number.substr(ePos + 1);
            const bool eNegative = !e.empty() && e[0] == '-';
            if (!e.empty() && (e[0] == '+' || e[0] == '-'))
                e.remove_prefix(1);
            for (char c : e) {
                exponent = exponent * 10 + (c - '0');
                if (exponent > 100000)
                    break;
            }
            if (eNegative)
                exponent = -exponent;
        }
        const std::size_t point = mantissa.find('.');
        const std::size_t intLen = point == std::string_view::npos ? mantissa.size() : point;
        const std::size_t firstNonZero = mantissa.find_first_of("123456789");
        long magnitude = 0;
        if (firstNonZero == std::string_view::npos)
            return 0.0;
        if (firstNonZero < intLen)
            magnitude = static_cast<long>(intLen - firstNonZero) + exponent;
        else
            magnitude = -static_cast<long>(firstNonZero - intLen) + exponent;
        if (magnitude > 0)
            throw CalcError(Overflow);
        return 0.0;
    }
    return negative ? -value : value;
}

// ---- Fast paths ---------------------------------------------------------------
// The strength evaluation rounds and prints numbers by the million: these give
// exactly what the digit routines below give for ordinary values, without
// allocating, and leave every special case to them.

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

// Rounding on the 15-significant-digit form in a fixed buffer, for the
// values that need no special case; nothing when the general routine must
// do the work.
std::optional<double> fastRoundHalfEven(double value, int decimals)
{
    if (value == 0)
        return 0.0;
    // Beyond these numtext has the special cases (and the errors).
    const double magnitude = std::abs(value);
    if (!(magnitude >= 1e-300 && magnitude <= 1e300) || decimals < 0 || decimals > 300)
        return std::nullopt;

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

} // namespace

namespace {

// The general number form of a decimal.
std::string generalOfDecimal(const Decimal& d)
{
    if (d.digits.empty())
        return "0";
    const int exponent = d.pointPos - 1;
    if (exponent >= 15 || exponent < -4) {
        std::string text = d.negative ? "-" : "";
        text += d.digits[0];
        if (d.digits.size() > 1)
            text += "." + d.digits.substr(1);
        text += exponent < 0 ? "E-" : "E+";
        std::string e = std::to_string(std::abs(exponent));
        if (e.size() < 2)
            e.insert(e.begin(), '0');
        return text + e;
    }
    return toPlain(d, 0);
}

} // namespace

std::string general(double value)
{
    if (!std::isfinite(value))
        throw CalcError(Overflow);
    if (value != 0) {
        Short form;
        if (shortForm(value, form))
            return std::string(form.text, static_cast<std::size_t>(form.size));
    }
    return generalOfDecimal(toDecimal(value));
}

std::string twoDecimals(double value)
{
    if (!std::isfinite(value))
        throw CalcError(Overflow);
    return toPlain(roundDecimal(toDecimal(value), 2, Halves::AwayFromZero), 2);
}

double roundHalfEven(double value, int decimals)
{
    if (!std::isfinite(value))
        throw CalcError(Overflow);
    if (const std::optional<double> fast = fastRoundHalfEven(value, decimals))
        return *fast;
    return fromDecimal(roundDecimal(toDecimal(value), decimals, Halves::ToEven));
}

namespace detail {

double roundHalfEvenByDigits(double value, int decimals)
{
    if (!std::isfinite(value))
        throw CalcError(Overflow);
    return fromDecimal(roundDecimal(toDecimal(value), decimals, Halves::ToEven));
}

std::string generalByDigits(double value)
{
    if (!std::isfinite(value))
        throw CalcError(Overflow);
    return generalOfDecimal(toDecimal(value));
}

} // namespace detail

std::int32_t toInt32(double value)
{
    const double rounded = roundHalfEven(value, 0);
    if (rounded < -2147483648.0 || rounded > 2147483647.0)
        throw CalcError(Overflow);
    return static_cast<std::int32_t>(rounded);
}

bool isNumber(std::string_view text)
{
    std::size_t begin = 0, end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    const std::string_view core = text.substr(begin, end - begin);
    return !core.empty() && scanNumber(core) == core.size();
}

double readStrict(std::string_view text)
{
    if (!isNumber(text))
        throw CalcError(TypeMismatch);
    std::size_t begin = 0;
    while (isBlank(text[begin]))
        ++begin;
    text.remove_prefix(begin);
    return convertScanned(text.substr(0, scanNumber(text)));
}

double readLeading(std::string_view text)
{
    std::size_t begin = 0;
    while (begin < text.size() && isBlank(text[begin]))
        ++begin;
    text.remove_prefix(begin);
    const std::size_t length = scanNumber(text);
    return length == 0 ? 0.0 : convertScanned(text.substr(0, length));
}

double checked(double value)
{
    if (!std::isfinite(value))
        throw CalcError(Overflow);
    return value;
}

double divide(double dividend, double divisor)
{
    if (divisor == 0)
        throw CalcError(dividend == 0 ? Overflow : DivisionByZero);
    return checked(dividend / divisor);
}

std::string fixedDigits(double value, int decimals)
{
    if (value == 0)
        value = 0;   // no "-0"
    std::string text = general(value);
    if (decimals <= 0 || text.find('E') != std::string::npos)
        return text;
    std::size_t point = text.find('.');
    if (point == std::string::npos) {
        text += '.';
        point = text.size() - 1;
    }
    const std::size_t have = text.size() - point - 1;
    if (have < static_cast<std::size_t>(decimals))
        text.append(static_cast<std::size_t>(decimals) - have, '0');
    return text;
}

std::string decimalText(double value, int minDecimals)
{
    if (!std::isfinite(value))
        return "—";
    return fixedDigits(value, minDecimals);
}

std::string gradeText(double grade) { return "C" + fixedDigits(grade, 0); }

double roundDown(double value, int decimals)
{
    if (!std::isfinite(value) || decimals < 0 || decimals > 4)
        return value;
    if (value < 0)
        return -roundUp(-value, decimals);
    const std::string text = general(value);
    if (text.find('E') != std::string::npos)
        return value < 1 ? 0 : value;   // below 1E-04 (0 at four places) or a whole number from 1E+15
    const std::size_t point = text.find('.');
    if (point == std::string::npos)
        return value;
    const std::string kept = text.substr(0, std::min(text.size(), point + 1 + static_cast<std::size_t>(decimals)));
    return readStrict(kept.back() == '.' ? kept.substr(0, kept.size() - 1) : kept);
}

double roundUp(double value, int decimals)
{
    if (!std::isfinite(value) || decimals < 0 || decimals > 4)
        return value;
    if (value < 0)
        return -roundDown(-value, decimals);
    const double down = roundDown(value, decimals);
    if (general(down) == general(value))
        return down;
    return roundHalfEven(down + std::pow(10.0, -decimals), decimals);
}

} // namespace quorvane::numtext
