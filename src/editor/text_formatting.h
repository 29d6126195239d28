#pragma once
// The formatting commands of the toolbar, merged on the selection of a text
// control (or on what is typed next when nothing is selected).

#include "selection_format.h"

class QTextEdit;

namespace quorvane {

// Each inverts its attribute over the selection; a mixed selection becomes
// all set. Returns the attribute's new value.
bool toggleBold(QTextEdit& text);
bool toggleItalic(QTextEdit& text);
bool toggleUnderline(QTextEdit& text);

// Aligns the paragraphs the selection touches.
void alignParagraphs(QTextEdit& text, ParagraphAlignment alignment);

} // namespace quorvane
