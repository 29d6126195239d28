/*
 * Gives charts one shared look and draws them off screen. styleChart sets the title and legend
 * fonts, puts the legend at the bottom and squares the corners. renderChart builds a chart in a
 * private scene and lets the caller's callback fill it. It then paints the scene onto a device or
 * onto a new white picture.
 */
#include "chart_picture.h"

#include "song_font.h"

#include <QChart>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QLegend>
#include <QPainter>

namespace quorvane::ui {

void styleChart(QChart& chart, const QString& title)
{
    chart.setTitle(title);
    chart.setTitleFont(songTi(10, true));
    chart.legend()->setFont(songTi(9));
    chart.legend()->setAlignment(Qt::AlignBottom);
    chart.setBackgroundRoundness(0);
    chart.setMargins(QMargins(4, 4, 4, 4));
}

// The scene lives only for this call, and with it the chart, so `draw` must not keep the chart it
// is given.
QImage renderChart(QSize size, const std::function<void(QChart&)>& draw, QPaintDevice* device)
{
    QGraphicsScene scene;
    auto* chart = new QChart;   // the scene owns it
    scene.addItem(chart);
    chart->setGeometry(QRectF(QPointF(0, 0), QSizeF(size)));
    chart->setBackgroundBrush(Qt::white);
    draw(*chart);
    // Lays the chart out now, so its title, legend and plot have their places before the scene is
    // painted.
    chart->layout()->activate();
    scene.setSceneRect(QRectF(QPointF(0, 0), QSizeF(size)));
    QImage image;
    // With no device given, a white RGB32 picture of `size` is painted and returned; otherwise the
    // returned QImage stays null.
    if (!device) {
        image = QImage(size, QImage::Format_RGB32);
        image.fill(Qt::white);
        device = &image;
    }
    QPainter painter(device);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Maps the whole scene rectangle, which is the chart's own rectangle, onto the same area of
    // the target.
    scene.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)), scene.sceneRect());
    return image;
}

QScatterSeries* markSeries(const QString& name, QScatterSeries::MarkerShape shape, qreal size, const QColor& fill,
                           const QColor& border)
{
    // The series has no parent here; it belongs to whoever adds it to a chart.
    auto* series = new QScatterSeries;
    series->setName(name);
    series->setMarkerShape(shape);
    series->setMarkerSize(size);
    series->setColor(fill);
    series->setBorderColor(border);
    return series;
}

} // namespace quorvane::ui
