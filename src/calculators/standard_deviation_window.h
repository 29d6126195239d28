#pragma once
// The window `StandardDeviation`: the strengths of a series of test specimens
// collected in a list, and their standard deviation. A view over
// StandardDeviationForm; every button goes to the form, and the widgets show
// the form afterwards.

#include "standard_deviation_form.h"

#include <QDialog>

#include <memory>

class QLineEdit;
class QListWidget;
class QPushButton;

namespace quorvane::ui {

class StandardDeviationWindow : public QDialog {
    Q_OBJECT
public:
    // `messages` receives the notices of the form.
    explicit StandardDeviationWindow(MessageSink& messages, QWidget* parent = nullptr);
    ~StandardDeviationWindow() override;

    const statistics::StandardDeviationForm& form() const { return form_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showForm();

    statistics::StandardDeviationForm form_;
    MessageSink* messages_;

    QListWidget* list1_ = nullptr;
    QLineEdit* text1_ = nullptr;
    QLineEdit* text2_ = nullptr;
    QLineEdit* text3_ = nullptr;
};

} // namespace quorvane::ui
