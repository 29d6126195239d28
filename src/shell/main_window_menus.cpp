// The main window's menus, toolbar and status bar: captions, access keys,
// shortcuts, toolbar keys and images, and the status panels.

#include "main_window.h"

#include "document_window.h"
#include "file_commands.h"
#include "recent_files.h"
#include "toolbar_flattening.h"
#include "twips.h"
#include "window_icon.h"

#include <QAction>
#include <QActionGroup>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace quorvane {

namespace {

// The toolbar images, by their image keys.
QIcon toolbarImage(const QString& imageKey)
{
    programIcon(); // makes sure the resources are registered
    // Maps the image keys that createToolBar passes to file base names under :/toolbar/; the
    // static table is built once, on the first call, so "Align Left" gives
    // :/toolbar/align-left.png.
    static const QHash<QString, QString> files{
        {QStringLiteral("New"), QStringLiteral("new")},
        {QStringLiteral("Open"), QStringLiteral("open")},
        {QStringLiteral("Save"), QStringLiteral("save")},
        {QStringLiteral("Print"), QStringLiteral("print")},
        {QStringLiteral("Cut"), QStringLiteral("cut")},
        {QStringLiteral("Copy"), QStringLiteral("copy")},
        {QStringLiteral("Paste"), QStringLiteral("paste")},
        {QStringLiteral("Bold"), QStringLiteral("bold")},
        {QStringLiteral("Italic"), QStringLiteral("italic")},
        {QStringLiteral("Underline"), QStringLiteral("underline")},
        {QStringLiteral("Align Left"), QStringLiteral("align-left")},
        {QStringLiteral("Center"), QStringLiteral("center")},
        {QStringLiteral("Align Right"), QStringLiteral("align-right")},
    };
    // A key missing from the table makes QHash::value return an empty string, so the path becomes
    // :/toolbar/.png and the icon comes back null rather than failing.
    return QIcon(QStringLiteral(":/toolbar/%1.png").arg(files.value(imageKey)));
}

// Gives the separator an objectName so it can be looked up like a command, and returns it so the
// caller can change it, as createMenus does when it hides mnuFileBar5.
QAction* separator(QMenu* menu, const char* name)
{
    QAction* action = menu->addSeparator();
    action->setObjectName(QLatin1String(name));
    return action;
}

// Builds one sunken panel at least 1440 twips (one inch) wide, with 4-pixel side margins; it has
// no parent yet, so the caller must hand it to the status bar, which then owns it.
QLabel* statusPanel(const char* name, const QString& text)
{
    auto* panel = new QLabel(text);
    panel->setObjectName(QLatin1String(name));
    panel->setMinimumWidth(twipsToPixels(1440));
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setContentsMargins(4, 0, 4, 0);
    return panel;
}

} // namespace

// Creates every command as a QAction owned by the window and known only by its objectName;
// createMenus and createToolBar look the actions up through action() by these names, so this must
// run before both.
void frmMain::createActions()
{
    struct Item {
        const char* name;
        QString caption;
        QKeySequence shortcut;
        void (frmMain::*slot)();
    };
    // One row per command: the object name, a caption whose &-letter is the access key (新建(&N)
    // answers to N in the open File menu), an optional shortcut, and the slot that its triggered
    // signal reaches.
    const Item items[] = {
        {"mnuFileNew", QStringLiteral("新建(&N)"), QKeySequence(Qt::CTRL | Qt::Key_N), &frmMain::mnuFileNew},
        {"mnuFileOpen", QStringLiteral("打开(&O)..."), QKeySequence(Qt::CTRL | Qt::Key_O), &frmMain::mnuFileOpen},
        {"mnuFileClose", QStringLiteral("关闭(&C)"), {}, &frmMain::mnuFileClose},
        {"mnuFileSave", QStringLiteral("保存(&S)"), {}, &frmMain::mnuFileSave},
        {"mnuFileSaveAs", QStringLiteral("另存为(&A)..."), {}, &frmMain::mnuFileSaveAs},
        {"mnuFileExportPdf", QStringLiteral("导出 PDF…"), {}, &frmMain::mnuFileExportPdf},
        {"mnuFilePageSetup", QStringLiteral("页面设置(&U)..."), {}, &frmMain::mnuFilePageSetup},
        {"mnuFilePrintPreview", QStringLiteral("打印预览…"), {}, &frmMain::mnuFilePrintPreview},
        {"mnuFilePrint", QStringLiteral("打印(&P)..."), {}, &frmMain::mnuFilePrint},
        {"mnuFileExit", QStringLiteral("退出(&X)"), {}, &frmMain::mnuFileExit},
        {"mnuEditUndo", QStringLiteral("撤消(&U)"), {}, &frmMain::mnuEditUndo},
        {"mnuEditRndo", QStringLiteral("重做(&R)"), {}, &frmMain::mnuEditRndo},
        {"mnuEditCut", QStringLiteral("剪切(&T)"), QKeySequence(Qt::CTRL | Qt::Key_X), &frmMain::mnuEditCut},
        {"mnuEditCopy", QStringLiteral("复制(&C)"), QKeySequence(Qt::CTRL | Qt::Key_C), &frmMain::mnuEditCopy},
        {"mnuEditPaste", QStringLiteral("粘贴(&P)"), QKeySequence(Qt::CTRL | Qt::Key_V), &frmMain::mnuEditPaste},
        {"mnuViewToolbar", QStringLiteral("工具栏(&T)"), {}, &frmMain::mnuViewToolbar},
        {"mnuViewStatusBar", QStringLiteral("状态栏(&B)"), {}, &frmMain::mnuViewStatusBar},
        {"SetFont", QStringLiteral("字体"), {}, &frmMain::SetFont},
        {"mnuWindowNewWindow", QStringLiteral("新建窗口(&N)"), {}, &frmMain::mnuWindowNewWindow},
        {"mnuWindowCascade", QStringLiteral("层叠(&C)"), {}, &frmMain::mnuWindowCascade},
        {"mnuWindowTileHorizontal", QStringLiteral("横向平铺(&H)"), {}, &frmMain::mnuWindowTileHorizontal},
        {"mnuWindowTileVertical", QStringLiteral("纵向平铺(&V)"), {}, &frmMain::mnuWindowTileVertical},
        {"mnuWindowArrangeIcons", QStringLiteral("排列图标(&A)"), {}, &frmMain::mnuWindowArrangeIcons},
        {"mnuHelpContents", QStringLiteral("目录(&C)"), QKeySequence(Qt::Key_F1), &frmMain::mnuHelpContents},
        {"mnuHelpFile", QStringLiteral("帮助文件 帮助.chm(&F)..."), {}, &frmMain::mnuHelpFile},
        {"mnuHelpAbout", QStringLiteral("关于(&A) "), {}, &frmMain::mnuHelpAbout},
        // Toolbar only: the formatting buttons, pressed or not.
        {"tbBold", QStringLiteral("粗体"), {}, &frmMain::tbBold},
        {"tbItalic", QStringLiteral("斜体"), {}, &frmMain::tbItalic},
        {"tbUnderline", QStringLiteral("下划线"), {}, &frmMain::tbUnderline},
        {"tbAlignLeft", QStringLiteral("左对齐"), {}, &frmMain::tbAlignLeft},
        {"tbCenter", QStringLiteral("置中"), {}, &frmMain::tbCenter},
        {"tbAlignRight", QStringLiteral("右对齐"), {}, &frmMain::tbAlignRight},
    };
    for (const Item& item : items) {
        auto* action = new QAction(item.caption, this);
        action->setObjectName(QLatin1String(item.name));
        if (!item.shortcut.isEmpty())
            action->setShortcut(item.shortcut);
        // For checkable actions Qt flips the checked state before triggered is emitted, so the
        // slot already sees the new state.
        connect(action, &QAction::triggered, this, item.slot);
    }
    for (const char* name : {"mnuViewToolbar", "mnuViewStatusBar"}) {
        action(QLatin1String(name))->setCheckable(true);
        action(QLatin1String(name))->setChecked(true);
    }
    // The formatting buttons are made checkable but left unpressed; showSelectionFormat sets them
    // from the selection later.
    for (const char* name : {"tbBold", "tbItalic", "tbUnderline", "tbAlignLeft", "tbCenter",
                             "tbAlignRight"})
        action(QLatin1String(name))->setCheckable(true);
    // One alignment at a time; none pressed for paragraphs aligned differently.
    auto* alignment = new QActionGroup(this);
    alignment->setObjectName(QStringLiteral("tbAlignment"));
    // ExclusiveOptional lets a click on the pressed alignment button release it and allows all
    // three to be unchecked, which the plain Exclusive policy would refuse.
    alignment->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (const char* name : {"tbAlignLeft", "tbCenter", "tbAlignRight"})
        alignment->addAction(action(QLatin1String(name)));
    // Ctrl+F4 closes the active document, as Ctrl+W does.
    action(QStringLiteral("mnuFileClose"))
        ->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_F4), QKeySequence(Qt::CTRL | Qt::Key_W)});
    // F1 opens the help from every window of the program, the calculators' too.
    action(QStringLiteral("mnuHelpContents"))->setShortcutContext(Qt::ApplicationShortcut);
    // The Tools windows, one row each; they wait for the calculators' launcher.
    for (const ui::ToolWindow& window : m_toolWindows) {
        // Each row of ui::toolWindowTable() becomes an action whose objectName is the row id, and
        // createMenus places it by that id; the title is read as UTF-8.
        auto* action = new QAction(QString::fromUtf8(window.title), this);
        action->setObjectName(QLatin1String(window.id));
        if (!window.shortcut.isEmpty())
            action->setShortcut(window.shortcut);
        action->setEnabled(false);
        // The lambda keeps its own std::string copy of the id rather than the row's char pointer,
        // and passes it to openToolWindow on each click.
        connect(action, &QAction::triggered, this, [this, id = std::string(window.id)] { openToolWindow(id); });
    }
}

// Fills the menu bar from the actions createActions made. Each menu and its menuAction get the
// same objectName, so a menu can be reached either as a widget or as the bar entry.
void frmMain::createMenus()
{
    QMenuBar* bar = menuBar();
    auto menu = [&](const char* name, const QString& title) {
        QMenu* m = bar->addMenu(title);
        m->setObjectName(QLatin1String(name));
        m->menuAction()->setObjectName(QLatin1String(name));
        return m;
    };
    // add reuses the existing action, so one QAction can sit both in a menu and on the toolbar,
    // and its enabled and checked state shows in both places.
    auto add = [&](QMenu* m, const char* name) { m->addAction(action(QLatin1String(name))); };

    QMenu* file = menu("mnuFile", QStringLiteral("文件(&F)"));
    add(file, "mnuFileNew");
    add(file, "mnuFileOpen");
    // The active document's file read again in an encoding the user names.
    QMenu* reopen = file->addMenu(QStringLiteral("以其他编码重新打开(&E)"));
    reopen->setObjectName(QStringLiteral("mnuFileReopen"));
    reopen->menuAction()->setObjectName(QStringLiteral("mnuFileReopen"));
    // Each row pairs a label with the EncodingChoice handed to FileCommands::reopen; the label,
    // with its hyphens removed, ends the object name.
    const std::pair<const char*, EncodingChoice> encodings[] = {
        {"GB18030", EncodingChoice::Gb18030},
        {"UTF-8", EncodingChoice::Utf8},
        {"UTF-16", EncodingChoice::Utf16},
    };
    for (const auto& [name, choice] : encodings) {
        auto* entry = new QAction(QLatin1String(name), this);
        // mnuFileReopenGB18030, mnuFileReopenUTF8, mnuFileReopenUTF16
        entry->setObjectName(QStringLiteral("mnuFileReopen") + QString::fromLatin1(name).remove(u'-'));
        reopen->addAction(entry);
        // choice is captured by value; if no document is active at click time, nothing happens.
        connect(entry, &QAction::triggered, this, [this, choice = choice] {
            if (frmDocument* document = activeDocument())
                fileCommands().reopen(*document, choice);
        });
    }
    // The submenu's state is worked out each time File opens, because the active document may have
    // changed since the last opening: it is usable only when there is an active document for which
    // FileCommands::hasFile holds.
    connect(file, &QMenu::aboutToShow, this, [this, reopen] {
        const frmDocument* document = activeDocument();
        reopen->menuAction()->setEnabled(document && FileCommands::hasFile(*document));
    });
    add(file, "mnuFileClose");
    separator(file, "mnuFileBar0");
    add(file, "mnuFileSave");
    add(file, "mnuFileSaveAs");
    add(file, "mnuFileExportPdf");
    separator(file, "mnuFileBar1");
    add(file, "mnuFilePageSetup");
    add(file, "mnuFilePrintPreview");
    add(file, "mnuFilePrint");
    separator(file, "mnuFileBar3");
    // kRecentFileCount (8) placeholder items, mnuFileMRU1 to mnuFileMRU8, start hidden; each reads
    // its path from data() only when clicked, so filling a slot only needs its text, data and
    // visibility set.
    for (int index = 1; index <= kRecentFileCount; ++index) {
        // The recently used files, shown as the settings list them.
        auto* recent = new QAction(this);
        recent->setObjectName(QStringLiteral("mnuFileMRU%1").arg(index));
        recent->setVisible(false);
        file->addAction(recent);
        connect(recent, &QAction::triggered, this,
                [this, recent] { openRecentFile(recent->data().toString()); });
    }
    separator(file, "mnuFileBar5")->setVisible(false);
    add(file, "mnuFileExit");

    QMenu* edit = menu("mnuEdit", QStringLiteral("编辑(&E)"));
    add(edit, "mnuEditUndo");
    add(edit, "mnuEditRndo");
    separator(edit, "mnuEditBar0");
    add(edit, "mnuEditCut");
    add(edit, "mnuEditCopy");
    add(edit, "mnuEditPaste");

    QMenu* view = menu("mnuView", QStringLiteral("视图(&V)"));
    add(view, "mnuViewToolbar");
    add(view, "mnuViewStatusBar");
    separator(view, "mnuViewBar0");
    add(view, "SetFont");

    QMenu* tools = menu("mnuTools", QStringLiteral("工具(&T)"));
    // The Tools menu follows m_toolWindows in order; a row with startsGroup gets a separator above
    // it.
    for (const ui::ToolWindow& window : m_toolWindows) {
        if (window.startsGroup)
            separator(tools, "mnuViewBar10");
        // window.id is the objectName that createActions gave this row's action, which is how add
        // finds it.
        add(tools, window.id);
    }

    m_windowMenu = menu("mnuWindow", QStringLiteral("窗口(&W)"));
    add(m_windowMenu, "mnuWindowNewWindow");
    separator(m_windowMenu, "mnuWindowBar0");
    add(m_windowMenu, "mnuWindowCascade");
    add(m_windowMenu, "mnuWindowTileHorizontal");
    add(m_windowMenu, "mnuWindowTileVertical");
    add(m_windowMenu, "mnuWindowArrangeIcons");
    // updateWindowMenu runs every time the Window menu is about to show, so it works from the
    // documents open at that moment.
    connect(m_windowMenu, &QMenu::aboutToShow, this, &frmMain::updateWindowMenu);

    QMenu* help = menu("mnuHelp", QStringLiteral("帮助(&H)"));
    add(help, "mnuHelpContents");
    // A 帮助.chm beside the program is still offered, to be opened by the
    // system's viewer for it.
    add(help, "mnuHelpFile");
    // Whether 帮助.chm exists is checked at every opening of Help, so a file added or removed while
    // the program runs shows up without a restart.
    connect(help, &QMenu::aboutToShow, this, [this] {
        action(QStringLiteral("mnuHelpFile"))->setVisible(QFileInfo(helpFilePath()).isFile());
    });
    // The item is hidden from the start, so it appears only after a check has found the file.
    action(QStringLiteral("mnuHelpFile"))->setVisible(false);
    separator(help, "mnuHelpBar0");
    add(help, "mnuHelpAbout");
}

// Builds a fixed, non-floating toolbar 420 twips high with 16-pixel icons; its buttons are the
// menu items' own actions, so a click runs the same slot and each button follows its item's
// enabled and checked state.
void frmMain::createToolBar()
{
    m_toolBar = new QToolBar(QStringLiteral("工具栏"), this);
    m_toolBar->setObjectName(QStringLiteral("tbToolBar"));
    m_toolBar->setMovable(false);
    m_toolBar->setFloatable(false);
    m_toolBar->setIconSize(QSize(16, 16));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_toolBar->setFixedHeight(twipsToPixels(420));
    addToolBar(Qt::TopToolBarArea, m_toolBar);

    // Key (also the tooltip), image key and the command behind the button;
    // an entry without a key is a separator.
    struct Entry {
        QString key;
        QString imageKey;
        const char* action;
    };
    const Entry entries[] = {
        {QStringLiteral("新建"), QStringLiteral("New"), "mnuFileNew"},
        {QStringLiteral("打开"), QStringLiteral("Open"), "mnuFileOpen"},
        {QStringLiteral("保存"), QStringLiteral("Save"), "mnuFileSave"},
        {{}, {}, nullptr},
        {QStringLiteral("打印"), QStringLiteral("Print"), "mnuFilePrint"},
        {{}, {}, nullptr},
        {QStringLiteral("剪切"), QStringLiteral("Cut"), "mnuEditCut"},
        {QStringLiteral("复制"), QStringLiteral("Copy"), "mnuEditCopy"},
        {QStringLiteral("粘贴"), QStringLiteral("Paste"), "mnuEditPaste"},
        {{}, {}, nullptr},
        {QStringLiteral("粗体"), QStringLiteral("Bold"), "tbBold"},
        {QStringLiteral("斜体"), QStringLiteral("Italic"), "tbItalic"},
        {QStringLiteral("下划线"), QStringLiteral("Underline"), "tbUnderline"},
        {{}, {}, nullptr},
        {QStringLiteral("左对齐"), QStringLiteral("Align Left"), "tbAlignLeft"},
        {QStringLiteral("置中"), QStringLiteral("Center"), "tbCenter"},
        {QStringLiteral("右对齐"), QStringLiteral("Align Right"), "tbAlignRight"},
    };
    for (const Entry& entry : entries) {
        if (!entry.action) {
            m_toolBar->addSeparator();
            continue;
        }
        QAction* a = action(QLatin1String(entry.action));
        // toolbarImage turns the image key into the icon; the key, a Chinese caption, serves as
        // the tooltip and is also stored on the action as the dynamic property "key".
        a->setIcon(toolbarImage(entry.imageKey));
        a->setToolTip(entry.key);
        a->setProperty("key", entry.key);
        m_toolBar->addAction(a);
        // widgetForAction returns the widget the toolbar made for this action; only when the cast
        // finds a QToolButton does it get the fixed 23 x 22 pixel size and the key as its
        // accessible name.
        if (auto* button = qobject_cast<QToolButton*>(m_toolBar->widgetForAction(a))) {
            button->setFixedSize(23, 22);
            button->setAccessibleName(entry.key);
        }
    }
    // Built in the standard raised style; the load flattens it.
    setToolbarFlat(m_toolBar, false);
}

// Three panels: a stretching status text on the left, and date and time panels on the right that a
// timer owned by the window refreshes once a second.
void frmMain::createStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("sbStatusBar"));
    bar->setSizeGripEnabled(true);
    m_statusPanel = statusPanel("sbStatusBarPanel1", QStringLiteral("状态"));
    m_datePanel = statusPanel("sbStatusBarPanel2", QString());
    m_timePanel = statusPanel("sbStatusBarPanel3", QString());
    m_datePanel->setAlignment(Qt::AlignCenter);
    m_timePanel->setAlignment(Qt::AlignCenter);
    bar->addWidget(m_statusPanel, 1);
    // Permanent widgets keep to the right edge and stay visible while QStatusBar::showMessage
    // hides the ordinary status panel.
    bar->addPermanentWidget(m_datePanel);
    bar->addPermanentWidget(m_timePanel);

    m_clockTimer = new QTimer(this);
    m_clockTimer->setObjectName(QStringLiteral("clockTimer"));
    m_clockTimer->setInterval(1000);
    connect(m_clockTimer, &QTimer::timeout, this, &frmMain::showClock);
    m_clockTimer->start();
    // Called once straight away so the date and time panels are filled before the timer's first
    // tick instead of staying blank for a second.
    showClock();
}

} // namespace quorvane
