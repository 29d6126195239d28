/*
 * Tests the formula evaluator through its public functions: EvaluateFormula reads an infix text
 * and returns its result as text, ToPostfix shows the operator order it builds, and
 * OperatorPrecedence and ApplyOperator are checked alone. Some bad inputs still give text, such as
 * the division-by-zero message, while others throw CalcError, whose code() the tests compare.
 * Every table runs all its rows, so one wrong row does not hide the others.
 */
#include "calc_error.h"
#include "formula_evaluator.h"

#include <gtest/gtest.h>

using namespace quorvane;
using namespace quorvane::formula;

namespace {

struct Evaluated {
    const char* formula;
    const char* result;
};

TEST(FormulaEvaluator, WorkedValues)
{
    const Evaluated cases[] = {
        {"2+3*4", "14"}, {"(2+3)*4", "20"}, {"8-2+1", "7"}, {"2^3^2", "64"}, {"7-5%3", "5"},
        {"2*3%4", "2"}, {"9%4\\2", "1"}, {"8\\2*2", "2"}, {"7.5\\2", "4"}, {"6.5\\2", "3"},
        {"30+1.645*5", "38.225"}, {"350.00*20/100", "70"},
        {"(0.53*39.1)/(38.2+0.53*0.2*39.1)", "0.489389438086556"},
        {"(0.53*49.3)/(38.225+0.53*0.2*49.3)", "0.601346810645604"},
        {"10/3", "3.33333333333333"}, {"10/3*3", "9.99999999999999"}, {"1-3+5", "3"},
        {"5", "5"}, {"(5)", "5"}, {".5", ".5"}, {"007", "007"}, {"", ""},
        {"1/0", "除数为零"}, {"5\\0", "除数为零"}, {"5%0", "除数为零"}, {"1/0+1", "1"},
        {"(2+3", "5"}, {"2+3#)", "5"}, {"0.00001*1", "1E-05"}, {"1000000*1000000000", "1E+15"},
        {"(1-8)\\2", "-3"}, {"(1-8)%2", "-1"}, {"7%(1-3+0)", "1"}, {"2^0.5", "1.4142135623731"},
        {"311.67*20/100", "62.334"}, {"5%0.4", "除数为零"}, {"5\\0.4", "除数为零"}, {"5%0.6", "0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EvaluateFormula(c.formula), c.result) << c.formula;
}

TEST(FormulaEvaluator, PostfixText)
{
    // Tokens are joined by single spaces. A formula that opens with a parenthesis gives a leading
    // space, and the part after "#" is left out.
    EXPECT_EQ(ToPostfix("2+3*4"), "2 3 4 * +");
    EXPECT_EQ(ToPostfix("(2)+3"), " 2 3 +");
    EXPECT_EQ(ToPostfix("1.2.3+.5"), "1.2.3 .5 +");
    EXPECT_EQ(ToPostfix(""), "");
    EXPECT_EQ(ToPostfix("1+2#3*4"), "1 2 +");
}

TEST(FormulaEvaluator, FailuresCarryTheirCodes)
{
    struct Failure {
        const char* formula;
        int code;
    };
    // Spaces count as characters here, so "2 + 3" fails like a missing operand.
    // (0-2147483647-1)\(0-1) overflows because its quotient, 2147483648, is one past the 32-bit
    // maximum.
    const Failure cases[] = {
        // A leading minus has no left operand.
        {"-5", SubscriptOutOfRange}, {"-7\\2", SubscriptOutOfRange}, {"2*-3", SubscriptOutOfRange}, {"30+1.645*", SubscriptOutOfRange},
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
        // A formula that returns instead of throwing is recorded through ADD_FAILURE, so a missing
        // throw cannot pass unnoticed.
        try {
            const std::string result = EvaluateFormula(c.formula);
            ADD_FAILURE() << c.formula << " gave " << result;
        } catch (const CalcError& e) {
            EXPECT_EQ(e.code(), c.code) << c.formula;
        }
    }
}

// The largest double written out in digits. Its 15-digit form,
// 1.79769313486232E+308, lies beyond the double range, so every step that
// rounds or writes it overflows instead of giving 0 or an unreadable text.
TEST(FormulaEvaluator, TheLargestDoubleOverflows)
{
    const std::string largest = "17976931348623157" + std::string(292, '0');
    for (const std::string& formula : {largest + "\\1", largest + "*1", largest + "%7", largest + "+0"}) {
        try {
            const std::string result = EvaluateFormula(formula);
            ADD_FAILURE() << formula.substr(0, 17) << "... gave " << result;
        } catch (const CalcError& e) {
            EXPECT_EQ(e.code(), Overflow);
        }
    }
    // This value is a little smaller, and its 15-digit form, 1.79769313486231E+308, still lies
    // within the double range, so it is written out.
    EXPECT_EQ(EvaluateFormula("17976931348623099" + std::string(292, '0') + "*1"), "1.79769313486231E+308");
}

TEST(FormulaEvaluator, StrangeCharactersActAsWeakOperators)
{
    // Letters, full-width digits, stray symbols and malformed UTF-8 are each
    // one character: the weakest operator, or a missing operand. A malformed
    // sequence never turns into an ASCII character: "\xC0\xAB" is no "+".
    struct Outcome {
        const char* formula;
        const char* result;   // nullptr: fails with `code`
        int code;
    };
    const Outcome cases[] = {
        {"abc", "", 0},
        {"1a2", "2", 0},
        {"１+２", nullptr, SubscriptOutOfRange},
        {"((((", "", 0},
        {"))))", nullptr, SubscriptOutOfRange},
        {"%%%", nullptr, SubscriptOutOfRange},
        {"..", "..", 0},
        {"3..*4", "12", 0},
        {"E5+1", "6", 0},
        {"1\xff+2", "3", 0},
        {"2\xC0\xAB" "3", "3", 0},
    };
    // A row whose result is nullptr expects a throw, and any other row expects that exact text.
    for (const Outcome& c : cases) {
        try {
            const std::string result = EvaluateFormula(c.formula);
            EXPECT_NE(c.result, nullptr) << c.formula << " gave " << result;
            if (c.result) {
                EXPECT_EQ(result, c.result) << c.formula;
            }
        } catch (const CalcError& e) {
            EXPECT_EQ(c.result, nullptr) << c.formula << " failed with " << e.code();
            EXPECT_EQ(e.code(), c.code) << c.formula;
        }
    }
    // The operator text is matched with its spaces. An unknown operator gives -1 and an empty text
    // gives 0.
    EXPECT_EQ(OperatorPrecedence(" ^ "), 5);
    EXPECT_EQ(OperatorPrecedence("#"), -1);
    EXPECT_EQ(OperatorPrecedence(""), 0);
    // ApplyOperator returns empty text for an operator it does not know.
    EXPECT_EQ(ApplyOperator("7", "?", "2"), "");
    EXPECT_EQ(ApplyOperator("0-7", "%", "2"), "0");   // operands are read by their leading number
}

} // namespace
