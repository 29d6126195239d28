#pragma once
// Numbers typed with a Chinese input method in full-width mode ("３０",
// "０．６", "－１"): the numeric fields take them as their ASCII forms.

#include <QString>

class QLineEdit;

namespace quorvane::ui {

// The text with full-width digits, full stop (also the ideographic "。")
// and minus replaced by "0"-"9", "." and "-"; every other character kept.
QString asciiNumberText(const QString& text);

// Replaces the field's text by its ASCII form, keeping the caret where it
// was, and returns that text. A field already in ASCII is left untouched.
QString foldToAsciiNumber(QLineEdit* field);

} // namespace quorvane::ui
