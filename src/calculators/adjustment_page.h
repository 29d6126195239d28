#pragma once
// The design window's 调整 page: the measured slump, density and 28-day
// strength (one group value or three cubes) of each trial mix; the strength
// line with r², B/W*, W/B* and the chart; the adjusted mix, the density
// correction and the laboratory mix, all updated as the results are typed.

#include <QImage>
#include <QSize>
#include "later_page_support.h"

#include <QWidget>

#include <array>

class QChart;
class QChartView;
class QComboBox;
class QLabel;
class QLineEdit;
class QTableWidget;

namespace quorvane {
class Dialogs;
}

namespace quorvane::ui {

class DesignWindow;
class ReportDocuments;

class AdjustmentPage : public LaterPage {
    Q_OBJECT

public:
    AdjustmentPage(DesignWindow& window, Dialogs& dialogs, ReportDocuments& documents);

    // The chart as a picture (empty while there is no adjustment).
    QImage chartImage(QSize size = QSize(720, 420)) const;
    QChart* chart() const { return chart_; }

public slots:
    void refresh() override;
    void load() override;
    // 写入报告: the adjustment and the laboratory mix, with the chart.
    void writeReport() override;
    // 复制图表 / 保存图表…
    void copyChart();
    void saveChart();

private:
    struct ResultFields {
        QLabel* title = nullptr;
        QLineEdit* slump = nullptr;
        QLineEdit* density = nullptr;
        QLineEdit* strength = nullptr;
        std::array<QLineEdit*, 3> cubes{};
        QLabel* group = nullptr;   // the group value the three cubes give, and the rule
        QLineEdit* pt = nullptr;   // seepage pressure of an impermeable mix (7.1.3)
    };
    void showGroups();
    void edited();

    Dialogs& dialogs_;
    ReportDocuments& documents_;
    std::array<ResultFields, 3> results_;
    QLineEdit* adjustedDensity_ = nullptr;
    QComboBox* specimen_ = nullptr;
    QLineEdit* sizeFactor_ = nullptr;
    QLineEdit* adjustedPt_ = nullptr;      // Pt of the adjusted mix (7.1.3)
    // The repeat batches that confirm a mix from C60 (7.3.4): one row a
    // batch, its group strength typed and judged against fcu,0; there is
    // always an empty row to type the next batch into.
    QTableWidget* confirmation_ = nullptr;
    void showConfirmation(const std::vector<double>& strengths);
    void judgeConfirmation(std::optional<double> fcu0);
    bool loading_ = false;
    QLabel* errors_ = nullptr;
    QLabel* line_ = nullptr;
    QLabel* wb_ = nullptr;
    QLabel* density_ = nullptr;
    QLabel* ratio_ = nullptr;
    QLabel* notes_ = nullptr;
    QTableWidget* masses_ = nullptr;
    QChart* chart_ = nullptr;
    QChartView* chartView_ = nullptr;
};

} // namespace quorvane::ui
