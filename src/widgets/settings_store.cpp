#include "settings_store.h"

#include "file_reader.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <optional>
#include <sys/stat.h>

namespace quorvane {

namespace {

std::optional<QString> settingsProblem;

// The store of a run whose settings file cannot be used.
QString sessionSettingsFile()
{
    static QTemporaryDir session;
    return session.filePath(QStringLiteral("Quorvane.ini"));
}

// The folder the settings store keeps a scope's INI files in. Found through
// a store of a name nobody uses, so that no file of the program is read.
QString settingsFolder(QSettings::Scope scope)
{
    const QString organisation = QStringLiteral("Quorvane-settings-probe");
    const QString application = QStringLiteral("unused");
    const QSettings probe(QSettings::IniFormat, scope, organisation, application);
    const QString suffix = QLatin1Char('/') + organisation + QLatin1Char('/') + application
        + QStringLiteral(".ini");
    QString file = probe.fileName();
    if (!file.endsWith(suffix))
        return {};
    file.chop(suffix.size());
    return file;
}

} // namespace

QString checkSettingsFile()
{
    settingsProblem = QString();
    QFile::remove(sessionSettingsFile());
    // The store reads the application's file and the organisation's, of
    // the user and of the system.
    for (const QSettings::Scope scope : {QSettings::UserScope, QSettings::SystemScope}) {
        const QString folder = settingsFolder(scope);
        if (folder.isEmpty())
            continue;
        for (const QString& name : {QStringLiteral("/Quorvane/Quorvane.ini"),
                                    QStringLiteral("/Quorvane.ini")}) {
            const QString path = folder + name;
            const QByteArray encoded = QFile::encodeName(path);
            struct stat status {};
            if (::stat(encoded.constData(), &status) != 0)
                continue; // no such file: the store starts empty
            const files::FileRead read
                = files::readRegularFile(encoded.toStdString(), files::FileKind::Settings);
            if (!read.ok()) {
                settingsProblem = QStringLiteral("设置文件“%1”无法使用：%2。")
                                      .arg(QDir::toNativeSeparators(path),
                                           QString::fromStdString(read.reason));
                return *settingsProblem;
            }
        }
    }
    return *settingsProblem;
}

QString settingsFileProblem()
{
    if (!settingsProblem)
        checkSettingsFile();
    return *settingsProblem;
}

std::unique_ptr<QSettings> openSettings()
{
    if (settingsFileProblem().isEmpty())
        return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                           QStringLiteral("Quorvane"), QStringLiteral("Quorvane"));
    return std::make_unique<QSettings>(sessionSettingsFile(), QSettings::IniFormat);
}

} // namespace quorvane
