#pragma once
// The mix-design windows: `hnt` (mass method) and `Form1` (volume method).
//
// A window is a view over its MixDesignForm: every user action (a selection,
// typing, a radio click, a key in the slump field, a button) goes to the form,
// and afterwards the widgets show the form's controls again. The window itself
// computes nothing.

#include "mix_design_form.h"
#include "report_documents.h"

#include <QDialog>
#include <QString>

#include <map>
#include <memory>
#include <string>

class QComboBox;
class QGroupBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace quorvane::ui {

class MixDesignWindow : public QDialog {
    Q_OBJECT
public:
    // `messages` receives the boxes the form asks for, also those of the load
    // handler, which runs here.
    MixDesignWindow(mix::CalculationMethod method, ReportDocuments& documents,
                    MessageSink& messages, QWidget* parent = nullptr);
    ~MixDesignWindow() override;

    const mix::MixDesignForm& form() const { return form_; }

    // The label texts of the window, by control name.
    static QString labelFor(mix::CalculationMethod method, const std::string& control);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* makeControl(const std::string& name);
    void placeWindow();

    void userSelected(const std::string& list, int index);
    void userTypedInList(const std::string& list, const QString& text);
    void userTypedInField(const std::string& field, const QString& text);
    void userClickedOption(bool first);
    void userCalculates();
    bool filterSlumpKey(QKeyEvent* key);

    void showForm();

    mix::MixDesignForm form_;
    ReportDocuments& documents_;
    MessageSink* messages_;

    std::map<std::string, QComboBox*> lists_;
    std::map<std::string, QLineEdit*> fields_;
    QRadioButton* option1_ = nullptr;
    QRadioButton* option2_ = nullptr;
    QPushButton* command1_ = nullptr;
    QPushButton* command2_ = nullptr;
    QLineEdit* slump_ = nullptr;
};

} // namespace quorvane::ui
