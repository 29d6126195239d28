/*
 * Reports the bold, italic, underline and alignment state of a cursor's selection, leaving each
 * one empty when the selection mixes states. readSelectionFormat walks the paragraphs the
 * selection touches and the text fragments inside them. It resolves each fragment's font against
 * the document's default font and narrows running values with merge. Without a selection it reads
 * the cursor's own character and paragraph formats instead.
 */
#include "selection_format.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>

namespace quorvane {

namespace {

struct CharState {
    bool bold, italic, underline;
};

// Properties the format leaves unset come from the document's default font. Any weight from
// DemiBold up counts as bold, so a DemiBold run reads the same as Bold.
CharState charState(const QTextCharFormat& format, const QFont& base)
{
    const QFont font = format.font().resolve(base);
    return {font.weight() >= QFont::DemiBold, font.italic(), font.underline()};
}

// A justified paragraph gives no value, so it never matches a toolbar alignment. A format with no
// horizontal flag reads as Left.
std::optional<ParagraphAlignment> alignmentOf(const QTextBlockFormat& format)
{
    const Qt::Alignment a = format.alignment() & Qt::AlignHorizontal_Mask;
    if (a & Qt::AlignJustify)
        return std::nullopt;
    if (a & Qt::AlignHCenter)
        return ParagraphAlignment::Center;
    if (a & Qt::AlignRight)
        return ParagraphAlignment::Right;
    return ParagraphAlignment::Left;
}

// Narrows a running value: it keeps its value while every input agrees.
template <typename T>
void merge(std::optional<T>& running, bool first, T value)
{
    // Example: bold, then bold, then plain gives true, true, then empty. Once empty, the value
    // stays empty because the comparison needs a value.
    if (first)
        running = value;
    else if (running && *running != value)
        running.reset();
}

} // namespace

SelectionFormat readSelectionFormat(const QTextCursor& cursor)
{
    SelectionFormat result;
    const QTextDocument* doc = cursor.document();
    if (!doc)
        return result;
    const QFont base = doc->defaultFont();

    if (!cursor.hasSelection()) {
        const CharState s = charState(cursor.charFormat(), base);
        result.bold = s.bold;
        result.italic = s.italic;
        result.underline = s.underline;
        result.alignment = alignmentOf(cursor.blockFormat());
        return result;
    }

    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    bool firstChar = true;
    bool firstBlock = true;
    for (QTextBlock block = doc->findBlock(start); block.isValid() && block.position() <= end;
         block = block.next()) {
        // A paragraph counts for alignment when the selection reaches into it.
        if (firstBlock || block.position() < end) {
            // Merged by hand rather than through merge because alignmentOf itself may give no
            // value. A justified first paragraph leaves the result empty, and every later
            // paragraph keeps it empty.
            const auto a = alignmentOf(block.blockFormat());
            if (firstBlock)
                result.alignment = a;
            else if (result.alignment != a)
                result.alignment.reset();
            firstBlock = false;
        }
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const int fStart = fragment.position();
            const int fEnd = fStart + fragment.length();
            // Only fragments that overlap [start, end) count. A fragment that ends exactly at
            // start, or begins at end, lies outside the selection.
            if (fEnd <= start || fStart >= end)
                continue;
            const CharState s = charState(fragment.charFormat(), base);
            merge(result.bold, firstChar, s.bold);
            merge(result.italic, firstChar, s.italic);
            merge(result.underline, firstChar, s.underline);
            firstChar = false;
        }
    }
    if (firstChar) {
        // Only paragraph breaks selected: the format at the selection's start.
        QTextCursor at(cursor);
        // setPosition drops the selection, so charFormat gives the format of the character just
        // before start.
        at.setPosition(start);
        const CharState s = charState(at.charFormat(), base);
        result.bold = s.bold;
        result.italic = s.italic;
        result.underline = s.underline;
    }
    return result;
}

} // namespace quorvane
