#include "song_font.h"

#include <QFontDatabase>

namespace quorvane {

QString songtiFamily()
{
    return QStringLiteral("宋体");
}

QStringList songtiStandIns()
{
    return {QStringLiteral("SimSun"),          QStringLiteral("NSimSun"),
            QStringLiteral("AR PL UMing CN"),  QStringLiteral("AR PL UMing TW"),
            QStringLiteral("Noto Serif CJK SC"), QStringLiteral("Source Han Serif SC"),
            QStringLiteral("AR PL SungtiL GB"), QStringLiteral("Noto Sans CJK SC"),
            QStringLiteral("WenQuanYi Zen Hei"), QStringLiteral("Droid Sans Fallback")};
}

QString installedSongtiFamily()
{
    const QStringList installed = QFontDatabase::families();
    // Matched exactly against Qt's installed family names.
    if (installed.contains(songtiFamily()))
        return songtiFamily();
    for (const QString& candidate : songtiStandIns()) {
        if (installed.contains(candidate))
            return candidate;
    }
    // With nothing found, "宋体" is still named, leaving the choice to Qt's own font matching.
    return songtiFamily();
}

void installSongtiSubstitutes()
{
    QFont::insertSubstitutions(songtiFamily(), songtiStandIns());
}

namespace ui {

QFont songTi(int pointSize, bool bold)
{
    QFont font;
    font.setFamilies(QStringList{songtiFamily()} + songtiStandIns());
    font.setStyleHint(QFont::Serif);
    font.setPointSize(pointSize);
    font.setBold(bold);
    return font;
}

} // namespace ui
} // namespace quorvane
