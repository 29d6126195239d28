/*
 * Draws a trial adjustment onto a QChart: the fitted line a + b·B/W across the x range, fcu,0 as a
 * dashed horizontal line, a dotted vertical mark rising from the bottom to fcu,0 at B/W*, and the
 * measured strengths as dots. A red square sits at the crossing point. axisOf creates each axis
 * once and style titles them, while both clearAdjustmentChart and drawAdjustmentChart remove all
 * series first, so one chart can switch between empty and drawn. The PNG and SVG outputs run the
 * same drawing through renderChart; the SVG one paints through a QSvgGenerator into a memory
 * buffer.
 */
#include "adjustment_chart.h"

#include "chart_picture.h"

#include "design_parts.h"
#include "song_font.h"

#include <QBuffer>
#include <QChart>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QScatterSeries>
#include <QSvgGenerator>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <functional>

namespace quorvane::ui {
namespace {

// Wraps design::fixedText so that chart labels use the same decimal text as the design figures.
QString fixed(double value, int decimals) { return QString::fromStdString(design::fixedText(value, decimals)); }

// Keeps the axes from one drawing to the next: returns the first axis of that orientation, cast to
// QValueAxis, and only adds a new one when the chart has none.
QValueAxis* axisOf(QChart& chart, Qt::Orientation orientation, Qt::Alignment alignment)
{
    const QList<QAbstractAxis*> existing = chart.axes(orientation);
    if (!existing.isEmpty())
        return static_cast<QValueAxis*>(existing.first());
    auto* made = new QValueAxis;
    chart.addAxis(made, alignment);
    return made;
}

void style(QChart& chart)
{
    const QFont font = songTi(9);
    styleChart(chart, QStringLiteral("28d 抗压强度与胶水比"));
    QValueAxis* x = axisOf(chart, Qt::Horizontal, Qt::AlignBottom);
    x->setTitleText(QStringLiteral("胶水比 B/W"));
    x->setLabelFormat(QStringLiteral("%.2f"));
    x->setLabelsFont(font);
    x->setTitleFont(font);
    QValueAxis* y = axisOf(chart, Qt::Vertical, Qt::AlignLeft);
    y->setTitleText(QStringLiteral("fcu（MPa）"));
    y->setLabelFormat(QStringLiteral("%.0f"));
    y->setLabelsFont(font);
    y->setTitleFont(font);
}

} // namespace

void clearAdjustmentChart(QChart& chart)
{
    chart.removeAllSeries();
    style(chart);
    // The empty chart gets fixed ranges of 1.5 to 2.5 for B/W and 20 to 60 MPa.
    axisOf(chart, Qt::Horizontal, Qt::AlignBottom)->setRange(1.5, 2.5);
    axisOf(chart, Qt::Vertical, Qt::AlignLeft)->setRange(20, 60);
}

void drawAdjustmentChart(QChart& chart, const design::Adjustment& a)
{
    chart.removeAllSeries();
    style(chart);

    // x covers B/W* and every trial point, while y covers fcu,0 and only the measured strengths; a
    // point without a strength adds just its x.
    std::vector<double> xs = {a.bw}, ys = {a.fcu0};
    for (const design::TrialPoint& p : a.points) {
        xs.push_back(p.bw);
        if (p.strength)
            ys.push_back(*p.strength);
    }
    const auto [xMin, xMax] = std::minmax_element(xs.begin(), xs.end());
    // The x range is padded by 0.1 and rounded out to tenths. For B/W values 1.72 to 2.18 this
    // gives floor(16.2)/10 = 1.6 and ceil(22.8)/10 = 2.3.
    const double x0 = std::floor((*xMin - 0.1) * 10) / 10;
    const double x1 = std::ceil((*xMax + 0.1) * 10) / 10;
    const auto lineAt = [&](double x) { return a.line.a + a.line.b * x; };
    // The line's values at both ends join y, so the fitted line stays inside the axis.
    ys.push_back(lineAt(x0));
    ys.push_back(lineAt(x1));
    const auto [yMin, yMax] = std::minmax_element(ys.begin(), ys.end());
    // The y range is padded by 2 MPa, rounded out to multiples of 5 and never starts below 0.
    const double y0 = std::max(0.0, std::floor((*yMin - 2) / 5) * 5);
    const double y1 = std::ceil((*yMax + 2) / 5) * 5;

    QValueAxis* x = axisOf(chart, Qt::Horizontal, Qt::AlignBottom);
    x->setRange(x0, x1);
    x->setTickType(QValueAxis::TicksDynamic);
    // Anchoring the ticks at x0, itself a whole tenth, puts a tick on each tenth of B/W.
    x->setTickAnchor(x0);
    x->setTickInterval(0.1);
    QValueAxis* y = axisOf(chart, Qt::Vertical, Qt::AlignLeft);
    y->setRange(y0, y1);
    y->setTickType(QValueAxis::TicksDynamic);
    y->setTickAnchor(0);
    y->setTickInterval(y1 - y0 > 40 ? 10 : 5);

    auto attach = [&](QAbstractSeries* series) {
        chart.addSeries(series);
        series->attachAxis(x);
        series->attachAxis(y);
    };

    auto* fitted = new QLineSeries;
    // The sign is written out and b's magnitude shown, so a negative slope reads " − 3.10" rather
    // than "+ -3.10".
    const QString sign = a.line.b < 0 ? QStringLiteral(" − ") : QStringLiteral(" + ");
    chart.setTitle(QStringLiteral("fcu = %1%2%3·B/W，r² = %4")
                       .arg(QString::fromStdString(design::signedText(a.line.a, 2)), sign, fixed(std::fabs(a.line.b), 2), fixed(a.line.r2, 4)));
    fitted->setName(QStringLiteral("回归直线"));
    fitted->setPen(QPen(QColor(0x1f, 0x5f, 0xa8), 1.5));
    fitted->append(x0, lineAt(x0));
    fitted->append(x1, lineAt(x1));
    attach(fitted);

    auto* target = new QLineSeries;
    target->setName(QStringLiteral("fcu,0＝%1").arg(fixed(a.fcu0, 1)));
    target->setPen(QPen(QColor(0xc0, 0x20, 0x20), 1.5, Qt::DashLine));
    target->append(x0, a.fcu0);
    target->append(x1, a.fcu0);
    attach(target);

    auto* mark = new QLineSeries;
    mark->setName(QStringLiteral("B/W*＝%1").arg(fixed(a.bw, 3)));
    mark->setPen(QPen(QColor(0x30, 0x30, 0x30), 1.2, Qt::DotLine));
    // The mark rises from the bottom of the axis to fcu,0, not across the whole range.
    mark->append(a.bw, y0);
    mark->append(a.bw, a.fcu0);
    attach(mark);

    auto* points = markSeries(QStringLiteral("试配强度"), QScatterSeries::MarkerShapeCircle, 9,
                              QColor(0x1f, 0x5f, 0xa8), QColor(0x10, 0x30, 0x60));
    for (const design::TrialPoint& p : a.points)
        if (p.strength)
            points->append(p.bw, *p.strength);
    attach(points);

    // Has no name and is hidden from the legend, because the fcu,0 and B/W* entries already label
    // the crossing it marks.
    auto* star = markSeries(QString(), QScatterSeries::MarkerShapeRectangle, 9,
                            QColor(0xc0, 0x20, 0x20), QColor(0x70, 0x00, 0x00));
    star->append(a.bw, a.fcu0);
    attach(star);
    for (QLegendMarker* marker : chart.legend()->markers(star))
        marker->setVisible(false);
}

QImage adjustmentChartImage(const design::Adjustment& adjustment, QSize size)
{
    return renderChart(size, [&](QChart& chart) { drawAdjustmentChart(chart, adjustment); });
}

QByteArray adjustmentChartSvg(const design::Adjustment& adjustment, QSize size)
{
    // The buffer collects the SVG bytes. The view box equals the size, so one SVG unit is one
    // chart pixel.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(size);
    svg.setViewBox(QRect(QPoint(0, 0), size));
    svg.setTitle(QStringLiteral("28d 抗压强度与胶水比"));
    renderChart(size, [&](QChart& chart) { drawAdjustmentChart(chart, adjustment); }, &svg);
    return buffer.data();
}

} // namespace quorvane::ui
