#pragma once
// What a form model asks to tell the user, shown through the program's
// dialogs: information as a box without an icon, errors with the stop icon,
// over the window set here.

#include "dialogs.h"
#include "message_sink.h"

#include <QPointer>
#include <QWidget>

namespace quorvane::ui {

class DialogsMessageSink final : public MessageSink {
public:
    // `window` owns the boxes until setWindow names another one.
    DialogsMessageSink(Dialogs& dialogs, QWidget* window) : dialogs_(dialogs), window_(window) {}
    void setWindow(QWidget* window) { window_ = window; }

    void information(const std::string& text, const std::string& title) override;
    void critical(const std::string& text, const std::string& title) override;

private:
    Dialogs& dialogs_;
    QPointer<QWidget> window_;
};

} // namespace quorvane::ui
