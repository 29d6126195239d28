#pragma once
// Tools → 原材料库: the materials of one kind in a searchable, sortable table
// (the latest test of each), and below it the record of the chosen material.
// 添加为新材料 adds the record as a new material; 保存为新检测记录 adds it as
// a new test of the chosen one (the old records stay); 停用 retires it. A
// refused record says why in the window, naming the field; nothing is lost.

#include "library.h"

#include <QHash>
#include <QWidget>

#include <memory>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace quorvane::ui {

class MaterialsWindow : public QWidget {
    Q_OBJECT
public:
    MaterialsWindow(std::shared_ptr<storage::Library> library, QWidget* parent = nullptr);

    // The kind shown ("cement"); its table is read again.
    void showKind(const QString& key);
    // The record's fields as JSON, as they stand.
    nlohmann::ordered_json recordFromFields() const;
    // The id of the material chosen in the table; 0 with none.
    std::int64_t chosenMaterial() const;
    QTableWidget* table() const { return table_; }
    QLabel* status() const { return status_; }
    QLineEdit* field(const QString& key) const { return fields_.value(key); }
    QComboBox* choice(const QString& key) const { return choices_.value(key); }

public slots:
    void reload();
    void addAsNewMaterial();
    void saveAsNewTest();
    void retireChosen();
    void useChosenInDesign();
    // After the design took a material: what was filled and what was left.
    void reportUse(const QString& text, bool error) { say(text, error); }

signals:
    // 数据库位置…: the user asks to put the library somewhere else.
    void chooseLibrary();
    // A change to the library (a material added, tested or retired).
    void libraryChanged();
    // 填入设计窗口: the chosen material, its latest test, for the design's fields.
    void useInDesign(const storage::Material& material);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildRecordForm();
    void fillFromChosen();
    void say(const QString& text, bool error);

    std::shared_ptr<storage::Library> library_;
    const storage::KindDef* kind_ = nullptr;
    QComboBox* kindList_;
    QLineEdit* search_;
    QCheckBox* retired_;
    QTableWidget* table_;
    QWidget* form_;
    QFormLayout* formLayout_;
    QHash<QString, QLineEdit*> fields_;       // name, source, lot, test_date, report_no and number properties
    QHash<QString, QComboBox*> choices_;      // choice properties
    QPlainTextEdit* notes_;
    QLabel* status_;
    QPushButton* add_;
    QPushButton* test_;
    QPushButton* retire_;
};

} // namespace quorvane::ui
