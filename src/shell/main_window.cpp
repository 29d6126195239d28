/*
 * The program's main window: an MDI area of document windows (frmDocument), with the menu and
 * toolbar commands that act on the active one. Commands go through activeDocument() to the
 * document's text or to the shared FileCommands. FileCommands signals back each chosen file and
 * each used document file, which rememberFolder and rememberFile store in settings, refreshing the
 * recent-files entries. m_lastActivated keeps the last document that was activated, for the
 * calculators and the font dialog. Placement is restored in load() and corrected once the window
 * frame is known; closeEvent asks every save question before it closes anything.
 */
#include "main_window.h"

#include "recent_files.h"
#include "report_documents.h"

#include "clock.h"
#include "dialogs.h"
#include "document_window.h"
#include "file_commands.h"
#include "file_viewer.h"
#include "help_window.h"
#include "splash_window.h"
#include "text_formatting.h"
#include "toolbar_flattening.h"
#include "version.h"
#include "window_arrangement.h"
#include "window_icon.h"
#include "window_placement.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSettings>
#include <QStatusBar>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>

namespace quorvane {

// event() puts this caption back whenever a title change leaves the window with any other title.
const QString frmMain::kCaption = QStringLiteral("Quorvane(Tarvello) 测试版本");

namespace {

const QString kNoticeTitle = QStringLiteral("提示");
const QString kHelpFileName = QStringLiteral("帮助.chm");
// Marks the window-menu entries that updateWindowMenu adds, so the next update deletes only those
// and keeps the menu's fixed commands.
const char kWindowListEntry[] = "windowListEntry";

} // namespace

// The document windows, as the calculators see them.
class frmMain::ReportDocumentsOfMain final : public ui::ReportDocuments {
public:
    // Holds a reference to the main window; the main window owns this object through
    // m_reportDocuments.
    explicit ReportDocumentsOfMain(frmMain& main) : main_(main) {}

    // Goes by the last activated document, not the current sub-window, so a calculator still finds
    // the document it came from; null once that document is closed.
    QTextEdit* activeTextWindow() override { return main_.activeTextWindow().data(); }
    QTextEdit* newDocument() override
    {
        frmDocument* document = main_.newDocument();
        // Gives null when no document window was made.
        return document ? document->rtfText() : nullptr;
    }

private:
    frmMain& main_;
};

frmMain::frmMain(const ShellServices& services, QWidget* parent)
    : QMainWindow(parent)
    , m_services(services)
    , m_files(std::make_unique<FileCommands>(services.dialogs))
    , m_reportDocuments(std::make_unique<ReportDocumentsOfMain>(*this))
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(kCaption);

    m_mdi = new QMdiArea(this);
    m_mdi->setObjectName(QStringLiteral("mdiArea"));
    // With history order, closing a window activates the one used before it, not the next one
    // created.
    m_mdi->setActivationOrder(QMdiArea::ActivationHistoryOrder);
    setCentralWidget(m_mdi);
    connect(m_mdi, &QMdiArea::subWindowActivated, this, &frmMain::documentActivated);

    // The actions come first: the later steps and updateCommandStates find them by object name
    // through action(), and updateCommandStates uses each result without a null check.
    createActions();
    createMenus();
    createToolBar();
    createStatusBar();

    // The file dialogs open where the user chose a file last time.
    m_files->setLastFileName(readLastFolder(*openSettings()));
    // Each file the user picks moves the dialogs' starting folder; each document file opened or
    // saved joins the recent list.
    connect(m_files.get(), &FileCommands::fileChosen, this, &frmMain::rememberFolder);
    connect(m_files.get(), &FileCommands::documentFileUsed, this, &frmMain::rememberFile);
    // Fills the recent-file entries from settings before the window is first shown.
    updateRecentFiles();
    updateCommandStates();
}

frmMain::~frmMain()
{
    // The document windows go before this object stops being a frmMain: their
    // activation and selection signals must not reach a half-destroyed window.
    disconnect(m_mdi, nullptr, this, nullptr);
    for (QMdiSubWindow* window : m_mdi->subWindowList()) {
        if (auto* document = qobject_cast<frmDocument*>(window->widget())) {
            disconnect(document->rtfText()->document(), nullptr, this, nullptr);
            disconnect(document->rtfText(), nullptr, this, nullptr);
        }
        // The document window's own signals, such as selectionFormatChanged, also reach this
        // object and are cut as well.
        if (QWidget* document = window->widget())
            disconnect(document, nullptr, this, nullptr);
    }
    disconnect(m_files.get(), nullptr, this, nullptr);
    // Deleting the area here, while this is still a whole frmMain, destroys the document windows
    // before the base classes tear down the children.
    delete m_mdi;
    m_mdi = nullptr;
}

void frmMain::load()
{
    // The placement is set before the window is shown, so it opens where it was left.
    restorePlacement();
    FlattenToolbar(m_toolBar);
    // The program starts with one empty document, number 1.
    newDocument();
    SetFormIcon(this);
}

frmDocument* frmMain::newDocument()
{
    // The counter never goes down, so captions stay distinct: after opening two documents and
    // closing both, the next is number 3.
    ++m_documentCounter;
    auto* document = new frmDocument(m_services.dialogs, *m_files);
    QMdiSubWindow* window = m_mdi->addSubWindow(document);
    // Closing the sub-window frees it together with its document.
    window->setAttribute(Qt::WA_DeleteOnClose);
    // File → Close takes Ctrl+F4 and Ctrl+W; the window menu only shows them.
    if (QMenu* system = window->systemMenu()) {
        // A shortcut that two actions claim in the same window is ambiguous and fires neither, so
        // the system menu's entries keep it only while the menu itself has focus.
        const QList<QKeySequence> close = action(QStringLiteral("mnuFileClose"))->shortcuts();
        for (QAction* entry : system->actions())
            for (const QKeySequence& key : entry->shortcuts())
                if (close.contains(key))
                    entry->setShortcutContext(Qt::WidgetShortcut);
    }
    SetFormIcon(window);
    SetFormIcon(document);
    document->setCaption(FileCommands::kNewDocumentPrefix + QString::number(m_documentCounter));
    connect(document, &frmDocument::selectionFormatChanged, this, &frmMain::showSelectionFormat);
    QTextEdit* text = document->rtfText();
    connect(text, &QTextEdit::copyAvailable, this, &frmMain::updateCommandStates);
    connect(text, &QTextEdit::undoAvailable, this, &frmMain::updateCommandStates);
    connect(text, &QTextEdit::redoAvailable, this, &frmMain::updateCommandStates);
    window->showMaximized();
    m_mdi->setActiveSubWindow(window);
    // Focus goes to the text so typing starts at once.
    document->rtfText()->setFocus();
    return document;
}

frmDocument* frmMain::activeDocument() const
{
    QMdiSubWindow* window = m_mdi->currentSubWindow();
    auto* document = window ? qobject_cast<frmDocument*>(window->widget()) : nullptr;
    // A document that is closed but still current counts as none, so the commands switch off for
    // it.
    return document && !document->isClosed() ? document : nullptr;
}

QList<frmDocument*> frmMain::documents() const
{
    QList<frmDocument*> result;
    // Creation order keeps the window menu's numbering and the closing order stable, whatever was
    // activated last.
    for (QMdiSubWindow* window : m_mdi->subWindowList(QMdiArea::CreationOrder))
        if (auto* document = qobject_cast<frmDocument*>(window->widget()))
            if (!document->isClosed())
                result << document;
    return result;
}

QPointer<QTextEdit> frmMain::activeTextWindow() const
{
    if (!m_lastActivated || m_lastActivated->isClosed())
        return nullptr;
    return m_lastActivated->rtfText();
}

void frmMain::setCalculatorLauncher(ui::CalculatorLauncher* launcher)
{
    // With no launcher the default table is used; each tool's action is enabled only when its
    // entry has an open function.
    m_toolWindows = launcher ? launcher->toolWindows() : ui::toolWindowTable();
    for (const ui::ToolWindow& window : m_toolWindows)
        action(QLatin1String(window.id))->setEnabled(bool(window.open));
}

void frmMain::openToolWindow(const std::string& id)
{
    // An unknown id, or an entry without an open function, does nothing.
    for (const ui::ToolWindow& window : m_toolWindows)
        if (window.id == id && window.open)
            window.open(calculatorHost());
}

ui::CalculatorHost frmMain::calculatorHost()
{
    return {this, m_services.dialogs, *m_reportDocuments};
}

Dialogs& frmMain::dialogs() const
{
    return m_services.dialogs;
}

QMdiArea* frmMain::mdiArea() const
{
    return m_mdi;
}

QToolBar* frmMain::toolBar() const
{
    return m_toolBar;
}

FileCommands& frmMain::fileCommands() const
{
    return *m_files;
}

QAction* frmMain::action(const QString& name) const
{
    // Only actions parented directly to the main window are found; any other name gives null.
    return findChild<QAction*>(name, Qt::FindDirectChildrenOnly);
}

void frmMain::documentActivated(QMdiSubWindow* window)
{
    // A null window (the last one closed, or the area lost activation) leaves m_lastActivated as
    // it was.
    if (window) {
        if (auto* document = qobject_cast<frmDocument*>(window->widget())) {
            m_lastActivated = document;
            showSelectionFormat(document->selectionFormat());
        }
    }
    updateWindowMenu();
    updateCommandStates();
}

void frmMain::updateCommandStates()
{
    const frmDocument* document = activeDocument();
    const QTextEdit* text = document ? document->rtfText() : nullptr;
    for (const char* name :
         {"mnuFileClose", "mnuFileSave", "mnuFileSaveAs", "mnuFileExportPdf", "mnuFilePrintPreview",
          "mnuFilePrint", "mnuEditPaste", "SetFont", "tbBold", "tbItalic", "tbUnderline",
          "tbAlignLeft", "tbCenter", "tbAlignRight"})
        action(QLatin1String(name))->setEnabled(text != nullptr);
    // Cut also needs an editable text; Copy needs only a selection.
    const bool selection = text && text->textCursor().hasSelection();
    action(QStringLiteral("mnuEditCut"))->setEnabled(selection && !text->isReadOnly());
    action(QStringLiteral("mnuEditCopy"))->setEnabled(selection);
    action(QStringLiteral("mnuEditUndo"))->setEnabled(text && text->document()->isUndoAvailable());
    action(QStringLiteral("mnuEditRndo"))->setEnabled(text && text->document()->isRedoAvailable());
}

// ---- Recent files and the last folder

void frmMain::updateRecentFiles()
{
    const QStringList files = readRecentFiles(*openSettings());
    // Entries past the stored list are hidden and emptied: with 2 files, entries 1 and 2 show them
    // and the rest hide. A missing entry action is skipped.
    for (int index = 0; index < kRecentFileCount; ++index) {
        QAction* entry = action(QStringLiteral("mnuFileMRU%1").arg(index + 1));
        if (!entry)
            continue;
        const bool used = index < files.size();
        entry->setVisible(used);
        entry->setText(used ? recentFileCaption(index + 1, files[index]) : QString());
        entry->setData(used ? files[index] : QString());
    }
    // The separator above the recent files shows only when there are any.
    if (auto* file = menuBar()->findChild<QMenu*>(QStringLiteral("mnuFile")))
        if (auto* line = file->findChild<QAction*>(QStringLiteral("mnuFileBar5")))
            line->setVisible(!files.isEmpty());
}

void frmMain::openRecentFile(const QString& path)
{
    if (path.isEmpty())
        return;
    // A file that has gone is taken off the list instead of opened.
    if (!QFileInfo::exists(path)) {
        m_services.dialogs.information(
            this,
            QStringLiteral("找不到文件“%1”，它可能已被移动、改名或删除。\n"
                           "已把它从最近使用的文件列表中去掉。")
                .arg(QDir::toNativeSeparators(path)),
            kNoticeTitle);
        removeRecentFile(*openSettings(), path);
        updateRecentFiles();
        return;
    }
    // The file goes into the active document, or into a new one when none is open.
    frmDocument* document = activeDocument();
    if (!document)
        document = newDocument();
    m_files->openFile(*document, path);
}

void frmMain::openDocumentFiles(const QStringList& paths)
{
    for (const QString& path : paths) {
        frmDocument* document = activeDocument();
        // Only a lone, unmodified, fileless and empty document is reused. Opening two files at
        // start: the first goes into Document 1, the second into a new window, since Document 1
        // now has a file.
        const bool untouched = document && documents().size() == 1 && !document->isModified()
            && !FileCommands::hasFile(*document) && document->plainText().isEmpty();
        if (!untouched)
            document = newDocument();
        m_files->openFile(*document, path);
    }
}

void frmMain::rememberFile(const QString& path)
{
    addRecentFile(*openSettings(), path);
    updateRecentFiles();
}

void frmMain::rememberFolder(const QString& path)
{
    // The folder is stored, not the file, for the next dialog to start in.
    writeLastFolder(*openSettings(), QFileInfo(path).absolutePath());
}

// ---- File

void frmMain::mnuFileNew()
{
    newDocument();
}

void frmMain::mnuFileOpen()
{
    frmDocument* document = activeDocument();
    if (!document)
        document = newDocument();
    m_files->open(*document);
}

void frmMain::mnuFileClose()
{
    // Closes the current sub-window directly; its document's own close handling runs from there.
    if (QMdiSubWindow* window = m_mdi->currentSubWindow())
        window->close();
}

void frmMain::mnuFileSave()
{
    if (frmDocument* document = activeDocument())
        m_files->save(*document);
}

void frmMain::mnuFileSaveAs()
{
    if (frmDocument* document = activeDocument())
        m_files->saveAs(*document);
}

void frmMain::mnuFileExportPdf()
{
    if (frmDocument* document = activeDocument())
        m_files->exportPdf(*document);
}

void frmMain::mnuFilePageSetup()
{
    m_files->pageSetup(this);
}

void frmMain::mnuFilePrintPreview()
{
    if (frmDocument* document = activeDocument())
        m_files->printPreview(*document);
}

void frmMain::mnuFilePrint()
{
    if (frmDocument* document = activeDocument())
        m_files->print(*document);
}

void frmMain::mnuFileExit()
{
    close();
}

// ---- Edit

void frmMain::mnuEditUndo()
{
    if (frmDocument* document = activeDocument())
        document->rtfText()->undo();
}

void frmMain::mnuEditRndo()
{
    if (frmDocument* document = activeDocument())
        document->rtfText()->redo();
}

void frmMain::mnuEditCut()
{
    if (frmDocument* document = activeDocument())
        document->rtfText()->cut();
}

void frmMain::mnuEditCopy()
{
    if (frmDocument* document = activeDocument())
        document->rtfText()->copy();
}

void frmMain::mnuEditPaste()
{
    if (frmDocument* document = activeDocument())
        document->rtfText()->paste();
}

// ---- View

void frmMain::mnuViewToolbar()
{
    // The menu check drives visibility, so the two cannot disagree.
    m_toolBar->setVisible(action(QStringLiteral("mnuViewToolbar"))->isChecked());
}

void frmMain::mnuViewStatusBar()
{
    statusBar()->setVisible(action(QStringLiteral("mnuViewStatusBar"))->isChecked());
}

void frmMain::SetFont()
{
    // Only a document window that still exists gets the font dialog.
    if (m_lastActivated && !m_lastActivated->isClosed())
        m_lastActivated->Aa();
    m_services.clock.pause(100);
}

// ---- Window

void frmMain::mnuWindowNewWindow()
{
    newDocument();
}

void frmMain::mnuWindowCascade()
{
    m_mdi->cascadeSubWindows();
}

void frmMain::mnuWindowTileHorizontal()
{
    tileHorizontally(*m_mdi);
}

void frmMain::mnuWindowTileVertical()
{
    tileVertically(*m_mdi);
}

void frmMain::mnuWindowArrangeIcons()
{
    arrangeIcons(*m_mdi);
}

void frmMain::updateWindowMenu()
{
    // Deleting an action removes it from the menu; entries without the mark stay.
    for (QAction* entry : m_windowMenu->actions())
        if (entry->property(kWindowListEntry).toBool())
            delete entry;

    const QList<frmDocument*> open = documents();
    // With no documents the list and its separator stay away entirely.
    if (open.isEmpty())
        return;
    QAction* line = m_windowMenu->addSeparator();
    line->setProperty(kWindowListEntry, true);
    const frmDocument* active = activeDocument();
    int number = 0;
    for (frmDocument* document : open) {
        ++number;
        // A "&" in a file name is text, not an access key.
        QString name = document->caption();
        name.replace(QLatin1Char('&'), QLatin1String("&&"));
        // Only windows 1 to 9 get an access key; the tenth shows as "10 name" with none.
        const QString caption = number < 10 ? QStringLiteral("&%1 %2").arg(number).arg(name)
                                            : QStringLiteral("%1 %2").arg(number).arg(name);
        QAction* entry = m_windowMenu->addAction(caption);
        entry->setProperty(kWindowListEntry, true);
        entry->setCheckable(true);
        entry->setChecked(document == active);
        // A document closed before its entry is clicked makes the click do nothing.
        QPointer<frmDocument> target(document);
        connect(entry, &QAction::triggered, this, [this, target] {
            if (target && !target->isClosed())
                if (auto* window = qobject_cast<QMdiSubWindow*>(target->parentWidget()))
                    m_mdi->setActiveSubWindow(window);
        });
    }
}

// ---- Help

help::HelpWindow* frmMain::helpWindow() const
{
    return m_help;
}

void frmMain::mnuHelpContents()
{
    // One help window: opened again, the one already there comes to the front
    // on the page the user left it at.
    if (!m_help) {
        // Parented to the main window, the help window lives until the main window goes.
        m_help = new help::HelpWindow(this);
        SetFormIcon(m_help);
    }
    m_help->show();
    m_help->raise();
    m_help->activateWindow();
}

QString frmMain::helpFilePath() const
{
    // With no program folder given, the executable's folder is used.
    const QString folder = m_services.programFolder.isEmpty()
        ? QCoreApplication::applicationDirPath()
        : m_services.programFolder;
    return QDir(folder).filePath(kHelpFileName);
}

void frmMain::mnuHelpFile()
{
    const QString path = helpFilePath();
    const QString shown = QDir::toNativeSeparators(path);
    // A missing file is reported separately from a file with no program to open it.
    if (!QFileInfo(path).isFile()) {
        m_services.dialogs.critical(this, QStringLiteral("找不到帮助文件“%1”。").arg(shown),
                                    kNoticeTitle);
        return;
    }
    if (!m_services.viewer.openFile(path))
        m_services.dialogs.critical(
            this,
            QStringLiteral("无法打开帮助文件“%1”：系统中没有能打开此类文件的程序。").arg(shown),
            kNoticeTitle);
}

void frmMain::mnuHelpAbout()
{
    // Lives only while the modal exec runs and goes when this method returns.
    frmSplash about(frmSplash::Use::About, this);
    about.showVersion(QString::fromLatin1(kProgramVersion));
    SetFormIcon(&about);
    m_services.dialogs.exec(about);
}

// ---- Toolbar formatting

void frmMain::format(QAction* button, void (*command)(QTextEdit&))
{
    frmDocument* document = activeDocument();
    if (!document) {
        // Nothing to format: the button keeps the state it had.
        button->setChecked(!button->isChecked());
        return;
    }
    command(*document->rtfText());
    // The buttons then show the format that actually resulted, not merely the opposite of their
    // former state.
    showSelectionFormat(document->selectionFormat());
}

void frmMain::tbBold()
{
    format(action(QStringLiteral("tbBold")), [](QTextEdit& t) { toggleBold(t); });
}

void frmMain::tbItalic()
{
    format(action(QStringLiteral("tbItalic")), [](QTextEdit& t) { toggleItalic(t); });
}

void frmMain::tbUnderline()
{
    format(action(QStringLiteral("tbUnderline")), [](QTextEdit& t) { toggleUnderline(t); });
}

void frmMain::tbAlignLeft()
{
    format(action(QStringLiteral("tbAlignLeft")),
           [](QTextEdit& t) { alignParagraphs(t, ParagraphAlignment::Left); });
}

void frmMain::tbCenter()
{
    format(action(QStringLiteral("tbCenter")),
           [](QTextEdit& t) { alignParagraphs(t, ParagraphAlignment::Center); });
}

void frmMain::tbAlignRight()
{
    format(action(QStringLiteral("tbAlignRight")),
           [](QTextEdit& t) { alignParagraphs(t, ParagraphAlignment::Right); });
}

void frmMain::showSelectionFormat(const SelectionFormat& format)
{
    // An unset property, as for a selection with mixed formatting, shows unchecked.
    action(QStringLiteral("tbBold"))->setChecked(format.bold.value_or(false));
    action(QStringLiteral("tbItalic"))->setChecked(format.italic.value_or(false));
    action(QStringLiteral("tbUnderline"))->setChecked(format.underline.value_or(false));
    action(QStringLiteral("tbAlignLeft"))->setChecked(format.alignment == ParagraphAlignment::Left);
    action(QStringLiteral("tbCenter"))->setChecked(format.alignment == ParagraphAlignment::Center);
    action(QStringLiteral("tbAlignRight"))
        ->setChecked(format.alignment == ParagraphAlignment::Right);
}

void frmMain::showClock()
{
    const QDateTime now = m_services.clock.now();
    // Date in the system's short form; time with no leading zero on the hour, such as 9:05.
    m_datePanel->setText(QLocale::system().toString(now.date(), QLocale::ShortFormat));
    m_timePanel->setText(now.time().toString(QStringLiteral("H:mm")));
}

// ---- Placement and closing

void frmMain::restorePlacement()
{
    const auto settings = openSettings();
    QScreen* primary = QGuiApplication::primaryScreen();
    // Falls back on the primary screen's area; keepOnScreen then moves the stored rectangle onto
    // the screens that exist now.
    QRect outer = readPlacement(*settings, primary ? primary->availableGeometry() : QRect());
    QList<QRect> screens;
    for (QScreen* screen : QGuiApplication::screens())
        screens << screen->availableGeometry();
    outer = keepOnScreen(outer, screens, primary ? primary->availableGeometry() : QRect());

    // The stored size is the outer one: the frame is taken off once the
    // window system has said how wide it is.
    m_placedOuterSize = outer.size();
    move(outer.topLeft());
    resize(outer.size());
    fitFrameToPlacement();
}

void frmMain::fitFrameToPlacement()
{
    // Applies only while a placed size waits and the window is in normal state; clearing it
    // afterwards makes the correction happen once.
    if (!m_placedOuterSize.isValid() || isMaximized() || isMinimized() || isFullScreen())
        return;
    const QSize frameExtra = frameGeometry().size() - geometry().size();
    // Frame not known yet: the stored size keeps waiting.
    if (frameExtra.width() <= 0 && frameExtra.height() <= 0)
        return;
    // Outer 1000×700 with a frame adding 16×39 gives 984×661 inside; expandedTo keeps the size
    // positive.
    resize((m_placedOuterSize - frameExtra).expandedTo(QSize(1, 1)));
    m_placedOuterSize = QSize();
}

void frmMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    fitFrameToPlacement();
    // Under a window manager the frame is often known only some time after
    // the first show; until then the stored outer size waits. Once it has had
    // time to arrive the wait ends, so a later resize by the user stands.
    if (m_placedOuterSize.isValid()) {
        // With this as context, the timer cannot fire after the window is destroyed.
        QTimer::singleShot(2000, this, [this] { m_placedOuterSize = QSize(); });
    }
}

bool frmMain::event(QEvent* event)
{
    const bool result = QMainWindow::event(event);
    // The frame's size arrives with a move or resize from the window system.
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize)
        fitFrameToPlacement();
    // A maximised document window would append its caption to ours; the
    // main window's caption stays as it is.
    if (event->type() == QEvent::WindowTitleChange && windowTitle() != kCaption)
        setWindowTitle(kCaption);
    return result;
}

void frmMain::storePlacement()
{
    // A minimised geometry is not stored, so the saved placement stays the last normal one.
    if (isMinimized())
        return;
    const auto settings = openSettings();
    // The outer frame rectangle, the same kind of size restorePlacement reads back.
    writePlacement(*settings, frameGeometry());
}

void frmMain::closeEvent(QCloseEvent* event)
{
    // Every question first: a cancelled exit leaves every window as it was.
    const QList<frmDocument*> open = documents();
    for (frmDocument* document : open) {
        // A false answer means the user cancelled: nothing is closed and the exit stops.
        if (!m_files->maybeSave(*document)) {
            event->ignore();
            return;
        }
    }
    // Answered: what was not saved is given up, so closing asks nothing more.
    for (frmDocument* document : open)
        document->setModified(false);
    for (QMdiSubWindow* window : m_mdi->subWindowList(QMdiArea::CreationOrder)) {
        auto* document = qobject_cast<frmDocument*>(window->widget());
        // Windows whose documents are already closed are passed over.
        if (document && document->isClosed())
            continue;
        // Any window that refuses to close cancels the exit.
        if (!window->close()) {
            event->ignore();
            return;
        }
    }
    // Placement is stored only when the exit goes ahead.
    storePlacement();
    event->accept();
}

} // namespace quorvane
