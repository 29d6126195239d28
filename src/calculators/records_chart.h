#pragma once
// The chart of strength records over time: each group's strength on its cast
// date (a grey triangle on the bottom edge for a group the three-cube rule
// set aside), with fcu,k, the mean and mean ± σ of the groups shown as
// horizontal lines, in the acceptance chart's style. The records window
// shows it; reports take it as a picture.

#include "strength_records.h"

#include <QImage>
#include <QSize>

#include <optional>
#include <vector>

class QChart;

namespace quorvane::ui {

struct RecordsChartData {
    std::vector<storage::StrengthRecord> records;   // by cast date
    std::optional<int> grade;                       // fcu,k when one grade is shown
    std::optional<double> mean;                     // of the valid groups, MPa
    std::optional<double> sigma;                    // their standard deviation, MPa
};

void drawRecordsChart(QChart& chart, const RecordsChartData& data);
QImage recordsChartImage(const RecordsChartData& data, QSize size = QSize(720, 420));

} // namespace quorvane::ui
