#include "window_placement.h"

#include "file_reader.h"
#include "twips.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <QSettings>
#include <algorithm>
#include <cmath>
#include <optional>
#include <sys/stat.h>

namespace quorvane {

namespace {

const QString kGroup = QStringLiteral("Settings");

constexpr const char* kLeft = "MainLeft";
constexpr const char* kTop = "MainTop";
constexpr const char* kWidth = "MainWidth";
constexpr const char* kHeight = "MainHeight";

// The first placement, in pixels: the size and the gaps to the screen's edges.
constexpr QSize kDefaultSize(1000, 660);
constexpr int kDefaultLeft = 67;
constexpr int kDefaultTop = 40;
constexpr int kDefaultBottomGap = 20;

// At least this much of a window must show on some screen to count as on it.
constexpr int kVisibleMargin = 40;

int readPixels(QSettings& settings, const char* key, int defaultPixels)
{
    const QString text = settings.value(QLatin1String(key)).toString().trimmed();
    bool ok = false;
    const double twips = text.toDouble(&ok);
    if (!ok || !std::isfinite(twips) || std::abs(twips) > 1e8)
        return defaultPixels;
    return twipsToPixels(twips);
}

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

QRect defaultPlacement(const QRect& available)
{
    const QRect screen = available.isEmpty() ? QRect(0, 0, 1366, 728) : available;
    const QSize room(screen.width() - 2 * kDefaultLeft,
                     screen.height() - kDefaultTop - kDefaultBottomGap);
    return QRect(screen.topLeft() + QPoint(kDefaultLeft, kDefaultTop),
                 kDefaultSize.boundedTo(room).expandedTo(QSize(200, 150)));
}

QRect readPlacement(QSettings& settings, const QRect& available)
{
    const QRect fallback = defaultPlacement(available);
    settings.beginGroup(kGroup);
    const QRect rect(readPixels(settings, kLeft, fallback.x()),
                     readPixels(settings, kTop, fallback.y()),
                     readPixels(settings, kWidth, fallback.width()),
                     readPixels(settings, kHeight, fallback.height()));
    settings.endGroup();
    return rect;
}

void writePlacement(QSettings& settings, const QRect& outer)
{
    settings.beginGroup(kGroup);
    settings.setValue(QLatin1String(kLeft), QString::number(pixelsToTwips(outer.x())));
    settings.setValue(QLatin1String(kTop), QString::number(pixelsToTwips(outer.y())));
    settings.setValue(QLatin1String(kWidth), QString::number(pixelsToTwips(outer.width())));
    settings.setValue(QLatin1String(kHeight), QString::number(pixelsToTwips(outer.height())));
    settings.endGroup();
    settings.sync();
}

QRect keepOnScreen(const QRect& outer, const QList<QRect>& screens, const QRect& primary)
{
    QRect rect = outer;
    rect.setSize(rect.size().expandedTo(QSize(1, 1)));
    // The window counts as on a screen when enough of its top edge (where
    // its caption is) shows there.
    const QRect captionBand(rect.left(), rect.top(), rect.width(),
                            std::min(kVisibleMargin, rect.height()));
    for (const QRect& screen : screens) {
        const QRect shared = screen.intersected(captionBand);
        if (shared.width() >= std::min(kVisibleMargin, rect.width())
            && shared.height() >= std::min(kVisibleMargin / 2, captionBand.height()))
            return rect;
    }
    if (primary.isEmpty())
        return rect;
    rect.setSize(rect.size().boundedTo(primary.size()));
    rect.moveCenter(primary.center());
    return rect;
}

} // namespace quorvane
