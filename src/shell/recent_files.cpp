#include "recent_files.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace quorvane {

namespace {

const QString kRecentKey = QStringLiteral("Files/Recent");
const QString kFolderKey = QStringLiteral("Files/LastFolder");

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
        if (file.isEmpty() || files.contains(file))
            continue;
        files << file;
        if (files.size() == kRecentFileCount)
            break;
    }
    return files;
}

void addRecentFile(QSettings& settings, const QString& path)
{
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
    files.removeAll(path);
    files.removeAll(absolute(path));
    writeRecentFiles(settings, files);
}

QString recentFileCaption(int number, const QString& path)
{
    QString name = QDir::toNativeSeparators(path);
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
