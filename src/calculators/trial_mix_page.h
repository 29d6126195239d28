#pragma once
// The design window's 试配 page: the batch and steps of the trial mixes, and
// the trial sheet per m³ and per batch, ready to print for the laboratory or
// to export as an Excel workbook.

#include "later_page_support.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace quorvane {
class Dialogs;
}

namespace quorvane::ui {

class DesignWindow;
class ReportDocuments;

class TrialMixPage : public LaterPage {
    Q_OBJECT

public:
    // `dialogs` asks where to export the trial sheet.
    TrialMixPage(DesignWindow& window, Dialogs& dialogs, ReportDocuments& documents);

public slots:
    // Shows the trial sheet of the window's design.
    void refresh() override;
    // Shows the trial settings of the window's design in the fields.
    void load() override;
    // 写入报告: the trial sheet at the end of the document activated last.
    void writeReport() override;
    // 导出 Excel…: the trial sheet as a workbook, where the user chooses.
    void exportExcel();

private:
    void edited();

    Dialogs& dialogs_;
    ReportDocuments& documents_;
    QLineEdit* batch_ = nullptr;
    QLineEdit* wbStep_ = nullptr;
    QLineEdit* sandStep_ = nullptr;
    QTableWidget* perM3_ = nullptr;
    QTableWidget* perBatch_ = nullptr;
    QLabel* notes_ = nullptr;
    QLabel* errors_ = nullptr;
    QLabel* exported_ = nullptr;
    QPushButton* excel_ = nullptr;
};

} // namespace quorvane::ui
