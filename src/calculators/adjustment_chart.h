#pragma once
// The chart of a trial adjustment: the three group strengths against the
// binder-water ratio B/W, the least-squares line through them, fcu,0 as a
// horizontal line and B/W* marked where the line reaches it. The adjustment
// page shows it; reports take it as a picture, and it can be saved as PNG or
// SVG.

#include "adjustment.h"

#include <QByteArray>
#include <QImage>
#include <QSize>

class QChart;

namespace quorvane::ui {

// Replaces what the chart shows by the adjustment's points and lines.
void drawAdjustmentChart(QChart& chart, const design::Adjustment& adjustment);
// An empty chart with its axes titled (before the results are entered).
void clearAdjustmentChart(QChart& chart);

// The chart alone as a picture of the given size, on white.
QImage adjustmentChartImage(const design::Adjustment& adjustment, QSize size = QSize(720, 420));
// The chart as an SVG document of the given size.
QByteArray adjustmentChartSvg(const design::Adjustment& adjustment, QSize size = QSize(720, 420));

} // namespace quorvane::ui
