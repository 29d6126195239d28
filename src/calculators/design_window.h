#pragma once
// The JGJ 55-2011 design window: the design's inputs in framed groups, and
// every step, the masses, the ratio and the checks of the design engine,
// recomputed as the user types or chooses. Not modal: the user can look at
// the documents while designing.
//
// The window is a view of a design model (design_model.h): it puts what the
// fields hold into the model and shows what the model computed. Its first
// page's inputs are made from the field table (design_fields.h): each field
// of a framed group, with its label, unit, hint and list items.
//
// The window is a set of pages (a tab widget). Its first page, "计算配合比",
// holds the inputs and the calculated mix; later pages are added with
// addPage() and follow the design through designChanged() / model().
// The buttons below the pages (打开设计…, 保存设计…, 写入报告, 关闭) belong to
// the whole window.
//
// The design the window shows when it closes is kept in the settings store
// (Design/LastDesign, the design file's JSON) and shown again the next time
// the window is made.

#include "design.h"
#include "design_fields.h"
#include "design_input.h"
#include "design_model.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace quorvane {
class Dialogs;
}

namespace quorvane::ui {

class ReportDocuments;

class DesignWindow : public QWidget {
    Q_OBJECT

public:
    DesignWindow(Dialogs& dialogs, ReportDocuments& documents, QWidget* parent = nullptr);
    ~DesignWindow() override;

    // The pages; a later page goes after the ones there (addPage) and reads
    // the design from outcome() whenever designChanged() is sent.
    QTabWidget* pages() const { return pages_; }
    int addPage(QWidget* page, const QString& title);

    // The design the window shows; the later pages are views of it too.
    const design::DesignModel& model() const { return model_; }
    // What the inputs give now: the design, or the refused fields.
    const design::DesignOutcome& outcome() const { return model_.outcome(); }
    // The input the fields hold; nothing while a field cannot be read.
    std::optional<design::DesignInput> input() const;
    // Shows the input in the fields (and recomputes).
    void setInput(const design::DesignInput& input);

    // The trial and site parts of the design, kept with it in files and in
    // the remembered design; the later pages edit them.
    const std::optional<design::TrialInput>& trialInput() const { return model_.input().trial; }
    const std::optional<design::SiteInput>& siteInput() const { return model_.input().site; }
    void setTrialInput(const std::optional<design::TrialInput>& trial);   // recomputes
    void setSiteInput(const std::optional<design::SiteInput>& site);      // recomputes

    // Opens a design file; a file that cannot be read is refused with a
    // "提示" box naming the problem and nothing is loaded. False then.
    bool openDesignFile(const QString& name);

    // The library materials the design took (one line each, by source and
    // lot), written after the design in the report; none: no such block.
    void setMaterialLines(const QStringList& lines) { materialLines_ = lines; }
    const QStringList& materialLines() const { return materialLines_; }

    // A standard mix marked for redesign: why, shown above the pages until
    // another design is opened; empty: no mark.
    void setRedesignMark(const QString& why);
    QString redesignMark() const;

    // The file chosen by the last save or open (empty before one).
    QString designPath() const { return QString::fromStdString(model_.path().string()); }

    // The settings key of the remembered design.
    static QString settingsKey();

public slots:
    // Puts a standard deviation from test records into the design, with
    // where it came from for the report (empty: nothing to say); typing σ
    // by hand forgets the source.
    void setSigmaFromRecords(double sigma, const QString& source = QString());
    // Why 从强度记录计算 gave no σ, shown under the fields.
    void refuseSigmaFromRecords(const QString& reason);
    // Runs the engine on the inputs and shows what comes out.
    void recompute();
    // 写入报告: the design's report at the end of the document activated last.
    void writeReport();
    // 保存设计… / 打开设计…
    void saveDesign();
    void openDesign();

signals:
    // After every recomputation.
    void designChanged();
    // 从强度记录计算: σ is asked of the strength records of the design's grade.
    void sigmaFromRecordsAsked();
    // After setInput (a file opened, the remembered design): the later pages
    // show the trial and site parts again.
    void inputSet();
    // 选择材料: the user asks for the library's materials.
    void chooseMaterials();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct NumberInput {
        const design::DesignField* field;
        QLineEdit* edit;
        QLabel* label;
    };
    struct ListInput {
        const design::DesignField* field;
        QComboBox* list;
        QLabel* caption;
    };
    struct FlagInput {
        const design::DesignField* field;
        QCheckBox* box;
    };
    // An optional part of the design (抗冻, 泵送, 大体积): its box adds or drops it.
    struct GroupInput {
        const design::DesignField* field;
        QCheckBox* box;
    };

    QWidget* makeDesignPage();
    QLineEdit* addNumber(QGridLayout* grid, int row, const design::DesignField& field);
    QComboBox* addList(QGridLayout* grid, int row, const design::DesignField& field);
    QCheckBox* addFlag(QGridLayout* grid, int row, const design::DesignField& field, char letter);

    void giveMnemonic(QWidget* input, char letter);
    void fillFields(const design::DesignInput& input);
    // Reads every field of the page; the errors of the fields that cannot be read.
    design::DesignInput readFields(std::vector<design::FieldError>& errors) const;
    // After every change of the model: the fields (when the whole input was
    // replaced), the marks, the results; then designChanged() (and inputSet()).
    void modelChanged(bool inputReplaced);
    void showOutcome();
    void markFields(const std::vector<design::FieldError>& errors);
    void showResult();
    void showMethod();
    // The fields of an optional part are enabled while its box is checked.
    void showGroups();
    // Frost-resistant concrete with air entrainment: an air content below the
    // least of Table 3.0.7 is raised to it.
    void raiseAirToTheMinimum();
    void remember() const;

    Dialogs& dialogs_;
    ReportDocuments& documents_;
    design::DesignModel model_;
    bool loading_ = false;
    // Where the σ shown came from (the strength records); empty: typed.
    std::string sigmaSource_;
    QLabel* sigmaNote_ = nullptr;

    QTabWidget* pages_ = nullptr;
    std::vector<NumberInput> numbers_;
    std::vector<ListInput> lists_;
    std::vector<FlagInput> flags_;
    std::vector<GroupInput> groups_;
    QHash<QString, QWidget*> inputs_;   // every input by its field id

    QLabel* errors_ = nullptr;
    QTableWidget* steps_ = nullptr;
    QTableWidget* masses_ = nullptr;
    QLabel* ratio_ = nullptr;
    QLabel* density_ = nullptr;
    QLabel* checksSummary_ = nullptr;
    QTableWidget* checks_ = nullptr;
    QPushButton* writeReport_ = nullptr;
    QLabel* redesignMark_ = nullptr;

    // Fits a table's row heights to their text as resizeRowsToContents()
    // does, refitting only the rows whose text changed while the rows and
    // the column widths stayed as at the last whole fit.
    struct RowFit {
        std::vector<int> widths;
        int rows = -1;
        void fit(QTableWidget* table, const std::vector<bool>& changed);
    };
    RowFit stepsFit_;
    RowFit checksFit_;
    QStringList materialLines_;
};

} // namespace quorvane::ui
