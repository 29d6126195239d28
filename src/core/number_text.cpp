#include "number_text.h"

#include "calc_error.h"

#include <algorithm>
#include <charconv>
#include <cmath>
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

} // namespace

std::string general(double value)
{
    if (!std::isfinite(value))
        throw CalcError(Overflow);
    const Decimal d = toDecimal(value);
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
    return fromDecimal(roundDecimal(toDecimal(value), decimals, Halves::ToEven));
}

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
