#pragma once
// 开具通知单: the notice of one approved standard mix for today's sand and
// stone moisture. 开具 issues it (stored in the library with its number) and
// shows it; then 插入文档, 导出 PDF, 导出 Excel and 打印 use what was stored.

#include "mix_notices.h"

#include <QDialog>

#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;

namespace quorvane {
class Dialogs;
}

namespace quorvane::ui {

class ReportDocuments;

class MixNoticeDialog : public QDialog {
    Q_OBJECT
public:
    MixNoticeDialog(std::shared_ptr<storage::Library> library, storage::Mix mix, Dialogs& dialogs, ReportDocuments& documents,
                    QWidget* parent = nullptr);

    // The notice issued here; none before 开具 (or when it was refused).
    const std::optional<storage::StoredNotice>& issued() const { return issued_; }
    QLabel* message() const { return message_; }
    QTextEdit* preview() const { return preview_; }

public slots:
    void issue();
    void insertIntoDocument();
    void exportPdf();
    void exportExcel();
    void print();

private:
    void say(const QString& text, bool error);
    QLineEdit* fieldFor(const std::string& key) const;

    std::shared_ptr<storage::Library> library_;
    storage::Mix mix_;
    Dialogs& dialogs_;
    ReportDocuments& documents_;
    QLineEdit* project_;
    QLineEdit* part_;
    QLineEdit* sand_;
    QLineEdit* stone_;
    QLineEdit* batch_;
    QComboBox* bags_;
    QLineEdit* remarks_;
    QTextEdit* preview_;
    QLabel* message_;
    QPushButton* issue_;
    QPushButton* insert_;
    QPushButton* pdf_;
    QPushButton* excel_;
    QPushButton* print_;
    std::optional<storage::StoredNotice> issued_;
};

} // namespace quorvane::ui
