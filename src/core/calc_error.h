#pragma once
// Typed calculation errors. Every failure of a conversion, an arithmetic step
// or the formula evaluator carries one of these codes; callers decide how to
// show it (a message box, a JSON object, an exit status).

#include <stdexcept>
#include <string>

namespace quorvane {

enum ErrorCode : int {
    InvalidArgument = 5,       // negative base to a fractional power
    Overflow = 6,              // result out of range, 0 / 0 included
    SubscriptOutOfRange = 9,   // a stack popped below its bottom cell
    DivisionByZero = 11,       // non-zero number divided by zero
    TypeMismatch = 13,         // a text that is not a number
    InvalidInput = 380,        // an input no concrete can have; the message names the field
};

// The standard message for a code ("类型不匹配" for 13, ...).
std::string errorMessageFor(int code);

class CalcError : public std::runtime_error {
public:
    explicit CalcError(int code);
    CalcError(int code, const std::string& message);
    int code() const noexcept { return code_; }

private:
    int code_;
};

} // namespace quorvane
