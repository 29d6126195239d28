// Draws the program icon and the toolbar images into PNG files:
//   QT_QPA_PLATFORM=offscreen quorvane_draw_images <resources folder>
// The images are kept in the repository; run this only to redraw them.

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <functional>

namespace {

using Draw = std::function<void(QPainter&)>;

// Drawn on a 64-unit square and scaled to the image size.
QImage draw(int size, const Draw& paint)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 64.0, size / 64.0);
    paint(p);
    p.end();
    return image;
}

const QColor kInk(40, 44, 52);

void page(QPainter& p, QRectF r, QColor fill = Qt::white)
{
    QPainterPath path;
    const qreal fold = r.width() * 0.3;
    path.moveTo(r.topLeft());
    path.lineTo(r.right() - fold, r.top());
    path.lineTo(r.right(), r.top() + fold);
    path.lineTo(r.bottomRight());
    path.lineTo(r.bottomLeft());
    path.closeSubpath();
    p.setPen(QPen(kInk, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(fill);
    p.drawPath(path);
    p.drawLine(QPointF(r.right() - fold, r.top()), QPointF(r.right() - fold, r.top() + fold));
    p.drawLine(QPointF(r.right() - fold, r.top() + fold), QPointF(r.right(), r.top() + fold));
}

void lines(QPainter& p, const QList<std::pair<qreal, qreal>>& spans)
{
    p.setPen(QPen(kInk, 6, Qt::SolidLine, Qt::RoundCap));
    qreal y = 12;
    for (const auto& [from, to] : spans) {
        p.drawLine(QPointF(from, y), QPointF(to, y));
        y += 13;
    }
}

void letter(QPainter& p, const QString& text, bool bold, bool italic, bool underline)
{
    QFont font(QStringLiteral("DejaVu Serif"));
    font.setPixelSize(54);
    font.setBold(bold);
    font.setItalic(italic);
    p.setFont(font);
    p.setPen(kInk);
    p.drawText(QRectF(0, -6, 64, 64), Qt::AlignCenter, text);
    if (underline) {
        p.setPen(QPen(kInk, 5));
        p.drawLine(QPointF(12, 59), QPointF(52, 59));
    }
}

void ball(QPainter& p, QPointF c, qreal r, QColor colour)
{
    QRadialGradient g(c - QPointF(r * 0.35, r * 0.4), r * 1.4);
    g.setColorAt(0, colour.lighter(170));
    g.setColorAt(0.5, colour);
    g.setColorAt(1, colour.darker(220));
    p.setPen(QPen(colour.darker(260), 1.5));
    p.setBrush(g);
    p.drawEllipse(c, r, r);
}

} // namespace

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));
    out.mkpath(QStringLiteral("toolbar"));
    out.mkpath(QStringLiteral("icons"));

    const QList<std::pair<QString, Draw>> toolbar = {
        {"new", [](QPainter& p) { page(p, QRectF(12, 4, 40, 56)); }},
        {"open",
         [](QPainter& p) {
             p.setPen(QPen(kInk, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
             p.setBrush(QColor(232, 184, 64));
             QPainterPath back;
             back.moveTo(4, 54); back.lineTo(4, 12); back.lineTo(22, 12); back.lineTo(28, 18);
             back.lineTo(52, 18); back.lineTo(52, 54); back.closeSubpath();
             p.drawPath(back);
             p.setBrush(QColor(250, 214, 110));
             QPainterPath front;
             front.moveTo(4, 54); front.lineTo(14, 28); front.lineTo(62, 28); front.lineTo(52, 54);
             front.closeSubpath();
             p.drawPath(front);
         }},
        {"save",
         [](QPainter& p) {
             p.setPen(QPen(kInk, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
             p.setBrush(QColor(52, 104, 184));
             QPainterPath disk;
             disk.moveTo(6, 6); disk.lineTo(50, 6); disk.lineTo(58, 14); disk.lineTo(58, 58);
             disk.lineTo(6, 58); disk.closeSubpath();
             p.drawPath(disk);
             p.setBrush(Qt::white);
             p.drawRect(QRectF(16, 6, 30, 18));
             p.setBrush(QColor(220, 226, 236));
             p.drawRect(QRectF(14, 36, 36, 22));
             p.setBrush(kInk);
             p.drawRect(QRectF(36, 10, 6, 10));
         }},
        {"print",
         [](QPainter& p) {
             p.setPen(QPen(kInk, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
             p.setBrush(Qt::white);
             p.drawRect(QRectF(16, 4, 32, 22));
             p.setBrush(QColor(150, 156, 166));
             p.drawRoundedRect(QRectF(4, 22, 56, 26), 5, 5);
             p.setBrush(Qt::white);
             p.drawRect(QRectF(16, 38, 32, 22));
             p.setPen(QPen(kInk, 3));
             p.drawLine(QPointF(22, 46), QPointF(42, 46));
             p.drawLine(QPointF(22, 53), QPointF(38, 53));
             p.setPen(Qt::NoPen);
             p.setBrush(QColor(80, 200, 90));
             p.drawEllipse(QPointF(50, 30), 3, 3);
         }},
        {"cut",
         [](QPainter& p) {
             p.setPen(QPen(kInk, 5, Qt::SolidLine, Qt::RoundCap));
             p.drawLine(QPointF(20, 4), QPointF(42, 44));
             p.drawLine(QPointF(44, 4), QPointF(22, 44));
             p.setBrush(QColor(210, 60, 50));
             p.setPen(QPen(kInk, 4));
             p.drawEllipse(QPointF(18, 50), 10, 10);
             p.drawEllipse(QPointF(46, 50), 10, 10);
             p.setBrush(Qt::white);
             p.drawEllipse(QPointF(18, 50), 4, 4);
             p.drawEllipse(QPointF(46, 50), 4, 4);
         }},
        {"copy",
         [](QPainter& p) {
             page(p, QRectF(4, 4, 34, 44), QColor(230, 236, 246));
             page(p, QRectF(24, 16, 34, 44));
         }},
        {"paste",
         [](QPainter& p) {
             p.setPen(QPen(kInk, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
             p.setBrush(QColor(176, 120, 64));
             p.drawRoundedRect(QRectF(6, 8, 40, 52), 4, 4);
             p.setBrush(QColor(200, 204, 210));
             p.drawRoundedRect(QRectF(16, 3, 20, 10), 3, 3);
             page(p, QRectF(26, 22, 34, 40));
         }},
        {"bold", [](QPainter& p) { letter(p, QStringLiteral("B"), true, false, false); }},
        {"italic", [](QPainter& p) { letter(p, QStringLiteral("I"), true, true, false); }},
        {"underline", [](QPainter& p) { letter(p, QStringLiteral("U"), true, false, true); }},
        {"align-left", [](QPainter& p) { lines(p, {{6, 58}, {6, 40}, {6, 58}, {6, 34}}); }},
        {"center", [](QPainter& p) { lines(p, {{6, 58}, {16, 48}, {6, 58}, {20, 44}}); }},
        {"align-right", [](QPainter& p) { lines(p, {{6, 58}, {24, 58}, {6, 58}, {30, 58}}); }},
    };
    for (const auto& [name, paint] : toolbar)
        draw(16, paint).save(out.filePath(QStringLiteral("toolbar/%1.png").arg(name)));

    const Draw appIcon = [](QPainter& p) {
        QLinearGradient sky(0, 0, 0, 64);
        sky.setColorAt(0, QColor(30, 76, 130));
        sky.setColorAt(1, QColor(70, 140, 186));
        p.setPen(QPen(QColor(16, 40, 70), 2));
        p.setBrush(sky);
        p.drawRoundedRect(QRectF(2, 2, 60, 60), 12, 12);
        ball(p, QPointF(20, 42), 12, QColor(128, 132, 138));
        ball(p, QPointF(44, 42), 12, QColor(92, 84, 76));
        ball(p, QPointF(32, 22), 13, QColor(204, 156, 80));
    };
    draw(64, appIcon).save(out.filePath(QStringLiteral("icons/quorvane-64.png")));
    draw(32, appIcon).save(out.filePath(QStringLiteral("icons/quorvane-32.png")));
    return 0;
}
