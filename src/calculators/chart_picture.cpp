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

QImage renderChart(QSize size, const std::function<void(QChart&)>& draw, QPaintDevice* device)
{
    QGraphicsScene scene;
    auto* chart = new QChart;   // the scene owns it
    scene.addItem(chart);
    chart->setGeometry(QRectF(QPointF(0, 0), QSizeF(size)));
    chart->setBackgroundBrush(Qt::white);
    draw(*chart);
    chart->layout()->activate();
    scene.setSceneRect(QRectF(QPointF(0, 0), QSizeF(size)));
    QImage image;
    if (!device) {
        image = QImage(size, QImage::Format_RGB32);
        image.fill(Qt::white);
        device = &image;
    }
    QPainter painter(device);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    scene.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)), scene.sceneRect());
    return image;
}

} // namespace quorvane::ui
