#pragma once
// The documents that the calculators write their reports into. The main
// window provides them; the tests provide plain text controls.

class QTextEdit;

namespace quorvane::ui {

class ReportDocuments {
public:
    virtual ~ReportDocuments() = default;
    // The text control of the document window activated last; null when no
    // document window was ever activated or that window has been closed.
    virtual QTextEdit* activeTextWindow() = 0;
    // Makes, shows and activates a new document window and returns its text
    // control (null if none could be made).
    virtual QTextEdit* newDocument() = 0;
};

} // namespace quorvane::ui
