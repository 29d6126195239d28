#include "window_placement.h"

#include "twips.h"

#include <QSettings>
#include <algorithm>
#include <cmath>

namespace quorvane {

namespace {

const QString kGroup = QStringLiteral("Settings");

struct Key {
    const char* name;
    double defaultTwips;
};
constexpr Key kLeft{"MainLeft", 1000};
constexpr Key kTop{"MainTop", 1000};
constexpr Key kWidth{"MainWidth", 6500};
constexpr Key kHeight{"MainHeight", 6500};

// At least this much of a window must show on some screen to count as on it.
constexpr int kVisibleMargin = 40;

int readPixels(QSettings& settings, const Key& key)
{
    const QString text = settings.value(QLatin1String(key.name)).toString().trimmed();
    bool ok = false;
    double twips = text.toDouble(&ok);
    if (!ok || !std::isfinite(twips) || std::abs(twips) > 1e8)
        twips = key.defaultTwips;
    return twipsToPixels(twips);
}

} // namespace

std::unique_ptr<QSettings> openSettings()
{
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                       QStringLiteral("Quorvane"), QStringLiteral("Quorvane"));
}

QRect readPlacement(QSettings& settings)
{
    settings.beginGroup(kGroup);
    const QRect rect(readPixels(settings, kLeft), readPixels(settings, kTop),
                     readPixels(settings, kWidth), readPixels(settings, kHeight));
    settings.endGroup();
    return rect;
}

void writePlacement(QSettings& settings, const QRect& outer)
{
    settings.beginGroup(kGroup);
    settings.setValue(QLatin1String(kLeft.name), QString::number(pixelsToTwips(outer.x())));
    settings.setValue(QLatin1String(kTop.name), QString::number(pixelsToTwips(outer.y())));
    settings.setValue(QLatin1String(kWidth.name), QString::number(pixelsToTwips(outer.width())));
    settings.setValue(QLatin1String(kHeight.name), QString::number(pixelsToTwips(outer.height())));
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
