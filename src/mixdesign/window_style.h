#pragma once
// Look and placement shared by the calculator windows: the "宋体" 12 pt font
// (with the CJK serif faces that stand in for it where it is missing), the
// button-face background of display fields, twips, and a window position
// that stays on the screen.

#include <QFont>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include "twips.h"

#include <string>

class QWidget;
class QDialog;
class QKeyEvent;

namespace quorvane::ui {

// "宋体" at the given size; where it is not installed the first installed
// face of the same kind (SimSun, AR PL UMing, Noto Serif CJK) is used.
QFont songTi(int pointSize = 12, bool bold = false);

// Paints a display field on the button-face colour, as the system's own
// read-only fields are.
void paintOnButtonFace(QWidget* field);

// Disabled fields (values the window derives itself) in a grey dark enough
// to read, instead of the style's faint one.
void useReadableDisabledText(QWidget* window);

// A fixed-size tool window: title bar with only the close box, no minimise or
// maximise, not in the task bar.
void makeFixedToolWindow(QDialog* window, const QString& caption);

// Keys of a calculator window: Enter presses the focused button and nothing
// in a field (a calculation appends a report); Esc does nothing, so typed
// inputs are not lost by a stray key. Returns whether the key was handled.
bool handleCalculatorKey(QDialog* window, QKeyEvent* event);

// Top-left corner for a window of the given outer size that wants to be at
// `wanted` (relative to the screen's top-left corner), moved just enough to
// lie wholly inside `available`.
QPoint placeWithin(const QRect& screen, const QRect& available, QPoint wanted, QSize outerSize);

inline QString qs(const std::string& text) { return QString::fromStdString(text); }
inline std::string ss(const QString& text) { return text.toStdString(); }

} // namespace quorvane::ui
