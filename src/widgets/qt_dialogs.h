#pragma once
// The real dialogs of the Dialogs interface, on Qt's standard widgets.

#include "dialogs.h"

#include <QStringList>
#include <memory>

class QFileDialog;
class QPrintDialog;

namespace quorvane {

class QtDialogs final : public Dialogs {
public:
    void information(QWidget* parent, const QString& text, const QString& title) override;
    void critical(QWidget* parent, const QString& text, const QString& title) override;
    SaveChangesAnswer askSaveChanges(QWidget* parent, const QString& text,
                                     const QString& title) override;
    QString openFileName(QWidget* parent, const FileDialogRequest& request) override;
    QString saveFileName(QWidget* parent, const FileDialogRequest& request) override;
    bool print(QWidget* parent, QPrinter& printer, const QString& title,
               bool selectionAvailable) override;
    bool pageSetup(QWidget* parent, QPrinter& printer, const QString& title) override;
    std::optional<QFont> chooseFont(QWidget* parent, const QFont& initial) override;
    int exec(QDialog& dialog) override;

    // The configured dialogs, before they are shown.
    enum class FileMode { Open, Save };
    static std::unique_ptr<QFileDialog> makeFileDialog(QWidget* parent,
                                                       const FileDialogRequest& request,
                                                       FileMode mode);
    static std::unique_ptr<QPrintDialog> makePrintDialog(QWidget* parent, QPrinter& printer,
                                                         const QString& title,
                                                         bool selectionAvailable);
    // "所有文件 (*.*)|*.*" -> Qt name filters. "*.*" means every file here,
    // also names without a dot.
    static QStringList nameFilters(const QString& filter);
};

} // namespace quorvane
