#pragma once
// Where a calculation's report lines go: a document in the desktop program,
// plain text on the command line and in the tests.

#include <string>

namespace quorvane {

// Receives the report lines of a calculation. With newLine the line break
// (CR LF) goes before the text; a line may itself hold CR LF.
class ReportSink {
public:
    virtual ~ReportSink() = default;
    virtual void putText(const std::string& text, bool newLine) = 0;
};

// What one putText call adds to the end of a document's text: the line,
// with CR LF before it when newLine is set. A document that receives a
// report therefore never ends in a line break of the report's own.
std::string reportLineText(const std::string& text, bool newLine);

// A report kept as plain text, as a document holds it.
class ReportText : public ReportSink {
public:
    void putText(const std::string& text, bool newLine) override { text_ += reportLineText(text, newLine); }
    const std::string& text() const { return text_; }
    void clear() { text_.clear(); }

private:
    std::string text_;
};

} // namespace quorvane
