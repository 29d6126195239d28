/*
 * Gives calculation error codes their Chinese messages; a CalcError built from a code alone
 * carries its code's standard message.
 */
#include "calc_error.h"

namespace quorvane {

std::string errorMessageFor(int code)
{
    switch (code) {
    case InvalidArgument: return "无效的过程调用或参数";
    case Overflow: return "溢出";
    case SubscriptOutOfRange: return "下标越界";
    case DivisionByZero: return "除数为零";
    case TypeMismatch: return "类型不匹配";
    case InvalidInput: return "输入的数值不符合要求";
    // Any other code reads as "错误" followed by its number, e.g. "错误 42".
    default: return "错误 " + std::to_string(code);
    }
}

CalcError::CalcError(int code) : CalcError(code, errorMessageFor(code)) {}

CalcError::CalcError(int code, const std::string& message)
    : std::runtime_error(message), code_(code)
{
}

} // namespace quorvane
