#pragma once
// The evaluator's one stack type: a growable array of texts whose bottom cell
// (index 0, the empty text) is never removed.

#include <string>
#include <vector>

namespace quorvane::formula {

struct TextStack {
    std::vector<std::u32string> cells;
};

// Leaves exactly the bottom cell.
void StackInit(TextStack& stack);
void StackPush(TextStack& stack, std::u32string text);
// Pops the top cell; popping the bottom cell fails with SubscriptOutOfRange (9).
std::u32string StackPop(TextStack& stack);
// The top cell's text; the empty text when only the bottom cell remains.
const std::u32string& StackTop(const TextStack& stack);

} // namespace quorvane::formula
