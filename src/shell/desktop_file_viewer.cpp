#include "file_viewer.h"

#include <QDesktopServices>
#include <QUrl>

namespace quorvane {

bool DesktopFileViewer::openFile(const QString& path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

} // namespace quorvane
