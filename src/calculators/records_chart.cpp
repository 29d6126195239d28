/*
 * Draws the strength-records chart into a Qt chart. Valid groups become circles at their cast
 * date, set-aside groups become triangles near the bottom, and the grade, the mean and mean ± σ
 * become horizontal line series. The y range is worked out from the valid strengths and the line
 * levels together. The x range runs from the first to the last record, padded by a day at each
 * end. Every series is attached to the same two axes, and recordsChartImage reuses this drawing to
 * make a picture.
 */
#include "records_chart.h"

#include "chart_picture.h"
#include "number_text.h"
#include "song_font.h"

#include <QChart>
#include <QDate>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QScatterSeries>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace quorvane::ui {

namespace {

// Milliseconds since the epoch at UTC midnight of an ISO date, the x value a date-time axis takes;
// the axis range below is built in UTC too, so points and range use the same clock.
qreal when(const std::string& date)
{
    return static_cast<qreal>(
        QDate::fromString(QString::fromStdString(date), Qt::ISODate).startOfDay(Qt::UTC).toMSecsSinceEpoch());
}

QString number(double value, int decimals) { return QString::fromStdString(numtext::decimalText(value, decimals)); }

} // namespace

void drawRecordsChart(QChart& chart, const RecordsChartData& data)
{
    // Clears earlier series and axes, so the chart can be drawn again with new data.
    chart.removeAllSeries();
    for (QAbstractAxis* axis : chart.axes())
        chart.removeAxis(axis);
    const QFont font = songTi(9);
    styleChart(chart, data.grade ? QStringLiteral("C%1 各组强度随浇筑日期").arg(*data.grade) : QStringLiteral("各组强度随浇筑日期"));

    auto* valid = markSeries(QStringLiteral("组强度"), QScatterSeries::MarkerShapeCircle, 7,
                             QColor(0x1f, 0x5f, 0xa8), QColor(0x1f, 0x5f, 0xa8));
    auto* invalid = markSeries(QStringLiteral("无效组（不参与计算）"), QScatterSeries::MarkerShapeTriangle, 10,
                               QColor(0x80, 0x80, 0x80), QColor(0x40, 0x40, 0x40));

    // ys collects every y that must fit on the axis: the valid strengths here and the reference
    // line levels below. Set-aside groups are left out because they are drawn at a fixed height.
    std::vector<double> ys;
    for (const storage::StrengthRecord& r : data.records)
        if (r.valid()) {
            valid->append(when(r.castDate), r.value());
            ys.push_back(r.value());
        }
    struct Line {
        QString name;
        double y;
        QPen pen;
    };
    std::vector<Line> lines;
    if (data.grade)
        lines.push_back({QStringLiteral("fcu,k＝%1").arg(*data.grade), static_cast<double>(*data.grade), QPen(QColor(0x30, 0x30, 0x30), 1.5)});
    // The mean ± σ lines need both the mean and σ; σ without a mean draws nothing.
    if (data.mean) {
        lines.push_back({QStringLiteral("mfcu＝%1").arg(number(*data.mean, 1)), *data.mean, QPen(QColor(0x1f, 0x5f, 0xa8), 1.5, Qt::DotLine)});
        if (data.sigma) {
            lines.push_back({QStringLiteral("mfcu＋σ＝%1").arg(number(*data.mean + *data.sigma, 2)), *data.mean + *data.sigma,
                             QPen(QColor(0xd0, 0x80, 0x00), 1.5, Qt::DashLine)});
            lines.push_back({QStringLiteral("mfcu－σ＝%1").arg(number(*data.mean - *data.sigma, 2)), *data.mean - *data.sigma,
                             QPen(QColor(0xc0, 0x20, 0x20), 1.5, Qt::DashDotLine)});
        }
    }
    for (const Line& line : lines)
        ys.push_back(line.y);

    // With empty ys the axis runs 0–50 MPa with 10 MPa ticks. Otherwise, for strengths 28.4 to
    // 41.2: the span is 41.2 − 28.4 + 4 = 16.8, which is not over 40, so the interval is 5; low =
    // floor(26.4 / 5) × 5 = 25 and high = ceil(43.2 / 5) × 5 = 45. The 2 MPa margin keeps marks
    // off the edges, and low never goes below 0.
    double low = 0, high = 50, interval = 10;
    if (!ys.empty()) {
        const auto [smallest, largest] = std::minmax_element(ys.begin(), ys.end());
        interval = *largest - *smallest + 4 > 40 ? 10 : 5;
        low = std::max(0.0, std::floor((*smallest - 2) / interval) * interval);
        high = std::ceil((*largest + 2) / interval) * interval;
    }
    // Runs only after the range is known: each set-aside group sits 3% of the range above the
    // bottom, which is 25.6 MPa on a 25–45 axis.
    for (const storage::StrengthRecord& r : data.records)
        if (!r.valid())
            invalid->append(when(r.castDate), low + (high - low) * 0.03);

    // Without records the axis shows a week of no particular meaning.
    qreal first = data.records.empty() ? when("2026-01-01") : when(data.records.front().castDate);
    qreal last = data.records.empty() ? first + 5 * 24.0 * 3600 * 1000 : when(data.records.back().castDate);
    const qreal day = 24.0 * 3600 * 1000;
    // The range is taken from the front and back records, so it depends on the records being
    // ordered by cast date. A day added at each end keeps the outer marks off the axis edges.
    first -= day;
    last += day;

    auto* x = new QDateTimeAxis;
    x->setFormat(QStringLiteral("yyyy-MM-dd"));
    x->setRange(QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(first), Qt::UTC),
                QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(last), Qt::UTC));
    x->setTickCount(5);
    x->setTitleText(QStringLiteral("浇筑日期"));
    x->setLabelsFont(font);
    x->setTitleFont(font);
    x->setGridLineVisible(false);
    chart.addAxis(x, Qt::AlignBottom);
    auto* y = new QValueAxis;
    y->setRange(low, high);
    y->setTickType(QValueAxis::TicksDynamic);
    // Anchoring ticks at 0 with the same interval puts them on multiples of the interval, which
    // low and high already are.
    y->setTickAnchor(0);
    y->setTickInterval(interval);
    y->setLabelFormat(QStringLiteral("%.0f"));
    y->setTitleText(QStringLiteral("强度（MPa）"));
    y->setLabelsFont(font);
    y->setTitleFont(font);
    chart.addAxis(y, Qt::AlignLeft);

    const auto attach = [&](QAbstractSeries* series) {
        chart.addSeries(series);
        series->attachAxis(x);
        series->attachAxis(y);
    };
    for (const Line& line : lines) {
        auto* series = new QLineSeries;
        series->setName(line.name);
        series->setPen(line.pen);
        // Each reference line spans the padded range, so it reaches both axis edges.
        series->append(first, line.y);
        series->append(last, line.y);
        attach(series);
    }
    attach(valid);
    attach(invalid);
    // A series has legend markers only once it is in the chart, so the empty set-aside series can
    // be hidden from the legend only after attach.
    if (invalid->count() == 0)
        for (QLegendMarker* marker : chart.legend()->markers(invalid))
            marker->setVisible(false);
}

// Draws the same chart through renderChart at the given size, for use as a picture.
QImage recordsChartImage(const RecordsChartData& data, QSize size)
{
    return renderChart(size, [&](QChart& chart) { drawRecordsChart(chart, data); });
}

} // namespace quorvane::ui
