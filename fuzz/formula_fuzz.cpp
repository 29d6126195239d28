// The formula evaluator over any bytes: it never crashes, a failure is a
// CalcError with one of its documented codes, and a result is never a
// non-finite number ("nan", "inf").
//
// Input: the formula. When the input holds exactly two line breaks, the three
// parts are also given to ApplyOperator as left operand, operator and right
// operand.

#include "calc_error.h"
#include "formula_evaluator.h"
#include "fuzz_support.h"
#include "utf8.h"

#include <cstddef>
#include <cstdint>
#include <string>

using namespace quorvane;
using quorvane::fuzz::escaped;

namespace {

void checkError(const CalcError& error, const std::string& input)
{
    const int code = error.code();
    QV_CHECK(code == InvalidArgument || code == Overflow || code == SubscriptOutOfRange || code == DivisionByZero
              || code == TypeMismatch,
          "unexpected error code " + std::to_string(code) + " for \"" + escaped(input) + "\"");
}

void checkResult(const std::string& result, const std::string& input)
{
    QV_CHECK(!fuzz::mentionsNonFinite(result),
          "non-finite result \"" + escaped(result) + "\" for \"" + escaped(input) + "\"");
    QV_CHECK(utf8::isValid(result), "result is not UTF-8: \"" + escaped(result) + "\"");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);

    try {
        checkResult(formula::EvaluateFormula(input), input);
    } catch (const CalcError& error) {
        checkError(error, input);
    }

    try {
        QV_CHECK(utf8::isValid(formula::ToPostfix(input)), "postfix is not UTF-8");
    } catch (const CalcError& error) {
        checkError(error, input);
    }

    const std::size_t first = input.find('\n');
    const std::size_t second = first == std::string::npos ? first : input.find('\n', first + 1);
    if (second != std::string::npos && input.find('\n', second + 1) == std::string::npos) {
        const std::string left = input.substr(0, first);
        const std::string op = input.substr(first + 1, second - first - 1);
        const std::string right = input.substr(second + 1);
        try {
            checkResult(formula::ApplyOperator(left, op, right), input);
        } catch (const CalcError& error) {
            checkError(error, input);
        }
    }
    return 0;
}
