#pragma once
// The main window's remembered placement: settings "MainLeft", "MainTop",
// "MainWidth", "MainHeight" of group "Settings", as decimal text in twips.

#include <QList>
#include <QRect>
#include <QString>
#include <memory>

class QSettings;

namespace quorvane {

// The program's settings store (INI, organisation and application "Quorvane").
// When the settings file cannot be used (settingsFileProblem()), a store for
// this run only: the file is neither read nor written.
std::unique_ptr<QSettings> openSettings();

// Checks, before the settings store reads them, that the settings files
// are regular files within the settings' size limit (file_reader.h). Returns
// why one is not, naming it, or an empty text; openSettings() follows the
// answer until the next check.
QString checkSettingsFile();
// The answer of the last check (checking first if there was none).
QString settingsFileProblem();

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
