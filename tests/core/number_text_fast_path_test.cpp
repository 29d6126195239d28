// The fast paths of rounding and printing give exactly what the digit
// routines give.

#include "number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace numtext = quorvane::numtext;

namespace {

TEST(NumberTextFastPath, KnownCases)
{
    struct Case {
        double value;
        int decimals;
        double rounded;
    };
    const Case cases[] = {
        {36.975, 2, 36.98},              // binary 36.97499..., 15 digits 36.975: the half goes to even 8
        {32.45, 1, 32.4},                // exact half, 4 is even
        {32.55, 1, 32.6},
        {33.0 * 1.05, 1, 34.6},          // a hair above 34.65 in binary
        {34.46, 1, 34.5},
        {9.96, 1, 10.0},                 // the carry adds a digit
        {-2.25, 1, -2.2},
        {0.1 + 0.2, 9, 0.3},             // 0.30000000000000004 -> 0.3
        {(28.5 + 29.3 + 29.2) / 3, 1, 29.0},
        {0.00004, 1, 0.0},
        {123456.789, -1, 123460.0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(numtext::roundHalfEven(c.value, c.decimals), c.rounded) << c.value << " " << c.decimals;
        EXPECT_EQ(numtext::roundHalfEven(c.value, c.decimals), numtext::detail::roundHalfEvenByDigits(c.value, c.decimals)) << c.value;
    }
    for (double v : {0.0, -0.0, 34.295, 1e-4, 9.99e-5, 1e15, 999999999999999.0, 0.1 + 0.2, -35.2, 1.5e20, 200.0})
        EXPECT_EQ(numtext::general(v), numtext::detail::generalByDigits(v)) << v;
}

// Values as strengths and their sums, differences, means and products come
// out: short decimals and the binary noise of arithmetic on them.
TEST(NumberTextFastPath, SameAsNumtextOverAWideSample)
{
    std::mt19937_64 random(20100701);
    std::uniform_int_distribution<int> tenths(1, 2000), hundredths(1, 20000), thousandths(1, 200000);
    std::uniform_real_distribution<double> any(-1e6, 1e6);
    std::uniform_int_distribution<int> places(0, 9), exponent(-12, 14);
    for (int i = 0; i < 40000; ++i) {
        const double a = tenths(random) / 10.0, b = hundredths(random) / 100.0, c = thousandths(random) / 1000.0;
        const double values[] = {a,         b,         c,         (a + b + c) / 3, b - a,     0.15 * b, c * 0.95,
                                 a * 1.05,  a / 7,     any(random),
                                 any(random) * std::pow(10.0, exponent(random))};
        for (double v : values) {
            const int d = places(random);
            ASSERT_EQ(numtext::roundHalfEven(v, d), numtext::detail::roundHalfEvenByDigits(v, d)) << v << " to " << d;
            ASSERT_EQ(numtext::general(v), numtext::detail::generalByDigits(v)) << v;
        }
    }
}

} // namespace
