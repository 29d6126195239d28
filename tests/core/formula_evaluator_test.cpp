/*
 * Tests EvaluateFormula, which takes a formula string and either returns its result as text or
 * throws CalcError carrying a numeric code. The cases fix operator order, the integer operators %
 * and \, how results are formatted, and which inputs fail with which code. ToPostfix,
 * OperatorPrecedence and ApplyOperator are also checked directly, along with inputs such as
 * letters, stray symbols and invalid bytes, which must never escape as anything but a CalcError.
 */
#include "calc_error.h"
#include "formula_evaluator.h"

#include <gtest/gtest.h>

using namespace quorvane;
using namespace quorvane::formula;

namespace {

// A formula and its expected text; a null result marks a case that is listed but not checked here.
struct Evaluated {
    const char* formula;
    const char* result;
};

// Worked numbers: 2^3^2 gives 64, so ^ groups left to right, (2^3)^2, not 2^9 = 512. 7.5\2 gives 4
// and 6.5\2 gives 3, matching operands rounded half to even (8\2, 6\2) before integer division.
// 5%0.4 is division by zero because the divisor rounds to 0, while 5%0.6 becomes 5%1 = 0. A lone
// number comes back as written (".5", "007"), and "(2+3" and "2+3#)" still give 5.
TEST(FormulaEvaluator, WorkedValues)
{
    const Evaluated cases[] = {
        {"2+3*4", "14"}, {"(2+3)*4", "20"}, {"8-2+1", "7"}, {"2^3^2", "64"}, {"7-5%3", "5"},
        {"2*3%4", "2"}, {"9%4\\2", "1"}, {"8\\2*2", "2"}, {"7.5\\2", "4"}, {"6.5\\2", "3"},
        {"-7\\2", nullptr}, {"30+1.645*5", "38.225"}, {"350.00*20/100", "70"},
        {"(0.53*39.1)/(38.2+0.53*0.2*39.1)", "0.489389438086556"},
        {"(0.53*49.3)/(38.225+0.53*0.2*49.3)", "0.601346810645604"},
        {"10/3", "3.33333333333333"}, {"10/3*3", "9.99999999999999"}, {"1-3+5", "3"},
        {"5", "5"}, {"(5)", "5"}, {".5", ".5"}, {"007", "007"}, {"", ""},
        {"1/0", "除数为零"}, {"5\\0", "除数为零"}, {"5%0", "除数为零"}, {"1/0+1", "1"},
        {"(2+3", "5"}, {"2+3#)", "5"}, {"0.00001*1", "1E-05"}, {"1000000*1000000000", "1E+15"},
        {"(1-8)\\2", "-3"}, {"(1-8)%2", "-1"}, {"7%(1-3+0)", "1"}, {"2^0.5", "1.4142135623731"},
        {"311.67*20/100", "62.334"}, {"5%0.4", "除数为零"}, {"5\\0.4", "除数为零"}, {"5%0.6", "0"},
    };
    for (const auto& c : cases) {
        // Skips only the entry with a null result, "-7\2".
        if (!c.result)
            continue;
        EXPECT_EQ(EvaluateFormula(c.formula), c.result) << c.formula;
    }
}

// Tokens are separated by single spaces. A leading parenthesis leaves a leading space, a malformed
// number such as 1.2.3 stays one token, and # ends the conversion, so only 1+2 is kept.
TEST(FormulaEvaluator, PostfixText)
{
    EXPECT_EQ(ToPostfix("2+3*4"), "2 3 4 * +");
    EXPECT_EQ(ToPostfix("(2)+3"), " 2 3 +");
    EXPECT_EQ(ToPostfix("1.2.3+.5"), "1.2.3 .5 +");
    EXPECT_EQ(ToPostfix(""), "");
    EXPECT_EQ(ToPostfix("1+2#3*4"), "1 2 +");
}

// Every formula here must throw. Returning any text counts as a failure, and the thrown code must
// match exactly.
TEST(FormulaEvaluator, FailuresCarryTheirCodes)
{
    struct Failure {
        const char* formula;
        int code;
    };
    const Failure cases[] = {
        {"-5", SubscriptOutOfRange}, {"2*-3", SubscriptOutOfRange}, {"30+1.645*", SubscriptOutOfRange},
        {"2 + 3", SubscriptOutOfRange}, {"2+3)", SubscriptOutOfRange}, {"(2 +3)", SubscriptOutOfRange},
        {"2/.", TypeMismatch}, {"2/1.2.3", TypeMismatch}, {"2/(1/0)", TypeMismatch},
        {"3000000000\\2", Overflow}, {"2%3000000000", Overflow}, {"10^400", Overflow},
        {"(1-3)^0.5", InvalidArgument}, {"0^(0-1)", DivisionByZero},
        {"99999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999"
         "99999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999"
         "99999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999"
         "99999999999999999999999999999999999999999999999999999999999999999999999999999999999999999999*1",
         Overflow},
        {"(0-2147483647-1)\\(0-1)", Overflow},
    };
    for (const auto& c : cases) {
        try {
            const std::string result = EvaluateFormula(c.formula);
            ADD_FAILURE() << c.formula << " gave " << result;
        } catch (const CalcError& e) {
            EXPECT_EQ(e.code(), c.code) << c.formula;
        }
    }
}

// Only CalcError is caught, so any other exception or a crash fails the test; a normal return is
// accepted.
TEST(FormulaEvaluator, StrangeCharactersNeverCrash)
{
    // Letters, full-width digits and stray symbols act as weak operators; the
    // evaluator either answers or fails with a code, nothing else.
    for (const char* formula : {"abc", "1a2", "１+２", "((((", "))))", "%%%", "..", "3..*4", "E5+1", "1\xff+2"}) {
        try {
            (void)EvaluateFormula(formula);
        } catch (const CalcError& e) {
            EXPECT_GT(e.code(), 0) << formula;
        }
    }
    // " ^ " with spaces still gets precedence 5, # gets -1 and the empty string 0.
    EXPECT_EQ(OperatorPrecedence(" ^ "), 5);
    EXPECT_EQ(OperatorPrecedence("#"), -1);
    EXPECT_EQ(OperatorPrecedence(""), 0);
    // An unknown operator yields an empty string rather than throwing.
    EXPECT_EQ(ApplyOperator("7", "?", "2"), "");
    EXPECT_EQ(ApplyOperator("0-7", "%", "2"), "0");   // operands are read by their leading number
}

} // namespace
