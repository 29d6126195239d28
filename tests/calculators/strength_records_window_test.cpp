// Tools → 强度记录 as the user sees it: on a library file of the test's own,
// alone and through the real main window's Tools menu.

#include "calculator_test_support.h"
#include "calculator_windows_launcher.h"
#include "design_window.h"
#include "design_file.h"
#include "library.h"
#include "mixes_window.h"
#include "manual_clock.h"
#include "strength_acceptance_window.h"
#include "scripted_dialogs.h"
#include "shell_harness.h"
#include "strength_acceptance_window.h"
#include "strength_records_window.h"
#include "xlsx_readback.h"

#include <QAbstractSeries>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDate>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

#include "acceptance_report.h"

using namespace quorvane;

namespace {

// Opens the library in a file inside the test's temporary directory, so each test starts from an
// empty store that disappears with `dir`; a failed open yields nullptr, which the window is then
// given as it stands.
std::shared_ptr<storage::Library> openLibrary(const QTemporaryDir& dir)
{
    storage::Location loc;
    loc.path = dir.filePath(QStringLiteral("强度记录.sqlite")).toStdString();
    auto lib = storage::Library::open(loc);
    return lib.ok() ? *lib : nullptr;
}

// Finds the button by object name and clicks it; QVERIFY2 only returns from this helper, so the
// calling test goes on after a missing button and fails at its next check.
void click(QWidget& window, const char* name)
{
    auto* b = window.findChild<QPushButton*>(QString::fromLatin1(name));
    QVERIFY2(b, name);
    b->click();
}

// Replaces the whole content of the named line edit: selecting all and then inserting acts like a
// user typing over it, so the edit's change signals fire and the window recomputes; an empty
// `text` clears the field.
void type(QWidget& window, const char* name, const QString& text)
{
    auto* edit = window.findChild<QLineEdit*>(QString::fromLatin1(name));
    QVERIFY2(edit, name);
    edit->setFocus();
    edit->selectAll();
    edit->insert(text);
}

// Rows as a spreadsheet copies them (tab-separated, with the header row):
// `count` C30 groups of 30.0, 36.0 and 42.0 in turn, cast every third day from 2026-01-01.
QString copiedRows(int count)
{
    // The header row comes first, as a spreadsheet copy carries it; the window is expected to skip
    // it, since 30 data rows give 30 records.
    QString text = QStringLiteral("浇筑日期\t试验日期\t强度等级\t工程\t部位\t组强度\n");
    const char* values[] = {"30.0", "36.0", "42.0"};
    for (int i = 0; i < count; ++i) {
        // Row i is cast 3·i days after 2026-01-01 and tested 28 days later; for 30 rows the last
        // cast is day 87, 2026-03-29, which is the end of the range the σ label shows.
        const QDate cast = QDate(2026, 1, 1).addDays(3 * i);
        text += cast.toString(Qt::ISODate) + QLatin1Char('\t') + cast.addDays(28).toString(Qt::ISODate)
                + QStringLiteral("\tC30\t滨江花园 砂石\t3#楼 细砂\t") + QLatin1String(values[i % 3]) + QLatin1Char('\n');
    }
    return text;
}

// Puts `count` groups of 30.0, 36.0 and 42.0 in turn of the grade into the
// library at `path`, cast every `step` days up to `last`.
void storeGroups(const QByteArray& path, int grade, int count, int step, const QDate& last, const std::string& mix = "",
                 std::vector<const char*> values = {"30.0", "36.0", "42.0"})
{
    storage::Location loc;
    loc.path = path.toStdString();
    auto lib = storage::Library::open(loc);
    QVERIFY(lib.ok());
    std::vector<storage::StrengthRecordInput> rows;
    for (int i = 0; i < count; ++i) {
        storage::StrengthRecordInput in;
        // Dates run backwards from `last`: row i is cast step·(count−1−i) days before it, so the
        // last row falls on `last`; with count 30, step 3 and last 2026-12-10 the first is 87 days
        // earlier, 2026-09-14.
        const QDate cast = last.addDays(-step * (count - 1 - i));
        in.castDate = cast.toString(Qt::ISODate).toStdString();
        in.testDate = cast.addDays(28).toString(Qt::ISODate).toStdString();
        in.grade = "C" + std::to_string(grade);
        in.project = "砂石 细砂 水泥";
        // The values repeat in turn, so 30 rows of the default three give 10 of each and 45 give
        // 15 of each; the two-value list gives alternating 35.0 and 39.0.
        in.groupValue = values[static_cast<std::size_t>(i) % values.size()];
        // An empty `mix` stores groups tied to no standard mix; a mix number ties every group in
        // this call to that mix.
        in.mix = mix;
        rows.push_back(in);
    }
    // Every row goes in through a single importMany call, and the test fails when that call
    // reports an error.
    QVERIFY(storage::StrengthRecords((*lib)->sharedDatabase()).importMany(rows).ok());
}

// Collects each series' name so the checks can find a chart line by its label, whatever order the
// chart holds them in.
QStringList seriesNames(QChart* chart)
{
    QStringList names;
    for (QAbstractSeries* s : chart->series())
        names << s->name();
    return names;
}

} // namespace

class StrengthRecordsWindowTest : public QObject {
    Q_OBJECT

private slots:
    // 30 groups pasted: 10 each of 30.0, 36.0 and 42.0 from 2026-01-01 to
    // 2026-03-29. σ = √(720 / 29) = 4.98 MPa above C30's floor of 3.0; σ0
    // needs 45 groups; the chart shows fcu,k, the mean 36.0 and 36.0 ± 4.98.
    void pastedRowsGiveSigmaAndTheChart()
    {
        QTemporaryDir dir;
        ScriptedDialogs dialogs;
        calculator_tests::FakeDocuments documents;
        ui::StrengthRecordsWindow window(openLibrary(dir), dialogs, documents);
        QVERIFY(calculator_tests::showActive(window));
        QVERIFY(window.pasteText(copiedRows(30)));
        // The copied header is not counted: 31 lines pasted give 30 records.
        QCOMPARE(window.status()->text(), QStringLiteral("已导入 30 组强度记录"));
        QCOMPARE(window.table()->rowCount(), 30);
        // Column 6 holds the project text taken from the pasted 工程 column.
        QCOMPARE(window.table()->item(0, 6)->text(), QStringLiteral("滨江花园 砂石"));
        // σ waits for a grade, so the label only asks for one until the grade field is filled.
        QVERIFY(window.sigmaLabel()->text().contains(QStringLiteral("填写强度等级后")));

        // Typing the grade triggers the σ and σ0 computation with no button click.
        type(window, "grade", QStringLiteral("C30"));
        QVERIFY2(window.sigmaLabel()->text().startsWith(
                     QStringLiteral("设计用σ（JGJ 55-2011 第 4.0.2 条）＝4.98 MPa（计算值 4.98 MPa，2026-01-01～2026-03-29，有效 30 组，平均值 36.0 MPa）")),
                 qPrintable(window.sigmaLabel()->text()));
        QVERIFY2(window.sigma0Label()->text().contains(QStringLiteral("不能计算。C30 的有效强度记录只有 30 组，计算σ0至少要 45 组")),
                 qPrintable(window.sigma0Label()->text()));
        // The five series are the characteristic strength 30, the mean 36.0, the mean plus and
        // minus σ (36.0 + 4.98 = 40.98, 36.0 − 4.98 = 31.02) and the group strengths themselves.
        auto* chart = window.findChild<QChartView*>(QStringLiteral("chart"))->chart();
        const QStringList names = seriesNames(chart);
        for (const QString& line : {QStringLiteral("fcu,k＝30"), QStringLiteral("mfcu＝36.0"), QStringLiteral("mfcu＋σ＝40.98"),
                                    QStringLiteral("mfcu－σ＝31.02"), QStringLiteral("组强度")})
            QVERIFY2(names.contains(line), qPrintable(names.join(QLatin1Char('|'))));

        // A narrower range: 29 groups are refused for σ, with the reason.
        type(window, "from", QStringLiteral("2026-01-02"));
        QCOMPARE(window.table()->rowCount(), 29);
        QVERIFY(window.sigmaLabel()->text().contains(QStringLiteral("只有 29 组，计算σ至少要 30 组")));

        // 写入报告: the source sentence and the chart go into the document.
        type(window, "from", QString());
        // The fake document is opened before the click so that the report has an open document to
        // go into.
        QTextEdit* document = documents.open();
        click(window, "report");
        QVERIFY2(document->toPlainText().contains(
                     QStringLiteral("σ＝4.98 MPa，由强度记录计算：C30，2026-01-01～2026-03-29，共 30 组（JGJ 55-2011 第 4.0.2 条）")),
                 qPrintable(document->toPlainText()));
        QVERIFY(document->toHtml().contains(QStringLiteral("strength-records-chart")));

        // 导出 Excel…: the 30 rows under the selection and σ, read back by openpyxl.
        dialogs.fileNames << dir.filePath(QStringLiteral("强度记录 砂石"));
        click(window, "exportExcel");
        QCOMPARE(window.status()->text(), QStringLiteral("已把 30 组强度记录导出到 Excel 文件“强度记录 砂石.xlsx”"));
        const nlohmann::json book = quorvane::testing::readWorkbook(dir.filePath(QStringLiteral("强度记录 砂石.xlsx")).toStdString());
        const nlohmann::json& sheet = book["sheets"][0];
        QCOMPARE(QString::fromStdString(sheet["name"].get<std::string>()), QStringLiteral("强度记录"));
        QString text;
        int dataRows = 0;
        // Every string cell is joined with '|' so that the checks can find sentences and
        // neighbouring cells; only rows whose first cell is a number are counted, which leaves out
        // the header and the σ text rows.
        for (const auto& row : sheet["rows"]) {
            for (const auto& cell : row)
                if (!cell.is_null() && cell["v"].is_string())
                    text += QString::fromStdString(cell["v"].get<std::string>()) + QLatin1Char('|');
            dataRows += !row.empty() && !row[0].is_null() && row[0]["v"].is_number() ? 1 : 0;
        }
        QCOMPARE(dataRows, 30);
        QVERIFY2(text.contains(QStringLiteral("σ＝4.98 MPa，由强度记录计算：C30，2026-01-01～2026-03-29，共 30 组")), qPrintable(text));
        // The project and the part appear in adjacent cells, in that order.
        QVERIFY(text.contains(QStringLiteral("滨江花园 砂石|3#楼 细砂|")));
    }

    void theFormRefusesNamingTheFieldAndAdds()
    {
        QTemporaryDir dir;
        ScriptedDialogs dialogs;
        calculator_tests::FakeDocuments documents;
        ui::StrengthRecordsWindow window(openLibrary(dir), dialogs, documents);
        QVERIFY(calculator_tests::showActive(window));
        // Month 13 makes the cast date invalid, while every other field is valid, so the refusal
        // must name that field.
        type(window, "newCastDate", QStringLiteral("2026-13-01"));
        type(window, "newTestDate", QStringLiteral("2026-03-29"));
        type(window, "newGrade", QStringLiteral("C30"));
        type(window, "newProject", QStringLiteral("城南 水泥厂"));
        type(window, "newStrengths", QStringLiteral("35.2 36.1 34.8"));
        click(window, "add");
        QCOMPARE(window.status()->text(), QStringLiteral("“浇筑日期”“2026-13-01”不是日期：请按 2026-01-31 的格式填写"));
        QCOMPARE(window.table()->rowCount(), 0);
        // A refused record clears nothing: the strengths typed stay in their field for correction.
        QCOMPARE(window.findChild<QLineEdit*>(QStringLiteral("newStrengths"))->text(), QStringLiteral("35.2 36.1 34.8"));

        // Only the cast date is corrected; the other fields still hold what was typed before the
        // refusal.
        type(window, "newCastDate", QStringLiteral("2026-03-01"));
        click(window, "add");
        // Within 15 % of the middle 35.2: the mean 35.367 → 35.4.
        QCOMPARE(window.status()->text(), QStringLiteral("已加入记录 1：组强度 35.4 MPa"));
        QCOMPARE(window.table()->rowCount(), 1);
        // Column 10 shows the group strength, rounded to one decimal: (35.2 + 36.1 + 34.8) / 3 =
        // 106.1 / 3 = 35.367, which shows as 35.4.
        QCOMPARE(window.table()->item(0, 10)->text(), QStringLiteral("35.4"));
        QCOMPARE(window.table()->item(0, 6)->text(), QStringLiteral("城南 水泥厂"));

        // Two numbers are neither the three specimen strengths nor one group strength, so the form
        // refuses them and the table keeps its one row.
        type(window, "newStrengths", QStringLiteral("35 36"));
        click(window, "add");
        QCOMPARE(window.status()->text(), QStringLiteral("“强度”有 2 个数：请填三块试件强度或一个组强度"));
        QCOMPARE(window.table()->rowCount(), 1);
    }

    // A CSV file through the file dialog: a bad row keeps the whole file out
    // and names its line; the good file comes in; a chosen record is deleted.
    void csvImportIsAllOrNothingAndDeleteRemoves()
    {
        QTemporaryDir dir;
        ScriptedDialogs dialogs;
        calculator_tests::FakeDocuments documents;
        ui::StrengthRecordsWindow window(openLibrary(dir), dialogs, documents);
        QVERIFY(calculator_tests::showActive(window));
        // Writes each CSV as UTF-8 into the temporary directory and returns the full path, which
        // the scripted file dialog then hands to the window.
        const auto write = [&](const QString& name, const QString& text) {
            QFile f(dir.filePath(name));
            f.open(QIODevice::WriteOnly);
            f.write(text.toUtf8());
            return f.fileName();
        };
        // The dialog returns the queued names in order: the first import gets the bad file and the
        // second import gets the good one.
        dialogs.fileNames << write(QStringLiteral("坏.csv"), QStringLiteral("浇筑日期,试验日期,强度等级,组强度\n"
                                                                              "2026-03-01,2026-03-29,C30,35.0\n"
                                                                              "2026-03-02,2026-03-30,C30,3五\n"))
                          << write(QStringLiteral("好.csv"), QStringLiteral("浇筑日期,试验日期,强度等级,组强度\n"
                                                                              "2026-03-01,2026-03-29,C30,35.0\n"
                                                                              "2026-03-02,2026-03-30,C30,36.0\n"));
        click(window, "importCsv");
        QVERIFY2(window.status()->text().startsWith(QStringLiteral("从“坏.csv”：第3行“组强度”“3五”不是数字")),
                 qPrintable(window.status()->text()));
        QCOMPARE(window.table()->rowCount(), 0);
        click(window, "importCsv");
        QCOMPARE(window.status()->text(), QStringLiteral("从“好.csv”：已导入 2 组强度记录"));
        QCOMPARE(window.table()->rowCount(), 2);

        // Deleting acts on the selected table row; the row left afterwards is the one cast on
        // 2026-03-02, shown in column 1.
        window.table()->selectRow(0);
        click(window, "delete");
        QCOMPARE(window.status()->text(), QStringLiteral("已删除记录 1"));
        QCOMPARE(window.table()->rowCount(), 1);
        QCOMPARE(window.table()->item(0, 1)->text(), QStringLiteral("2026-03-02"));
    }

    void everyInputIsLabelledAndAltLettersDoNotClash()
    {
        QTemporaryDir dir;
        ScriptedDialogs dialogs;
        calculator_tests::FakeDocuments documents;
        ui::StrengthRecordsWindow window(openLibrary(dir), dialogs, documents);
        QVERIFY(calculator_tests::showActive(window));
        QMap<QChar, QString> owners;
        QStringList texts;
        for (QPushButton* b : window.findChildren<QPushButton*>())
            texts << b->text();
        for (QLabel* l : window.findChildren<QLabel*>())
            texts << l->text();
        for (const QString& text : texts)
            for (qsizetype i = text.indexOf(QChar(u'&')); i >= 0 && i + 1 < text.size(); i = text.indexOf(QChar(u'&'), i + 2)) {
                const QChar letter = text[i + 1].toUpper();
                QVERIFY2(!owners.contains(letter), qPrintable(QStringLiteral("Alt+%1: %2, %3").arg(letter).arg(owners.value(letter), text)));
                owners.insert(letter, text);
            }
        // At least 15 distinct Alt letters must be present, so removing mnemonics from the window
        // fails here even when no two letters clash.
        QVERIFY(owners.size() >= 15);
        QSet<QWidget*> buddies;
        for (QLabel* l : window.findChildren<QLabel*>())
            if (l->buddy())
                buddies.insert(l->buddy());
        for (QWidget* input : window.findChildren<QWidget*>())
            if (qobject_cast<QLineEdit*>(input) || qobject_cast<QComboBox*>(input) || qobject_cast<QTableWidget*>(input)) {
                // An editable combo box's inner line edit is skipped: the combo box itself carries
                // the label and the names.
                if (qobject_cast<QLineEdit*>(input) && qobject_cast<QComboBox*>(input->parentWidget()))
                    continue;
                // Every input needs a label pointing at it as its buddy, a non-empty accessible
                // name and an object name.
                QVERIFY2(buddies.contains(input), qPrintable(input->objectName()));
                QVERIFY2(!input->accessibleName().isEmpty(), qPrintable(input->objectName()));
                QVERIFY2(!input->objectName().isEmpty(), qPrintable(input->accessibleName()));
            }
    }

    // Through the Tools menu: the window opens on the program's library and
    // 验收评定 fills the acceptance window with the filtered groups (12 groups
    // of 30.0/36.0/42.0: σ unknown, n 12, mean 36.0).
    void fromTheToolsMenuTheGroupsGoToTheAcceptance()
    {
        QTemporaryDir dir;
        // The variable points the program's library at the temporary directory; it is set before
        // the program is built and cleared at the end so that later tests do not inherit it.
        qputenv("QUORVANE_DB", dir.filePath(QStringLiteral("lab.sqlite")).toUtf8());
        testing::ProgramWithCalculators program;
        program.trigger("mnuToolsRecords");
        auto* records = program.main->findChild<ui::StrengthRecordsWindow*>();
        QVERIFY(records && records->isVisible());
        QVERIFY(records->pasteText(copiedRows(12)));
        // Evaluating before a grade is given is refused and only asks for the grade.
        click(*records, "evaluate");
        QVERIFY(records->status()->text().contains(QStringLiteral("先填写强度等级")));
        // A bare "30" is accepted: the acceptance input below ends up with grade C30.
        type(*records, "grade", QStringLiteral("30"));
        click(*records, "evaluate");
        QCOMPARE(records->status()->text(), QStringLiteral("已把 12 组（换算为 150 mm 立方体的组强度）送到验收评定窗口"));
        auto* acceptance = program.launcher.strengthAcceptanceWindow();
        QVERIFY(acceptance && acceptance->isVisible());
        // The 12 pasted groups are 4 each of 30.0, 36.0 and 42.0, so n is 12 and the mean is (4·30
        // + 4·36 + 4·42) / 12 = 36.0.
        QCOMPARE(acceptance->result().statistics.n, 12);
        QCOMPARE(acceptance->result().statistics.mean, 36.0);
        QCOMPARE(QString::fromStdString(acceptance->input().grade), QStringLiteral("C30"));
        qunsetenv("QUORVANE_DB");
    }

    // 从强度记录计算 in the design window: the 30 C30 groups of the three
    // months up to the clock's 2026-12-10 give σ = 4.98 (as above), the
    // design keeps where it came from and its report says it; a σ typed by
    // hand forgets it; another grade, or a later today, is refused.
    void theDesignTakesSigmaFromTheRecords()
    {
        QTemporaryDir dir;
        const QByteArray path = dir.filePath(QStringLiteral("lab.sqlite")).toUtf8();
        // 30 C30 groups every 3 days ending on 2026-12-10, the same values as the pasted case, so
        // σ is again 4.98.
        storeGroups(path, 30, 30, 3, QDate(2026, 12, 10));
        qputenv("QUORVANE_DB", path);
        ManualClock clock;
        clock.time = QDateTime(QDate(2026, 12, 10), QTime(9, 0));
        testing::ProgramWithCalculators program;
        // The manual clock fixes "today" for the launcher, which sets the end of the record range;
        // the clock is moved later in the test.
        program.launcher.setClock(&clock);
        program.trigger("mnuToolsDesign");
        ui::DesignWindow* design = program.launcher.designWindow();
        QVERIFY(design && design->isVisible());
        type(*design, "grade", QStringLiteral("30"));
        click(*design, "sigmaFromRecords");
        const QString source =
            QStringLiteral("σ＝4.98 MPa，由强度记录计算：C30，2026-09-14～2026-12-10，共 30 组（JGJ 55-2011 第 4.0.2 条）");
        // The button fills in σ, shows the source sentence and keeps it in the design input; the
        // writeReport click then carries it into the report.
        QCOMPARE(design->findChild<QLineEdit*>(QStringLiteral("sigma"))->text(), QStringLiteral("4.98"));
        QCOMPARE(design->findChild<QLabel*>(QStringLiteral("sigmaNote"))->text(), source);
        QCOMPARE(QString::fromStdString(design->input()->sigmaSource), source);
        QCOMPARE(*design->input()->sigma, 4.98);
        QTextEdit* document = program.text();
        click(*design, "writeReport");
        QVERIFY2(document->toPlainText().contains(QStringLiteral("标准差的来源：") + source), qPrintable(document->toPlainText()));

        // A σ typed by hand clears the stored source, so the report no longer credits the records.
        type(*design, "sigma", QStringLiteral("4.5"));
        QVERIFY(design->input()->sigmaSource.empty());

        type(*design, "grade", QStringLiteral("35"));
        click(*design, "sigmaFromRecords");
        QVERIFY2(design->findChild<QLabel*>(QStringLiteral("sigmaNote"))->text().contains(QStringLiteral("没有 C35 的有效强度记录")),
                 qPrintable(design->findChild<QLabel*>(QStringLiteral("sigmaNote"))->text()));
        // A refusal leaves the hand-typed σ of 4.5 in place.
        QCOMPARE(design->findChild<QLineEdit*>(QStringLiteral("sigma"))->text(), QStringLiteral("4.5"));

        type(*design, "grade", QStringLiteral("30"));
        // Moving today to 2027-01-02 shifts the range so that it starts on 2026-10-02, and the
        // groups before that date drop out.
        clock.time = QDateTime(QDate(2027, 1, 2), QTime(9, 0));
        click(*design, "sigmaFromRecords");
        // From 2026-10-02, 69 days before 2026-12-10: the groups 0, 3, ..., 69 days back, 24 of them.
        QVERIFY2(design->findChild<QLabel*>(QStringLiteral("sigmaNote"))->text().startsWith(
                     QStringLiteral("不能从强度记录计算σ（2026-10-02～2027-01-02）：C30 的有效强度记录只有 24 组")),
                 qPrintable(design->findChild<QLabel*>(QStringLiteral("sigmaNote"))->text()));
        qunsetenv("QUORVANE_DB");
    }

    // A design opened from 配合比库 takes σ from its standard mix's records
    // only: the mix's 30 groups (σ 4.98 as above), not the 30 others of C30
    // (35.0 and 39.0) that would make 60.
    void aDesignFromAStandardMixTakesItsOwnRecords()
    {
        QTemporaryDir dir;
        const QByteArray path = dir.filePath(QStringLiteral("lab.sqlite")).toUtf8();
        std::string number;
        {
            storage::Location loc;
            loc.path = path.toStdString();
            auto lib = storage::Library::open(loc);
            QVERIFY(lib.ok());
            design::DesignInput input;
            input.grade = 30;
            // The standard mix stores a design whose grade is 30, so the design window opened from
            // it has C30 without anything typed.
            auto mix = (*lib)->addMix({"C30 泵送 砂石", "", storage::MixStatus::Approved, design::writeDesignJson(input), {}});
            QVERIFY(mix.ok());
            number = mix->number;
        }
        // The mix's own 30 groups end on 2026-12-10; the 30 others of C30 end a day earlier and
        // alternate 35.0 and 39.0, which would change both the count and σ if they were included.
        storeGroups(path, 30, 30, 3, QDate(2026, 12, 10), number);
        storeGroups(path, 30, 30, 3, QDate(2026, 12, 9), "", {"35.0", "39.0"});
        qputenv("QUORVANE_DB", path);
        ManualClock clock;
        clock.time = QDateTime(QDate(2026, 12, 10), QTime(9, 0));
        testing::ProgramWithCalculators program;
        program.launcher.setClock(&clock);
        program.trigger("mnuToolsMixes");
        auto* mixes = program.main->findChild<ui::MixesWindow*>();
        QVERIFY(mixes && mixes->isVisible());
        // Opens the first row of the mix library, the one mix added above, in the design window.
        mixes->table()->selectRow(0);
        click(*mixes, "open");
        ui::DesignWindow* design = program.launcher.designWindow();
        QVERIFY(design && design->isVisible());
        click(*design, "sigmaFromRecords");
        // Only the mix's groups count: 30 groups from 2026-09-14, the same σ and range as the
        // unfiltered case with one set of records.
        QCOMPARE(design->findChild<QLabel*>(QStringLiteral("sigmaNote"))->text(),
                 QStringLiteral("σ＝4.98 MPa，由强度记录计算：C30，2026-09-14～2026-12-10，共 30 组（JGJ 55-2011 第 4.0.2 条）"));
        qunsetenv("QUORVANE_DB");
    }

    // 从强度记录取 σ0 in the acceptance window: 45 C25 groups every other day
    // up to 2026-12-10 (2026-09-13 on, 89 days) give σ0 = √(1080 / 44) = 4.95;
    // the report says where it came from. C40 has no records: refused.
    void theAcceptanceTakesSigma0FromTheRecords()
    {
        QTemporaryDir dir;
        const QByteArray path = dir.filePath(QStringLiteral("lab.sqlite")).toUtf8();
        // 45 groups every 2 days end on 2026-12-10, so the first is 88 days earlier, 2026-09-13;
        // 45 is exactly the minimum σ0 needs.
        storeGroups(path, 25, 45, 2, QDate(2026, 12, 10));
        qputenv("QUORVANE_DB", path);
        ManualClock clock;
        clock.time = QDateTime(QDate(2026, 12, 10), QTime(9, 0));
        testing::ProgramWithCalculators program;
        program.launcher.setClock(&clock);
        program.trigger("mnuToolsAcceptance");
        ui::StrengthAcceptanceWindow* acceptance = program.launcher.strengthAcceptanceWindow();
        QVERIFY(acceptance && acceptance->isVisible());
        auto* button = acceptance->findChild<QPushButton*>(QStringLiteral("sigma0FromRecords"));
        QVERIFY(!button->isEnabled());   // only for the known-σ0 method
        // Index 1 of the method list is the one that enables the button, and C25 matches the
        // stored groups.
        acceptance->findChild<QComboBox*>(QStringLiteral("methodList"))->setCurrentIndex(1);
        acceptance->findChild<QComboBox*>(QStringLiteral("gradeList"))->setCurrentText(QStringLiteral("C25"));
        QVERIFY(button->isEnabled());
        button->click();
        QCOMPARE(acceptance->findChild<QLineEdit*>(QStringLiteral("sigma0Field"))->text(), QStringLiteral("4.95"));
        const QString source = QStringLiteral("σ0＝4.95 MPa，由强度记录计算：C25，2026-09-13～2026-12-10，共 45 组（GB/T 50107-2010）");
        QCOMPARE(QString::fromStdString(acceptance->input().sigma0Source), source);
        // The report lines are built from the window's current input and result, and one of them
        // must carry the σ0 source sentence.
        const std::vector<std::string> lines = statistics::acceptanceReportLines(acceptance->input(), acceptance->result());
        QVERIFY(std::find(lines.begin(), lines.end(), "　　σ0 的来源：" + source.toStdString()) != lines.end());

        // For C40 nothing is stored, so the button only shows a notice naming the missing grade.
        acceptance->findChild<QComboBox*>(QStringLiteral("gradeList"))->setCurrentText(QStringLiteral("C40"));
        button->click();
        QVERIFY2(acceptance->findChild<QLabel*>(QStringLiteral("noticeLabel"))->text().contains(QStringLiteral("没有 C40 的有效强度记录")),
                 qPrintable(acceptance->findChild<QLabel*>(QStringLiteral("noticeLabel"))->text()));
        qunsetenv("QUORVANE_DB");
    }
};

QTEST_MAIN(StrengthRecordsWindowTest)
#include "strength_records_window_test.moc"
