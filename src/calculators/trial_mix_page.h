#pragma once
// The design window's 试配 page: the batch and steps of the trial mixes, and
// the trial sheet per m³ and per batch, ready to print for the laboratory.

#include "later_page_support.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QTableWidget;

namespace quorvane::ui {

class DesignWindow;
class ReportDocuments;

class TrialMixPage : public LaterPage {
    Q_OBJECT

public:
    TrialMixPage(DesignWindow& window, ReportDocuments& documents);

public slots:
    // Shows the trial sheet of the window's design.
    void refresh() override;
    // Shows the trial settings of the window's design in the fields.
    void load() override;
    // 写入报告: the trial sheet at the end of the document activated last.
    void writeReport() override;

private:
    void edited();

    ReportDocuments& documents_;
    QLineEdit* batch_ = nullptr;
    QLineEdit* wbStep_ = nullptr;
    QLineEdit* sandStep_ = nullptr;
    QTableWidget* perM3_ = nullptr;
    QTableWidget* perBatch_ = nullptr;
    QLabel* notes_ = nullptr;
    QLabel* errors_ = nullptr;
};

} // namespace quorvane::ui
