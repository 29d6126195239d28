#pragma once
// What the windows do with an issued notice, always from the content stored
// with it: write it into a document as a report, export it as PDF (A4, a
// file the user names) and print it.

#include "mix_notices.h"

#include <QString>

class QWidget;

namespace quorvane {
class Dialogs;
}

namespace quorvane::ui {

class ReportDocuments;

// What came of it, for the window's status line; `error` when it failed.
struct NoticeOutput {
    QString text;
    bool error = false;
    bool done = false;   // false also when the user cancelled
};

NoticeOutput insertNotice(const storage::StoredNotice& notice, ReportDocuments& documents);
NoticeOutput exportNoticePdf(QWidget* parent, Dialogs& dialogs, const storage::StoredNotice& notice);
NoticeOutput printNotice(QWidget* parent, Dialogs& dialogs, const storage::StoredNotice& notice);

} // namespace quorvane::ui
