/*
 * Asks for an .xlsx path through the dialogs interface and runs the caller's writer on it. It
 * returns that path, or an empty string when the user cancels or the write fails.
 */
#include "sheet_export.h"

#include "dialogs.h"

#include <QFile>
#include <QFileInfo>

namespace quorvane::ui {

QString exportWorkbook(QWidget* parent, Dialogs& dialogs, const QString& title, const QString& suggestedName,
                       const WorkbookWriter& write)
{
    QString name = dialogs.saveFileName(
        parent, {title, QStringLiteral("Excel 工作簿 (*.xlsx)|*.xlsx"), suggestedName});
    if (name.isEmpty())
        return {};
    // The suffix check ignores case: "a.XLSX" stays as it is, while "a" becomes "a.xlsx" and
    // "a.xls" becomes "a.xls.xlsx".
    if (QFileInfo(name).suffix().compare(QLatin1String("xlsx"), Qt::CaseInsensitive) != 0)
        name += QStringLiteral(".xlsx");
    if (const std::optional<sheets::WriteError> error = write(QFile::encodeName(name).toStdString())) {
        dialogs.critical(parent, QString::fromStdString(error->message), title);
        return {};
    }
    return name;
}

} // namespace quorvane::ui
