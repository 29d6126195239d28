#pragma once
// The main window's remembered placement: settings "MainLeft", "MainTop",
// "MainWidth", "MainHeight" of group "Settings", as decimal text in twips.

#include <QList>
#include <QRect>
#include <memory>

class QSettings;

namespace quorvane {

// The program's settings store (INI, organisation and application "Quorvane").
std::unique_ptr<QSettings> openSettings();

// The outer window rectangle in pixels. A missing key, or one whose text is
// not a number, takes its default (1000, 1000, 6500, 6500 twips).
QRect readPlacement(QSettings& settings);
void writePlacement(QSettings& settings, const QRect& outer);

// A rectangle that lies outside every screen is moved and, where needed,
// shrunk onto the primary screen; any other is returned as it is.
QRect keepOnScreen(const QRect& outer, const QList<QRect>& screens, const QRect& primary);

} // namespace quorvane
