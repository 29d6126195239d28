#pragma once
// The program's settings store, for every window that remembers something
// (the main window's placement and recent files, the design window's last
// design). The INI files are checked before the store reads them, so a
// settings file that is a pipe or far too large can neither hang nor flood
// the program.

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

} // namespace quorvane
