#pragma once
// Opens a file with the viewer the system associates with its type, without
// waiting for it.

#include <QString>

namespace quorvane {

class FileViewer {
public:
    virtual ~FileViewer() = default;
    // False when no viewer could be started.
    virtual bool openFile(const QString& path) = 0;
};

class DesktopFileViewer final : public FileViewer {
public:
    bool openFile(const QString& path) override;
};

} // namespace quorvane
