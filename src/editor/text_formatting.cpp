/*
 * Applies the toolbar's formatting commands to a QTextEdit. Each toggle reads the current state
 * through readSelectionFormat and merges the opposite value onto the selection, or onto the format
 * of what is typed next.
 */
#include "text_formatting.h"

#include <QTextEdit>

namespace quorvane {

namespace {

SelectionFormat current(const QTextEdit& text)
{
    return readSelectionFormat(text.textCursor());
}

} // namespace

bool toggleBold(QTextEdit& text)
{
    // A mixed selection reads as empty, which value_or turns into false, so the whole selection
    // becomes bold. Bold is set as Bold weight and cleared as Normal weight.
    const bool bold = !current(text).bold.value_or(false);
    QTextCharFormat format;
    format.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    text.mergeCurrentCharFormat(format);
    return bold;
}

bool toggleItalic(QTextEdit& text)
{
    const bool italic = !current(text).italic.value_or(false);
    QTextCharFormat format;
    format.setFontItalic(italic);
    text.mergeCurrentCharFormat(format);
    return italic;
}

bool toggleUnderline(QTextEdit& text)
{
    const bool underline = !current(text).underline.value_or(false);
    QTextCharFormat format;
    format.setFontUnderline(underline);
    text.mergeCurrentCharFormat(format);
    return underline;
}

void alignParagraphs(QTextEdit& text, ParagraphAlignment alignment)
{
    switch (alignment) {
    case ParagraphAlignment::Left:
        text.setAlignment(Qt::AlignLeft);
        break;
    case ParagraphAlignment::Right:
        text.setAlignment(Qt::AlignRight);
        break;
    case ParagraphAlignment::Center:
        text.setAlignment(Qt::AlignHCenter);
        break;
    }
}

} // namespace quorvane
