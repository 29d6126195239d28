#pragma once
// Shows what a form model asks to tell the user as modal message boxes with
// only an OK button: information without an icon, errors with the stop icon.

#include "message_sink.h"

#include <QPointer>
#include <QWidget>

namespace quorvane::ui {

class MessageBoxSink final : public MessageSink {
public:
    explicit MessageBoxSink(QWidget* parent) : parent_(parent) {}

    void information(const std::string& text, const std::string& title) override;
    void critical(const std::string& text, const std::string& title) override;

private:
    QPointer<QWidget> parent_;
};

} // namespace quorvane::ui
