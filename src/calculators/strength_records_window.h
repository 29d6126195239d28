#pragma once
// Tools → 强度记录: the lab's strength records in a table, filtered by grade,
// standard mix, project words and a range of cast dates; σ for design (JGJ
// 55-2011 4.0.2) and σ0 for acceptance (GB/T 50107-2010) of the filtered
// groups, or why they cannot be given; a chart of the groups over time. A
// record is added through a small form, rows are imported from a CSV file
// or pasted (tab-separated, as a spreadsheet copies them), a mistaken entry
// is deleted. 验收评定 hands the filtered groups to the acceptance window.
//
// A view over storage::StrengthRecords: every change reloads the table from
// the library and every refusal is shown in the window, never as a box.

#include "library.h"
#include "records_chart.h"
#include "strength_acceptance.h"
#include "strength_records.h"

#include <QWidget>

#include <memory>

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

class ReportDocuments;

class StrengthRecordsWindow : public QWidget {
    Q_OBJECT
public:
    StrengthRecordsWindow(std::shared_ptr<storage::Library> library, Dialogs& dialogs, ReportDocuments& documents,
                          QWidget* parent = nullptr);

    QTableWidget* table() const { return table_; }
    QLabel* status() const { return status_; }
    QLabel* sigmaLabel() const { return sigma_; }
    QLabel* sigma0Label() const { return sigma0_; }
    // The filter of the fields.
    storage::StrengthRecordFilter filter() const;
    // The records shown, by cast date.
    const std::vector<storage::StrengthRecord>& shown() const { return chartData_.records; }
    const RecordsChartData& chartData() const { return chartData_; }

    // Puts the rows of a pasted text (or a CSV file's text) into the library,
    // all or none; the outcome is shown in the window. Returns whether they went in.
    bool pasteText(const QString& text, const QString& from = QString());

public slots:
    void reload();
    void addRecord();
    void importCsv();
    void paste();
    void deleteChosen();
    void evaluateShown();
    void writeReport();
    // 导出 Excel…: the records shown as the sheet 强度记录, with the selection, σ and σ0.
    void exportExcel();

signals:
    // 验收评定: the filtered groups as the acceptance window takes them.
    void evaluate(const statistics::AcceptanceInput& input);
    // Records were added or deleted (another window may show σ from them).
    void recordsChanged();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void say(const QString& text, bool error);
    // The selection as lines "label：value" (reports and sheets).
    std::vector<std::pair<std::string, std::string>> selectionLines() const;

    std::shared_ptr<storage::Library> library_;
    storage::StrengthRecords records_;
    Dialogs& dialogs_;
    ReportDocuments& documents_;
    QLineEdit* grade_;
    QLineEdit* mix_;
    QLineEdit* project_;
    QLineEdit* from_;
    QLineEdit* to_;
    QTableWidget* table_;
    QLabel* sigma_;
    QLabel* sigma0_;
    QLabel* status_;
    QChart* chart_;
    QChartView* chartView_;
    QLineEdit* newCast_;
    QLineEdit* newTest_;
    QLineEdit* newAge_;
    QLineEdit* newGrade_;
    QLineEdit* newMix_;
    QLineEdit* newProject_;
    QLineEdit* newPart_;
    QComboBox* newSpecimen_;
    QLineEdit* newFactor_;
    QLineEdit* newStrengths_;
    RecordsChartData chartData_;
    std::vector<std::string> reportLines_;
};

} // namespace quorvane::ui
