/*
 * Turns an infix formula into postfix text with an operator stack, then evaluates the postfix with
 * a stack of operand texts. Both stages work on UTF-32, so each character is one token. Every
 * intermediate result goes back on the stack as the text ApplyOperator made.
 */
#include "formula_evaluator.h"

#include "calc_error.h"
#include "number_text.h"
#include "text_stack.h"
#include "utf8.h"

#include <cmath>
#include <cstdint>

namespace quorvane::formula {

namespace {

bool isNumberChar(char32_t c)
{
    return (c >= U'0' && c <= U'9') || c == U'.';
}

bool isOperatorChar(char32_t c)
{
    return c == U'%' || c == U'*' || c == U'+' || c == U'-' || c == U'/' || c == U'\\' || c == U'^';
}

int precedenceOf(std::u32string_view token)
{
    while (!token.empty() && token.front() == U' ')
        token.remove_prefix(1);
    while (!token.empty() && token.back() == U' ')
        token.remove_suffix(1);
    if (token.size() != 1)
        return 0;
    switch (token[0]) {
    case U'#': return -1;
    case U'+':
    case U'-': return 1;
    case U'%': return 2;
    case U'\\': return 3;
    case U'*':
    case U'/': return 4;
    case U'^': return 5;
    default: return 0;
    }
}

// The formula gets a closing "#", and the stack starts with "#" at the lowest precedence. The
// closing "#" pops every operator that is left, and the "#" at the bottom stops that popping. An
// empty formula gives empty text.
std::u32string postfixOf(const std::u32string& formula)
{
    TextStack ops;
    StackInit(ops);
    StackPush(ops, U"#");
    const std::u32string s = formula + U"#";
    std::u32string out;
    // Positions count from 1, as the algorithm is written.
    auto at = [&s](std::size_t pos) { return s[pos - 1]; };
    std::size_t i = 1;
    char32_t c = at(1);
    while (c != U'#') {
        c = at(i);
        const std::u32string token(1, c);
        if (isNumberChar(c)) {
            // A space goes before the first digit of each number except at position 1. So "2+3"
            // gives "2 3 +", and the digits of one number stay together.
            const char32_t p = i == 1 ? c : at(i - 1);
            if (!isNumberChar(p))
                out += U' ';
            out += c;
        } else if (c == U'(') {
            StackPush(ops, token);
        } else if (c == U')') {
            // An unmatched ")" pops everything, the "#" included, until StackPop reaches the
            // bottom cell and throws.
            while (StackTop(ops) != U"(") {
                out += U' ';
                out += StackPop(ops);
            }
            StackPop(ops);
        } else {
            const int pc = precedenceOf(token);
            if (precedenceOf(StackTop(ops)) < pc) {
                StackPush(ops, token);
            } else {
                // Equal precedence pops as well, which makes operators left-associative: "8-3-2"
                // gives "8 3 - 2 -".
                while (precedenceOf(StackTop(ops)) >= pc) {
                    if (StackTop(ops) == U"#")
                        break;
                    out += U' ';
                    out += StackPop(ops);
                }
                StackPush(ops, token);
            }
        }
        ++i;
    }
    return out;
}

// Both operands of \ and % as whole numbers, halves to even.
struct IntegerOperands {
    std::int64_t left;
    std::int64_t right;
};

IntegerOperands integerOperands(double left, double right)
{
    return {numtext::toInt32(left), numtext::toInt32(right)};
}

std::string power(double base, double exponent)
{
    if (base < 0 && exponent != std::floor(exponent))
        throw CalcError(InvalidArgument);
    if (base == 0 && exponent < 0)
        throw CalcError(DivisionByZero);
    return numtext::general(numtext::checked(std::pow(base, exponent)));
}

} // namespace

int OperatorPrecedence(const std::string& token)
{
    return precedenceOf(utf8::decode(token));
}

std::string ToPostfix(const std::string& formula)
{
    return utf8::encode(postfixOf(utf8::decode(formula)));
}

std::string ApplyOperator(const std::string& left, const std::string& op, const std::string& right)
{
    if (op.size() != 1)
        return {};
    const char o = op[0];
    if (o == '/' || o == '\\' || o == '%') {
        // The zero test reads the divisor strictly and comes before any division.
        if (numtext::readStrict(right) == 0)
            return kDivisionByZeroText;
        const double l = numtext::readLeading(left);
        const double r = numtext::readLeading(right);
        if (o == '/')
            return numtext::general(numtext::checked(l / r));
        const IntegerOperands ints = integerOperands(l, r);
        if (ints.right == 0)   // a divisor such as 0.4 that rounds to 0
            return kDivisionByZeroText;
        if (o == '\\') {
            // Integer division truncates toward zero: 7\2 is 3 and -7\2 is -3. The remainder takes
            // the dividend's sign, so -7%2 is -1. INT32_MIN\-1 gives 2147483648, which fits in 64
            // bits and is caught below.
            const std::int64_t quotient = ints.left / ints.right;
            if (quotient > INT32_MAX || quotient < INT32_MIN)
                throw CalcError(Overflow);
            return std::to_string(quotient);
        }
        return std::to_string(ints.left % ints.right);
    }
    const double l = numtext::readLeading(left);
    const double r = numtext::readLeading(right);
    switch (o) {
    case '+': return numtext::general(l + r);
    case '-': return numtext::general(l - r);
    case '*': return numtext::general(l * r);
    case '^': return power(l, r);
    default: return {};
    }
}

std::string EvaluateFormula(const std::string& formula)
{
    const std::u32string t = postfixOf(utf8::decode(formula)) + U"#";
    TextStack operands;
    StackInit(operands);
    std::u32string pending;
    for (char32_t c : t) {
        if (c == U'#')
            break;
        if (isNumberChar(c)) {
            pending += c;
        } else if (!pending.empty()) {
            StackPush(operands, std::move(pending));
            pending.clear();
        } else if (isOperatorChar(c)) {
            // The right operand is on top, so it is popped first. A missing operand pops the
            // bottom cell and throws.
            const std::string right = utf8::encode(StackPop(operands));
            const std::string left = utf8::encode(StackPop(operands));
            StackPush(operands, utf8::decode(ApplyOperator(left, utf8::encode(std::u32string(1, c)), right)));
        }
    }
    // A formula that is a single number never reaches a separator, so it is returned exactly as
    // written.
    if (!pending.empty())
        return utf8::encode(pending);
    return utf8::encode(StackTop(operands));
}

} // namespace quorvane::formula
