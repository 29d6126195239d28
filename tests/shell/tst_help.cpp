// The built-in help as the user meets it: F1 and Help → 目录 open one help
// window beside the program, its contents list and search find the pages,
// links between pages lead somewhere, Back and Forward retrace the pages, and
// the About box shows the program's version.

#include "help_pages.h"
#include "help_window.h"
#include "shell_harness.h"
#include "splash_window.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolButton>

using namespace quorvane;
using namespace quorvane::testing;
using quorvane::help::HelpWindow;

namespace {

// Reads a search result the way the user sees it: rows stay in the list, and only the rows not
// hidden count. The names come back in list order.
QStringList visibleContents(const HelpWindow& help)
{
    QStringList shown;
    for (int row = 0; row < help.contents()->count(); ++row)
        if (!help.contents()->item(row)->isHidden())
            shown << help.contents()->item(row)->text();
    return shown;
}

// Every link target on a page, as written.
QStringList linksOf(const QTextDocument& page)
{
    // Goes through every fragment of every block. A link split over several fragments reports the
    // same href each time, so repeats are dropped and the first-appearance order is kept.
    // Fragments with an empty href are skipped.
    QStringList links;
    for (QTextBlock block = page.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (const QTextCharFormat f = it.fragment().charFormat(); f.isAnchor())
                for (const QString& href : {f.anchorHref()})
                    if (!href.isEmpty() && !links.contains(href))
                        links << href;
    return links;
}

} // namespace

// Settings point at a temporary directory once for the whole run. Each test then clears them and
// builds a fresh Program, so a help window and the page it was left on never carry over from one
// test to the next.
class HelpTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_settings;
    // Built anew in init() for every test and destroyed in cleanup().
    std::unique_ptr<Program> p;

    // Sends F1 to the given widget and lets pending events run. It then returns whatever help
    // window the main window holds, which is null if none opened. p->start() must already have
    // run, because p->main is read here.
    HelpWindow* pressF1(QWidget* where)
    {
        QTest::keyClick(where, Qt::Key_F1);
        Program::settle();
        return p->main->helpWindow();
    }

private slots:
    void initTestCase() { useTemporarySettings(m_settings); }
    void init()
    {
        clearSettings();
        p = std::make_unique<Program>();
    }
    void cleanup()
    {
        // Closes the program, destroys it, then settles so deferred work finishes before the next
        // init() builds a new program.
        p->closeDiscardingChanges();
        p.reset();
        Program::settle();
    }

    void f1OpensOneHelpWindowBesideTheProgram()
    {
        frmMain& main = p->start();
        // No help window exists until help is first asked for.
        QVERIFY(!main.helpWindow());
        HelpWindow* help = pressF1(p->text());
        QVERIFY(help);
        QVERIFY(help->isVisible());
        QVERIFY(help->isWindow());
        QVERIFY(!help->isModal());
        QCOMPARE(help->currentPage(), QStringLiteral("index.html"));
        QVERIFY(help->windowTitle().contains(QStringLiteral("入门")));
        QVERIFY(help->browser()->toPlainText().contains(QStringLiteral("GB/T 8170")));

        // The program stays usable: typing into the document still works.
        QApplication::setActiveWindow(&main);
        p->text()->setFocus();
        type(p->text(), QStringLiteral("C30"));
        QVERIFY(p->text()->toPlainText().contains(QStringLiteral("C30")));

        // F1 again (also from the help window itself) brings back the same window
        // on the page it was left at.
        help->showPage(QStringLiteral("files.html"));
        help->close();
        QVERIFY(!help->isVisible());
        QCOMPARE(pressF1(p->text()), help);
        QVERIFY(help->isVisible());
        QCOMPARE(help->currentPage(), QStringLiteral("files.html"));
        QApplication::setActiveWindow(help);
        QCOMPARE(pressF1(help->browser()), help);
        // A single HelpWindow child of the main window confirms that neither F1 press created a
        // second one.
        QCOMPARE(main.findChildren<HelpWindow*>().size(), 1);
    }

    void helpContentsMenuItemOpensTheSameWindow()
    {
        frmMain& main = p->start();
        p->trigger("mnuHelpContents");
        HelpWindow* help = main.helpWindow();
        QVERIFY(help && help->isVisible());
        help->close();
        // The second trigger must reuse the hidden window, not build a new one.
        p->trigger("mnuHelpContents");
        QCOMPARE(main.helpWindow(), help);
        QVERIFY(help->isVisible());
    }

    void searchFindsTheDesignPageAndMarksTheWord()
    {
        p->start();
        HelpWindow* help = pressF1(p->text());
        QVERIFY(help);
        QApplication::setActiveWindow(help);
        // Ctrl+F is sent to the window itself, not to a child, and must still move focus into the
        // search field.
        QTest::keyClick(help, Qt::Key_F, Qt::ControlModifier);
        QVERIFY(help->searchField()->hasFocus());
        type(help->searchField(), QStringLiteral("水胶比"));
        const QStringList shown = visibleContents(*help);
        QVERIFY(shown.contains(QStringLiteral("配合比设计（JGJ 55-2011）")));
        QVERIFY(!shown.contains(QStringLiteral("文件")));
        QVERIFY(help->findChild<QLabel*>(QStringLiteral("helpFound"))->text().startsWith(QStringLiteral("找到")));

        // Enter opens the first page found and marks the word on it.
        help->showPage(QStringLiteral("design.html"));
        QTest::keyClick(help->searchField(), Qt::Key_Return);
        QCOMPARE(help->currentPage(), QStringLiteral("design.html"));
        // The selection must be exactly the searched word, which shows the word was marked on the
        // page rather than the page merely being shown.
        QCOMPARE(help->browser()->textCursor().selectedText(), QStringLiteral("水胶比"));

        // Every word must be there; a word no page holds empties the list.
        help->searchField()->setText(QStringLiteral("GB18030 qvmix"));
        QCOMPARE(visibleContents(*help), QStringList{QStringLiteral("文件")});
        help->searchField()->setText(QStringLiteral("沥青"));
        QVERIFY(visibleContents(*help).isEmpty());
        QVERIFY(help->findChild<QLabel*>(QStringLiteral("helpFound"))->text().contains(QStringLiteral("没有找到")));
        // Return with nothing found leaves the current page unchanged.
        QTest::keyClick(help->searchField(), Qt::Key_Return);
        QCOMPARE(help->currentPage(), QStringLiteral("design.html"));
        help->searchField()->clear();
        // Clearing the field brings back one visible row per help page.
        QCOMPARE(visibleContents(*help).size(), help::helpPages().size());
    }

    void everyContentsEntryShowsItsPageAndEveryLinkLeadsToAPage()
    {
        p->start();
        HelpWindow* help = pressF1(p->text());
        QVERIFY(help);
        QApplication::setActiveWindow(help);
        help->contents()->setFocus();
        QStringList pagesWithAWindowOrCommand;
        // Rows are stepped with the Down key, not set directly, so keyboard movement in the list
        // is what loads each page. Row 0 needs no key because it is already shown on opening. Each
        // page's document title must equal its entry, and the window title must begin with it.
        for (int row = 0; row < help->contents()->count(); ++row) {
            if (row > 0)
                QTest::keyClick(help->contents(), Qt::Key_Down);
            const QString entry = help->contents()->item(row)->text();
            QCOMPARE(help->browser()->documentTitle(), entry);
            QVERIFY(help->windowTitle().startsWith(entry));
            for (const QString& href : linksOf(*help->browser()->document())) {
                // External web links are not checked; only links to help files are.
                if (href.startsWith(QLatin1String("http")))
                    continue;
                // Only the part before '#' names the file: "design.html#x" is checked as
                // "design.html", which must have non-empty page text.
                const QString file = href.section(QLatin1Char('#'), 0, 0);
                QVERIFY2(!help::helpPageText(file).isEmpty(),
                         qPrintable(help->currentPage() + QStringLiteral(" → ") + href));
            }
        }
        // The pages the issue of each window names say what the user sees there.
        const struct {
            // Each pair is checked against the page's source text through helpPageText,
            // independent of what the browser shows; the texts are decoded as UTF-8.
            const char* page;
            const char* text;
        } expected[] = {
            {"design.html", "配合比设计（JGJ 55-2011）…"},
            {"design.html", "5.1.1"},
            {"trial.html", "δ＝ρc,t÷ρc,c"},
            {"acceptance.html", "混凝土强度检验评定（GB/T 50107-2010）…"},
            {"classic.html", "计算配合比"},
            {"files.html", "GB18030"},
            {"files.html", ".qvmix"},
            {"command-line.html", "evaluate"},
            {"command-line.html", "records sigma"},
            {"command-line.html", "notice --reprint"},
            {"main-window.html", "另存为"},
            {"library.html", "需重新设计（JGJ 55-2011 第 6.2.6 条）"},
            {"library.html", "postgresql://用户@主机:端口/库名"},
            {"library.html", "配合比通知单"},
            {"library.html", "~/.pgpass"},
        };
        for (const auto& e : expected)
            QVERIFY2(help::helpPageText(QLatin1String(e.page)).contains(QString::fromUtf8(e.text)),
                     e.text);
    }

    void backAndForwardRetraceThePagesByKeyboard()
    {
        p->start();
        HelpWindow* help = pressF1(p->text());
        QVERIFY(help);
        QApplication::setActiveWindow(help);
        auto* back = help->findChild<QToolButton*>(QStringLiteral("helpBack"));
        auto* forward = help->findChild<QToolButton*>(QStringLiteral("helpForward"));
        // A freshly opened window has no history, so both buttons start disabled.
        QVERIFY(!back->isEnabled() && !forward->isEnabled());

        // A link on the first page, followed with the keyboard.
        help->browser()->setFocus();
        // Tab in the browser selects the first link, and the href is read from the selected text's
        // character format.
        QTest::keyClick(help->browser(), Qt::Key_Tab); // first link
        QVERIFY(help->browser()->textCursor().hasSelection());
        const QString target = help->browser()->textCursor().charFormat().anchorHref();
        QTest::keyClick(help->browser(), Qt::Key_Return);
        // Compared with the file part only, since the link may carry a fragment.
        QCOMPARE(help->currentPage(), target.section(QLatin1Char('#'), 0, 0));
        QVERIFY(back->isEnabled());
        // The contents list follows navigation: the current item's UserRole data holds the page's
        // file name.
        QCOMPARE(help->contents()->currentItem()->data(Qt::UserRole).toString(), help->currentPage());

        // The keys work wherever the focus is: on the page and in the list.
        for (QWidget* focus : {static_cast<QWidget*>(help->browser()),
                               static_cast<QWidget*>(help->contents())}) {
            focus->setFocus();
            QTest::keyClick(focus, Qt::Key_Left, Qt::AltModifier);
            QCOMPARE(help->currentPage(), QStringLiteral("index.html"));
            QCOMPARE(help->contents()->currentRow(), 0);
            QVERIFY(forward->isEnabled());
            QTest::keyClick(focus, Qt::Key_Right, Qt::AltModifier);
            QCOMPARE(help->currentPage(), target.section(QLatin1Char('#'), 0, 0));
        }
        // Alt+Home from the list returns to the first page.
        QTest::keyClick(help->contents(), Qt::Key_Home, Qt::AltModifier);
        QCOMPARE(help->currentPage(), QStringLiteral("index.html"));

        QTest::keyClick(help->browser(), Qt::Key_Escape);
        QVERIFY(!help->isVisible());
    }

    // The help window is announced as a window named by its title, has a
    // close button, and Escape closes it from any of its parts.
    void theWindowClosesByButtonOrEscape()
    {
        p->start();
        HelpWindow* help = pressF1(p->text());
        QVERIFY(help);
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(help);
        QVERIFY(iface);
        QCOMPARE(iface->role(), QAccessible::Window);
        QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Quorvane 帮助"));

        // The button text carries a '&' mnemonic, so Alt+C also presses it.
        auto* close = help->findChild<QPushButton*>(QStringLiteral("helpClose"));
        QVERIFY(close);
        QVERIFY(close->isVisible());
        QCOMPARE(close->text(), QStringLiteral("关闭(&C)"));
        QTest::mouseClick(close, Qt::LeftButton);
        QVERIFY(!help->isVisible());

        // Each round shows the window again, because the previous Escape hid it. The part is found
        // by object name, and its name is used as the failure message.
        for (const char* part : {"helpSearch", "helpContents", "helpPage", "helpClose"}) {
            help->show();
            QApplication::setActiveWindow(help);
            QWidget* focus = help->findChild<QWidget*>(QLatin1String(part));
            QVERIFY2(focus, part);
            focus->setFocus();
            QTest::keyClick(focus, Qt::Key_Escape);
            QVERIFY2(!help->isVisible(), part);
        }
    }

    void everyControlHasAnAccessibleName()
    {
        p->start();
        HelpWindow* help = pressF1(p->text());
        QVERIFY(help);
        // The check skips hidden widgets, widgets that take no focus and labels. It also skips a
        // child that is its parent's focus proxy, since the parent carries the name, and Qt's
        // internal widgets named with a "qt_" prefix. Any other widget with an empty accessible
        // name fails, and the message reports its class and object name.
        for (QWidget* w : help->findChildren<QWidget*>()) {
            if (!w->isVisible() || w->focusPolicy() == Qt::NoFocus || qobject_cast<QLabel*>(w))
                continue;
            if (w->parentWidget() && w->parentWidget()->focusProxy() == w)
                continue;
            if (w->accessibleName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")))
                QVERIFY2(false, qPrintable(w->metaObject()->className() + QStringLiteral(" ") + w->objectName()));
        }
    }

    void aboutShowsTheVersion()
    {
        p->start();
        QString shown;
        QImage withVersion;
        // The hook runs in place of the dialog's exec and rejects any dialog that is not the
        // splash. For the splash it shows the box so grab() renders it and records the version
        // text and picture. A click is then expected to end it, and the hook returns the result
        // the dialog holds afterwards.
        p->dialogs.onExec = [&](QDialog& dialog) {
            auto* splash = qobject_cast<frmSplash*>(&dialog);
            if (!splash)
                return int(QDialog::Rejected);
            dialog.show();
            shown = splash->versionText();
            withVersion = splash->grab().toImage();
            QTest::mouseClick(splash, Qt::LeftButton);
            return dialog.result();
        };
        p->trigger("mnuHelpAbout");
        // The expected string is joined at compile time from a literal and the
        // QUORVANE_EXPECTED_VERSION macro.
        QCOMPARE(shown, QStringLiteral("版本 " QUORVANE_EXPECTED_VERSION));

        // The version is drawn on the picture: the box differs from the plain one.
        frmSplash plain(frmSplash::Use::About);
        plain.show();
        QCOMPARE(plain.versionText(), QString());
        const QImage withoutVersion = plain.grab().toImage();
        QCOMPARE(withoutVersion.size(), withVersion.size());
        QVERIFY(withoutVersion != withVersion);
    }
};

QTEST_MAIN(HelpTest)
#include "tst_help.moc"
