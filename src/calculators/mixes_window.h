#pragma once
// Tools → 配合比库: the standard mixes, found by words (number, name, special
// requirements, materials), grade and status; a mix marked for redesign after
// a material's new test shows 需重新设计（JGJ 55-2011 第 6.2.6 条）. 打开到设计窗口
// hands the stored design to the design window; 复制为新设计 makes a new 草稿
// with a new number; 设置状态 changes the status. 开具通知单 issues a mix notice
// for an approved mix (MixNoticeDialog); the notices issued for the chosen mix
// are listed, to print again, insert into a document or export as PDF, always
// as they were stored.

#include "library.h"
#include "mix_notices.h"

#include <QWidget>

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;

namespace quorvane {
class Dialogs;
}

namespace quorvane::ui {

class ReportDocuments;

class MixesWindow : public QWidget {
    Q_OBJECT
public:
    MixesWindow(std::shared_ptr<storage::Library> library, QWidget* parent = nullptr);
    // With the program's dialogs and documents, for the mix notices.
    MixesWindow(std::shared_ptr<storage::Library> library, Dialogs* dialogs, ReportDocuments* documents,
                QWidget* parent = nullptr);

    QTableWidget* table() const { return table_; }
    QLabel* status() const { return status_; }
    QLineEdit* search() const { return search_; }
    QLineEdit* grade() const { return grade_; }
    QComboBox* statusFilter() const { return statusFilter_; }
    QComboBox* newStatus() const { return newStatus_; }
    QLineEdit* newName() const { return newName_; }
    QListWidget* notices() const { return notices_; }
    QPushButton* issueNoticeButton() const { return issueNotice_; }
    // The number of the mix chosen in the table; empty with none.
    QString chosenNumber() const;
    void choose(const QString& number);

public slots:
    void reload();
    void openChosen();
    void duplicateChosen();
    void setChosenStatus();
    void addDesign();
    // After the launcher added (or refused) the design window's design.
    void designAdded(const storage::Result<storage::Mix>& added);
    void issueNoticeForChosen();
    void reprintNotice();
    void insertNotice();
    void exportNoticePdf();

signals:
    // The design of a stored mix, for the design window: the mix, its design file's text.
    void openDesign(const storage::Mix& mix);
    // 加入设计窗口的设计: the design window's design as a new standard mix of this name.
    void addFromDesign(const QString& name, const QString& special);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void say(const QString& text, bool error);
    void describeChosen();
    void reloadNotices();
    std::optional<storage::StoredNotice> chosenNotice();
    // The mix chosen in the table as the library holds it; nothing when none
    // is chosen or it cannot be read. With `ask`, that is said: `ask` itself
    // when none is chosen ("先在表中选一个配合比，再打开它"), else the reason.
    std::optional<storage::Mix> chosenMix(const QString& ask);

    std::shared_ptr<storage::Library> library_;
    QLineEdit* search_;
    QLineEdit* grade_;
    QComboBox* statusFilter_;
    QTableWidget* table_;
    QLabel* status_;
    QComboBox* newStatus_;
    QLineEdit* newName_;
    QLineEdit* newSpecial_;
    Dialogs* dialogs_ = nullptr;
    ReportDocuments* documents_ = nullptr;
    QPushButton* issueNotice_;
    QListWidget* notices_;
};

} // namespace quorvane::ui
