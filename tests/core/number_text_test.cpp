/*
 * Checks the numtext routines against fixed tables: general and padded text forms, half-to-even
 * and directed rounding, 32-bit conversion, strict and leading reading, and checked division. Each
 * error path catches CalcError and compares its code (Overflow, TypeMismatch, DivisionByZero), and
 * a call that returns instead of throwing is reported with ADD_FAILURE.
 */
#include "calc_error.h"
#include "number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace quorvane;

namespace {

struct Formatted {
    double value;
    const char* text;
};

TEST(NumberText, GeneralForm)
{
    // These cases fix where exponent form begins: 0.0001 stays plain but 0.00001 is 1E-05, and the
    // 15-digit 999999999999999 stays plain but 1e15 is 1E+15. Binary noise such as
    // 249.34000000000003 prints as 249.34, and -0.0 prints as "0".
    const Formatted cases[] = {
        {3, "3"}, {0.1 + 0.2, "0.3"}, {10.0 / 3, "3.33333333333333"}, {-2, "-2"},
        {0.0001, "0.0001"}, {0.00001, "1E-05"}, {1e15, "1E+15"}, {999999999999999, "999999999999999"},
        {1.5e20, "1.5E+20"}, {-2.5e-7, "-2.5E-07"}, {400, "400"}, {0.5, "0.5"}, {38.225, "38.225"},
        {249.34000000000003, "249.34"}, {311.10999999999996, "311.11"}, {0, "0"}, {-0.0, "0"},
        {0.00009999999999999999, "0.0001"}, {1e300, "1E+300"}, {123456.789, "123456.789"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(numtext::general(c.value), c.text) << c.value;
}

TEST(NumberText, TwoDecimalsRoundsTheVisibleDigitsHalfAwayFromZero)
{
    // Halves go away from zero on the visible digits: 0.125 gives 0.13 and -0.125 gives -0.13,
    // 1.005 still gives 1.01, and -0.001 gives "0.00" with no sign.
    const Formatted cases[] = {
        {0.125, "0.13"}, {224.99999665, "225.00"}, {250, "250.00"}, {311.6666666666667, "311.67"},
        {400, "400.00"}, {-0.125, "-0.13"}, {0.001, "0.00"}, {-0.001, "0.00"}, {1.005, "1.01"},
        {99.995, "100.00"}, {62.334, "62.33"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(numtext::twoDecimals(c.value), c.text) << c.value;
}

TEST(NumberText, RoundHalfEvenOnTheVisibleDigits)
{
    struct Case {
        double value;
        int decimals;
        double expected;
    };
    // Ties go to the even digit (0.25 to 0.2, 0.75 to 0.8, -2.5 to -2), while 0.24998 and 0.68069
    // are near a half without being ties.
    const Case cases[] = {
        {0.25, 1, 0.2}, {0.75, 1, 0.8}, {2.5, 0, 2}, {3.5, 0, 4}, {36.975, 2, 36.98}, {36.965, 2, 36.96},
        {0.24998, 1, 0.2}, {0.4899, 2, 0.49}, {0.68069, 1, 0.7}, {-2.5, 0, -2}, {0.04, 0, 0},
        {0.6, 0, 1}, {1178.33, 0, 1178}, {9.95, 1, 10}, {0.00049, 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(numtext::roundHalfEven(c.value, c.decimals), c.expected) << c.value << " to " << c.decimals;
}

TEST(NumberText, ToInt32RoundsHalvesToEvenAndChecksTheRange)
{
    EXPECT_EQ(numtext::toInt32(722.5), 722);
    EXPECT_EQ(numtext::toInt32(7.5), 8);
    EXPECT_EQ(numtext::toInt32(6.5), 6);
    EXPECT_EQ(numtext::toInt32(-7), -7);
    // Both ends of the int32 range are accepted; one past either end, and 1e300, must throw
    // Overflow.
    EXPECT_EQ(numtext::toInt32(2147483647), 2147483647);
    EXPECT_EQ(numtext::toInt32(-2147483648.0), -2147483647 - 1);
    for (double outside : {2147483648.0, -2147483649.0, 1e300}) {
        try {
            numtext::toInt32(outside);
            ADD_FAILURE() << outside;
        } catch (const CalcError& e) {
            EXPECT_EQ(e.code(), Overflow);
        }
    }
}

// 1.7976931348623157E+308 (the largest double) has the 15-digit form
// 1.79769313486232E+308, which lies above the largest double. Every operation
// that works on that form reports an overflow rather than a 0 or a text that
// cannot be read back; 1.79769313486231E+308 is still in range.
TEST(NumberText, TheTopOfTheDoubleRangeOverflows)
{
    const double largest = std::numeric_limits<double>::max();
    const double justBelowRounding = 1.79769313486231e308;
    // The double just below the maximum has the same 15-digit form, 1.79769313486232E+308, so it
    // must overflow too.
    for (double value : {largest, -largest, std::nextafter(largest, 0.0)}) {
        SCOPED_TRACE(value);
        for (int op = 0; op < 4; ++op) {
            try {
                switch (op) {
                case 0: numtext::roundHalfEven(value, 0); break;
                case 1: numtext::toInt32(value); break;
                case 2: numtext::general(value); break;
                default: numtext::twoDecimals(value); break;
                }
                ADD_FAILURE() << "operation " << op << " gave no error";
            } catch (const CalcError& e) {
                EXPECT_EQ(e.code(), Overflow) << "operation " << op;
            }
        }
    }
    EXPECT_EQ(numtext::general(justBelowRounding), "1.79769313486231E+308");
    // Reading the printed text back gives the same double, so the general form round-trips just
    // below the limit.
    EXPECT_EQ(numtext::readStrict(numtext::general(justBelowRounding)), justBelowRounding);
    EXPECT_EQ(numtext::roundHalfEven(justBelowRounding, 2), justBelowRounding);
    // The smallest doubles keep their digits and round to 0.
    EXPECT_EQ(numtext::general(4.9406564584124654e-324), "4.94065645841247E-324");
    EXPECT_EQ(numtext::roundHalfEven(4.9406564584124654e-324, 2), 0);
}

TEST(NumberText, StrictReading)
{
    struct Case {
        const char* text;
        double value;
    };
    // Spaces around the number, a sign, a bare leading or trailing point and either exponent
    // letter are accepted; 1e-400 underflows to 0, while 1e400 throws Overflow below.
    const Case numbers[] = {
        {"42", 42}, {" 36.4 ", 36.4}, {"-5", -5}, {"+5", 5}, {".5", 0.5}, {"5.", 5}, {"1E-05", 1e-5},
        {"2e3", 2000}, {"187.3", 187.3}, {"1e-400", 0},
    };
    for (const auto& c : numbers) {
        EXPECT_TRUE(numtext::isNumber(c.text)) << c.text;
        EXPECT_EQ(numtext::readStrict(c.text), c.value) << c.text;
    }
    // Blank text, a lone point, a second point or sign, trailing letters, an exponent without
    // digits and non-ASCII digits all fail isNumber, and readStrict throws TypeMismatch.
    for (const char* text : {"", " ", ".", "1.2.3", "abc", "12a", "1e", "--1", "除数为零", "１２"}) {
        EXPECT_FALSE(numtext::isNumber(text)) << text;
        try {
            numtext::readStrict(text);
            ADD_FAILURE() << text;
        } catch (const CalcError& e) {
            EXPECT_EQ(e.code(), TypeMismatch) << text;
        }
    }
    try {
        numtext::readStrict("1e400");
        ADD_FAILURE();
    } catch (const CalcError& e) {
        EXPECT_EQ(e.code(), Overflow);
    }
}

TEST(NumberText, LeadingNumberReading)
{
    struct Case {
        const char* text;
        double value;
    };
    // readLeading takes the longest numeric prefix, else 0: "1.2.3" reads 1.2, and "1ex" reads 1
    // because the exponent has no digits.
    const Case cases[] = {
        {".", 0}, {"1.2.3", 1.2}, {"007", 7}, {"除数为零", 0}, {"", 0}, {"-2", -2}, {"3abc", 3},
        {"1e5x", 1e5}, {"1ex", 1}, {".5", 0.5},
    };
    for (const auto& c : cases)
        EXPECT_EQ(numtext::readLeading(c.text), c.value) << c.text;
}

TEST(NumberText, CheckedDivision)
{
    EXPECT_EQ(numtext::divide(187, 0.6), 187 / 0.6);
    struct Case {
        double dividend;
        int code;
    };
    // Zero over zero reports Overflow, while a nonzero dividend over zero reports DivisionByZero.
    for (const Case c : {Case{5, DivisionByZero}, Case{0, Overflow}}) {
        try {
            numtext::divide(c.dividend, 0);
            ADD_FAILURE();
        } catch (const CalcError& e) {
            EXPECT_EQ(e.code(), c.code);
        }
    }
    EXPECT_THROW(numtext::general(std::numeric_limits<double>::infinity()), CalcError);
}

// Rounding in one direction works on the 15-digit form: the double nearest 0.59
// (0.58999999999999997) goes down to 0.59, and 0.1 + 0.2 neither up nor down.
TEST(DirectedRounding, OnTheFifteenDigitForm)
{
    // 0.58999999999999997 shows as 0.59 at 15 digits, so rounding down keeps 0.59 rather than
    // 0.58.
    EXPECT_DOUBLE_EQ(numtext::roundDown(0.58999999999999997, 2), 0.59);
    EXPECT_DOUBLE_EQ(numtext::roundDown(0.5274467, 2), 0.52);
    EXPECT_DOUBLE_EQ(numtext::roundDown(0.1 + 0.2, 2), 0.3);
    EXPECT_DOUBLE_EQ(numtext::roundUp(0.1 + 0.2, 2), 0.3);
    EXPECT_DOUBLE_EQ(numtext::roundUp(1.8959259, 3), 1.896);
    EXPECT_DOUBLE_EQ(numtext::roundUp(2.0, 3), 2.0);
    EXPECT_DOUBLE_EQ(numtext::roundDown(3.4, 0), 3);
    EXPECT_DOUBLE_EQ(numtext::roundDown(3.0, 0), 3);
    // Rounding down goes toward negative infinity, so -1.25 gives -1.3.
    EXPECT_DOUBLE_EQ(numtext::roundDown(-1.25, 1), -1.3);
    EXPECT_DOUBLE_EQ(numtext::roundDown(0.00001, 2), 0);
}

// The report form of a number: padded to the decimals asked for, never
// shortened (33.9905 keeps its digits), no "-0"; decimalText shows a missing
// value as "—" where fixedDigits refuses it.
TEST(NumberText, PaddedDecimalForms)
{
    // On finite values both functions must agree: 33.9905 keeps four decimals, 0.00001 keeps its
    // exponent form, and negative decimals leave 2.5 unpadded.
    const struct {
        double value;
        int decimals;
        const char* text;
    } cases[] = {
        {5, 1, "5.0"}, {30, 2, "30.00"}, {33.9905, 2, "33.9905"}, {35.4, 1, "35.4"}, {0.1 + 0.2, 2, "0.30"},
        {-0.0, 2, "0.00"}, {-12.5, 2, "-12.50"}, {175, 0, "175"}, {0.00001, 2, "1E-05"}, {2.5, -1, "2.5"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(numtext::fixedDigits(c.value, c.decimals), c.text) << c.value;
        EXPECT_EQ(numtext::decimalText(c.value, c.decimals), c.text) << c.value;
    }
    EXPECT_EQ(numtext::decimalText(std::numeric_limits<double>::quiet_NaN(), 2), "—");
    EXPECT_EQ(numtext::decimalText(std::numeric_limits<double>::infinity(), 1), "—");
    EXPECT_THROW(numtext::fixedDigits(std::numeric_limits<double>::infinity(), 1), CalcError);
    // The "C" goes before the general form, so -0.0 gives "C0".
    EXPECT_EQ(numtext::gradeText(30), "C30");
    EXPECT_EQ(numtext::gradeText(62.5), "C62.5");
    EXPECT_EQ(numtext::gradeText(-0.0), "C0");
}

} // namespace
