/*
 * Builds the documents' initial font and converts sizes between the text and the font dialog,
 * which works in whole points. A font sized in pixels is first taken at 72/96 points per pixel.
 * fontForDialog rounds the size halves-to-even; fontFromDialog goes through the 96-dpi pixel
 * height and clamps the result.
 */
#include "document_font.h"

#include "song_font.h"

#include <algorithm>
#include <cmath>

namespace quorvane {

QFont initialDocumentFont()
{
    QFont font(installedSongtiFamily());
    font.setPointSizeF(kInitialPointSize);
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    font.setStyleHint(QFont::Serif);
    return font;
}

int roundHalfToEven(double value)
{
    // nearbyint follows the current rounding mode, which by default is to nearest with ties to
    // even: 10.5 gives 10, 11.5 gives 12.
    return static_cast<int>(std::nearbyint(value)); // default rounding mode: to even
}

QFont fontForDialog(const QFont& textFont)
{
    QFont font = textFont;
    double points = font.pointSizeF();
    // A pixel-sized font reports no point size. Example: 14 px gives 10.5 pt, which rounds to 10.
    if (points <= 0 && font.pixelSize() > 0)
        points = font.pixelSize() * 72.0 / 96.0;
    if (points > 0)
        font.setPointSize(std::max(1, roundHalfToEven(points)));
    return font;
}

QFont fontFromDialog(const QFont& chosen)
{
    QFont font = chosen;
    double points = font.pointSizeF();
    if (points <= 0 && font.pixelSize() > 0)
        points = font.pixelSize() * 72.0 / 96.0;
    if (points <= 0)
        points = kInitialPointSize;
    // Pixel height at 96 dpi, rounded to nearest; then three quarters of it,
    // halves downward.
    const int x = static_cast<int>(std::lround(points * 96.0 / 72.0));
    // This is x × 3/4 with halves going down. Example: 10.5 pt gives x = 14; 14 % 4 = 2, so the
    // size is 14 − 3 − 1 = 10. 11 pt gives x = 15 and 15 − 3 − 1 = 11.
    int size = (x % 4 >= 2) ? x - x / 4 - 1 : x - x / 4;
    size = std::clamp(size, kSmallestFontSize, kLargestFontSize);
    font.setPointSize(size);
    return font;
}

} // namespace quorvane
