// The main window as the user meets it: start-up, placement, menus,
// toolbar, status bar, View toggles, the Window menu, Tools, Help and About.

#include "shell_harness.h"
#include "window_placement.h"
#include "splash_window.h"
#include "toolbar_flattening.h"

#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QFile>
#include <QStringEncoder>
#include <QScopeGuard>
#include <QFileInfo>
#include <QDir>

#include <sys/stat.h>

using namespace quorvane;
using namespace quorvane::testing;

namespace {

// Every row of the Tools table records its id and the window it opens over.
class RecordingLauncher final : public ui::CalculatorLauncher {
public:
    // Ids in the order their open callbacks ran. The Tools test compares this list with the order
    // of its triggers, so each trigger must add exactly one entry.
    QStringList opened;
    // Overwritten on every open, so it holds the host window from the most recent call only.
    QWidget* mainWindow = nullptr;
    // Starts from the real table, so the ids, order and rows stay as the program builds them, and
    // only each row's open callback is swapped. The id is converted and captured by value because
    // row refers into the local table, which is returned by value.
    std::vector<ui::ToolWindow> toolWindows() override
    {
        std::vector<ui::ToolWindow> table = ui::toolWindowTable();
        for (ui::ToolWindow& row : table)
            row.open = [this, id = QString::fromLatin1(row.id)](const ui::CalculatorHost& h) {
                opened << id;
                mainWindow = h.mainWindow;
            };
        return table;
    }
};

// Hidden splash windows that still exist are left out, so an empty result means no splash is on
// screen, even if one has not been deleted yet.
QList<frmSplash*> visibleSplashes()
{
    QList<frmSplash*> result;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* s = qobject_cast<frmSplash*>(w); s && s->isVisible())
            result << s;
    return result;
}

} // namespace

// Each test gets a fresh Program from init, and cleanup takes it down. The settings directory
// lives for the whole run and is emptied before every test, so stored placement or answers never
// leak from one test into the next.
class MainWindowTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_settings;
    // Recreated for every test; tests that need a second start build another Program beside it and
    // close that one themselves.
    std::unique_ptr<Program> p;

private slots:
    // Runs once, before any test; m_settings lives as long as the test object, so the directory
    // exists for every test.
    void initTestCase() { useTemporarySettings(m_settings); }
    void init()
    {
        // Cleared before the Program is built, so start-up reads no values left by an earlier
        // test.
        clearSettings();
        p = std::make_unique<Program>();
    }
    void cleanup()
    {
        // Windows are closed first, then the Program is destroyed, then settle runs. This order
        // makes anything left pending by the old windows happen before the next init builds a new
        // Program.
        p->closeDiscardingChanges();
        p.reset();
        Program::settle();
    }

    void startUpShowsSplashDuringThePauseThenOneDocument()
    {
        bool splashShownDuringPause = false;
        bool mainHiddenDuringPause = false;
        // Runs at the moment the start-up code pauses, so the splash and the main window are
        // checked mid-start, not afterwards; the pause length argument is ignored here.
        p->clock.onPause = [&](int) {
            const auto splashes = visibleSplashes();
            splashShownDuringPause = splashes.size() == 1
                && splashes.first()->size() == QSize(800, 593);
            // The main window may not exist yet during the pause; that counts as hidden.
            mainHiddenDuringPause = !p->main || !p->main->isVisible();
        };
        frmMain& main = p->start();

        // Exactly one pause was asked for, of 1000, and no other.
        QCOMPARE(p->clock.pauses, QList<int>{1000});
        QVERIFY(splashShownDuringPause);
        QVERIFY(mainHiddenDuringPause);
        QVERIFY(visibleSplashes().isEmpty());
        QVERIFY(main.isVisible());
        QCOMPARE(main.objectName(), QStringLiteral("frmMain"));
        QCOMPARE(main.windowTitle(), QStringLiteral("Quorvane(Tarvello) 测试版本"));
        QCOMPARE(mainWindow(), &main);

        // Start-up leaves one document, captioned with the number 1.
        QCOMPARE(p->captions(), QStringList{QStringLiteral("Quorvane 1")});
        frmDocument* first = p->active();
        QVERIFY(first);
        QVERIFY(subWindowOf(first)->isMaximized());
        QCOMPARE(main.activeTextWindow().data(), first->rtfText());
        QCOMPARE(first->rtfText()->objectName(), QStringLiteral("rtfText"));

        // Program icon on the main and the document window; flat toolbar.
        for (QWidget* w : {static_cast<QWidget*>(&main), static_cast<QWidget*>(subWindowOf(first))}) {
            // Both 64 and 32 pixel sizes must be present, on the frame and on the document's
            // subwindow alike.
            const QList<QSize> sizes = w->windowIcon().availableSizes();
            QVERIFY2(sizes.contains(QSize(64, 64)) && sizes.contains(QSize(32, 32)),
                     qPrintable(w->objectName()));
        }
        QVERIFY(isToolbarFlat(main.toolBar()));
        // Separators are skipped because their widget is not a tool button; the cast would give
        // null for them.
        for (QAction* a : main.toolBar()->actions())
            if (!a->isSeparator())
                QVERIFY(qobject_cast<QToolButton*>(main.toolBar()->widgetForAction(a))->autoRaise());
        // Start-up must leave no 1.ico file beside the executable.
        QVERIFY(!QFile::exists(QCoreApplication::applicationDirPath() + "/1.ico"));
    }

    void firstRunPlacementIsTheDefault()
    {
        // On a 1366 x 768 screen less a 40-pixel panel: 1000 x 660 with room
        // around it; a smaller screen gets a smaller window that fits it.
        QCOMPARE(defaultPlacement(QRect(0, 0, 1366, 728)), QRect(67, 40, 1000, 660));
        // The smaller screen keeps the same 67, 40 corner but shrinks the window: 67 + 666 = 733
        // leaves 67 on the right, and 40 + 540 = 580 ends inside 600.
        QCOMPARE(defaultPlacement(QRect(0, 0, 800, 600)), QRect(67, 40, 666, 540));
        // A screen whose left edge is at 1366 gives left 1433 = 1366 + 67, so the offset is taken
        // from the screen's own origin; 1920 x 1040 is big enough for the full 1000 x 660.
        QCOMPARE(defaultPlacement(QRect(1366, 0, 1920, 1040)), QRect(1433, 40, 1000, 660));

        frmMain& main = p->start();
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        // Frame geometry, decorations included, is what must match the default.
        QCOMPARE(main.frameGeometry(), defaultPlacement(screen));
        QVERIFY(screen.contains(main.frameGeometry()));
        // The document shows with the toolbar: its text control is most of the window.
        QVERIFY(main.toolBar()->isVisible());
        // Integer maths: on a 1000-wide window the text control needs at least 800 pixels of width
        // and 60 percent of the height.
        QVERIFY(p->text()->width() >= main.width() * 8 / 10);
        QVERIFY(p->text()->height() >= main.height() * 6 / 10);
    }


    void anUnusableSettingsFileIsSaidAndLeftAlone_data()
    {
        // kind chooses what is put at the settings path; reason is the phrase the message box must
        // contain for it.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("named pipe") << "fifo" << "不是普通文件（是管道）";
        QTest::newRow("folder") << "folder" << "不是普通文件（是文件夹）";
        // 5 << 20 is 5,242,880 bytes of padding, over the 4 MB limit the message names.
        QTest::newRow("5 MB file") << "large" << "超过设置文件的上限 4 MB";
    }

    void anUnusableSettingsFileIsSaidAndLeftAlone()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        // The folder for the settings file must exist before a pipe, folder or file can be made in
        // it.
        QVERIFY(QDir().mkpath(m_settings.filePath(QStringLiteral("Quorvane"))));
        const QString path = m_settings.filePath(QStringLiteral("Quorvane/Quorvane.ini"));
        // Removes anything left from an earlier row, so mkfifo and mkdir do not fail on an
        // existing path.
        QFile::remove(path);
        // POSIX calls need the path in local 8-bit encoding.
        const QByteArray name = QFile::encodeName(path);
        // The guard runs even when a QVERIFY returns early. A folder needs removeRecursively,
        // because QFile::remove does not delete directories.
        const auto removeIt = qScopeGuard([&] {
            if (QFileInfo(path).isDir())
                QDir(path).removeRecursively();
            else
                QFile::remove(path);
        });
        // Kept so the file can be compared byte for byte after exit.
        QByteArray large;
        if (kind == "fifo") {
            // Creates a named pipe, readable and writable by the owner only (0600).
            QCOMPARE(::mkfifo(name.constData(), 0600), 0);
        } else if (kind == "folder") {
            QVERIFY(QDir().mkdir(path));
        } else {
            // The header holds MainLeft=3000, which would put the left edge at 3000 / 15 = 200 if
            // the file were read. Ending up at the default placement therefore shows it was not
            // read.
            large = "[Settings]\nMainLeft=3000\n" + QByteArray(5 << 20, ';');
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(large);
        }

        // Starts at once (a pipe read by the store would hang here) and says why.
        frmMain& main = p->start();
        // Exactly one information box, whatever the kind.
        QCOMPARE(p->dialogs.count("information"), 1);
        const auto* box = p->dialogs.last("information");
        QCOMPARE(box->title, QStringLiteral("提示"));
        // The message must name the reason, the path in native form, and the phrase saying nothing
        // is written at exit.
        QVERIFY2(box->text.contains(reason) && box->text.contains(QDir::toNativeSeparators(path))
                     && box->text.contains(QStringLiteral("退出时不会写入")),
                 qPrintable(box->text));
        QCOMPARE(main.frameGeometry(),
                 defaultPlacement(QGuiApplication::primaryScreen()->availableGeometry()));

        // Used within the run, and the file left as it was at exit.
        main.move(100, 120);
        // The move before exit would normally be stored, so exiting here shows whether the store
        // writes anything.
        p->trigger("mnuFileExit");
        // Only the folder row leaves a directory at the path; the pipe and the file are not turned
        // into one.
        QCOMPARE(QFileInfo(path).isDir(), kind == "folder");
        // An identical file proves the exit wrote nothing into it.
        if (kind == "large") {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), large);
        }
        // The path must still be a named pipe, not replaced by a regular file.
        if (kind == "fifo") {
            struct stat status {};
            QCOMPARE(::stat(name.constData(), &status), 0);
            QVERIFY(S_ISFIFO(status.st_mode));
        }
    }

    void placementRoundTrip()
    {
        frmMain& main = p->start();
        main.move(100, 120);
        main.resize(500, 400);
        // Lets the move and resize reach the window before its frame geometry is read.
        QTest::qWait(0);
        const QRect before = main.frameGeometry();
        p->trigger("mnuFileExit");
        QVERIFY(!main.isVisible());
        // Stored values are pixel values times 15; a frame left of 100 is stored as "1500".
        QCOMPARE(settingsValue("MainLeft"), QString::number(before.x() * 15));
        QCOMPARE(settingsValue("MainTop"), QString::number(before.y() * 15));
        QCOMPARE(settingsValue("MainWidth"), QString::number(before.width() * 15));
        QCOMPARE(settingsValue("MainHeight"), QString::number(before.height() * 15));

        // A second Program reads the same settings. It is closed here because cleanup only takes
        // down p.
        Program again;
        // Reading back divides by 15 again, giving the same rectangle.
        QCOMPARE(again.start().frameGeometry(), before);
        again.main->close();
    }

    void unusablePlacementIsMended_data()
    {
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("top");
        QTest::addColumn<QString>("width");
        QTest::addColumn<QString>("height");
        // An empty rectangle makes the test check only that the window lies on the primary screen.
        QTest::addColumn<QRect>("expected"); // empty: anywhere on the primary screen

        // All four values are unreadable, so the whole rectangle falls back to the default.
        QTest::newRow("not numbers take the defaults")
            << "abc" << "" << "12x" << "NaN"
            << defaultPlacement(QGuiApplication::primaryScreen()->availableGeometry());
        // Each value is used alone: 3000, 6000 and 4500 divided by 15 give left 200, width 400 and
        // height 300, while the bad top takes the default 40.
        QTest::newRow("one bad value") << "3000" << "zz" << "6000" << "4500"
                                       << QRect(200, 40, 400, 300); // top: the default
        // 900000 / 15 is a left edge of 60000 pixels, to the right of any screen, so only the
        // on-screen check applies.
        QTest::newRow("far right of every screen")
            << "900000" << "1500" << "6000" << "4500" << QRect();
        // -90000 / 15 puts the top at -6000, above any screen.
        QTest::newRow("above every screen")
            << "1500" << "-90000" << "6000" << "4500" << QRect();
        // -500000 / 15 is about -33333 on both axes and 900000 / 15 is 60000 on each side: off
        // screen and larger than it.
        QTest::newRow("larger than the screen, off it")
            << "-500000" << "-500000" << "900000" << "900000" << QRect();
    }

    void unusablePlacementIsMended()
    {
        QFETCH(QString, left);
        QFETCH(QString, top);
        QFETCH(QString, width);
        QFETCH(QString, height);
        QFETCH(QRect, expected);
        setSettingsValue("MainLeft", left);
        setSettingsValue("MainTop", top);
        setSettingsValue("MainWidth", width);
        setSettingsValue("MainHeight", height);

        const QRect placed = p->start().frameGeometry();
        // QRect() is null, so those rows skip the exact comparison; default placements are never
        // null.
        if (!expected.isNull())
            QCOMPARE(placed, expected);
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        // Every row, including the exact ones, must lie inside the primary screen's available
        // area; on failure the rectangle is printed.
        QVERIFY2(screen.contains(placed), qPrintable(QStringLiteral("%1,%2 %3x%4")
                     .arg(placed.x()).arg(placed.y()).arg(placed.width()).arg(placed.height())));
    }

    void minimisedExitKeepsTheStoredPlacement()
    {
        // These values are 100, 120, 500 and 400 pixels once divided by 15.
        setSettingsValue("MainLeft", "1500");
        setSettingsValue("MainTop", "1800");
        setSettingsValue("MainWidth", "7500");
        setSettingsValue("MainHeight", "6000");
        frmMain& main = p->start();
        // Moving before minimising shows that the position from before the minimise is not stored
        // either.
        main.move(10, 10);
        main.showMinimized();
        QVERIFY(main.isMinimized());
        p->trigger("mnuFileExit");
        // All four stored values stay as they were after a minimised exit.
        QCOMPARE(settingsValue("MainLeft"), QStringLiteral("1500"));
        QCOMPARE(settingsValue("MainTop"), QStringLiteral("1800"));
        QCOMPARE(settingsValue("MainWidth"), QStringLiteral("7500"));
        QCOMPARE(settingsValue("MainHeight"), QStringLiteral("6000"));
    }

    void maximisedExitStoresTheMaximisedGeometryForANormalWindow()
    {
        frmMain& main = p->start();
        main.showMaximized();
        QTest::qWait(0);
        QVERIFY(main.isMaximized());
        const QRect maximised = main.frameGeometry();
        // Guards against maximising having had no effect.
        QVERIFY(maximised != QRect(67, 67, 433, 433));
        // Plain close, not the Exit item, so placement is also stored when the frame itself is
        // closed.
        main.close();

        Program again;
        frmMain& next = again.start();
        // The next start shows a normal window that has the maximised frame's size and position.
        QVERIFY(!next.isMaximized());
        QCOMPARE(next.frameGeometry(), maximised);
        next.close();
    }

    void menusHaveTheirCaptionsKeysAndShortcuts_data()
    {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("shortcut");
        // Columns: menu object name, item object name, caption with its & access key, and shortcut
        // as toString gives it. An empty shortcut means none. Captions are compared exactly,
        // including the trailing space in the About row.
        const QList<QStringList> rows = {
            {"mnuFile", "mnuFileNew", "新建(&N)", "Ctrl+N"},
            {"mnuFile", "mnuFileOpen", "打开(&O)...", "Ctrl+O"},
            {"mnuFile", "mnuFileClose", "关闭(&C)", "Ctrl+F4"},
            {"mnuFile", "mnuFileSave", "保存(&S)", ""},
            {"mnuFile", "mnuFileSaveAs", "另存为(&A)...", ""},
            {"mnuFile", "mnuFileExportPdf", "导出 PDF…", ""},
            {"mnuFile", "mnuFilePageSetup", "页面设置(&U)...", ""},
            {"mnuFile", "mnuFilePrintPreview", "打印预览…", ""},
            {"mnuFile", "mnuFilePrint", "打印(&P)...", ""},
            {"mnuFile", "mnuFileExit", "退出(&X)", ""},
            {"mnuEdit", "mnuEditUndo", "撤消(&U)", ""},
            {"mnuEdit", "mnuEditRndo", "重做(&R)", ""},
            {"mnuEdit", "mnuEditCut", "剪切(&T)", "Ctrl+X"},
            {"mnuEdit", "mnuEditCopy", "复制(&C)", "Ctrl+C"},
            {"mnuEdit", "mnuEditPaste", "粘贴(&P)", "Ctrl+V"},
            {"mnuView", "mnuViewToolbar", "工具栏(&T)", ""},
            {"mnuView", "mnuViewStatusBar", "状态栏(&B)", ""},
            {"mnuView", "SetFont", "字体", ""},
            {"mnuTools", "hntm", "普通混凝土计算[质量法](&A)...", ""},
            {"mnuTools", "hntv", "普通混凝土计算[体积法](&B)...", ""},
            {"mnuTools", "HntSd", "混凝土强度标准差(&H)", ""},
            {"mnuTools", "mnuToolsAcceptance", "混凝土强度检验评定（GB/T 50107-2010）(&J)…", ""},
            {"mnuTools", "mnuToolsDesign", "配合比设计（JGJ 55-2011）(&D)…", ""},
            {"mnuWindow", "mnuWindowNewWindow", "新建窗口(&N)", ""},
            {"mnuWindow", "mnuWindowCascade", "层叠(&C)", ""},
            {"mnuWindow", "mnuWindowTileHorizontal", "横向平铺(&H)", ""},
            {"mnuWindow", "mnuWindowTileVertical", "纵向平铺(&V)", ""},
            {"mnuWindow", "mnuWindowArrangeIcons", "排列图标(&A)", ""},
            {"mnuHelp", "mnuHelpContents", "目录(&C)", "F1"},
            {"mnuHelp", "mnuHelpAbout", "关于(&A) ", ""},
        };
        // Each row is named after its item's object name.
        for (const QStringList& r : rows)
            QTest::newRow(qPrintable(r[1])) << r[0] << r[1] << r[2] << r[3];
    }

    void menusHaveTheirCaptionsKeysAndShortcuts()
    {
        QFETCH(QString, menu);
        QFETCH(QString, item);
        QFETCH(QString, caption);
        QFETCH(QString, shortcut);
        frmMain& main = p->start();
        // findChild searches the whole tree below the menu bar.
        QMenu* m = main.menuBar()->findChild<QMenu*>(menu);
        QVERIFY(m);
        QAction* action = nullptr;
        // Only actions placed directly in the menu are looked at, not those in submenus.
        for (QAction* a : m->actions())
            if (a->objectName() == item)
                action = a;
        QVERIFY2(action, "item not in its menu");
        QCOMPARE(action->text(), caption);
        QCOMPARE(action->shortcut().toString(), shortcut);
        QVERIFY(action->isVisible());
    }

    void menuBarOrderAndSeparators()
    {
        clearSettings(); // no recently used files
        frmMain& main = p->start();
        QStringList titles;
        // Top-level menus must appear in exactly this order.
        for (QAction* a : main.menuBar()->actions())
            titles << a->text();
        QCOMPARE(titles, (QStringList{"文件(&F)", "编辑(&E)", "视图(&V)", "工具(&T)", "窗口(&W)",
                                       "帮助(&H)"}));
        QStringList file;
        // Hidden actions are skipped and separators are written as "-". With settings cleared,
        // mnuFileReopen is still expected among the visible items.
        for (QAction* a : main.menuBar()->findChild<QMenu*>("mnuFile")->actions())
            if (a->isVisible())
                file << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
        QCOMPARE(file, (QStringList{"mnuFileNew", "mnuFileOpen", "mnuFileReopen", "mnuFileClose", "-", "mnuFileSave",
                                     "mnuFileSaveAs", "mnuFileExportPdf", "-", "mnuFilePageSetup",
                                     "mnuFilePrintPreview", "mnuFilePrint", "-", "mnuFileExit"}));
    }

    void toolbarHasItsSeventeenEntries()
    {
        frmMain& main = p->start();
        QCOMPARE(main.toolBar()->objectName(), QStringLiteral("tbToolBar"));
        QStringList keys;
        // Seventeen entries: 13 buttons and 4 separators, each button identified by its tooltip.
        for (QAction* a : main.toolBar()->actions()) {
            if (a->isSeparator()) {
                keys << QStringLiteral("-");
                continue;
            }
            keys << a->toolTip();
            QVERIFY2(!a->icon().isNull(), qPrintable(a->toolTip()));
            auto* button = qobject_cast<QToolButton*>(main.toolBar()->widgetForAction(a));
            QCOMPARE(button->toolButtonStyle(), Qt::ToolButtonIconOnly);
            // Every button is icon-only and 23 x 22 pixels, and the bar itself is 28 pixels high.
            QCOMPARE(button->size(), QSize(23, 22));
        }
        QCOMPARE(keys, (QStringList{"新建", "打开", "保存", "-", "打印", "-", "剪切", "复制", "粘贴",
                                     "-", "粗体", "斜体", "下划线", "-", "左对齐", "置中",
                                     "右对齐"}));
        QCOMPARE(main.toolBar()->height(), 28);
    }

    void statusBarShowsStatusDateAndTime()
    {
        // The clock is set before start, so the panels are filled from it and not from the real
        // time.
        p->clock.time = QDateTime(QDate(2013, 2, 19), QTime(9, 5));
        frmMain& main = p->start();
        QStatusBar* bar = main.statusBar();
        QCOMPARE(bar->objectName(), QStringLiteral("sbStatusBar"));
        auto panel = [&](const char* name) { return bar->findChild<QLabel*>(name); };
        QCOMPARE(panel("sbStatusBarPanel1")->text(), QStringLiteral("状态"));
        // The expected date comes from the system locale's short format, so the check holds under
        // any locale.
        QCOMPARE(panel("sbStatusBarPanel2")->text(),
                 QLocale::system().toString(QDate(2013, 2, 19), QLocale::ShortFormat));
        // Hours have no leading zero: 9:05 here and 0:01 below.
        QCOMPARE(panel("sbStatusBarPanel3")->text(), QStringLiteral("9:05"));
        // Each panel is at least 96 pixels wide, and the status panel is wider than the date
        // panel.
        for (const char* name : {"sbStatusBarPanel1", "sbStatusBarPanel2", "sbStatusBarPanel3"})
            QVERIFY(panel(name)->width() >= 96);
        QVERIFY(panel("sbStatusBarPanel1")->width() > panel("sbStatusBarPanel2")->width());

        // Kept current by the bar's own timer.
        p->clock.time = QDateTime(QDate(2013, 2, 20), QTime(0, 1));
        // QTRY_COMPARE polls until its timeout, so the bar's timer must fire and refresh the time
        // within that window.
        QTRY_COMPARE(panel("sbStatusBarPanel3")->text(), QStringLiteral("0:01"));
    }

    void viewTogglesShowAndHideTheBars_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("bar");
        // item is the View action's object name; bar is the object name of the widget it shows and
        // hides.
        QTest::newRow("toolbar") << "mnuViewToolbar" << "tbToolBar";
        QTest::newRow("status bar") << "mnuViewStatusBar" << "sbStatusBar";
    }

    void viewTogglesShowAndHideTheBars()
    {
        QFETCH(QString, item);
        QFETCH(QString, bar);
        frmMain& main = p->start();
        QAction* toggle = main.action(item);
        QWidget* widget = main.findChild<QWidget*>(bar);
        // Both toggles start checked, with their bar shown.
        QVERIFY(toggle->isChecked());
        QVERIFY(widget->isVisible());
        toggle->trigger();
        QVERIFY(!toggle->isChecked());
        QVERIFY(!widget->isVisible());
        toggle->trigger();
        QVERIFY(toggle->isChecked());
        QVERIFY(widget->isVisible());
        // The third trigger leaves the bar off at close, so the next start shows whether that
        // state was saved.
        toggle->trigger();
        main.close();

        Program again; // not remembered
        frmMain& next = again.start();
        QVERIFY(next.action(item)->isChecked());
        QVERIFY(next.findChild<QWidget*>(bar)->isVisible());
        next.close();
    }

    void documentsAreNumberedWithoutReuse()
    {
        p->start();
        p->trigger("mnuFileNew");
        p->trigger("mnuWindowNewWindow");
        QCOMPARE(p->captions(), (QStringList{"Quorvane 1", "Quorvane 2", "Quorvane 3"}));
        QCOMPARE(p->active()->caption(), QStringLiteral("Quorvane 3"));
        // A new document opens maximised, like the first one.
        QVERIFY(subWindowOf(p->active())->isMaximized());

        p->trigger("mnuFileClose");
        // Lets the closed subwindow go away before the captions are read.
        Program::settle();
        QCOMPARE(p->captions(), (QStringList{"Quorvane 1", "Quorvane 2"}));
        p->clickToolbar(QStringLiteral("新建"));
        // Closing number 3 does not free its number; the next document takes 4.
        QCOMPARE(p->captions(), (QStringList{"Quorvane 1", "Quorvane 2", "Quorvane 4"}));
        // Ctrl+N is sent to the document's text control, so the shortcut must work while focus is
        // in a document.
        QTest::keyClick(p->text(), Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(p->active()->caption(), QStringLiteral("Quorvane 5"));
    }

    void windowMenuListsTheDocumentsAndActivatesTheChosenOne()
    {
        frmMain& main = p->start();
        p->trigger("mnuFileNew");
        p->trigger("mnuFileNew");
        QMenu* menu = main.menuBar()->findChild<QMenu*>("mnuWindow");
        // popup emits aboutToShow, which the list is read after, as the emit in the ampersand test
        // also relies on.
        menu->popup(QPoint(0, 0));
        QStringList entries;
        QAction* first = nullptr;
        for (QAction* a : menu->actions()) {
            // Only the document entries are checkable; the fixed commands are skipped.
            if (!a->isCheckable())
                continue;
            // " *" marks the checked entry; it is number 3, the document created last.
            entries << a->text() + (a->isChecked() ? QStringLiteral(" *") : QString());
            // endsWith is used because each text carries its "&1 " style prefix.
            if (a->text().endsWith(QStringLiteral("Quorvane 1")))
                first = a;
        }
        // Closed before triggering, so activation is not tested with a popup open.
        menu->hide();
        QCOMPARE(entries, (QStringList{"&1 Quorvane 1", "&2 Quorvane 2", "&3 Quorvane 3 *"}));
        QVERIFY(first);
        first->trigger();
        QCOMPARE(p->active()->caption(), QStringLiteral("Quorvane 1"));
        QCOMPARE(main.activeTextWindow().data(), p->active()->rtfText());

        // The text control of the window activated last, null once it is gone.
        p->trigger("mnuFileClose");
        Program::settle();
        // Either null or the text control of the document now active; both are accepted.
        QVERIFY(main.activeTextWindow().isNull() || main.activeTextWindow() == p->text());
        // Document 1 was the active one, so it is the one that closes.
        QCOMPARE(p->captions(), (QStringList{"Quorvane 2", "Quorvane 3"}));
    }

    void windowArrangements()
    {
        frmMain& main = p->start();
        p->trigger("mnuFileNew");
        p->trigger("mnuFileNew");
        // Viewport coordinates, matching the subwindow geometries read below.
        const QRect client = main.mdiArea()->viewport()->rect();
        auto geometries = [&] {
            QList<QRect> r;
            for (frmDocument* d : main.documents())
                r << subWindowOf(d)->geometry();
            return r;
        };

        p->trigger("mnuWindowTileHorizontal");
        QList<QRect> g = geometries();
        QCOMPARE(g.size(), 3);
        int y = client.top();
        for (const QRect& r : g) {
            QCOMPARE(r.left(), client.left());
            QCOMPARE(r.width(), client.width());
            QCOMPARE(r.top(), y);
            // QRect bottom is top + height - 1, so the next row must start at bottom + 1, leaving
            // neither gap nor overlap; the last row must end at the viewport's bottom.
            y = r.bottom() + 1;
        }
        QCOMPARE(y, client.bottom() + 1);

        p->trigger("mnuWindowTileVertical");
        g = geometries();
        int x = client.left();
        for (const QRect& r : g) {
            QCOMPARE(r.top(), client.top());
            QCOMPARE(r.height(), client.height());
            QCOMPARE(r.left(), x);
            // Same check across: columns side by side, full height, from the left edge to the
            // right one.
            x = r.right() + 1;
        }
        QCOMPARE(x, client.right() + 1);

        p->trigger("mnuWindowCascade");
        g = geometries();
        QList<QPoint> corners;
        for (const QRect& r : g)
            corners << r.topLeft();
        // Sorted by top edge, each window must also lie further right than the one above it.
        std::sort(corners.begin(), corners.end(),
                  [](QPoint a, QPoint b) { return a.y() < b.y(); });
        QVERIFY(corners[0].x() < corners[1].x() && corners[0].y() < corners[1].y());
        QVERIFY(corners[1].x() < corners[2].x() && corners[1].y() < corners[2].y());

        const QList<frmDocument*> docs = main.documents();
        // Two windows are minimised and one is moved out of place, so arranging must put both
        // icons back in a row along the bottom, starting at the left edge.
        subWindowOf(docs[0])->showMinimized();
        subWindowOf(docs[1])->showMinimized();
        subWindowOf(docs[0])->move(100, 30);
        p->trigger("mnuWindowArrangeIcons");
        const QRect a = subWindowOf(docs[0])->geometry();
        const QRect b = subWindowOf(docs[1])->geometry();
        QCOMPARE(a.bottom(), client.bottom());
        QCOMPARE(b.bottom(), client.bottom());
        QCOMPARE(a.left(), client.left());
        QCOMPARE(b.left(), a.right() + 1);
    }

    void toolsItemsWaitForTheCalculators()
    {
        frmMain& main = p->start();
        // All five Tools items stay disabled until a launcher is set.
        for (const char* name : {"hntm", "hntv", "HntSd", "mnuToolsDesign", "mnuToolsAcceptance"})
            QVERIFY(!main.action(name)->isEnabled());
        RecordingLauncher launcher;
        main.setCalculatorLauncher(&launcher);
        p->trigger("hntm");
        p->trigger("hntv");
        p->trigger("HntSd");
        p->trigger("mnuToolsDesign");
        p->trigger("mnuToolsAcceptance");
        // One entry per trigger, in trigger order, and the host passes this main window.
        QCOMPARE(launcher.opened, (QStringList{"hntm", "hntv", "HntSd", "mnuToolsDesign", "mnuToolsAcceptance"}));
        QCOMPARE(launcher.mainWindow, &main);
    }

    void aHelpFileBesideTheProgramIsOfferedAndOpenedWithTheSystemViewer()
    {
        frmMain& main = p->start();
        const QString help = p->programFolder.filePath(QStringLiteral("帮助.chm"));
        QMenu* helpMenu = main.menuBar()->findChild<QMenu*>("mnuHelp");
        QAction* item = main.action("mnuHelpFile");
        QVERIFY(helpMenu && item);

        // Emitting directly runs the menu's check for the file without showing the menu; with no
        // file, the item is hidden.
        emit helpMenu->aboutToShow(); // no 帮助.chm: not offered
        QVERIFY(!item->isVisible());
        // Triggering a hidden item still runs it: the viewer is not called, and a critical box
        // names the missing path.
        item->trigger();              // chosen anyway (it was just removed)
        QVERIFY(p->viewer.opened.isEmpty());
        QCOMPARE(p->dialogs.count("critical"), 1);
        QCOMPARE(p->dialogs.last("critical")->title, QStringLiteral("提示"));
        QVERIFY(p->dialogs.last("critical")->text.contains(QDir::toNativeSeparators(help)));

        // An empty file is enough; its existence alone makes the item visible.
        QFile file(help);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        emit helpMenu->aboutToShow();
        QVERIFY(item->isVisible());
        p->trigger("mnuHelpFile");
        QCOMPARE(p->viewer.opened, QStringList{help});
        // A successful open adds no critical box, so the count stays at 1.
        QCOMPARE(p->dialogs.count("critical"), 1);

        // The recording viewer now reports failure, which must show a second critical box.
        p->viewer.succeeds = false;
        p->trigger("mnuHelpFile");
        QCOMPARE(p->dialogs.count("critical"), 2);
        QCOMPARE(p->dialogs.last("critical")->title, QStringLiteral("提示"));
    }

    void cancelledExitLeavesEveryWindowAsItWas()
    {
        // Three documents; only the second has unsaved text. Cancelling its
        // question must not have closed the first one already.
        frmMain& main = p->start();
        p->trigger("mnuFileNew");
        // Typed into document 2, the one active after the first New.
        type(p->text(), QStringLiteral("未保存的配合比"));
        p->trigger("mnuFileNew");
        // One Cancel answer for the one question expected.
        p->dialogs.saveAnswers = {SaveChangesAnswer::Cancel};
        p->trigger("mnuFileExit");
        Program::settle();
        // Only the document with typed text is asked about; documents 1 and 3 are unchanged.
        QCOMPARE(p->dialogs.count("askSaveChanges"), 1);
        QVERIFY(main.isVisible());
        QCOMPARE(p->captions(), (QStringList{"Quorvane 1", "Quorvane 2", "Quorvane 3"}));
        // Documents keep their order, so index 1 is still document 2, with its text intact.
        QCOMPARE(main.documents()[1]->plainText(), QStringLiteral("未保存的配合比"));

        // Answered "不保存": everything closes, with no second question.
        p->dialogs.saveAnswers = {SaveChangesAnswer::Discard};
        // One Discard answer: the count goes from 1 to 2, so no further question is asked.
        p->trigger("mnuFileExit");
        Program::settle();
        QCOMPARE(p->dialogs.count("askSaveChanges"), 2);
        QVERIFY(!main.isVisible());
    }

    void windowMenuShowsAnAmpersandInAFileName()
    {
        frmMain& main = p->start();
        main.activeDocument()->setCaption(QStringLiteral("/tmp/R&D 砂石.txt"));
        QMenu* windowMenu = nullptr;
        // The menu is found through the menu bar's own actions.
        for (QAction* a : main.menuBar()->actions())
            if (a->menu() && a->menu()->objectName() == QLatin1String("mnuWindow"))
                windowMenu = a->menu();
        QVERIFY(windowMenu);
        emit windowMenu->aboutToShow();
        QStringList shown;
        for (QAction* a : windowMenu->actions())
            if (a->isCheckable())
                shown << a->iconText();   // the text without its access-key marks
        // The "1 " prefix is the numbered access key with its & removed.
        QCOMPARE(shown, QStringList{QStringLiteral("1 /tmp/R&D 砂石.txt")});
    }

    void destroyingAShownMainWindowWithDocuments()
    {
        // The document windows are taken down while the frame is still whole;
        // the sanitizer build fails here when an activation reaches a
        // half-destroyed frame.
        frmMain& main = p->start();
        p->trigger("mnuFileNew");
        p->trigger("mnuFileNew");
        QVERIFY(main.isVisible());
        QCOMPARE(main.documents().size(), 3);
        // The main window is destroyed directly, while shown with three documents, not closed
        // first.
        p->main.reset();
        Program::settle();
        QVERIFY(!p->main);
    }

    void systemViewerRefusesATypeNoProgramOpens()
    {
        // The desktop names no program for the type: the viewer says so at
        // once instead of reporting success when the opener merely started.
        QTemporaryDir bin;
        // A script that prints nothing and exits 0 is put first on PATH, so the desktop lookup
        // finds no program for the type.
        QFile fake(bin.filePath(QStringLiteral("xdg-mime")));
        QVERIFY(fake.open(QIODevice::WriteOnly));
        fake.write("#!/bin/sh\nexit 0\n");
        fake.close();
        // Without the execute bit, the PATH lookup would skip the script.
        fake.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QByteArray path = qgetenv("PATH");
        // Prepended with the ':' separator, so it is found before the real tool.
        qputenv("PATH", bin.path().toLocal8Bit() + ':' + path);
        QFile help(p->programFolder.filePath(QStringLiteral("帮助.chm")));
        QVERIFY(help.open(QIODevice::WriteOnly));
        help.close();
        DesktopFileViewer viewer;
        const bool opened = viewer.openFile(help.fileName());
        // PATH is restored before the assertion, so a failing QVERIFY cannot leave it changed for
        // later tests.
        qputenv("PATH", path);
        QVERIFY(!opened);
    }

    void filesGivenAtStartOpenAsDocuments()
    {
        // "quorvane a.txt b.txt": the first file goes into the untouched first
        // document, the second into a new one.
        frmMain& main = p->start();
        QTemporaryDir folder;
        const QString first = folder.filePath(QStringLiteral("砂石.txt"));
        const QString second = folder.filePath(QStringLiteral("水泥.txt"));
        for (const auto& [path, text] : {std::pair{first, QStringLiteral("砂石 10kg")},
                                         std::pair{second, QStringLiteral("细砂")}}) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // The files are written in GB18030, so the exact text read back shows they were
            // decoded that way.
            auto encoder = QStringEncoder("GB18030");
            file.write(encoder.encode(text));
        }
        main.openDocumentFiles({first, second});
        // Captions become the full paths, and the untouched first document is reused instead of
        // kept as number 1.
        QCOMPARE(p->captions(), (QStringList{first, second}));
        QCOMPARE(main.documents()[0]->plainText(), QStringLiteral("砂石 10kg"));
        QCOMPARE(main.documents()[1]->plainText(), QStringLiteral("细砂"));
    }

    void aboutShowsTheSplashModallyUntilClicked()
    {
        frmMain& main = p->start();
        bool checked = false;
        // Replaces the dialog's exec. Other dialogs are rejected at once, and the splash is shown,
        // checked, clicked and its own result returned.
        p->dialogs.onExec = [&](QDialog& dialog) {
            auto* splash = qobject_cast<frmSplash*>(&dialog);
            if (!splash)
                return int(QDialog::Rejected);
            dialog.show();
            // The splash must be modal, parented to the main window, hold an 800 x 600 picture and
            // be visible.
            checked = splash->isModal() && splash->parentWidget() == &main
                && splash->picture().size() == QSize(800, 600) && splash->isVisible();
            // A click at 400, 300, the centre of the 800 x 600 picture, must hide it.
            QTest::mouseClick(splash, Qt::LeftButton, {}, QPoint(400, 300));
            checked = checked && !splash->isVisible();
            return dialog.result();
        };
        p->trigger("mnuHelpAbout");
        QCOMPARE(p->dialogs.count("exec"), 1);
        QCOMPARE(p->dialogs.last("exec")->dialogName, QStringLiteral("frmSplash"));
        QVERIFY(checked);
        // Showing About leaves the single document as it was.
        QCOMPARE(p->captions(), QStringList{"Quorvane 1"});
    }
};

// QTEST_MAIN creates the application object and runs every private slot. The moc include below is
// needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(MainWindowTest)
#include "tst_main_window.moc"
