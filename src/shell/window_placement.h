#pragma once
// The main window's remembered placement: settings "MainLeft", "MainTop",
// "MainWidth", "MainHeight" of group "Settings", as decimal text in twips.

#include <QList>
#include <QRect>
#include <QString>
#include <memory>

#include "settings_store.h"

class QSettings;

namespace quorvane {

// Where the main window first opens on a screen with this available area:
// 1000 x 660 pixels at 67, 40 from its corner (room for a document and the
// toolbar on a 1366 x 768 screen), smaller on a smaller screen.
QRect defaultPlacement(const QRect& available);

// The outer window rectangle in pixels. A missing key, or one whose text is
// not a number, takes its value from defaultPlacement(available).
QRect readPlacement(QSettings& settings, const QRect& available);
void writePlacement(QSettings& settings, const QRect& outer);

// A rectangle that lies outside every screen is moved and, where needed,
// shrunk onto the primary screen; any other is returned as it is.
QRect keepOnScreen(const QRect& outer, const QList<QRect>& screens, const QRect& primary);

} // namespace quorvane
