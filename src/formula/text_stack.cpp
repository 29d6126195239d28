/*
 * Keeps texts in a vector with a permanent empty bottom cell. StackTop on an emptied stack yields
 * the empty text, while StackPop at the bottom throws. StackInit must run first so that the bottom
 * cell exists.
 */
#include "text_stack.h"

#include "calc_error.h"

namespace quorvane::formula {

void StackInit(TextStack& stack)
{
    stack.cells.assign(1, std::u32string());
}

void StackPush(TextStack& stack, std::u32string text)
{
    stack.cells.push_back(std::move(text));
}

std::u32string StackPop(TextStack& stack)
{
    if (stack.cells.size() <= 1)
        throw CalcError(SubscriptOutOfRange);
    std::u32string top = std::move(stack.cells.back());
    stack.cells.pop_back();
    return top;
}

const std::u32string& StackTop(const TextStack& stack)
{
    return stack.cells.back();
}

} // namespace quorvane::formula
