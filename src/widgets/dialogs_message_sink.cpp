/*
 * Turns a form model's UTF-8 texts into QString and shows them through the matching Dialogs box,
 * parented on the window currently set.
 */
#include "dialogs_message_sink.h"

namespace quorvane::ui {

void DialogsMessageSink::information(const std::string& text, const std::string& title)
{
    dialogs_.information(window_, QString::fromStdString(text), QString::fromStdString(title));
}

void DialogsMessageSink::critical(const std::string& text, const std::string& title)
{
    dialogs_.critical(window_, QString::fromStdString(text), QString::fromStdString(title));
}

} // namespace quorvane::ui
