/*
 * Paints the 800 x 600 splash picture into an RGB32 image with one QPainter, working back to
 * front: sky and floor, floor lines, title and subtitle, a rule, the Tools badge, three shaded
 * balls and two notes, so each later drawing covers the earlier ones. Latin text uses DejaVu Serif
 * with a serif fallback hint; Chinese text starts from the document's initial font.
 */
#include "splash_picture.h"

#include "document_font.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace quorvane {

namespace {

QFont latinFont(int pixelSize, int weight, bool italic = false)
{
    QFont font(QStringLiteral("DejaVu Serif"));
    font.setStyleHint(QFont::Serif);
    font.setPixelSize(pixelSize);
    font.setWeight(QFont::Weight(weight));
    font.setItalic(italic);
    return font;
}

QFont chineseFont(int pixelSize)
{
    QFont font = initialDocumentFont();
    font.setPixelSize(pixelSize);
    return font;
}

// Draws one ball in three layers: a flat translucent ellipse as its ground shadow, the disc shaded
// by a radial gradient, and the mark centred on it with a dark copy 2 pixels behind.
void drawBall(QPainter& p, QPointF centre, qreal radius, QColor colour, const QString& mark)
{
    // Shadow on the ground.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 70));
    p.drawEllipse(QPointF(centre.x() + radius * 0.15, centre.y() + radius * 0.95),
                  radius * 0.9, radius * 0.22);

    // The gradient's centre sits 0.35r left of and 0.4r above the ball's centre and reaches 1.4r,
    // so the light falls on the upper left; for r = 70 the offsets are 24.5 and 28 pixels.
    QRadialGradient shade(centre - QPointF(radius * 0.35, radius * 0.4), radius * 1.4);
    shade.setColorAt(0.0, colour.lighter(175));
    shade.setColorAt(0.45, colour);
    shade.setColorAt(1.0, colour.darker(230));
    p.setBrush(shade);
    p.setPen(QPen(colour.darker(260), 1.5));
    p.drawEllipse(centre, radius, radius);

    // The mark's size follows the ball: r = 62 gives int(58.9) = 58 pixels.
    p.setFont(chineseFont(int(radius * 0.95)));
    const QRectF box(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    p.setPen(QColor(0, 0, 0, 110));
    p.drawText(box.translated(2, 2), Qt::AlignCenter, mark);
    p.setPen(Qt::white);
    p.drawText(box, Qt::AlignCenter, mark);
}

} // namespace

QImage splashPicture()
{
    QImage image(kSplashPictureWidth, kSplashPictureHeight, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    // Sky over a concrete floor.
    QLinearGradient sky(0, 0, 0, 600);
    sky.setColorAt(0.0, QColor(18, 52, 96));
    sky.setColorAt(0.62, QColor(58, 118, 160));
    // A stop just after 0.62 gives a hard horizon instead of a blend; over the 600-pixel gradient
    // the colour jumps at y = 0.62 × 600 = 372.
    sky.setColorAt(0.62001, QColor(150, 150, 146));
    sky.setColorAt(1.0, QColor(96, 98, 98));
    p.fillRect(image.rect(), sky);

    // A faint grid of formwork lines on the floor.
    p.setPen(QPen(QColor(255, 255, 255, 28), 1));
    // Lines from (400, 372), the middle of the horizon, to every 60 pixels of the bottom edge from
    // x = -400 to 1140 fan out in perspective; the ends that lie beyond the picture make the outer
    // lines leave through its sides.
    for (int x = -400; x < 1200; x += 60)
        p.drawLine(QPointF(400, 372), QPointF(x, 600));
    for (int y = 390; y < 600; y += 30)
        p.drawLine(0, y, 800, y);

    // Product name and subtitle.
    p.setPen(QColor(0, 0, 0, 90));
    // The title is drawn twice, first as a translucent black copy 3 pixels right and down, then in
    // white, which gives a drop shadow.
    p.setFont(latinFont(86, QFont::Bold));
    p.drawText(QRect(53, 43, 700, 110), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Quorvane"));
    p.setPen(Qt::white);
    p.drawText(QRect(50, 40, 700, 110), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Quorvane"));
    p.setFont(latinFont(32, QFont::Normal, true));
    p.setPen(QColor(214, 232, 248));
    p.drawText(QRect(56, 150, 700, 44), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("(Tarvello)"));

    // A rule under the title.
    p.setPen(QPen(QColor(255, 196, 64), 4));
    p.drawLine(56, 205, 440, 205);

    // "Tools" badge.
    QPainterPath badge;
    badge.addRoundedRect(QRectF(560, 60, 190, 70), 14, 14);
    p.setPen(QPen(QColor(255, 255, 255, 200), 2));
    p.setBrush(QColor(255, 196, 64, 230));
    p.drawPath(badge);
    p.setFont(latinFont(42, QFont::Bold, true));
    p.setPen(QColor(40, 40, 40));
    p.drawText(QRectF(560, 60, 190, 70), Qt::AlignCenter, QStringLiteral("Tools"));

    // Cement, sand and stone.
    drawBall(p, QPointF(250, 330), 62, QColor(120, 124, 130), QStringLiteral("泥"));
    drawBall(p, QPointF(400, 318), 70, QColor(196, 150, 78), QStringLiteral("砂"));
    drawBall(p, QPointF(556, 330), 62, QColor(92, 84, 76), QStringLiteral("石"));

    // The notes.
    p.setFont(chineseFont(26));
    p.setPen(QColor(255, 236, 160));
    p.drawText(QRect(0, 446, 800, 40), Qt::AlignCenter, QStringLiteral("此版本为测试版本"));
    p.setFont(chineseFont(22));
    p.setPen(Qt::white);
    p.drawText(QRect(0, 494, 800, 36), Qt::AlignCenter,
               QStringLiteral("如使用中发现错误，还请来电来函告知!"));

    p.end();
    return image;
}

} // namespace quorvane
