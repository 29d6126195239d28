/*
 * Keeps the recent-file list and the last dialog folder in QSettings, under Files/Recent and
 * Files/LastFolder. Reading filters what is stored: empty paths and OpenDocument files are
 * dropped, a repeated path keeps only its first (newest) place, and reading stops at
 * kRecentFileCount. Adding and removing both start from that filtered list and write the whole
 * list back, calling sync so the change reaches storage at once.
 */
#include "recent_files.h"

#include "document_formats.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace quorvane {

namespace {

const QString kRecentKey = QStringLiteral("Files/Recent");
const QString kFolderKey = QStringLiteral("Files/LastFolder");

// Only files the program can open again are offered (an OpenDocument text
// is written, never read).
bool offered(const QString& path)
{
    return !path.isEmpty() && formatOfFile(path) != DocumentFormat::OpenDocument;
}

QString absolute(const QString& path)
{
    return QFileInfo(path).absoluteFilePath();
}

void writeRecentFiles(QSettings& settings, const QStringList& files)
{
    settings.setValue(kRecentKey, files);
    settings.sync();
}

} // namespace

QStringList readRecentFiles(QSettings& settings)
{
    QStringList files;
    for (const QString& file : settings.value(kRecentKey).toStringList()) {
        if (!offered(file) || files.contains(file))
            continue;
        files << file;
        if (files.size() == kRecentFileCount)
            break;
    }
    return files;
}

void addRecentFile(QSettings& settings, const QString& path)
{
    if (!offered(path))
        return;
    const QString file = absolute(path);
    QStringList files = readRecentFiles(settings);
    files.removeAll(file);
    files.prepend(file);
    while (files.size() > kRecentFileCount)
        files.removeLast();
    writeRecentFiles(settings, files);
}

void removeRecentFile(QSettings& settings, const QString& path)
{
    QStringList files = readRecentFiles(settings);
    // Both the given path and its absolute form are removed, because addRecentFile stores absolute
    // paths while callers may pass either.
    files.removeAll(path);
    files.removeAll(absolute(path));
    writeRecentFiles(settings, files);
}

QString recentFileCaption(int number, const QString& path)
{
    QString name = QDir::toNativeSeparators(path);
    // Doubling each & stops it from being read as an access key, so only the &n prefix marks one.
    name.replace(QLatin1Char('&'), QLatin1String("&&"));
    return QStringLiteral("&%1 %2").arg(number).arg(name);
}

QString readLastFolder(QSettings& settings)
{
    return settings.value(kFolderKey).toString();
}

void writeLastFolder(QSettings& settings, const QString& folder)
{
    settings.setValue(kFolderKey, folder);
    settings.sync();
}

} // namespace quorvane
