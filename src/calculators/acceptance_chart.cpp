/*
 * Draws a strength evaluation onto a QChart: each valid group's strength as a mark joined by a
 * grey path in group order, with horizontal lines for fcu,k, the mean and each criterion's right
 * side. The valid marks are split by groupsBelowMinimum into failing squares and ordinary dots,
 * and invalid groups are put on their own triangle series near the bottom edge once the strength
 * range is known. Each call removes all series and rebuilds them but reuses the chart's existing
 * axes, so one chart can be redrawn for each new result. acceptanceChartImage runs the same
 * drawing through renderChart to get a picture.
 */
#include "acceptance_chart.h"

#include "chart_picture.h"

#include "song_font.h"
#include "window_style.h"

#include <QChart>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QScatterSeries>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace quorvane::ui {
namespace {

using statistics::AcceptanceResult;
using statistics::Criterion;
using statistics::GroupState;

// A criterion counts as a minimum criterion when its id starts with "minimum"; rfind at position 0
// is a prefix test and does not search the rest of the id.
bool isMinimumCriterion(const Criterion& criterion)
{
    return criterion.id.rfind("minimum", 0) == 0;
}

// The right side of an inequality: "fcu,k + λ1·Sfcu" of "mfcu ≥ fcu,k + λ1·Sfcu".
QString rightSide(const Criterion& criterion)
{
    // Takes the text after the first "≥", trimmed; a text without "≥" is used whole as the line's
    // name.
    const QString text = qs(criterion.text);
    const qsizetype at = text.indexOf(QStringLiteral("≥"));
    return at < 0 ? text : text.mid(at + 1).trimmed();
}

// One horizontal line of the chart: its legend name, its height in MPa and the pen it is drawn
// with.
struct Line {
    QString name;
    double y;
    QPen pen;
};

// The series stays on the chart and is still drawn; only its legend entries are hidden.
void hideFromLegend(QChart& chart, QAbstractSeries* series)
{
    for (QLegendMarker* marker : chart.legend()->markers(series))
        marker->setVisible(false);
}

} // namespace

std::vector<int> groupsBelowMinimum(const AcceptanceResult& result)
{
    std::vector<int> numbers;
    if (result.refused())
        return numbers;
    // Ends as the highest right side among the minimum criteria; value_or seeds it with the first
    // one found. For example, right sides 22.5 and 24.0 give 24.0.
    std::optional<double> threshold;
    for (const Criterion& criterion : result.criteria)
        if (isMinimumCriterion(criterion))
            threshold = std::max(threshold.value_or(criterion.right), criterion.right);
    // With no minimum criterion there is no threshold, so no group is flagged.
    if (!threshold)
        return numbers;
    // Only valid groups are compared, and strictly: a group exactly at the threshold is not below
    // it.
    for (const auto& group : result.groups)
        if (group.state == GroupState::Valid && group.value < *threshold)
            numbers.push_back(group.number);
    return numbers;
}

void drawAcceptanceChart(QChart& chart, const AcceptanceResult& result)
{
    chart.removeAllSeries();
    const QFont font = songTi(9);
    styleChart(chart, QStringLiteral("各组强度与评定界限"));

    const std::vector<int> below = groupsBelowMinimum(result);
    // At least 1, so the x axis still spans 0.5 to 1.5 when there are no groups.
    const int count = std::max<int>(1, static_cast<int>(result.groups.size()));

    // Joins the valid groups in order; it is hidden from the legend once attached.
    auto* path = new QLineSeries;
    path->setPen(QPen(QColor(0x9a, 0xa8, 0xb8), 1));
    auto* valid = markSeries(QStringLiteral("组强度"), QScatterSeries::MarkerShapeCircle, 8,
                             QColor(0x1f, 0x5f, 0xa8), QColor(0x1f, 0x5f, 0xa8));
    auto* failing = markSeries(QStringLiteral("低于最小值界限的组"), QScatterSeries::MarkerShapeRectangle, 11,
                               QColor(0xd0, 0x1c, 0x1c), QColor(0x70, 0x00, 0x00));
    auto* invalid = markSeries(QStringLiteral("无效组（不参与评定）"), QScatterSeries::MarkerShapeTriangle, 10,
                               QColor(0x80, 0x80, 0x80), QColor(0x40, 0x40, 0x40));

    std::vector<double> ys;
    for (const auto& group : result.groups) {
        // Invalid groups get no point here; their marks are placed after the y range is known.
        if (group.state != GroupState::Valid)
            continue;
        ys.push_back(group.value);
        path->append(group.number, group.value);
        const bool low = std::find(below.begin(), below.end(), group.number) != below.end();
        (low ? failing : valid)->append(group.number, group.value);
    }

    std::vector<Line> lines;
    // The fcu,k line needs a grade, while the mean and criterion lines are drawn only for an
    // evaluation that was not refused.
    if (result.grade)
        lines.push_back({QStringLiteral("fcu,k＝%1").arg(qs(statistics::decimalText(*result.grade, 0))),
                         *result.grade, QPen(QColor(0x30, 0x30, 0x30), 1.5)});
    if (!result.refused()) {
        lines.push_back({QStringLiteral("mfcu＝%1").arg(qs(statistics::decimalText(result.statistics.mean, 1))),
                         result.statistics.mean, QPen(QColor(0x1f, 0x5f, 0xa8), 1.5, Qt::DotLine)});
        for (const Criterion& criterion : result.criteria) {
            const bool minimum = isMinimumCriterion(criterion);
            const QColor colour = minimum ? QColor(0xc0, 0x20, 0x20) : QColor(0xd0, 0x80, 0x00);
            lines.push_back({QStringLiteral("%1＝%2").arg(rightSide(criterion), qs(criterion.rightText)),
                             criterion.right, QPen(colour, 1.5, minimum ? Qt::DashDotLine : Qt::DashLine)});
        }
    }
    // Each line's height joins the range, so no line falls outside the axis.
    for (const Line& line : lines)
        ys.push_back(line.y);

    // The strength axis runs between round values, multiples of its tick
    // interval (5 MPa, or 10 MPa for a wide spread), so that it starts at a
    // labelled value such as 25, never at 23.
    double low = 0;
    double high = 50;
    double interval = 10;
    if (!ys.empty()) {
        const auto [smallest, largest] = std::minmax_element(ys.begin(), ys.end());
        // The interval is 10 when the padded spread exceeds 40. For strengths 21.3 to 34.8 the
        // padded spread is 17.5, so the interval is 5, low is floor(19.3/5)·5 = 15 and high is
        // ceil(36.8/5)·5 = 40; low is never below 0.
        interval = *largest - *smallest + 4 > 40 ? 10 : 5;
        low = std::max(0.0, std::floor((*smallest - 2) / interval) * interval);
        high = std::ceil((*largest + 2) / interval) * interval;
    }
    // Invalid groups sit 3% of the range above the bottom; with the range 15 to 40 they sit at
    // 15.75.
    for (const auto& group : result.groups)
        if (group.state == GroupState::Invalid)
            invalid->append(group.number, low + (high - low) * 0.03);

    // The axes stay from one drawing to the next; only their ranges change.
    auto axis = [&](Qt::Orientation orientation, Qt::Alignment alignment) {
        // Reuses the first axis of that orientation, cast to QValueAxis, and only adds one when
        // the chart has none.
        const QList<QAbstractAxis*> existing = chart.axes(orientation);
        if (!existing.isEmpty())
            return static_cast<QValueAxis*>(existing.first());
        auto* made = new QValueAxis;
        chart.addAxis(made, alignment);
        return made;
    };
    QValueAxis* x = axis(Qt::Horizontal, Qt::AlignBottom);
    // Each group number sits in the middle of a one-unit slot, and ticks start at group 1. The
    // interval widens with the count: 20 groups give a tick every 2.
    x->setRange(0.5, count + 0.5);
    x->setLabelFormat(QStringLiteral("%d"));
    x->setTickType(QValueAxis::TicksDynamic);
    x->setTickAnchor(1);
    x->setTickInterval(count <= 15 ? 1 : count <= 30 ? 2 : count <= 75 ? 5 : 10);
    x->setTitleText(QStringLiteral("组号"));
    x->setLabelsFont(font);
    x->setTitleFont(font);
    x->setGridLineVisible(false);
    QValueAxis* y = axis(Qt::Vertical, Qt::AlignLeft);
    y->setRange(low, high);
    y->setTickType(QValueAxis::TicksDynamic);
    // An anchor of 0 puts the ticks on multiples of the interval, which match the rounded low and
    // high values.
    y->setTickAnchor(0);
    y->setTickInterval(interval);
    y->setLabelFormat(QStringLiteral("%.0f"));
    y->setTitleText(QStringLiteral("强度（MPa）"));
    y->setLabelsFont(font);
    y->setTitleFont(font);

    auto attach = [&](QAbstractSeries* series) {
        chart.addSeries(series);
        series->attachAxis(x);
        series->attachAxis(y);
    };
    // Each line runs the full width of the x range, from 0.5 to count + 0.5.
    for (const Line& line : lines) {
        auto* series = new QLineSeries;
        series->setName(line.name);
        series->setPen(line.pen);
        series->append(0.5, line.y);
        series->append(count + 0.5, line.y);
        attach(series);
    }
    attach(path);
    hideFromLegend(chart, path);
    attach(valid);
    attach(failing);
    attach(invalid);
    // An empty failing or invalid series stays attached but leaves the legend, so the legend lists
    // only the kinds of mark that are shown.
    if (failing->count() == 0)
        hideFromLegend(chart, failing);
    if (invalid->count() == 0)
        hideFromLegend(chart, invalid);
}

QImage acceptanceChartImage(const AcceptanceResult& result, QSize size)
{
    return renderChart(size, [&](QChart& chart) { drawAcceptanceChart(chart, result); });
}

} // namespace quorvane::ui
