#pragma once
// The pages after the calculated mix in the design window: 试配 (the trial
// sheet), 调整 (results, the strength line with its chart, the laboratory
// mix) and 施工配合比 (moisture, batch, whole bags). Each is a thin view: it
// copies its fields into the design's trial or site part, and shows what the
// engine makes of the design.

namespace quorvane {
class Dialogs;
}

namespace quorvane::ui {

class DesignWindow;
class ReportDocuments;

// Adds the three pages after the window's first one.
void addLaterPages(DesignWindow& window, Dialogs& dialogs, ReportDocuments& documents);

} // namespace quorvane::ui
