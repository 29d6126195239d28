// The strength acceptance window as the user works it: groups typed, pasted
// and imported into the table, the marks, results, verdict and chart that
// follow, the report and chart written into the documents, and the σ handed
// to a mix design.
//
// The worked example (C30, automatic method), eleven groups:
//   1: cubes 28.5 29.3 29.2 -> 15 % of 29.2 = 4.38, both differences smaller
//      -> mean 87.0 / 3 = 29.0
//   2: 35.0   3: 32.0
//   4: cubes 38.0 45.0 37.6 -> 45.0 - 38.0 = 7.0 > 5.7 = 15 % of 38.0 -> 38.0
//   5: 34.0   6: 31.0   7: 37.0
//   8: cubes 30.0 36.0 24.0 -> both differ by 6.0 > 4.5 -> invalid
//   9: 30.0   10: 39.0   11: 35.0
// n = 10 -> statistical method, λ1 = 1.15, λ2 = 0.90.
//   valid values 29 35 32 38 34 31 37 30 39 35: sum 340.0, mean 34.0;
//   deviations -5 1 -2 4 0 -3 3 -4 5 1, squares sum to 106 ->
//   Sfcu = sqrt(106 / 9) = 3.4319 -> 3.43.
//   mfcu 34.0 ≥ 30 + 1.15 × 3.43 = 33.9445: met
//   fcu,min 29.0 ≥ 0.90 × 30 = 27.00: met -> 合格
// At C35: 35 + 1.15 × 3.43 = 38.9445 > 34.0 and 0.90 × 35 = 31.5 > 29.0:
// both not met -> 不合格; groups 1 (29.0), 6 (31.0) and 9 (30.0) lie below
// 31.5.

#include "calculator_test_support.h"
#include "calculator_windows_launcher.h"
#include "scripted_dialogs.h"
#include "shell_harness.h"
#include "song_font.h"
#include "strength_acceptance_window.h"

#include "acceptance_report.h"
#include "xlsx_readback.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QChart>
#include <QChartView>
#include <QValueAxis>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QScatterSeries>
#include <QSignalSpy>
#include <QStringEncoder>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextFragment>
#include <QTextImageFormat>

#include <sys/stat.h>

using namespace calculator_tests;
using quorvane::ScriptedDialogs;
using quorvane::ui::StrengthAcceptanceWindow;

namespace {

using Column = StrengthAcceptanceWindow::Column;

const QStringList kWorkedExampleRows = {
    "28.5\t29.3\t29.2", "35.0", "32.0", "38.0\t45.0\t37.6", "34.0", "31.0",
    "37.0", "30.0\t36.0\t24.0", "30.0", "39.0", "35.0",
};

QTableWidget* tableOf(QWidget& window)
{
    return control<QTableWidget>(window, "groupTable");
}

QString cell(QWidget& window, int row, int column)
{
    QTableWidgetItem* item = tableOf(window)->item(row, column);
    return item ? item->text() : QString();
}

QString labelText(QWidget& window, const char* name)
{
    return control<QLabel>(window, name)->text();
}

// Types into one cell as the user does: moves there, types, presses Enter.
void typeCell(QWidget& window, int row, int column, const QString& text)
{
    QTableWidget* table = tableOf(window);
    table->setFocus();
    table->setCurrentCell(row, column);
    for (QChar character : text) {
        QWidget* focus = QApplication::focusWidget();
        if (character.unicode() < 128) {
            QTest::keyClick(focus, character.toLatin1());
        } else {
            QTest::sendKeyEvent(QTest::Press, focus, Qt::Key_unknown, QString(character), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, focus, Qt::Key_unknown, QString(character), Qt::NoModifier);
        }
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // The editor hands its text over once the key has been handled.
    QCoreApplication::processEvents();
}

// Pastes with Ctrl+V in the table at the given cell.
void pasteAt(QWidget& window, int row, int column, const QString& text)
{
    QApplication::clipboard()->setText(text);
    QTableWidget* table = tableOf(window);
    table->setFocus();
    table->setCurrentCell(row, column);
    QTest::keyClick(table, Qt::Key_V, Qt::ControlModifier);
}

QScatterSeries* scatter(QWidget& window, const QString& name)
{
    QChart* chart = control<QChartView>(window, "chartView")->chart();
    for (QAbstractSeries* series : chart->series())
        if (series->name() == name)
            return qobject_cast<QScatterSeries*>(series);
    return nullptr;
}

QList<qreal> xs(QScatterSeries* series)
{
    QList<qreal> result;
    for (const QPointF& point : series->points())
        result << point.x();
    return result;
}

struct Window {
    ScriptedDialogs dialogs;
    FakeDocuments documents;
    StrengthAcceptanceWindow window{dialogs, documents};
};

} // namespace

class StrengthAcceptanceWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { quorvane::configureApplication(); }
    void opensReadyToTypeWithNamedControls();
    void typedGroupsGiveTheVerdictTheMarksAndTheChart();
    void gradeAndMethodChangesFollowAtOnce();
    void pastedRowsAndColumns();
    void pasteOfTooManyValuesChangesNothing();
    void refusedEntriesAreShownInTheWindow();
    void csvWithAChineseHeader_data();
    void csvWithAChineseHeader();
    void reportAndChartGoIntoTheActiveDocumentAsOneStepEach();
    void reportAfterTheDocumentWasClosedGoesIntoANewOne();
    void excelExportWritesTheFileTheDialogChose();
    void sigmaForADesignWithTheFloorsOfItsGrade_data();
    void sigmaForADesignWithTheFloorsOfItsGrade();
    void toolsItemOpensOneWindowBesideTheDocuments();
    void specimenSizeAndItsFactor();
    void resultsAreReadByScreenReaders();
    void escapeClosesTheWindow();
    void mnemonicsDoNotClash();
    void tableMovesLikeASpreadsheet();
    void tabGoesThroughTheResultsBeforeTheButtons();
    void csvThatIsNotARegularFileIsRefusedAtOnce();
    void chartAxisStartsAtARoundValue();
    void fontIsTheDesignWindows();
};

void StrengthAcceptanceWindowTest::opensReadyToTypeWithNamedControls()
{
    Window w;
    QVERIFY(showActive(w.window));
    QCOMPARE(w.window.windowTitle(), QStringLiteral("混凝土强度检验评定（GB/T 50107-2010）"));
    QVERIFY(!w.window.isModal());
    QCOMPARE(QApplication::focusWidget(), tableOf(w.window));
    QCOMPARE(tableOf(w.window)->rowCount(), 1);
    QCOMPARE(combo(w.window, "gradeList")->currentText(), QStringLiteral("C30"));
    QCOMPARE(labelText(w.window, "verdictLabel"), QStringLiteral("无法评定"));
    QVERIFY(!button(w.window, "reportButton")->isEnabled());

    // Every input is announced by its label, which is its buddy.
    QCOMPARE(accessibleName(combo(w.window, "gradeList")), QStringLiteral("设计强度等级"));
    QCOMPARE(labelOf(combo(w.window, "gradeList")), QStringLiteral("设计强度等级(&G)："));
    QCOMPARE(accessibleName(combo(w.window, "methodList")), QStringLiteral("评定方法"));
    QCOMPARE(accessibleName(field(w.window, "sigma0Field")), QStringLiteral("已知标准差 σ0 MPa"));
    QCOMPARE(accessibleName(tableOf(w.window)), QStringLiteral("各组试件强度"));
    QVERIFY(!labelOf(tableOf(w.window)).isEmpty());
    QCOMPARE(accessibleName(field(w.window, "meanField")), QStringLiteral("平均值 mfcu MPa"));
    // σ0 only counts for its method.
    QVERIFY(!field(w.window, "sigma0Field")->isEnabled());
}

void StrengthAcceptanceWindowTest::typedGroupsGiveTheVerdictTheMarksAndTheChart()
{
    Window w;
    QVERIFY(showActive(w.window));
    for (int row = 0; row < kWorkedExampleRows.size(); ++row) {
        const QStringList values = kWorkedExampleRows[row].split(QChar(u'\t'));
        for (int i = 0; i < values.size(); ++i)
            typeCell(w.window, row, Column::Cube1Column + i, values[i]);
    }
    QTableWidget* table = tableOf(w.window);
    // One empty row waits below the groups.
    QCOMPARE(table->rowCount(), 12);
    QCOMPARE(cell(w.window, 0, Column::NumberColumn), QStringLiteral("1"));
    QCOMPARE(cell(w.window, 0, Column::ValueColumn), QStringLiteral("29.0"));
    QCOMPARE(cell(w.window, 3, Column::ValueColumn), QStringLiteral("38.0"));
    QVERIFY(cell(w.window, 3, Column::NoteColumn).contains(QStringLiteral("取中间值")));
    QCOMPARE(cell(w.window, 11, Column::NumberColumn), QString());

    // The invalid group: marked by text, not only by colour, and not counted.
    QCOMPARE(cell(w.window, 7, Column::ValueColumn), QStringLiteral("无效"));
    QVERIFY(cell(w.window, 7, Column::NoteColumn).startsWith(QStringLiteral("无效组，不参与评定：")));
    QVERIFY(table->item(7, Column::NoteColumn)->background() != table->item(6, Column::NoteColumn)->background());

    QCOMPARE(field(w.window, "appliedField")->text(), QStringLiteral("统计方法（标准差未知）"));
    QCOMPARE(field(w.window, "countField")->text(), QStringLiteral("10"));
    QCOMPARE(field(w.window, "meanField")->text(), QStringLiteral("34.0"));
    QCOMPARE(field(w.window, "deviationField")->text(), QStringLiteral("3.43"));
    QCOMPARE(field(w.window, "minimumField")->text(), QStringLiteral("29.0"));
    QCOMPARE(field(w.window, "lambdaField")->text(), QStringLiteral("λ1＝1.15，λ2＝0.90"));
    const QString criteria = control<QLabel>(w.window, "criteriaLabel")->text();
    QVERIFY(criteria.contains(QStringLiteral("34.0 ≥ 30 + 1.15×3.43 ＝ 33.9445，满足")));
    QVERIFY(criteria.contains(QStringLiteral("29.0 ≥ 0.90×30 ＝ 27.00，满足")));
    QVERIFY(labelText(w.window, "notesLabel").contains(QStringLiteral("有效试件10组，不少于10组")));
    QCOMPARE(labelText(w.window, "verdictLabel"), QStringLiteral("合格"));

    // The chart: ten valid groups (none below the minimum), group 8 on the
    // bottom edge as invalid.
    QCOMPARE(scatter(w.window, QStringLiteral("组强度"))->count(), 10);
    QCOMPARE(scatter(w.window, QStringLiteral("低于最小值界限的组"))->count(), 0);
    QCOMPARE(xs(scatter(w.window, QStringLiteral("无效组（不参与评定）"))), (QList<qreal>{8}));

    // A full-width entry is taken as its ASCII form: group 2 becomes 36.0,
    // the mean 34.1.
    typeCell(w.window, 1, Column::Cube1Column, QStringLiteral("３６．０"));
    QCOMPARE(cell(w.window, 1, Column::Cube1Column), QStringLiteral("36.0"));
    QCOMPARE(field(w.window, "meanField")->text(), QStringLiteral("34.1"));

    // Delete clears the selected cells: the last group goes, n = 9 and the
    // automatic method turns non-statistical.
    table->setCurrentCell(10, Column::Cube1Column);
    QTest::keyClick(table, Qt::Key_Delete);
    QCOMPARE(table->rowCount(), 11);
    QCOMPARE(field(w.window, "countField")->text(), QStringLiteral("9"));
    QCOMPARE(field(w.window, "appliedField")->text(), QStringLiteral("非统计方法"));
}

void StrengthAcceptanceWindowTest::gradeAndMethodChangesFollowAtOnce()
{
    Window w;
    QVERIFY(showActive(w.window));
    QVERIFY(w.window.pasteText(kWorkedExampleRows.join(QChar(u'\n'))));
    QCOMPARE(labelText(w.window, "verdictLabel"), QStringLiteral("合格"));

    typeInto(combo(w.window, "gradeList")->lineEdit(), QStringLiteral("C35"));
    QCOMPARE(labelText(w.window, "verdictLabel"), QStringLiteral("不合格"));
    const QString criteria = control<QLabel>(w.window, "criteriaLabel")->text();
    QVERIFY(criteria.contains(QStringLiteral("34.0 ≥ 35 + 1.15×3.43 ＝ 38.9445，不满足")));
    QVERIFY(criteria.contains(QStringLiteral("29.0 ≥ 0.90×35 ＝ 31.50，不满足")));
    // Groups 1, 6 and 9 lie below 31.5: drawn apart and named in the table.
    QCOMPARE(xs(scatter(w.window, QStringLiteral("低于最小值界限的组"))), (QList<qreal>{1, 6, 9}));
    QCOMPARE(scatter(w.window, QStringLiteral("组强度"))->count(), 7);
    QVERIFY(cell(w.window, 5, Column::NoteColumn).startsWith(QStringLiteral("低于最小值界限")));
    QVERIFY(!cell(w.window, 4, Column::NoteColumn).startsWith(QStringLiteral("低于最小值界限")));

    // Known σ0 needs exactly three groups: refused, with the counts, in the window.
    chooseItem(w.window, "methodList", QStringLiteral("统计方法（标准差已知）"));
    QVERIFY(field(w.window, "sigma0Field")->isEnabled());
    QCOMPARE(labelText(w.window, "verdictLabel"), QStringLiteral("无法评定"));
    QVERIFY(labelText(w.window, "problemsLabel").contains(QStringLiteral("3")));
    QVERIFY(control<QLabel>(w.window, "problemsLabel")->isVisibleTo(&w.window));
}

void StrengthAcceptanceWindowTest::pastedRowsAndColumns()
{
    Window w;
    QVERIFY(showActive(w.window));
    // Rows from a spreadsheet: tabs between cubes; a line of commas; a line
    // of blanks.
    pasteAt(w.window, 0, Column::Cube1Column, QStringLiteral("28.5\t29.3\t29.2\r\n35.2,36.1,34.8\r\n31 30.5 32\r\n"));
    QCOMPARE(cell(w.window, 1, Column::Cube2Column), QStringLiteral("36.1"));
    QCOMPARE(cell(w.window, 2, Column::Cube3Column), QStringLiteral("32"));
    QCOMPARE(cell(w.window, 2, Column::ValueColumn), QStringLiteral("31.2"));   // 93.5 / 3 = 31.17
    QCOMPARE(tableOf(w.window)->rowCount(), 4);
    QVERIFY(labelText(w.window, "noticeLabel").contains(QStringLiteral("3组")));

    // A column of group values with the 粘贴 button, at the empty row.
    QApplication::clipboard()->setText(QStringLiteral("33.0\n34.5\n"));
    tableOf(w.window)->setCurrentCell(3, Column::Cube1Column);
    click(button(w.window, "pasteButton"));
    QCOMPARE(cell(w.window, 3, Column::Cube1Column), QStringLiteral("33.0"));
    QCOMPARE(cell(w.window, 4, Column::ValueColumn), QStringLiteral("34.5"));
    QCOMPARE(field(w.window, "countField")->text(), QStringLiteral("5"));

    // A column pasted into the third cubes of rows that hold two: the
    // rows become three-cube groups.
    pasteAt(w.window, 5, Column::Cube1Column, QStringLiteral("30\t31\n32\t33\n"));
    QCOMPARE(cell(w.window, 5, Column::ValueColumn), QStringLiteral("有误"));
    pasteAt(w.window, 5, Column::Cube3Column, QStringLiteral("32\n34\n"));
    QCOMPARE(cell(w.window, 5, Column::ValueColumn), QStringLiteral("31.0"));
    QCOMPARE(cell(w.window, 6, Column::ValueColumn), QStringLiteral("33.0"));

    // Rows pasted over filled rows replace them whole.
    pasteAt(w.window, 0, Column::Cube1Column, QStringLiteral("40.0"));
    QCOMPARE(cell(w.window, 0, Column::Cube2Column), QString());
    QCOMPARE(cell(w.window, 0, Column::ValueColumn), QStringLiteral("40.0"));
}

void StrengthAcceptanceWindowTest::pasteOfTooManyValuesChangesNothing()
{
    Window w;
    QVERIFY(showActive(w.window));
    pasteAt(w.window, 0, Column::Cube1Column, QStringLiteral("31\n1,30,31,32\n"));
    QCOMPARE(cell(w.window, 0, Column::Cube1Column), QString());
    QCOMPARE(tableOf(w.window)->rowCount(), 1);
    QCOMPARE(labelText(w.window, "noticeLabel"),
             QStringLiteral("第2行有4个数据，每行应为三块试件强度或一个组强度值；未粘贴任何数据。"));
}

void StrengthAcceptanceWindowTest::refusedEntriesAreShownInTheWindow()
{
    Window w;
    QVERIFY(showActive(w.window));
    QVERIFY(w.window.pasteText(QStringLiteral("31\n32\n33\n")));
    // Non-statistical: mean 32.00 < 1.15 × 30 = 34.5.
    QCOMPARE(labelText(w.window, "verdictLabel"), QStringLiteral("不合格"));
    typeCell(w.window, 1, Column::Cube2Column, QStringLiteral("abc"));
    // Two values in a row, one not a number: the group is refused and named.
    QCOMPARE(cell(w.window, 1, Column::ValueColumn), QStringLiteral("有误"));
    QVERIFY(cell(w.window, 1, Column::NoteColumn).startsWith(QStringLiteral("输入有误：")));
    QVERIFY(cell(w.window, 1, Column::NoteColumn).contains(QStringLiteral("第2组")));
    QCOMPARE(labelText(w.window, "verdictLabel"), QStringLiteral("无法评定"));
    QVERIFY(labelText(w.window, "problemsLabel").contains(QStringLiteral("第2组")));
    QTableWidget* table = tableOf(w.window);
    QVERIFY(table->item(1, Column::Cube2Column)->background() != table->item(0, Column::Cube2Column)->background());
    // No box comes up for it.
    for (QWidget* widget : QApplication::topLevelWidgets())
        QVERIFY(!(widget->isVisible() && widget->inherits("QMessageBox")));
}

void StrengthAcceptanceWindowTest::csvWithAChineseHeader_data()
{
    QTest::addColumn<QString>("encoding");
    QTest::newRow("UTF-8") << QStringLiteral("UTF-8");
    QTest::newRow("GB18030") << QStringLiteral("GB18030");
    QTest::newRow("UTF-16 LE with BOM") << QStringLiteral("UTF-16LE");
}

void StrengthAcceptanceWindowTest::csvWithAChineseHeader()
{
    QFETCH(QString, encoding);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("强度记录.csv"));
    const QString text = QStringLiteral("试件1（MPa）,试件2（MPa）,试件3（MPa）\r\n"
                                        "28.5,29.3,29.2\r\n35.0\r\n32.0\r\n38.0,45.0,37.6\r\n");
    QStringEncoder encoder = encoding == QStringLiteral("UTF-16LE")
        ? QStringEncoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom)
        : QStringEncoder(encoding.toLatin1().constData());
    QVERIFY(encoder.isValid());
    const QByteArray bytes = encoder.encode(text);
    QVERIFY(!encoder.hasError());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();

    Window w;
    QVERIFY(showActive(w.window));
    typeCell(w.window, 0, Column::Cube1Column, QStringLiteral("30.0"));
    w.dialogs.fileNames << path;
    click(button(w.window, "importButton"));
    QCOMPARE(w.dialogs.count(QStringLiteral("openFileName")), 1);

    // The file's groups follow the typed one; the header is named as skipped.
    QCOMPARE(tableOf(w.window)->rowCount(), 6);
    QCOMPARE(cell(w.window, 0, Column::ValueColumn), QStringLiteral("30.0"));
    QCOMPARE(cell(w.window, 1, Column::ValueColumn), QStringLiteral("29.0"));
    QCOMPARE(cell(w.window, 4, Column::ValueColumn), QStringLiteral("38.0"));
    QCOMPARE(field(w.window, "countField")->text(), QStringLiteral("5"));
    const QString notice = labelText(w.window, "noticeLabel");
    QVERIFY2(notice.contains(QStringLiteral("强度记录.csv")), qPrintable(notice));
    QVERIFY2(notice.contains(QStringLiteral("已填入4组")), qPrintable(notice));
    QVERIFY2(notice.contains(QStringLiteral("“试件1（MPa）,试件2（MPa）,试件3（MPa）”是表头")), qPrintable(notice));
}

void StrengthAcceptanceWindowTest::reportAndChartGoIntoTheActiveDocumentAsOneStepEach()
{
    Window w;
    QTextEdit* document = w.documents.open();
    insertBoldCentredHeading(document, QStringLiteral("检验报告"));
    document->document()->clearUndoRedoStacks();
    QVERIFY(showActive(w.window));
    QVERIFY(w.window.pasteText(kWorkedExampleRows.join(QChar(u'\n'))));

    click(button(w.window, "reportButton"));
    const auto expected = quorvane::statistics::acceptanceReportLines(w.window.input(), w.window.result());
    QStringList lines{QStringLiteral("检验报告")};
    for (const std::string& line : expected)
        lines << QString::fromStdString(line);
    QCOMPARE(paragraphs(document), lines);
    QCOMPARE(lines.last(), QStringLiteral("五、评定结论：合格"));
    QCOMPARE(w.documents.made, 0);

    click(button(w.window, "chartButton"));
    QTextBlock last = document->document()->lastBlock();
    const QTextCharFormat format = last.begin().fragment().charFormat();
    QVERIFY(format.isImageFormat());
    const QVariant picture =
        document->document()->resource(QTextDocument::ImageResource, QUrl(format.toImageFormat().name()));
    QCOMPARE(picture.value<QImage>().size(), QSize(720, 420));
    QCOMPARE(w.window.chartImage().size(), QSize(720, 420));

    // Each button is one undo step.
    document->undo();
    QCOMPARE(paragraphs(document), lines);
    document->undo();
    QCOMPARE(document->toPlainText(), QStringLiteral("检验报告"));
    QVERIFY(!document->document()->isUndoAvailable());
}

void StrengthAcceptanceWindowTest::reportAfterTheDocumentWasClosedGoesIntoANewOne()
{
    Window w;
    QTextEdit* closed = w.documents.open();
    w.documents.close(closed);
    QVERIFY(showActive(w.window));
    QVERIFY(w.window.pasteText(QStringLiteral("35\n36\n37\n")));
    click(button(w.window, "reportButton"));
    QCOMPARE(w.documents.made, 1);
    QCOMPARE(paragraphs(w.documents.active).value(1), QStringLiteral("混凝土强度检验评定（GB/T 50107-2010）"));
}

void StrengthAcceptanceWindowTest::sigmaForADesignWithTheFloorsOfItsGrade_data()
{
    // 30 groups alternating low/high: mean (low + high) / 2 and
    // Sfcu = d × sqrt(30 / 29) with d = (high − low) / 2.
    QTest::addColumn<QString>("grade");
    QTest::addColumn<int>("groups");
    QTest::addColumn<QString>("low");
    QTest::addColumn<QString>("high");
    QTest::addColumn<bool>("offered");
    QTest::addColumn<double>("sigma");
    QTest::addColumn<QString>("shown");
    // d = 1: 1.0171 -> 1.02, below 3.0 (C30)
    QTest::newRow("C30 floor 3.0") << "C30" << 30 << "34.0" << "36.0" << true << 3.0
                                   << QStringLiteral("3.00 MPa（计算值 1.02 小于 3.0，取 3.0）");
    // d = 1: 1.02, below 4.0 (above C30)
    QTest::newRow("C35 floor 4.0") << "C35" << 30 << "39.0" << "41.0" << true << 4.0
                                   << QStringLiteral("4.00 MPa（计算值 1.02 小于 4.0，取 4.0）");
    // d = 5: 5.0855 -> 5.09, above the floor: as computed
    QTest::newRow("C35 above the floor") << "C35" << 30 << "35.0" << "45.0" << true << 5.09
                                         << QStringLiteral("5.09 MPa");
    QTest::newRow("fewer than 30 groups") << "C30" << 29 << "34.0" << "36.0" << false << 0.0
                                          << QStringLiteral("统计资料应不少于30组（现有29组）");
    QTest::newRow("C60") << "C60" << 30 << "64.0" << "66.0" << false << 0.0
                         << QStringLiteral("C60 及以上配制强度取 1.15fcu,k，不用 σ");
}

void StrengthAcceptanceWindowTest::sigmaForADesignWithTheFloorsOfItsGrade()
{
    QFETCH(QString, grade);
    QFETCH(int, groups);
    QFETCH(QString, low);
    QFETCH(QString, high);
    QFETCH(bool, offered);
    QFETCH(double, sigma);
    QFETCH(QString, shown);

    Window w;
    QVERIFY(showActive(w.window));
    typeInto(combo(w.window, "gradeList")->lineEdit(), grade);
    QStringList values;
    for (int i = 0; i < groups; ++i)
        values << (i % 2 == 0 ? low : high);
    QVERIFY(w.window.pasteText(values.join(QChar(u'\n'))));

    QCOMPARE(field(w.window, "designSigmaField")->text(), shown);
    QPushButton* carry = button(w.window, "designSigmaButton");
    QCOMPARE(carry->isEnabled(), offered);
    QSignalSpy spy(&w.window, &StrengthAcceptanceWindow::sigmaForDesign);
    click(carry);
    if (offered) {
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toDouble(), sigma);
    } else {
        QCOMPARE(spy.count(), 0);
    }
}

void StrengthAcceptanceWindowTest::toolsItemOpensOneWindowBesideTheDocuments()
{
    quorvane::ui::CalculatorWindowsLauncher launcher;   // outlives the main window
    quorvane::testing::Program program;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, program.programFolder.path());
    program.start();
    QAction* item = program.main->action(QStringLiteral("mnuToolsAcceptance"));
    QVERIFY(item);
    QVERIFY(!item->isEnabled());
    program.main->setCalculatorLauncher(&launcher);
    QVERIFY(item->isEnabled());
    QCOMPARE(item->text(), QStringLiteral("混凝土强度检验评定（GB/T 50107-2010）(&J)…"));
    const QList<QAction*> tools = program.main->findChild<QMenu*>(QStringLiteral("mnuTools"))->actions();
    const auto at = [&](const char* name) {
        for (qsizetype i = 0; i < tools.size(); ++i)
            if (tools[i]->objectName() == QLatin1String(name))
                return i;
        return qsizetype(-1);
    };
    QVERIFY(at("HntSd") >= 0);
    QCOMPARE(at("mnuToolsAcceptance"), at("HntSd") + 1);

    program.trigger("mnuToolsAcceptance");
    StrengthAcceptanceWindow* window = launcher.strengthAcceptanceWindow();
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QCOMPARE(window->parentWidget(), program.main.get());
    // Not modal: nothing waits in the dialogs, the documents stay usable.
    QCOMPARE(program.dialogs.count(QStringLiteral("exec")), 0);
    QVERIFY(window->pasteText(QStringLiteral("35\n36\n37\n")));

    // Choosing the item again raises the same window, groups and all.
    program.trigger("mnuToolsAcceptance");
    QCOMPARE(launcher.strengthAcceptanceWindow(), window);
    QCOMPARE(window->input().groups.size(), 3u);

    // The report goes into the program's active document.
    click(button(*window, "reportButton"));
    QVERIFY(paragraphs(program.text()).contains(QStringLiteral("混凝土强度检验评定（GB/T 50107-2010）")));
    QVERIFY(program.active()->isModified());

    // Closing hides it; the item brings it back with its groups.
    window->close();
    program.settle();
    QCOMPARE(launcher.strengthAcceptanceWindow(), window);
    QVERIFY(!window->isVisible());
    program.trigger("mnuToolsAcceptance");
    QVERIFY(window->isVisible());
    QCOMPARE(window->input().groups.size(), 3u);
    program.main.reset();
}

// What a screen reader reads of a control: its name, value and description.
QString spoken(QWidget* widget)
{
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
    if (!iface)
        return {};
    return iface->text(QAccessible::Name) + QChar(u'|') + iface->text(QAccessible::Value) + QChar(u'|')
        + iface->text(QAccessible::Description);
}

// 100 mm cubes at C30, non-statistical (factor 0.95):
//   group 1: 36.1 35.8 37.0 -> 34.295 34.01 35.15 -> mean 34.485 -> 34.5
//   group 2: 35.3 -> 33.535 -> 33.5; mean 34.0 < 34.5 -> 不合格
// C60 with 100 mm cubes needs the lab's factor: 70.0 71.0 72.0 x 0.92 ->
//   64.4 65.32 66.24 -> 65.32 -> 65.3.
void StrengthAcceptanceWindowTest::specimenSizeAndItsFactor()
{
    Window w;
    QVERIFY(showActive(w.window));
    QCOMPARE(accessibleName(combo(w.window, "specimenList")), QStringLiteral("试件尺寸"));
    QCOMPARE(labelOf(combo(w.window, "specimenList")), QStringLiteral("试件尺寸(&Z)："));
    QCOMPARE(accessibleName(field(w.window, "sizeFactorField")), QStringLiteral("尺寸换算系数"));
    QCOMPARE(labelOf(field(w.window, "sizeFactorField")), QStringLiteral("尺寸换算系数(&F)："));
    QCOMPARE(combo(w.window, "specimenList")->currentText(), QStringLiteral("150 mm"));
    QVERIFY(!field(w.window, "sizeFactorField")->isEnabled());

    // Chosen from the keyboard: the lists open no popup here.
    combo(w.window, "methodList")->setFocus();
    QTest::keyClick(combo(w.window, "methodList"), Qt::Key_End);
    QCOMPARE(combo(w.window, "methodList")->currentText(), QStringLiteral("非统计方法"));
    combo(w.window, "specimenList")->setFocus();
    QTest::keyClick(combo(w.window, "specimenList"), Qt::Key_Down);
    QCOMPARE(combo(w.window, "specimenList")->currentText(), QStringLiteral("100 mm"));
    typeCell(w.window, 0, Column::Cube1Column, QStringLiteral("36.1"));
    typeCell(w.window, 0, Column::Cube2Column, QStringLiteral("35.8"));
    typeCell(w.window, 0, Column::Cube3Column, QStringLiteral("37.0"));
    typeCell(w.window, 1, Column::Cube1Column, QStringLiteral("35.3"));
    QCOMPARE(cell(w.window, 0, Column::ValueColumn), QStringLiteral("34.5"));
    QCOMPARE(cell(w.window, 1, Column::ValueColumn), QStringLiteral("33.5"));
    QVERIFY(cell(w.window, 0, Column::NoteColumn).startsWith(QStringLiteral("换算后 34.295、34.01、35.15；")));
    QVERIFY(cell(w.window, 1, Column::NoteColumn).startsWith(QStringLiteral("换算后 33.535；")));
    QCOMPARE(field(w.window, "meanField")->text(), QStringLiteral("34.0"));
    QCOMPARE(labelText(w.window, "verdictLabel"), QStringLiteral("不合格"));
    QVERIFY(labelText(w.window, "notesLabel").contains(QStringLiteral("各试件强度乘以尺寸换算系数 0.95")));
    // Below C60 the factor is the standard's: its field stays closed.
    QVERIFY(!field(w.window, "sizeFactorField")->isEnabled());

    // From C60 it opens, and the evaluation waits for it.
    for (int row = 1; row >= 0; --row) {
        tableOf(w.window)->setCurrentCell(row, Column::Cube1Column);
        tableOf(w.window)->setRangeSelected(QTableWidgetSelectionRange(row, Column::Cube1Column, row, Column::Cube3Column), true);
        QTest::keyClick(tableOf(w.window), Qt::Key_Delete);
    }
    typeCell(w.window, 0, Column::Cube1Column, QStringLiteral("70.0"));
    typeCell(w.window, 0, Column::Cube2Column, QStringLiteral("71.0"));
    typeCell(w.window, 0, Column::Cube3Column, QStringLiteral("72.0"));
    typeInto(w.window, "gradeList", QStringLiteral("C60"));
    QVERIFY(field(w.window, "sizeFactorField")->isEnabled());
    QCOMPARE(labelText(w.window, "verdictLabel"), QStringLiteral("无法评定"));
    QVERIFY(labelText(w.window, "problemsLabel").contains(QStringLiteral("尺寸换算系数应由试验确定")));
    // Alt+F reaches the field from the keyboard.
    tableOf(w.window)->setFocus();
    QTest::keyClick(&w.window, Qt::Key_F, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), field(w.window, "sizeFactorField"));
    typeKeys(field(w.window, "sizeFactorField"), QStringLiteral("0.92"));
    QCOMPARE(cell(w.window, 0, Column::ValueColumn), QStringLiteral("65.3"));
    QCOMPARE(w.window.result().sizeFactor, 0.92);
    QVERIFY(labelText(w.window, "notesLabel").contains(QStringLiteral("0.92（试验确定）")));
}

void StrengthAcceptanceWindowTest::resultsAreReadByScreenReaders()
{
    Window w;
    QVERIFY(showActive(w.window));
    pasteAt(w.window, 0, Column::Cube1Column, kWorkedExampleRows.join(QChar(u'\n')));
    // The criteria with both sides, and the notes, not only their captions.
    const QString criteria = spoken(control<QLabel>(w.window, "criteriaLabel"));
    QVERIFY2(criteria.contains(QStringLiteral("评定条件")), qPrintable(criteria));
    QVERIFY2(criteria.contains(QStringLiteral("mfcu ≥ fcu,k + λ1·Sfcu：34.0 ≥ 30 + 1.15×3.43 ＝ 33.9445，满足")),
             qPrintable(criteria));
    QVERIFY2(criteria.contains(QStringLiteral("fcu,min ≥ λ2·fcu,k：29.0 ≥ 0.90×30 ＝ 27.00，满足")), qPrintable(criteria));
    const QString notes = spoken(control<QLabel>(w.window, "notesLabel"));
    QVERIFY2(notes.contains(QStringLiteral("自动选择评定方法：有效试件10组")), qPrintable(notes));
    QVERIFY(spoken(field(w.window, "meanField")).contains(QStringLiteral("34.0")));

    // The reason an evaluation is refused.
    typeInto(w.window, "gradeList", QStringLiteral("abc"));
    const QString problems = spoken(control<QLabel>(w.window, "problemsLabel"));
    QVERIFY2(problems.contains(QStringLiteral("设计强度等级“abc”无法识别")), qPrintable(problems));
    QVERIFY(spoken(control<QLabel>(w.window, "verdictLabel")).contains(QStringLiteral("无法评定")));
}

void StrengthAcceptanceWindowTest::escapeClosesTheWindow()
{
    Window w;
    QVERIFY(showActive(w.window));
    // Esc in a cell being typed only cancels the cell.
    QTableWidget* table = tableOf(w.window);
    table->setFocus();
    table->setCurrentCell(0, Column::Cube1Column);
    QTest::keyClick(table, Qt::Key_3);
    QWidget* editor = QApplication::focusWidget();
    QVERIFY(editor != table);
    QTest::keyClick(editor, Qt::Key_Escape);
    QVERIFY(w.window.isVisible());
    QCOMPARE(cell(w.window, 0, Column::Cube1Column), QString());
    // Then Esc closes the window, from the table or from a field.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(!w.window.isVisible());
    QVERIFY(showActive(w.window));
    field(w.window, "meanField")->setFocus();
    QTest::keyClick(field(w.window, "meanField"), Qt::Key_Escape);
    QVERIFY(!w.window.isVisible());
}

void StrengthAcceptanceWindowTest::mnemonicsDoNotClash()
{
    Window w;
    QVERIFY(showActive(w.window));
    // The first field of each part of the window has its Alt letter.
    QCOMPARE(labelOf(combo(w.window, "gradeList")), QStringLiteral("设计强度等级(&G)："));
    QVERIFY(labelOf(tableOf(w.window)).contains(QStringLiteral("(&T)")));
    QCOMPARE(labelOf(field(w.window, "appliedField")), QStringLiteral("采用方法(&A)："));
    QCOMPARE(labelOf(control<QLabel>(w.window, "criteriaLabel")), QStringLiteral("评定条件(&E)："));

    QMap<QChar, QString> owners;
    QStringList texts;
    for (QAbstractButton* b : w.window.findChildren<QAbstractButton*>())
        if (b->isVisible())
            texts << b->text();
    for (QLabel* l : w.window.findChildren<QLabel*>())
        if (l->isVisible() && l->textFormat() != Qt::RichText)
            texts << l->text();
    for (const QString& text : texts) {
        for (qsizetype i = text.indexOf(QChar(u'&')); i >= 0 && i + 1 < text.size(); i = text.indexOf(QChar(u'&'), i + 2)) {
            if (text[i + 1] == QChar(u'&'))
                continue;
            const QChar letter = text[i + 1].toUpper();
            QVERIFY2(!owners.contains(letter),
                     qPrintable(QStringLiteral("Alt+%1: “%2” and “%3”").arg(letter).arg(owners.value(letter), text)));
            owners.insert(letter, text);
        }
    }
    QVERIFY(owners.size() >= 14);
}

// 32.5, Enter, 35.1, Enter gives two groups (Enter moves down as in a
// spreadsheet); Tab moves to the next cell of the row.
void StrengthAcceptanceWindowTest::tableMovesLikeASpreadsheet()
{
    Window w;
    QVERIFY(showActive(w.window));
    QTableWidget* table = tableOf(w.window);
    table->setFocus();
    table->setCurrentCell(0, Column::Cube1Column);
    auto typeHere = [&](const QString& text, Qt::Key then) {
        for (QChar c : text)
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
        QTest::keyClick(QApplication::focusWidget(), then);
        QCoreApplication::processEvents();
    };
    typeHere(QStringLiteral("32.5"), Qt::Key_Return);
    QCOMPARE(table->currentRow(), 1);
    typeHere(QStringLiteral("35.1"), Qt::Key_Return);
    QCOMPARE(cell(w.window, 0, Column::Cube1Column), QStringLiteral("32.5"));
    QCOMPARE(cell(w.window, 1, Column::Cube1Column), QStringLiteral("35.1"));
    QCOMPARE(field(w.window, "countField")->text(), QStringLiteral("2"));
    QCOMPARE(table->currentRow(), 2);
    QCOMPARE(table->currentColumn(), static_cast<int>(Column::Cube1Column));

    // Three cubes across a row with Tab.
    typeHere(QStringLiteral("30.1"), Qt::Key_Tab);
    QCOMPARE(table->currentColumn(), static_cast<int>(Column::Cube2Column));
    typeHere(QStringLiteral("30.5"), Qt::Key_Tab);
    QCOMPARE(table->currentColumn(), static_cast<int>(Column::Cube3Column));
    typeHere(QStringLiteral("30.9"), Qt::Key_Tab);
    QCOMPARE(cell(w.window, 2, Column::ValueColumn), QStringLiteral("30.5"));
    QCOMPARE(table->currentRow(), 3);
    QCOMPARE(table->currentColumn(), static_cast<int>(Column::Cube1Column));
    // Shift+Tab goes back; Enter without typing moves down.
    QTest::keyClick(table, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(table->currentRow(), 2);
    QCOMPARE(table->currentColumn(), static_cast<int>(Column::Cube3Column));
    QTest::keyClick(table, Qt::Key_Return);
    QCOMPARE(table->currentRow(), 3);
    // Past the last cell Tab leaves the table for the button below it.
    table->setCurrentCell(table->rowCount() - 1, Column::Cube3Column);
    QTest::keyClick(table, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), button(w.window, "pasteButton"));
}

void StrengthAcceptanceWindowTest::tabGoesThroughTheResultsBeforeTheButtons()
{
    Window w;
    QVERIFY(showActive(w.window));
    pasteAt(w.window, 0, Column::Cube1Column, kWorkedExampleRows.join(QChar(u'\n')));
    button(w.window, "clearButton")->setFocus();
    QStringList visited;
    for (int i = 0; i < 20 && visited.size() < 20; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget()->objectName();
        if (visited.last() == QStringLiteral("reportButton"))
            break;
    }
    const QStringList expected = {"verdictLabel", "appliedField", "countField", "meanField", "deviationField",
                                  "minimumField", "lambdaField", "criteriaLabel", "notesLabel", "designSigmaField",
                                  "reportButton"};
    QCOMPARE(visited.join(QChar(u' ')), expected.join(QChar(u' ')));
}

// A named pipe, a folder and a device are refused at once with the reason.
void StrengthAcceptanceWindowTest::csvThatIsNotARegularFileIsRefusedAtOnce()
{
    QTemporaryDir folder;
    const QString fifo = folder.filePath(QStringLiteral("管道.csv"));
    QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    struct Case {
        QString path;
        QString notice;
    };
    const Case cases[] = {
        {fifo, QStringLiteral("无法读取 CSV 文件“管道.csv”：不是普通文件（是管道）")},
        {folder.path(), QStringLiteral("：不是普通文件（是文件夹）")},
        {QStringLiteral("/dev/zero"), QStringLiteral("无法读取 CSV 文件“zero”：不是普通文件（是设备）")},
    };
    Window w;
    QVERIFY(showActive(w.window));
    for (const Case& c : cases) {
        w.dialogs.fileNames << c.path;
        click(button(w.window, "importButton"));
        const QString notice = labelText(w.window, "noticeLabel");
        QVERIFY2(notice.contains(c.notice), qPrintable(notice));
        QCOMPARE(tableOf(w.window)->rowCount(), 1);
    }
}

// Groups 20.0 and 70.0 at C30 (non-statistical): values and lines from 20.0
// to 70.0 span more than 40 MPa, so the axis is marked every 10 MPa and runs
// from 10 (18 rounded down to a multiple of 10) to 80.
void StrengthAcceptanceWindowTest::chartAxisStartsAtARoundValue()
{
    Window w;
    QVERIFY(showActive(w.window));
    pasteAt(w.window, 0, Column::Cube1Column, QStringLiteral("20.0\n70.0"));
    QChart* chart = control<QChartView>(w.window, "chartView")->chart();
    auto* y = qobject_cast<QValueAxis*>(chart->axes(Qt::Vertical).first());
    QCOMPARE(y->tickInterval(), 10.0);
    QCOMPARE(y->min(), 10.0);
    QCOMPARE(y->max(), 80.0);
    // A narrow batch: every 5 MPa, from a multiple of 5.
    pasteAt(w.window, 0, Column::Cube1Column, QStringLiteral("33.4\n35.0"));
    QCOMPARE(y->tickInterval(), 5.0);
    QCOMPARE(std::fmod(y->min(), 5.0), 0.0);
    QVERIFY(y->min() <= 28.5 - 2);   // λ4·fcu,k = 28.50 is the lowest line
}

// One look for the new windows: the design window's 宋体 at 11 pt.
void StrengthAcceptanceWindowTest::fontIsTheDesignWindows()
{
    Window w;
    const QFont font = quorvane::ui::songTi(11);
    QCOMPARE(w.window.font().family(), font.family());
    QCOMPARE(w.window.font().pointSize(), 11);
    for (QWidget* child : w.window.findChildren<QWidget*>()) {
        if (child->inherits("QChartView") || child->parentWidget()->inherits("QChartView"))
            continue;
        QCOMPARE(child->font().family(), font.family());
    }
}

// 导出 Excel…: the save dialog's file, ".xlsx" added to a name without it;
// the workbook holds the worked example (mfcu 34.0, 33.9445, 合格). Cancel
// writes nothing; a folder that does not exist is named in a box; an
// evaluation that was refused cannot be exported.
void StrengthAcceptanceWindowTest::excelExportWritesTheFileTheDialogChose()
{
    Window w;
    QVERIFY(showActive(w.window));
    QAbstractButton* excel = button(w.window, "excelButton");
    QCOMPARE(excel->text(), QStringLiteral("导出 Excel(&X)…"));
    QVERIFY(!excel->isEnabled());   // nothing to evaluate yet
    QVERIFY(w.window.pasteText(kWorkedExampleRows.join(QChar(u'\n'))));
    QVERIFY(excel->isEnabled());

    QTemporaryDir folder;
    w.dialogs.fileNames << folder.filePath(QStringLiteral("砂石评定"));
    click(excel);
    QCOMPARE(w.dialogs.count(QStringLiteral("saveFileName")), 1);
    QVERIFY(w.dialogs.last(QStringLiteral("saveFileName"))->text.contains(QStringLiteral("*.xlsx")));
    const QString file = folder.filePath(QStringLiteral("砂石评定.xlsx"));
    QVERIFY(QFile::exists(file));
    QCOMPARE(w.dialogs.count(QStringLiteral("critical")), 0);
    QVERIFY2(labelText(w.window, "noticeLabel").contains(QStringLiteral("砂石评定.xlsx")),
             qPrintable(labelText(w.window, "noticeLabel")));

    const auto book = quorvane::testing::readWorkbook(QFile::encodeName(file).toStdString());
    QCOMPARE(book["sheets"].size(), std::size_t(2));
    QCOMPARE(book["sheets"][0]["name"].get<std::string>(), std::string("评定结果"));
    QCOMPARE(book["sheets"][1]["name"].get<std::string>(), std::string("各组强度"));
    const auto& result = book["sheets"][0];
    // Title, grade, method, the method's note, blank, header in row 6: n, mfcu.
    QCOMPARE(quorvane::testing::cellAt(result, 8, 1)["v"].get<double>(), 34.0);
    QCOMPARE(quorvane::testing::cellAt(result, 8, 1)["f"].get<std::string>(), std::string("0.0"));
    QCOMPARE(quorvane::testing::cellAt(result, 13, 3)["v"].get<double>(), 33.9445);
    QCOMPARE(quorvane::testing::cellAt(result, 15, 4)["v"].get<std::string>(), std::string("合格"));

    // Cancelled: nothing written, nothing said.
    QVERIFY(QFile::remove(file));
    click(excel);
    QCOMPARE(w.dialogs.count(QStringLiteral("saveFileName")), 2);
    QVERIFY(!QFile::exists(file));
    QCOMPARE(w.dialogs.count(QStringLiteral("critical")), 0);

    // A folder that does not exist.
    w.dialogs.fileNames << folder.filePath(QStringLiteral("没有/评定.xlsx"));
    click(excel);
    QCOMPARE(w.dialogs.count(QStringLiteral("critical")), 1);
    const QString message = w.dialogs.last(QStringLiteral("critical"))->text;
    QVERIFY2(message.contains(QStringLiteral("不存在")), qPrintable(message));
    QCOMPARE(QDir(folder.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());

    // A refused evaluation: the button goes grey.
    typeCell(w.window, 1, Column::Cube1Column, QStringLiteral("abc"));
    QVERIFY(!excel->isEnabled());
}

QTEST_MAIN(StrengthAcceptanceWindowTest)
#include "strength_acceptance_window_test.moc"
