#pragma once
// The documents' font: the initial "宋体" 10.5 pt, and the whole-point sizes
// that the font dialog works in.

#include "song_font.h"

#include <QFont>

namespace quorvane {

inline constexpr double kInitialPointSize = 10.5;
inline constexpr int kSmallestFontSize = 8;
inline constexpr int kLargestFontSize = 72;

// "宋体" 10.5 pt, normal weight. Where that face is not installed, the first
// installed CJK serif face stands in for it.
QFont initialDocumentFont();

// Rounds to a whole number, exact halves to the even neighbour (10.5 -> 10).
int roundHalfToEven(double value);

// The font the dialog opens with: the text's font at its size rounded to
// whole points, halves to even.
QFont fontForDialog(const QFont& textFont);

// The font set on the text after the dialog: the chosen size taken through
// its 96-dpi pixel height back to whole points (halves downward) and kept
// within 8 to 72 points.
QFont fontFromDialog(const QFont& chosen);

} // namespace quorvane
