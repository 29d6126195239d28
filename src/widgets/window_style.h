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

#include "song_font.h"
#include "twips.h"

#include <string>

class QWidget;
class QDialog;
class QLabel;
class QKeyEvent;

namespace quorvane::ui {

// Paints a display field on the button-face colour, as the system's own
// read-only fields are.
void paintOnButtonFace(QWidget* field);

// Disabled fields (values the window derives itself) in a grey dark enough
// to read, instead of the style's faint one.
void useReadableDisabledText(QWidget* window);

// A window's status line: the text, in red when it reports an error (its
// "error" property says which), and read out as the line's accessible name.
void showStatus(QLabel* line, const QString& text, bool error);

// A fixed-size tool window: title bar with only the close box, no minimise or
// maximise, not in the task bar.
void makeFixedToolWindow(QDialog* window, const QString& caption);

// Keys of a calculator window: Enter presses the focused button and nothing
// in a field (a calculation appends a report); Esc does nothing, so typed
// inputs are not lost by a stray key. Returns whether the key was handled.
bool handleCalculatorKey(QDialog* window, QKeyEvent* event);

// The frame a tool window's title bar and border add around its client area.
inline constexpr int kToolFrameWidth = 8;
inline constexpr int kToolFrameHeight = 30;

// The client size of a tool window designed with the given outer size.
inline QSize clientSizeForOuterTwips(int widthTwips, int heightTwips)
{
    return {twipsToPixels(widthTwips) - kToolFrameWidth, twipsToPixels(heightTwips) - kToolFrameHeight};
}
// The outer size of a tool window with the given client size.
inline QSize outerSizeOf(QSize client)
{
    return {client.width() + kToolFrameWidth, client.height() + kToolFrameHeight};
}

// Top-left corner for a window of the given outer size that wants to be at
// `wanted` (relative to the screen's top-left corner), moved just enough to
// lie wholly inside `available`.
QPoint placeWithin(const QRect& screen, const QRect& available, QPoint wanted, QSize outerSize);

inline QString qs(const std::string& text) { return QString::fromStdString(text); }
inline std::string ss(const QString& text) { return text.toStdString(); }

} // namespace quorvane::ui
