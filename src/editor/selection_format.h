#pragma once
// The bold, italic, underline and alignment state of a text selection, each
// with no value when the selection mixes states.

#include <optional>

class QTextCursor;

namespace quorvane {

enum class ParagraphAlignment { Left = 0, Right = 1, Center = 2 };

struct SelectionFormat {
    std::optional<bool> bold;
    std::optional<bool> italic;
    std::optional<bool> underline;
    std::optional<ParagraphAlignment> alignment;

    bool operator==(const SelectionFormat&) const = default;
};

// Read from the cursor's selection; with no selection, from the format that
// typing at the cursor would get and the cursor's paragraph.
SelectionFormat readSelectionFormat(const QTextCursor& cursor);

} // namespace quorvane
