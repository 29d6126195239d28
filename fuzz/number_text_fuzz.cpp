// The number readers and writers over any bytes and any double.
//
// Text: isNumber agrees with readStrict (a number text reads, or overflows;
// anything else is a type mismatch), readLeading reads the same value from a
// number text, and every value read is finite.
// Double (the first 8 input bytes, decimals from the 9th): general() writes a
// text that readStrict reads back to a value with the same text; the
// roundings stay within half a unit of their last place, are idempotent, and
// fail only with Overflow where the value is out of their range.

#include "calc_error.h"
#include "fuzz_support.h"
#include "number_text.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

using namespace quorvane;
using quorvane::fuzz::escaped;

namespace {

// Above this the 15-digit form of a value lies beyond the double range.
constexpr double kTopOfRange = 1.797693134862315e308;

std::string show(double x)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.17g", x);
    return buf;
}

void checkOverflow(const CalcError& error, const std::string& what)
{
    QV_CHECK(error.code() == Overflow, what + ": error code " + std::to_string(error.code()));
}

// general() and reading its text back.
void checkGeneral(double x)
{
    std::string text;
    try {
        text = numtext::general(x);
    } catch (const CalcError& error) {
        checkOverflow(error, "general(" + show(x) + ")");
        QV_CHECK(!std::isfinite(x) || std::fabs(x) >= kTopOfRange, "general(" + show(x) + ") overflowed");
        return;
    }
    QV_CHECK(std::isfinite(x), "general(" + show(x) + ") gave \"" + text + "\"");
    QV_CHECK(numtext::isNumber(text), "general(" + show(x) + ") = \"" + text + "\" is not a number text");
    double back = 0;
    try {
        back = numtext::readStrict(text);
    } catch (const CalcError& error) {
        fuzz::fail("readStrict(general(" + show(x) + ") = \"" + text + "\") failed with " + std::to_string(error.code()));
    }
    QV_CHECK(numtext::general(back) == text,
          "general(" + show(x) + ") = \"" + text + "\" reads back as " + show(back) + ", written \""
              + numtext::general(back) + "\"");
    if (std::fabs(x) >= 1e-300)
        QV_CHECK(std::fabs(back - x) <= 1e-14 * std::fabs(x),
              "general(" + show(x) + ") = \"" + text + "\" is more than 15 digits away");
}

void checkRounding(double x, int decimals)
{
    const std::string call = "roundHalfEven(" + show(x) + ", " + std::to_string(decimals) + ")";
    double rounded = 0;
    try {
        rounded = numtext::roundHalfEven(x, decimals);
    } catch (const CalcError& error) {
        checkOverflow(error, call);
        QV_CHECK(!std::isfinite(x) || std::fabs(x) >= kTopOfRange, call + " overflowed");
        return;
    }
    QV_CHECK(std::isfinite(x), call + " of a non-finite value gave " + show(rounded));
    QV_CHECK(std::isfinite(rounded), call + " gave " + show(rounded));
    const double halfUnit = 0.5 * std::pow(10.0, -decimals);
    QV_CHECK(std::fabs(rounded - x) <= halfUnit * (1 + 1e-9) + 1e-14 * std::fabs(x),
          call + " = " + show(rounded) + " is more than half a unit away");
    QV_CHECK(numtext::roundHalfEven(rounded, decimals) == rounded, call + " = " + show(rounded) + " is not stable");
}

void checkToInt32(double x)
{
    const std::string call = "toInt32(" + show(x) + ")";
    std::int32_t value = 0;
    try {
        value = numtext::toInt32(x);
    } catch (const CalcError& error) {
        checkOverflow(error, call);
        // The 15-digit form of a value a little inside the range may round out of it.
        QV_CHECK(!std::isfinite(x) || x >= 2147483647.5 * (1 - 1e-14) || x <= -2147483648.5 * (1 - 1e-14),
                 call + " overflowed");
        return;
    }
    QV_CHECK(std::isfinite(x) && x <= 2147483647.5 * (1 + 1e-14) && x >= -2147483648.5 * (1 + 1e-14),
             call + " gave " + std::to_string(value));
    QV_CHECK(value == numtext::roundHalfEven(x, 0), call + " = " + std::to_string(value) + " differs from roundHalfEven");
}

void checkTwoDecimals(double x)
{
    const std::string call = "twoDecimals(" + show(x) + ")";
    std::string text;
    try {
        text = numtext::twoDecimals(x);
    } catch (const CalcError& error) {
        checkOverflow(error, call);
        QV_CHECK(!std::isfinite(x) || std::fabs(x) >= kTopOfRange, call + " overflowed");
        return;
    }
    QV_CHECK(std::isfinite(x), call + " gave \"" + text + "\"");
    const std::size_t point = text.find('.');
    QV_CHECK(point != std::string::npos && text.size() - point == 3, call + " = \"" + text + "\" has not two decimals");
    double back = 0;
    try {
        back = numtext::readStrict(text);
    } catch (const CalcError&) {
        fuzz::fail(call + " = \"" + text + "\" does not read back");
    }
    QV_CHECK(std::fabs(back - x) <= 0.005 * (1 + 1e-9) + 1e-14 * std::fabs(x), call + " = \"" + text + "\" is too far");
}

void checkText(const std::string& text)
{
    const bool number = numtext::isNumber(text);
    const std::string quoted = "\"" + escaped(text) + "\"";
    bool read = false;
    double value = 0;
    try {
        value = numtext::readStrict(text);
        read = true;
    } catch (const CalcError& error) {
        if (error.code() == TypeMismatch)
            QV_CHECK(!number, "isNumber(" + quoted + ") but readStrict says type mismatch");
        else
            checkOverflow(error, "readStrict(" + quoted + ")");
        if (error.code() == Overflow)
            QV_CHECK(number, "readStrict(" + quoted + ") overflowed on a text isNumber refuses");
    }
    if (read) {
        QV_CHECK(number, "readStrict(" + quoted + ") read a text isNumber refuses");
        QV_CHECK(std::isfinite(value), "readStrict(" + quoted + ") = " + show(value));
    }

    try {
        const double leading = numtext::readLeading(text);
        QV_CHECK(std::isfinite(leading), "readLeading(" + quoted + ") = " + show(leading));
        if (read)
            QV_CHECK(leading == value, "readLeading(" + quoted + ") = " + show(leading) + " but readStrict gives " + show(value));
    } catch (const CalcError& error) {
        checkOverflow(error, "readLeading(" + quoted + ")");
    }

    if (read) {
        checkGeneral(value);
        checkRounding(value, 2);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    checkText(std::string(reinterpret_cast<const char*>(data), size));

    if (size >= 8) {
        double x = 0;
        std::memcpy(&x, data, sizeof x);
        const int decimals = size > 8 ? data[8] % 20 : 2;
        checkGeneral(x);
        checkRounding(x, decimals);
        checkToInt32(x);
        checkTwoDecimals(x);
    }
    return 0;
}
