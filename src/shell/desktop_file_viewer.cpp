#include "file_viewer.h"

#include <QDesktopServices>
#include <QMimeDatabase>
#include <QProcess>
#include <QUrl>

namespace quorvane {

namespace {

// Whether the desktop names a program for files of this type. Opening
// reports success as soon as the opener starts, so a missing program is only
// known by asking first. Unknown (no xdg-mime, no answer in time) counts as yes.
bool desktopHasViewerFor(const QString& path)
{
    const QString type = QMimeDatabase().mimeTypeForFile(path).name();
    QProcess query;
    query.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), type});
    if (!query.waitForStarted(2000) || !query.waitForFinished(3000))
        return true;
    if (query.exitStatus() != QProcess::NormalExit || query.exitCode() != 0)
        return true;
    return !query.readAllStandardOutput().trimmed().isEmpty();
}

} // namespace

bool DesktopFileViewer::openFile(const QString& path)
{
    if (!desktopHasViewerFor(path))
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

} // namespace quorvane
