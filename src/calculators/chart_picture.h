#pragma once
// What the program's charts share: their look (宋体 title and legend, square
// corners, narrow margins) and their rendering off screen into a picture for
// a report, the clipboard, a PNG or an SVG file.

#include <QColor>
#include <QImage>
#include <QScatterSeries>
#include <QSize>
#include <QString>

#include <functional>

class QChart;
class QPaintDevice;

namespace quorvane::ui {

// The title in bold 10 pt, the legend at the bottom in 9 pt.
void styleChart(QChart& chart, const QString& title);

// A series of marks in one shape, size and colours (the fill and the rim).
QScatterSeries* markSeries(const QString& name, QScatterSeries::MarkerShape shape, qreal size, const QColor& fill,
                           const QColor& border);

// A chart of the given size, drawn by `draw`, rendered on a white ground:
// into `device` when one is given (the returned picture is then empty),
// otherwise into the returned picture.
QImage renderChart(QSize size, const std::function<void(QChart&)>& draw, QPaintDevice* device = nullptr);

} // namespace quorvane::ui
