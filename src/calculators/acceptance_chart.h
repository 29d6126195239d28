#pragma once
// The chart of a strength evaluation: the group strengths in their order,
// with fcu,k, the mean and the thresholds of the criteria as horizontal lines.
// A group below a minimum threshold is drawn as a red square instead of a
// blue dot, and a group the three-cube rule set aside as a grey triangle on
// the bottom edge, so neither depends on colour alone. The window shows the
// chart; reports and PDFs take it as a picture.

#include "strength_acceptance.h"

#include <QImage>
#include <QSize>

#include <vector>

class QChart;

namespace quorvane::ui {

// The numbers of the valid groups whose strength is below the highest
// threshold of the minimum criteria (none when the evaluation was refused).
std::vector<int> groupsBelowMinimum(const statistics::AcceptanceResult& result);

// Replaces what the chart shows by the result's groups and lines.
void drawAcceptanceChart(QChart& chart, const statistics::AcceptanceResult& result);

// The chart alone as a picture of the given size, on white.
QImage acceptanceChartImage(const statistics::AcceptanceResult& result, QSize size = QSize(720, 420));

} // namespace quorvane::ui
