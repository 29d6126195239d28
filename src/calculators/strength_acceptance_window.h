#pragma once
// The window 混凝土强度检验评定: the groups of one batch in a table (typed,
// pasted from a spreadsheet or read from a CSV file), the design grade and
// the method. Every change is evaluated at once: the groups' values and
// marks, the statistics, each criterion with both sides, the verdict and the
// chart. The evaluation and the chart go into the document activated last;
// the standard deviation of the records can be handed to a mix design.
//
// The window is a view over the strength acceptance engine: it copies the
// table and fields into an AcceptanceInput, runs evaluateStrength and shows
// what comes out. Refused input is shown in the window (the engine's
// messages, and a mark in the table), never as a box.

#include "strength_acceptance.h"

#include <QDialog>
#include <QImage>
#include <QSize>

#include <optional>
#include <vector>

class QChart;
class QChartView;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace quorvane {
class Dialogs;
}

namespace quorvane::ui {

class ReportDocuments;

class StrengthAcceptanceWindow : public QDialog {
    Q_OBJECT
public:
    // The table's columns.
    enum Column { NumberColumn, Cube1Column, Cube2Column, Cube3Column, ValueColumn, NoteColumn, ColumnCount };

    // `dialogs` asks for the CSV file; reports go into `documents`.
    StrengthAcceptanceWindow(Dialogs& dialogs, ReportDocuments& documents, QWidget* parent = nullptr);
    ~StrengthAcceptanceWindow() override;

    // What the window holds, as the engine takes it: the non-empty rows of
    // the table in order, one group each.
    statistics::AcceptanceInput input() const;
    // The evaluation shown.
    const statistics::AcceptanceResult& result() const { return result_; }

    // The chart as a picture, for documents and printed reports.
    QImage chartImage(QSize size = QSize(720, 420)) const;

    // The σ a mix design takes from these records (at least the floor of
    // its grade), when the records can give one: at least 30 valid groups,
    // a grade below C60.
    std::optional<double> designSigma() const { return designSigma_; }

    // Puts the groups of a pasted text into the table, from the current cell
    // on (a column of values fills the current column). Refuses, with the
    // reason shown in the window, a text with a line of more than three
    // values; returns whether anything was put in.
    bool pasteText(const QString& text);

    // Replaces the batch by the input's grade, cube size and groups (the
    // strength records' groups handed over by 验收评定); the method stays.
    void setGroups(const statistics::AcceptanceInput& input);

    // σ0 from the strength records (从强度记录取 σ0) with where it came
    // from, which the report gives; typing σ0 by hand forgets the source.
    void setSigma0FromRecords(double sigma0, const QString& source);
    // Why the records gave no σ0, shown in the window.
    void refuseSigma0FromRecords(const QString& reason);

signals:
    // "σ 用于配合比设计": the σ a design takes, floor applied, MPa.
    void sigmaForDesign(double sigma);
    // 从强度记录取 σ0, for the grade of the window.
    void sigma0FromRecordsAsked();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Keys of the table and its cell editors, as in a spreadsheet.
    bool tableKey(QKeyEvent* key, bool editing);
    // Moves to the next (or previous) input cell, row by row; false when
    // there is none (Tab then leaves the table).
    bool moveToInputCell(bool forward);
    void moveDown();
    void evaluate();
    void showResult();
    void showTableMarks();
    void showStatistics();
    void showDesignSigma();
    void paste();
    void importCsv();
    void clearTable();
    void writeReport();
    void insertChart();
    void exportExcel();
    void clearSelectedCells();
    void ensureRows(int count);
    void keepOneEmptyRow();
    bool rowIsEmpty(int row) const;
    QString cellText(int row, int column) const;
    void setNotice(const QString& text, bool problem);

    Dialogs& dialogs_;
    ReportDocuments& documents_;
    statistics::AcceptanceResult result_;
    // The row of each group, and the columns its texts came from.
    std::vector<int> groupRows_;
    std::vector<std::vector<int>> groupColumns_;
    std::optional<double> designSigma_;
    bool filling_ = false;

    QComboBox* grade_ = nullptr;
    QComboBox* method_ = nullptr;
    QLineEdit* sigma0_ = nullptr;
    QPushButton* sigma0FromRecords_ = nullptr;
    QString sigma0Source_;   // where σ0 came from; empty: typed
    QLabel* sigma0Label_ = nullptr;
    QComboBox* specimen_ = nullptr;
    QLineEdit* sizeFactor_ = nullptr;
    QLabel* sizeFactorLabel_ = nullptr;
    QTableWidget* table_ = nullptr;
    QLabel* notice_ = nullptr;
    QLabel* verdict_ = nullptr;
    QLineEdit* applied_ = nullptr;
    QLineEdit* count_ = nullptr;
    QLineEdit* mean_ = nullptr;
    QLineEdit* deviation_ = nullptr;
    QLineEdit* minimum_ = nullptr;
    QLineEdit* lambdas_ = nullptr;
    QLabel* criteria_ = nullptr;
    QString criteriaPlain_;
    QLabel* notes_ = nullptr;
    QLabel* problems_ = nullptr;
    QLineEdit* designSigmaField_ = nullptr;
    QChart* chart_ = nullptr;
    QChartView* chartView_ = nullptr;
    QPushButton* reportButton_ = nullptr;
    QPushButton* chartButton_ = nullptr;
    QPushButton* excelButton_ = nullptr;
    QPushButton* designButton_ = nullptr;
};

} // namespace quorvane::ui
