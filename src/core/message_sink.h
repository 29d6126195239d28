#pragma once
// What a form model asks its window to show. A window answers with modal
// message boxes; the command line and the tests record the texts.

#include <string>

namespace quorvane {

class MessageSink {
public:
    virtual ~MessageSink() = default;
    // A box with only an OK button and no icon.
    virtual void information(const std::string& text, const std::string& title) = 0;
    // A box with an OK button and the critical-stop icon.
    virtual void critical(const std::string& text, const std::string& title) = 0;
};

} // namespace quorvane
