#pragma once
// The files a user opened or saved last, kept in the program's settings for
// the File menu, and the folder the file dialogs open in.

#include <QString>
#include <QStringList>

class QSettings;

namespace quorvane {

constexpr int kRecentFileCount = 8;

// Newest first, at most kRecentFileCount.
QStringList readRecentFiles(QSettings& settings);
// Puts the file first (once) and keeps the newest kRecentFileCount.
void addRecentFile(QSettings& settings, const QString& path);
void removeRecentFile(QSettings& settings, const QString& path);

// The menu caption of the list's n-th file (from 1): "&n path", a "&" in the
// path shown as it is.
QString recentFileCaption(int number, const QString& path);

// The folder of the file chosen last in a file dialog; empty at first.
QString readLastFolder(QSettings& settings);
void writeLastFolder(QSettings& settings, const QString& folder);

} // namespace quorvane
