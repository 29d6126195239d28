#pragma once
// frmMain: the program's one MDI frame window, with its menus, the toolbar
// tbToolBar, the status bar sbStatusBar and the document windows.

#include "calculator_launcher.h"
#include "selection_format.h"
#include "shell_services.h"

#include <QMainWindow>
#include <QPointer>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QTextEdit;
class QTimer;
class QToolBar;

namespace quorvane {

namespace help {
class HelpWindow;
}

class FileCommands;
class frmDocument;

class frmMain : public QMainWindow {
    Q_OBJECT
public:
    static const QString kCaption; // "Quorvane(Tarvello) 测试版本"

    explicit frmMain(const ShellServices& services, QWidget* parent = nullptr);
    ~frmMain() override;

    // Main window load: the remembered placement, the flat toolbar, the
    // first document window and the program icon.
    void load();

    // Creates, numbers ("Quorvane n"), shows and activates a document window.
    frmDocument* newDocument();
    // Opens documents named when the program was started: the first into the
    // untouched first document, each further one into a new document.
    void openDocumentFiles(const QStringList& paths);

    // The active document window, or none.
    frmDocument* activeDocument() const;
    // Every open document window, in creation order.
    QList<frmDocument*> documents() const;
    // The text control of the document window activated last; null once that
    // window has been closed.
    QPointer<QTextEdit> activeTextWindow() const;

    // Enables the Tools items, which then open the calculators through it.
    void setCalculatorLauncher(ui::CalculatorLauncher* launcher);
    // What the calculators are opened over: this window, its dialogs and documents.
    ui::CalculatorHost calculatorHost();

    Dialogs& dialogs() const;
    QMdiArea* mdiArea() const;
    QToolBar* toolBar() const;
    FileCommands& fileCommands() const;
    // A menu item or toolbar entry by its objectName.
    QAction* action(const QString& name) const;
    // The help window, once Help → 目录 or F1 opened it.
    help::HelpWindow* helpWindow() const;

public slots:
    // File
    void mnuFileNew();
    void mnuFileOpen();
    void mnuFileClose();
    void mnuFileSave();
    void mnuFileSaveAs();
    void mnuFileExportPdf();
    void mnuFilePageSetup();
    void mnuFilePrintPreview();
    void mnuFilePrint();
    void mnuFileExit();
    // Edit
    void mnuEditUndo();
    void mnuEditRndo();
    void mnuEditCut();
    void mnuEditCopy();
    void mnuEditPaste();
    // View
    void mnuViewToolbar();
    void mnuViewStatusBar();
    void SetFont();
    // Window
    void mnuWindowNewWindow();
    void mnuWindowCascade();
    void mnuWindowTileHorizontal();
    void mnuWindowTileVertical();
    void mnuWindowArrangeIcons();
    // Help
    void mnuHelpContents();
    void mnuHelpFile();
    void mnuHelpAbout();
    // Toolbar formatting buttons
    void tbBold();
    void tbItalic();
    void tbUnderline();
    void tbAlignLeft();
    void tbCenter();
    void tbAlignRight();

    // Sets the formatting buttons from a selection's format.
    void showSelectionFormat(const quorvane::SelectionFormat& format);
    // Refreshes the date and time panels of the status bar.
    void showClock();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

private:
    void createActions();
    // Opens the Tools window of the row `id` names, when it has a launcher.
    void openToolWindow(const std::string& id);
    void createMenus();
    void createToolBar();
    void createStatusBar();
    void updateWindowMenu();
    // Enables the commands by what the active document offers: a selection
    // to cut or copy, something to undo or redo, a document at all.
    void updateCommandStates();
    // The recently used files in the File menu, from the settings.
    void updateRecentFiles();
    void openRecentFile(const QString& path);
    void rememberFile(const QString& path);
    void rememberFolder(const QString& path);
    // "帮助.chm" in the program's folder (or the folder the services name).
    QString helpFilePath() const;
    void restorePlacement();
    void fitFrameToPlacement();
    void storePlacement();
    void documentActivated(QMdiSubWindow* window);
    // Applies a formatting command to the active document and resyncs the buttons.
    void format(QAction* button, void (*command)(QTextEdit&));

    ShellServices m_services;
    std::unique_ptr<FileCommands> m_files;
    class ReportDocumentsOfMain;
    std::unique_ptr<ReportDocumentsOfMain> m_reportDocuments;
    // The Tools menu's windows; each opens once a launcher has been set.
    std::vector<ui::ToolWindow> m_toolWindows = ui::toolWindowTable();
    QMdiArea* m_mdi = nullptr;
    QToolBar* m_toolBar = nullptr;
    QMenu* m_windowMenu = nullptr;
    QLabel* m_statusPanel = nullptr;
    QLabel* m_datePanel = nullptr;
    QLabel* m_timePanel = nullptr;
    QTimer* m_clockTimer = nullptr;
    QPointer<frmDocument> m_lastActivated;
    QPointer<help::HelpWindow> m_help;
    int m_documentCounter = 0;
    QSize m_placedOuterSize; // outer size waiting for the frame to be known
};

} // namespace quorvane
