// The calculators as the program opens them: from the Tools menu of the real
// main window, reporting into its document windows, with the boxes and the
// modal windows going through its dialogs.

#include "calculator_test_support.h"
#include "calculator_windows_launcher.h"
#include "strength_acceptance_window.h"

#include "shell_harness.h"

#include <QAction>
#include <QDialog>
#include <QApplication>
#include <QListWidget>
#include <QMenu>
#include <QSet>
#include <QSettings>
#include <QPointer>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>

#include <functional>

using namespace calculator_tests;

namespace {

using Program = quorvane::testing::ProgramWithCalculators;

// Enters one fixed set of inputs into the mass-method calculator; with them, the first calculation
// gives 249, 62, 0, 723, 1178 and 187, which total 2399.
void typeMassExample(QWidget& window)
{
    chooseItem(window, "Combo2", QStringLiteral("20"));
    typeInto(window, "Text9", QStringLiteral("0.6"));
    typeInto(window, "Text10", QStringLiteral("187"));
    typeInto(window, "Text7", QStringLiteral("38"));
}

// Reads the six result fields Text11 to Text16 in order.
QStringList upperRow(QWidget& window)
{
    QStringList texts;
    for (const char* name : {"Text11", "Text12", "Text13", "Text14", "Text15", "Text16"})
        texts << field(window, name)->text();
    return texts;
}

} // namespace

class ToolsMenuTest : public QObject {
    Q_OBJECT

private slots:
    // Sets up the application once, before any test builds a Program.
    void initTestCase() { quorvane::configureApplication(); }
    void massMethodReportsIntoTheActiveDocument();
    void eachOpeningStartsFreshAndOneAtATime();
    void reportAfterTheActiveDocumentWasClosed();
    void boxesGoThroughTheProgramsDialogs();
    void standardDeviationFromTheMenu();
    void everyToolsItemHasItsOwnAltLetter();
    void acceptanceWindowKeepsItsGroupsWhenClosed();
};

// With the Tools menu open, a letter alone chooses an item: every item has
// one (the two newer windows' items included), and no two share it.
void ToolsMenuTest::everyToolsItemHasItsOwnAltLetter()
{
    // Each test builds its own Program, so the menus and windows start new.
    Program program;
    auto* tools = program.main->findChild<QMenu*>(QStringLiteral("mnuTools"));
    QVERIFY(tools);
    QSet<QChar> letters;
    for (QAction* item : tools->actions()) {
        if (item->isSeparator())
            continue;
        const QString text = item->text();
        const qsizetype at = text.indexOf(QLatin1Char('&'));
        // Every non-separator item must have '&' followed by a character; the letter is compared
        // in upper case, so 'r' and 'R' clash.
        QVERIFY2(at >= 0 && at + 1 < text.size(), qPrintable(text));
        const QChar letter = text[at + 1].toUpper();
        QVERIFY2(!letters.contains(letter), qPrintable(text));
        letters.insert(letter);
    }
    // Eight distinct letters means eight items, each with a letter of its own.
    QCOMPARE(letters.size(), 8);
    QVERIFY(letters.contains(QLatin1Char('J')));   // 混凝土强度检验评定
    QVERIFY(letters.contains(QLatin1Char('R')));   // 强度记录
    QVERIFY(letters.contains(QLatin1Char('D')));   // 配合比设计
}

void ToolsMenuTest::massMethodReportsIntoTheActiveDocument()
{
    Program program;
    QTextEdit* document = program.text();
    QVERIFY(document);
    // A bold, centred heading typed before.
    insertBoldCentredHeading(document, QStringLiteral("配合比设计"));

    QStringList results;
    // useModalTool opens the named calculator, runs the lambda while it is shown and returns a
    // name; for "hntm" that name is "hnt".
    const QString name = program.useModalTool("hntm", [&](QDialog& window) {
        QCOMPARE(window.windowTitle(), QStringLiteral("混凝土计算(参照 JGJ5 - 2011)  不知道的参数请保持为空"));
        typeMassExample(window);
        click(button(window, "Command1"));
        results = upperRow(window);
        click(button(window, "Command2"));
        QVERIFY(!window.isVisible());
    });
    QCOMPARE(name, QStringLiteral("hnt"));
    // The six results add up to the total at the end of the report: 249 + 62 + 0 + 723 + 1178 +
    // 187 = 2399.
    QCOMPARE(results, (QStringList{"249", "62", "0", "723", "1178", "187"}));

    const QStringList lines = paragraphs(document);
    QCOMPARE(lines.value(0), QStringLiteral("配合比设计"));
    QCOMPARE(lines.value(1), QStringLiteral("——————————水泥混凝土配合比设计（质量法）————————"));
    QCOMPARE(lines.value(2), QStringLiteral("一、设计要求："));
    QVERIFY(lines.last().endsWith(QStringLiteral("＝2399（kg/m3）")));
    QTextBlock heading = document->document()->firstBlock();
    QCOMPARE(heading.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    QCOMPARE(heading.begin().fragment().charFormat().fontWeight(), int(QFont::Bold));
    QVERIFY(program.main->activeDocument()->isModified());
    QCOMPARE(program.main->documents().size(), 1);
}

void ToolsMenuTest::eachOpeningStartsFreshAndOneAtATime()
{
    Program program;
    int nested = 0;
    program.useModalTool("hntv", [&](QDialog& window) {
        chooseItem(window, "Combo1", QStringLiteral("30"));
        typeInto(window, "Text9", QStringLiteral("0.5"));
        QCOMPARE(field(window, "Text3")->text(), QStringLiteral("5.0"));
        // While it is open no second calculator opens.
        program.dialogs.onExec = [&](QDialog&) { ++nested; return 0; };
        program.launcher.openMassMethod(program.main->calculatorHost());
        program.launcher.openStandardDeviation(program.main->calculatorHost());
        click(button(window, "Command2"));
    });
    QCOMPARE(nested, 0);

    program.useModalTool("hntv", [&](QDialog& window) {
        // The second opening shows its starting values again (15, 4.0, 0.97, 210), not the 30 and
        // 0.5 typed before.
        QCOMPARE(combo(window, "Combo1")->currentText(), QStringLiteral("15"));
        QCOMPARE(field(window, "Text3")->text(), QStringLiteral("4.0"));
        QCOMPARE(field(window, "Text9")->text(), QStringLiteral("0.97"));
        QCOMPARE(field(window, "Text10")->text(), QStringLiteral("210"));
        click(button(window, "Command2"));
    });
    // Only the two calculators run through useModalTool reached exec.
    QCOMPARE(program.dialogs.count(QStringLiteral("exec")), 2);
    QVERIFY(program.text()->document()->isEmpty());
}

void ToolsMenuTest::reportAfterTheActiveDocumentWasClosed()
{
    Program program;
    // Closing the only document, which is unchanged, leaves the main window with no documents.
    program.main->mnuFileClose();   // the one document, unchanged
    program.settle();
    QCOMPARE(program.main->documents().size(), 0);

    program.useModalTool("hntm", [&](QDialog& window) {
        typeMassExample(window);
        click(button(window, "Command1"));
        // Two calculations, each followed by a report, must both go into a single new document:
        // the heading appears twice.
        click(button(window, "Command1"));
        click(button(window, "Command2"));
    });
    program.settle();

    // Both reports went into one new document made for them.
    const QList<quorvane::frmDocument*> documents = program.main->documents();
    QCOMPARE(documents.size(), 1);
    const QStringList lines = paragraphs(documents[0]->rtfText());
    QCOMPARE(lines.count(QStringLiteral("——————————水泥混凝土配合比设计（质量法）————————")), 2);
    QCOMPARE(lines.value(1), QStringLiteral("——————————水泥混凝土配合比设计（质量法）————————"));
}

void ToolsMenuTest::boxesGoThroughTheProgramsDialogs()
{
    Program program;
    program.useModalTool("hntm", [&](QDialog& window) {
        typeMassExample(window);
        // A value of 0.8 in Text9 leads to the information box; emptying Text9 in the second
        // calculator leads to the error box. Both must go through the program's dialogs, where the
        // test reads them back.
        typeInto(window, "Text9", QStringLiteral("0.8"));
        click(button(window, "Command1"));
        click(button(window, "Command2"));
    });
    program.useModalTool("hntv", [&](QDialog& window) {
        typeInto(window, "Text9", QString());
        click(button(window, "Command1"));
        click(button(window, "Command2"));
    });

    const auto* notice = program.dialogs.last(QStringLiteral("information"));
    QVERIFY(notice);
    QCOMPARE(notice->text, QStringLiteral("注意胶凝材料用量小于 250 Kg 自动修正为250 Kg"));
    QCOMPARE(notice->title, QStringLiteral("提示"));
    const auto* error = program.dialogs.last(QStringLiteral("critical"));
    QVERIFY(error);
    QCOMPARE(error->text, QStringLiteral("填写错误，请重新填写，查看是否有数据没有填写。或不是数字。"));
    QCOMPARE(error->title, QStringLiteral("错误提示"));
}

void ToolsMenuTest::standardDeviationFromTheMenu()
{
    Program program;
    const QString name = program.useModalTool("HntSd", [&](QDialog& window) {
        for (const char* value : {"30", "32", "34"}) {
            typeInto(window, "Text1", QString::fromLatin1(value));
            click(button(window, "Command1"));
        }
        click(button(window, "Command3"));
        // Three values 30, 32 and 34: the count is 3, and the deviations −2, 0 and 2 give (4 + 0 +
        // 4) / (3 − 1) = 4, whose square root is 2.
        QCOMPARE(field(window, "Text2")->text(), QStringLiteral("3"));
        QCOMPARE(field(window, "Text3")->text(), QStringLiteral("2"));
        click(button(window, "Command4"));
    });
    QCOMPARE(name, QStringLiteral("StandardDeviation"));

    program.useModalTool("HntSd", [&](QDialog& window) {
        // Reopening starts with an empty list and zeroes in both result fields.
        QCOMPARE(control<QListWidget>(window, "List1")->count(), 0);
        QCOMPARE(field(window, "Text2")->text(), QStringLiteral("0"));
        QCOMPARE(field(window, "Text3")->text(), QStringLiteral("0"));
        click(button(window, "Command4"));
    });
    // Nothing is written into the documents.
    QVERIFY(program.text()->document()->isEmpty());
}

// Esc closes the acceptance window as 关闭 does; the groups typed into it are
// not lost: the Tools item brings the window back with them.
void ToolsMenuTest::acceptanceWindowKeepsItsGroupsWhenClosed()
{
    Program program;
    program.trigger("mnuToolsAcceptance");
    // QPointer turns null if the window is destroyed, so the checks below can tell "hidden" apart
    // from "deleted".
    QPointer<QWidget> window = program.launcher.strengthAcceptanceWindow();
    QVERIFY(window && window->isVisible());
    auto* table = window->findChild<QTableWidget*>(QStringLiteral("groupTable"));
    QVERIFY(table);
    table->setItem(0, 1, new QTableWidgetItem(QStringLiteral("32.5")));
    QCOMPARE(table->item(0, 1)->text(), QStringLiteral("32.5"));

    window->setFocus();
    QTest::keyClick(window, Qt::Key_Escape);
    QCoreApplication::processEvents();
    // After Esc the window still exists but is hidden; the same object comes back with the 32.5
    // typed into it.
    QVERIFY(window);
    QVERIFY(!window->isVisible());

    program.trigger("mnuToolsAcceptance");
    QVERIFY(window && window->isVisible());
    QCOMPARE(static_cast<QWidget*>(program.launcher.strengthAcceptanceWindow()), window.data());
    QCOMPARE(table->item(0, 1)->text(), QStringLiteral("32.5"));
}

QTEST_MAIN(ToolsMenuTest)
#include "tools_menu_test.moc"
