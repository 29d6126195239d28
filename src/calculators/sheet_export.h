#pragma once
// "导出 Excel…" of the windows: asks for the .xlsx file through the dialogs
// interface, writes the workbook there, and says what went wrong in a box.

#include "workbook.h"

#include <QString>

#include <functional>
#include <optional>
#include <string>

class QWidget;

namespace quorvane {
class Dialogs;
}

namespace quorvane::ui {

// Writes the workbook to a path.
using WorkbookWriter = std::function<std::optional<sheets::WriteError>(const std::string& path)>;

// Asks where to save (suggesting `suggestedName`), adds ".xlsx" to a name
// without it, and writes. The path written; empty when the user cancelled or
// the file could not be written (then a box with the reason, titled `title`).
QString exportWorkbook(QWidget* parent, Dialogs& dialogs, const QString& title, const QString& suggestedName,
                       const WorkbookWriter& write);

} // namespace quorvane::ui
