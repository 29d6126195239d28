#pragma once
// Writes the report lines of one calculation at the end of a document.
//
// The lines go into the document that was activated last; when that document
// is gone (or there never was one) the report goes into one new document made
// for it, and no other document is touched. Each line is appended in the text
// control's default format, so what the document held before keeps its own
// formatting. A line break (CR LF) is a new paragraph. Everything one writer
// appends is a single undo step.

#include "report_sink.h"
#include "report_documents.h"

#include <QImage>
#include <QPointer>
#include <QString>
#include <QTextCursor>
#include <QTextEdit>

namespace quorvane::ui {

class DocumentReportWriter final : public ReportSink {
public:
    explicit DocumentReportWriter(ReportDocuments& documents);
    ~DocumentReportWriter() override;

    DocumentReportWriter(const DocumentReportWriter&) = delete;
    DocumentReportWriter& operator=(const DocumentReportWriter&) = delete;

    // With newLine the line break goes before the text.
    void putText(const std::string& text, bool newLine) override;

    // Appends the picture as a paragraph of its own, in the same undo step.
    // The document keeps it as an image resource named after `name` (a
    // number is added when the name is taken).
    void putImage(const QImage& image, const QString& name);

    // Closes the undo step and shows the end of the report. Called by the
    // destructor if not before.
    void finish();

    // The document control written to so far (null before the first line).
    QTextEdit* target() const { return target_.data(); }

private:
    bool openTarget();
    void closeStep();

    ReportDocuments& documents_;
    QPointer<QTextEdit> target_;
    QTextCursor cursor_;
    bool stepOpen_ = false;
};

} // namespace quorvane::ui
