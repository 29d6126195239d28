// The design window's later pages as the user sees them: the trial sheet from
// the design, results typed on the adjustment page updating the line, W/B*,
// the laboratory mix and the chart, the construction mix and batching, the
// report sheets, the chart saved as PNG and SVG, and the trial and site parts
// kept in design files.

#include "adjustment_page.h"
#include "calculator_test_support.h"
#include "design_window_fixture.h"
#include "design_window.h"
#include "scripted_dialogs.h"
#include "design_parts.h"
#include "site_mix.h"
#include "xlsx_readback.h"

#include <QApplication>
#include <QChart>
#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QScatterSeries>
#include <QSettings>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>

#include <memory>

using namespace calculator_tests;
using quorvane::ScriptedDialogs;
using quorvane::ui::AdjustmentPage;
using quorvane::ui::DesignWindow;
namespace design = quorvane::design;

namespace {

QTableWidget* table(QWidget& w, const char* name) { return control<QTableWidget>(w, name); }

// A cell as the user sees it: `column` counts the columns shown.
QString cell(QWidget& w, const char* name, int row, int column)
{
    QTableWidget* t = table(w, name);
    for (int c = 0, shown = 0; c < t->columnCount(); ++c)
        if (!t->isColumnHidden(c) && shown++ == column) {
            QTableWidgetItem* item = t->item(row, c);
            return item ? item->text() : QString();
        }
    return QStringLiteral("(no column %1)").arg(column);
}

// The headers of the columns shown.
QStringList headers(QWidget& w, const char* name)
{
    QTableWidget* t = table(w, name);
    QStringList out;
    for (int c = 0; c < t->columnCount(); ++c)
        if (!t->isColumnHidden(c))
            out << t->horizontalHeaderItem(c)->text();
    return out;
}

QString text(QWidget& w, const char* name) { return control<QLabel>(w, name)->text(); }

void showPage(DesignWindow& w, const char* name)
{
    w.pages()->setCurrentWidget(w.findChild<QWidget*>(QString::fromUtf8(name)));
}

// Worked example (b) of the design: W/B 0.51, water 178, 209 : 70 : 70 : 768 : 1105,
// admixture 6.28; its trial mixes (worked in the engine's tests) at W/B 0.46, 0.51, 0.56.
void typeExampleB(DesignWindow& w)
{
    chooseItem(w, "exposure", QStringLiteral("二a"));
    typeInto(w, "cement.fce", QStringLiteral("48.6"));
    typeInto(w, "fly_ash.percent", QStringLiteral("20"));
    typeInto(w, "slag.percent", QStringLiteral("20"));
    typeInto(w, "admixture.water_reduction", QStringLiteral("25"));
    typeInto(w, "admixture.dosage", QStringLiteral("1.8"));
}

// Strengths 45.6, 40.2, 35.1 MPa: fcu = −12.99 + 27.00·(B/W), r² = 0.9984, B/W* = 1.896,
// W/B* = 0.52; adjusted 206 : 68 : 68 : 771 : 1109 : 178; at 2350 δ = 0.98 and the
// laboratory mix 202 : 67 : 67 : 756 : 1087 : 174 (all worked in the engine's tests).
void typeResults(DesignWindow& w)
{
    showPage(w, "adjustmentPage");
    typeInto(w, "result0.strength", QStringLiteral("45.6"));
    typeInto(w, "result1.strength", QStringLiteral("40.2"));
    typeInto(w, "result2.strength", QStringLiteral("35.1"));
    typeInto(w, "trial.adjusted_density", QStringLiteral("2350"));
}

} // namespace

class LaterPagesTest : public QObject, DesignWindowFixture {
    Q_OBJECT

private slots:
    void initTestCase() { useTemporarySettings(); }
    void init() { startAfresh(); }
    void cleanup() { window.reset(); }

    void pagesFillFromTheDesign();
    void typedResultsUpdateTheLineChartAndLaboratoryMix();
    void threeCubesAndARefusedLine();
    void siteMixFollowsTheLaboratoryMix();
    void siteMixOfATypedMix();
    void reportSheets();
    void chartSavedAsPngAndSvg();
    void trialSheetExportedToExcel();
    void trialAndSitePartsRoundTripThroughAFile();
    void everyFieldIsNamed();
    void groupValuesBesideTheCubes();
    void wholeBagsAndCaptionsAfterARefusal();
    void seepageAndConfirmationOnTheAdjustmentPage();
    void silicaFumeHasItsColumnOnEveryPage();
};

void LaterPagesTest::pagesFillFromTheDesign()
{
    DesignWindow& w = open();
    typeExampleB(w);
    QCOMPARE(w.pages()->count(), 4);
    QCOMPARE(w.pages()->tabText(1), QStringLiteral("试配"));
    // The low mix: 0.46, 40 %, 233 : 77 : 77 : 734 : 1101 : 178, 6.97; per 20 L
    // 4.66 : 1.54 : 1.54 : 14.68 : 22.02 : 3.56, 0.14.
    const QStringList low = {QStringLiteral("0.46"), QStringLiteral("40"), QStringLiteral("233"), QStringLiteral("77"),
                             QStringLiteral("77"),   QStringLiteral("734"), QStringLiteral("1101"), QStringLiteral("178"),
                             QStringLiteral("6.97")};
    for (int c = 0; c < low.size(); ++c)
        QCOMPARE(cell(w, "trialPerM3", 0, c), low[c]);
    QCOMPARE(cell(w, "trialPerBatch", 0, 2), QStringLiteral("4.66"));
    QCOMPARE(cell(w, "trialPerBatch", 0, 8), QStringLiteral("0.14"));
    QCOMPARE(cell(w, "trialPerM3", 1, 2), QStringLiteral("209"));
    QCOMPARE(cell(w, "trialPerM3", 2, 0), QStringLiteral("0.56"));
    QVERIFY(text(w, "trialNotes").contains(QStringLiteral("未按最小胶凝材料用量调整")));

    // A 30 L batch: 233 × 0.03 = 6.99.
    showPage(w, "trialMixPage");
    typeInto(w, "trial.batch_litres", QStringLiteral("30"));
    QCOMPARE(cell(w, "trialPerBatch", 0, 2), QStringLiteral("6.99"));
    QCOMPARE(w.trialInput()->batchLitres, 30.0);
    // Too small a batch is refused with its message and no sheet.
    typeInto(w, "trial.batch_litres", QStringLiteral("10"));
    QVERIFY(text(w, "trialErrors").contains(QStringLiteral("试配拌合量应在 20～1000 L 之间。")));
    QCOMPARE(cell(w, "trialPerBatch", 0, 2), QStringLiteral("—"));

    // Without results the adjustment page says what it needs and the chart is empty.
    QVERIFY(text(w, "adjustmentErrors").contains(QStringLiteral("28d 抗压强度")));
    QCOMPARE(w.findChild<AdjustmentPage*>()->chart()->series().size(), 0);
}

void LaterPagesTest::typedResultsUpdateTheLineChartAndLaboratoryMix()
{
    DesignWindow& w = open();
    typeExampleB(w);
    typeResults(w);
    QCOMPARE(text(w, "strengthLine"), QStringLiteral("强度与胶水比：fcu = −12.99 + 27.00·(B/W)，r² = 0.9984"));
    QVERIFY(text(w, "adjustedWb").startsWith(QStringLiteral("fcu,0 = 38.2 MPa：B/W* = 1.896，W/B* = 0.52")));
    const QStringList adjusted = {"206", "68", "68", "771", "1109", "178", "6.16"};
    const QStringList lab = {"202", "67", "67", "756", "1087", "174", "6.04"};
    for (int c = 0; c < 7; ++c) {
        QCOMPARE(cell(w, "adjustedMasses", 0, c), adjusted[c]);
        QCOMPARE(cell(w, "adjustedMasses", 1, c), lab[c]);
    }
    QVERIFY(text(w, "densityCorrection").contains(QStringLiteral("δ = 0.98；相差超过 2 %，各材料用量已乘以 δ")));
    QVERIFY(text(w, "labRatio").endsWith(QStringLiteral("= 1 : 0.33 : 0.33 : 3.74 : 5.38 : 0.86")));

    // The chart: the three points, the line, fcu,0 and B/W*.
    QChart* chart = w.findChild<AdjustmentPage*>()->chart();
    QScatterSeries* points = nullptr;
    QStringList names;
    for (QAbstractSeries* s : chart->series()) {
        names << s->name();
        if (s->name() == QStringLiteral("试配强度"))
            points = static_cast<QScatterSeries*>(s);
    }
    QVERIFY(points);
    QCOMPARE(points->count(), 3);
    QCOMPARE(points->at(0), QPointF(2.174, 45.6));
    QVERIFY(names.contains(QStringLiteral("fcu,0＝38.2")));
    QVERIFY(names.contains(QStringLiteral("B/W*＝1.896")));
    QCOMPARE(chart->title(), QStringLiteral("fcu = −12.99 + 27.00·B/W，r² = 0.9984"));
    QVERIFY(!w.findChild<AdjustmentPage*>()->chartImage().isNull());

    // Without the measured density the trial densities give an estimate, marked as one:
    // 2380, 2370, 2360 at 0.52 -> 2368, within 2 %: the adjusted mix stands.
    typeInto(w, "trial.adjusted_density", QString());
    typeInto(w, "result0.density", QStringLiteral("2380"));
    typeInto(w, "result1.density", QStringLiteral("2370"));
    typeInto(w, "result2.density", QStringLiteral("2360"));
    QVERIFY(text(w, "densityCorrection").contains(QStringLiteral("ρc,t = 2368 kg/m³（估计值")));
    QCOMPARE(cell(w, "adjustedMasses", 1, 0), QStringLiteral("206"));
}

void LaterPagesTest::threeCubesAndARefusedLine()
{
    DesignWindow& w = open();
    typeExampleB(w);
    typeResults(w);
    // 46.5, 38.0, 45.6 for the first mix: the middle one, 45.6, so the same line.
    typeInto(w, "result0.strength", QString());
    typeInto(w, "result0.cube0", QStringLiteral("46.5"));
    QVERIFY(text(w, "adjustmentErrors").contains(QStringLiteral("三块试件强度应都填写")));
    typeInto(w, "result0.cube1", QStringLiteral("38.0"));
    typeInto(w, "result0.cube2", QStringLiteral("45.6"));
    QCOMPARE(text(w, "strengthLine"), QStringLiteral("强度与胶水比：fcu = −12.99 + 27.00·(B/W)，r² = 0.9984"));
    QCOMPARE(w.trialInput()->results[0].cubes, (std::array<double, 3>{46.5, 38.0, 45.6}));

    // A strength that falls with B/W: refused, the chart emptied, no laboratory mix.
    typeInto(w, "result2.strength", QStringLiteral("49.1"));
    QVERIFY(text(w, "adjustmentErrors").contains(QStringLiteral("强度不随胶水比增大而提高")));
    QCOMPARE(w.findChild<AdjustmentPage*>()->chart()->series().size(), 0);
    QCOMPARE(cell(w, "adjustedMasses", 1, 0), QStringLiteral("—"));
}

void LaterPagesTest::siteMixFollowsTheLaboratoryMix()
{
    DesignWindow& w = open();
    typeExampleB(w);
    showPage(w, "siteMixPage");
    QVERIFY(text(w, "siteSource").contains(QStringLiteral("按计算配合比换算")));
    QCOMPARE(cell(w, "siteMasses", 0, 3), QStringLiteral("768"));
    typeResults(w);
    showPage(w, "siteMixPage");
    QVERIFY(text(w, "siteSource").contains(QStringLiteral("实验室配合比")));
    // 756 × 1.04 = 786.24 -> 786; 1087 × 1.015 = 1103.305 -> 1103;
    // 174 − 30.24 − 16.305 = 127.455 -> 127; 0.5 m³ (500 L): 101.0 cement, 393.0 sand;
    // whole bags: 2 bags, factor 100 / 101 = 0.9901.
    typeInto(w, "site.sand_moisture", QStringLiteral("4"));
    typeInto(w, "site.stone_moisture", QStringLiteral("1.5"));
    QTest::keyClick(combo(w, "site.batch_unit"), Qt::Key_Down);   // m³ -> L from the keyboard
    QCOMPARE(combo(w, "site.batch_unit")->currentText(), QStringLiteral("L"));
    QCOMPARE(field(w, "site.batch")->text(), QStringLiteral("1000"));   // the same 1 m³
    typeInto(w, "site.batch", QStringLiteral("500"));
    QCOMPARE(cell(w, "siteMasses", 1, 3), QStringLiteral("786"));
    QCOMPARE(cell(w, "siteMasses", 1, 4), QStringLiteral("1103"));
    QCOMPARE(cell(w, "siteMasses", 1, 5), QStringLiteral("127"));
    QCOMPARE(cell(w, "siteMasses", 2, 0), QStringLiteral("101.0"));
    QCOMPARE(cell(w, "siteMasses", 2, 3), QStringLiteral("393.0"));
    QCOMPARE(w.siteInput()->batchM3, 0.5);
    click(control<QCheckBox>(w, "site.whole_bags"));
    QCOMPARE(cell(w, "siteMasses", 3, 0), QStringLiteral("100.0"));
    QVERIFY(table(w, "siteMasses")->verticalHeaderItem(3)->text().contains(QStringLiteral("0.9901")));

    // Wet sand that leaves no mixing water: a failed check and no masses shown.
    typeInto(w, "site.sand_moisture", QStringLiteral("20"));
    typeInto(w, "site.stone_moisture", QStringLiteral("3"));
    QVERIFY(text(w, "siteChecks").contains(QStringLiteral("【不满足】")));
    QCOMPARE(cell(w, "siteMasses", 1, 5), QStringLiteral("—"));
    // A moisture out of range is refused with its message.
    typeInto(w, "site.sand_moisture", QStringLiteral("25"));
    QVERIFY(text(w, "siteErrors").contains(QStringLiteral("砂含水率 a 应在 0～20 % 之间。")));
}

// The textbook laboratory mix typed in, sand 3 %, stone 1 %: 646, 1220, water
// 189 − 18.81 − 12.08 = 158.11 -> 158. A typed mix without cement is refused.
void LaterPagesTest::siteMixOfATypedMix()
{
    QTextEdit* document = documents.open();
    DesignWindow& w = open();
    showPage(w, "siteMixPage");
    QVERIFY(!field(w, "site.mix.cement")->isEnabled());
    QTest::keyClick(control<QCheckBox>(w, "site.typed_mix"), Qt::Key_Space);
    QVERIFY(field(w, "site.mix.cement")->isEnabled());
    QVERIFY(text(w, "siteErrors").contains(QStringLiteral("水泥用量应不小于 50 kg/m³。")));
    typeInto(w, "site.mix.cement", QStringLiteral("340"));
    typeInto(w, "site.mix.sand", QStringLiteral("627"));
    typeInto(w, "site.mix.stone", QStringLiteral("1208"));
    typeInto(w, "site.mix.water", QStringLiteral("189"));
    typeInto(w, "site.sand_moisture", QStringLiteral("3"));
    typeInto(w, "site.stone_moisture", QStringLiteral("1"));
    QCOMPARE(text(w, "siteSource"), QStringLiteral("按输入的配合比换算。"));
    QCOMPARE(cell(w, "siteMasses", 1, 3), QStringLiteral("646"));
    QCOMPARE(cell(w, "siteMasses", 1, 4), QStringLiteral("1220"));
    QCOMPARE(cell(w, "siteMasses", 1, 5), QStringLiteral("158"));
    click(button(w, "writeBatching"));
    QVERIFY(paragraphs(document).contains(QStringLiteral(
        "  配合比（每立方米）：水泥 340 kg，粉煤灰 0 kg，矿渣粉 0 kg，砂 627 kg，石 1208 kg，水 189 kg，外加剂 0.00 kg")));
    typeInto(w, "site.mix.cement", QStringLiteral("abc"));
    QVERIFY(text(w, "siteErrors").contains(QStringLiteral("水泥用量应在 0～5000 kg/m³ 之间。")));
    QCOMPARE(cell(w, "siteMasses", 1, 3), QStringLiteral("—"));
}

void LaterPagesTest::reportSheets()
{
    QTextEdit* document = documents.open();
    DesignWindow& w = open();
    typeExampleB(w);
    typeResults(w);
    click(button(w, "writeTrialSheet"));
    click(button(w, "writeAdjustment"));
    click(button(w, "writeBatching"));
    const QStringList lines = paragraphs(document);
    QVERIFY(lines.contains(QStringLiteral("混凝土试配单（JGJ 55-2011 第 6.1 节）")));
    QVERIFY(lines.contains(QStringLiteral("配合比的调整与确定（JGJ 55-2011 第 6.2 节）")));
    QVERIFY(lines.contains(QStringLiteral(
        "  实验室配合比（每立方米）：水泥 202 kg，粉煤灰 67 kg，矿渣粉 67 kg，砂 756 kg，石 1087 kg，水 174 kg，外加剂 6.04 kg")));
    QVERIFY(lines.contains(QStringLiteral("施工配合比与配料单")));
    QVERIFY(document->toHtml().contains(QStringLiteral("trial-adjustment-chart")));
    QCOMPARE(documents.made, 0);
    // Each sheet is one undo step: three undos take the document back to empty.
    for (int i = 0; i < 3; ++i)
        document->undo();
    QCOMPARE(document->toPlainText(), QString());
}

void LaterPagesTest::chartSavedAsPngAndSvg()
{
    DesignWindow& w = open();
    typeExampleB(w);
    typeResults(w);
    const QString png = folder.filePath(QStringLiteral("chart.png"));
    const QString svg = folder.filePath(QStringLiteral("chart.svg"));
    dialogs.fileNames = {png, svg};
    click(button(w, "saveChart"));
    click(button(w, "saveChart"));
    QImage image(png);
    QVERIFY(!image.isNull());
    QCOMPARE(image.size(), QSize(720, 420));
    QFile file(svg);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY(bytes.contains("<svg"));
    QVERIFY(bytes.contains("B/W*"));
}

// 导出 Excel… on the 试配 page writes the sheet the page shows: the low mix
// of design (b), 0.46, 40 %, 233 kg/m³ of cement, 4.66 kg per 20 L.
void LaterPagesTest::trialSheetExportedToExcel()
{
    DesignWindow& w = open();
    typeExampleB(w);
    showPage(w, "trialMixPage");
    const QString file = folder.filePath(QStringLiteral("试配_水泥.xlsx"));
    dialogs.fileNames = {file};
    QCOMPARE(button(w, "exportTrialSheet")->text(), QStringLiteral("导出 Excel(&E)…"));
    click(button(w, "exportTrialSheet"));
    QCOMPARE(dialogs.count(QStringLiteral("critical")), 0);
    QVERIFY(text(w, "trialExported").contains(QStringLiteral("试配_水泥.xlsx")));
    const auto book = quorvane::testing::readWorkbook(QFile::encodeName(file).toStdString());
    const auto& sheet = book["sheets"][0];
    QCOMPARE(sheet["name"].get<std::string>(), std::string("试配单"));
    // Title, five heading lines, blank, header in row 8; the low mix in row 9.
    QCOMPARE(quorvane::testing::cellAt(sheet, 9, 1)["v"].get<double>(), 0.46);
    QCOMPARE(quorvane::testing::cellAt(sheet, 9, 2)["v"].get<double>(), 40.0);
    QCOMPARE(quorvane::testing::cellAt(sheet, 9, 4)["v"].get<double>(), 233.0);
    QCOMPARE(quorvane::testing::cellAt(sheet, 9, 11)["v"].get<double>(), 4.66);

    // No trial sheet (too small a batch): the button goes grey.
    typeInto(w, "trial.batch_litres", QStringLiteral("10"));
    QVERIFY(!button(w, "exportTrialSheet")->isEnabled());
}

void LaterPagesTest::trialAndSitePartsRoundTripThroughAFile()
{
    {
        DesignWindow& w = open();
        typeExampleB(w);
        typeResults(w);
        typeInto(w, "result1.cube0", QStringLiteral("39.0"));   // then cleared again
        typeInto(w, "result1.cube0", QString());
        showPage(w, "siteMixPage");
        typeInto(w, "site.sand_moisture", QStringLiteral("4"));
        dialogs.fileNames = {folder.filePath(QStringLiteral("b.qvmix"))};
        click(button(w, "saveDesign"));
    }
    QFile file(folder.filePath(QStringLiteral("b.qvmix")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray saved = file.readAll();
    QVERIFY(saved.contains("\"trial\""));
    QVERIFY(saved.contains("\"adjusted_density\": 2350"));
    QVERIFY(saved.contains("\"sand_moisture\": 4"));

    QSettings(QSettings::IniFormat, QSettings::UserScope, "Quorvane", "Quorvane").clear();
    DesignWindow& again = open();
    QVERIFY(!again.trialInput());
    QCOMPARE(field(again, "result0.strength")->text(), QString());
    dialogs.fileNames = {folder.filePath(QStringLiteral("b.qvmix"))};
    click(button(again, "openDesign"));
    QCOMPARE(field(again, "result0.strength")->text(), QStringLiteral("45.6"));
    QCOMPARE(field(again, "trial.adjusted_density")->text(), QStringLiteral("2350"));
    QCOMPARE(field(again, "site.sand_moisture")->text(), QStringLiteral("4"));
    QCOMPARE(cell(again, "adjustedMasses", 1, 0), QStringLiteral("202"));
    QCOMPARE(cell(again, "siteMasses", 1, 3), QStringLiteral("786"));

    // The window remembers the trial and site parts with the design.
    window.reset();
    DesignWindow& third = open();
    QCOMPARE(field(third, "result2.strength")->text(), QStringLiteral("35.1"));
}

void LaterPagesTest::everyFieldIsNamed()
{
    DesignWindow& w = open();
    for (int p = 1; p < w.pages()->count(); ++p) {
        for (QLineEdit* edit : w.pages()->widget(p)->findChildren<QLineEdit*>()) {
            if (edit->parentWidget()->inherits("QComboBox"))
                continue;
            QVERIFY2(!accessibleName(edit).isEmpty(), qPrintable(edit->objectName()));
        }
    }
    QCOMPARE(accessibleName(field(w, "result1.strength")), QStringLiteral("试配 2 28d 组强度"));
    QCOMPARE(accessibleName(field(w, "site.sand_moisture")), QStringLiteral("砂含水率 a（%）(A)"));
    QCOMPARE(labelOf(field(w, "trial.adjusted_density")), QStringLiteral("调整后实测表观密度 ρc,t（kg/m³）(&D)"));
    QCOMPARE(accessibleName(combo(w, "site.batch_unit")), QStringLiteral("每盘方量的单位"));
}

// The group value beside each row, as the acceptance table shows it:
//   46.5, 38.0, 45.6: 45.6 − 38.0 = 7.6 > 0.15 × 45.6 = 6.84, the middle one 45.6;
//   40, 41, 42: the mean 41.0; 30, 40, 50: both extremes 10 > 6, invalid.
// 100 mm cubes (× 0.95 before the rule): 40, 42, 44 -> 38, 39.9, 41.8, mean 39.9;
// a group value 40.2 × 0.95 = 38.19 -> 38.2. At C60 the factor must be typed.
void LaterPagesTest::groupValuesBesideTheCubes()
{
    DesignWindow& w = open();
    typeExampleB(w);
    showPage(w, "adjustmentPage");
    const auto cubes = [&](int row, const QStringList& values) {
        for (int k = 0; k < 3; ++k)
            typeInto(w, qPrintable(QStringLiteral("result%1.cube%2").arg(row).arg(k)), values[k]);
    };
    cubes(0, {QStringLiteral("46.5"), QStringLiteral("38.0"), QStringLiteral("45.6")});
    cubes(1, {QStringLiteral("40"), QStringLiteral("41"), QStringLiteral("42")});
    cubes(2, {QStringLiteral("30"), QStringLiteral("40"), QStringLiteral("50")});
    QCOMPARE(text(w, "result0.group"), QStringLiteral("45.6 MPa（中间值）"));
    QCOMPARE(text(w, "result1.group"), QStringLiteral("41.0 MPa（平均值）"));
    QCOMPARE(text(w, "result2.group"), QStringLiteral("无效"));
    QVERIFY(text(w, "adjustmentErrors").contains(QStringLiteral("三块试件强度无效")));

    // The size list and the factor field are labelled and named.
    QCOMPARE(accessibleName(combo(w, "trial.specimen_mm")), QStringLiteral("试件尺寸"));
    QCOMPARE(labelOf(field(w, "trial.size_factor")), QStringLiteral("尺寸换算系数(&H)"));
    QCOMPARE(accessibleName(field(w, "trial.size_factor")), QStringLiteral("尺寸换算系数(H)"));

    chooseItem(w, "trial.specimen_mm", QStringLiteral("100 mm（C60 以下系数 0.95）"));
    QCOMPARE(w.trialInput()->specimenMm, 100);
    cubes(1, {QStringLiteral("40"), QStringLiteral("42"), QStringLiteral("44")});
    QCOMPARE(text(w, "result1.group"), QStringLiteral("39.9 MPa（平均值）"));
    for (int k = 0; k < 3; ++k)
        typeInto(w, qPrintable(QStringLiteral("result2.cube%1").arg(k)), QString());
    typeInto(w, "result2.strength", QStringLiteral("40.2"));
    QCOMPARE(text(w, "result2.group"), QStringLiteral("38.2 MPa（组强度 × 0.95）"));

    // C60: a size other than 150 mm needs the lab's factor.
    w.pages()->setCurrentIndex(0);
    typeInto(w, "grade", QStringLiteral("60"));
    showPage(w, "adjustmentPage");
    QVERIFY(text(w, "adjustmentErrors").contains(QStringLiteral("请填写尺寸换算系数")));
    typeInto(w, "trial.size_factor", QStringLiteral("0.3"));
    QVERIFY(text(w, "adjustmentErrors").contains(QStringLiteral("尺寸换算系数应在 0.8～1.2 之间。")));
    typeInto(w, "trial.size_factor", QStringLiteral("0.97"));
    QCOMPARE(w.trialInput()->sizeFactor, std::optional<double>(0.97));
    QVERIFY(!text(w, "adjustmentErrors").contains(QStringLiteral("尺寸换算系数")));
}

// The typed mix 390 : 650 : 1170 : 190 in a 0.25 m³ batch has 97.5 kg of cement: the nearest
// whole number is 2 bags (× 100 / 97.5 = 1.0256, 0.25 × 1.0256 = 0.2564 -> 0.256 m³), down 1 bag
// (× 0.5128, 0.128 m³). A batch refused afterwards leaves no caption with the old volume or bags.
void LaterPagesTest::wholeBagsAndCaptionsAfterARefusal()
{
    DesignWindow& w = open();
    showPage(w, "siteMixPage");
    QTest::keyClick(control<QCheckBox>(w, "site.typed_mix"), Qt::Key_Space);
    typeInto(w, "site.mix.cement", QStringLiteral("390"));
    typeInto(w, "site.mix.sand", QStringLiteral("650"));
    typeInto(w, "site.mix.stone", QStringLiteral("1170"));
    typeInto(w, "site.mix.water", QStringLiteral("190"));
    typeInto(w, "site.batch", QStringLiteral("0.25"));
    QVERIFY(!combo(w, "site.bags_rounding")->isEnabled());
    QTest::keyClick(control<QCheckBox>(w, "site.whole_bags"), Qt::Key_Space);
    QVERIFY(combo(w, "site.bags_rounding")->isEnabled());
    QCOMPARE(accessibleName(combo(w, "site.bags_rounding")), QStringLiteral("整袋取法"));
    QCOMPARE(cell(w, "siteMasses", 2, 0), QStringLiteral("97.5"));
    QCOMPARE(cell(w, "siteMasses", 3, 0), QStringLiteral("100.0"));
    QCOMPARE(table(w, "siteMasses")->verticalHeaderItem(3)->text(), QStringLiteral("每盘 2 袋水泥（×1.0256，0.256 m³）"));
    QTest::keyClick(combo(w, "site.bags_rounding"), Qt::Key_Down);
    QCOMPARE(w.siteInput()->bagsRounding, quorvane::design::BagRounding::Down);
    QCOMPARE(cell(w, "siteMasses", 3, 0), QStringLiteral("50.0"));
    QCOMPARE(table(w, "siteMasses")->verticalHeaderItem(3)->text(), QStringLiteral("每盘 1 袋水泥（×0.5128，0.128 m³）"));
    QCOMPARE(table(w, "siteMasses")->verticalHeaderItem(2)->text(), QStringLiteral("每盘 0.25 m³"));

    typeInto(w, "site.batch", QStringLiteral("500"));
    QVERIFY(text(w, "siteErrors").contains(QStringLiteral("每盘方量应在 0.001～20 m³ 之间。")));
    QCOMPARE(cell(w, "siteMasses", 2, 0), QStringLiteral("—"));
    QCOMPARE(table(w, "siteMasses")->verticalHeaderItem(2)->text(), QStringLiteral("每盘"));
    QCOMPARE(table(w, "siteMasses")->verticalHeaderItem(3)->text(), QStringLiteral("每盘（整袋水泥）"));

    // A typed mix that is no concrete is refused, not batched.
    typeInto(w, "site.batch", QStringLiteral("1"));
    typeInto(w, "site.mix.cement", QStringLiteral("0.4"));
    QVERIFY(text(w, "siteErrors").contains(QStringLiteral("水泥用量应不小于 50 kg/m³。")));
    QCOMPARE(cell(w, "siteMasses", 2, 0), QStringLiteral("—"));
    QCOMPARE(table(w, "siteMasses")->verticalHeaderItem(3)->text(), QStringLiteral("每盘（整袋水泥）"));
}

// Impermeable concrete (7.1.3): Pt of each trial mix and of the adjusted mix;
// P8 asks for 8/10 + 0.2 = 1.0 MPa. From C60 (7.3.4): the repeat batches'
// strengths, each at least fcu,0 (C60: 1.15 × 60 = 69.0 MPa).
void LaterPagesTest::seepageAndConfirmationOnTheAdjustmentPage()
{
    DesignWindow& w = open();
    typeExampleB(w);
    typeInto(w, "special.impermeability", QStringLiteral("P8"));
    typeResults(w);
    QCOMPARE(accessibleName(field(w, "result1.pt")), QStringLiteral("试配 2 抗渗试验水压 Pt"));
    typeInto(w, "result1.pt", QStringLiteral("1.1"));
    QCOMPARE(w.model().input().trial->results[1].pt, std::optional<double>(1.1));
    QVERIFY2(text(w, "trialNotes").contains(QStringLiteral("【满足】试配 2（W/B 0.51）抗渗试验")), qPrintable(text(w, "trialNotes")));
    QVERIFY2(text(w, "adjustmentNotes").contains(QStringLiteral("【提示】调整后配合比抗渗试验")), qPrintable(text(w, "adjustmentNotes")));
    typeInto(w, "trial.adjusted_pt", QStringLiteral("0.9"));
    QVERIFY2(text(w, "adjustmentNotes").contains(QStringLiteral("【不满足】调整后配合比")), qPrintable(text(w, "adjustmentNotes")));
    QVERIFY(text(w, "adjustmentNotes").contains(QStringLiteral("≥ 1.0 MPa")));

    // Below C60 the confirmation table is there but off.
    auto* confirmation = table(w, "trial.confirmation");
    QVERIFY(!confirmation->isEnabled());
    QCOMPARE(labelOf(confirmation), QStringLiteral("确认试配强度（C60 及以上）(&Q)"));
    QCOMPARE(confirmation->accessibleName(), QStringLiteral("确认试配强度"));

    // C60: fcu,0 = 1.15 × 60 = 69.0 MPa (7.3.2 note / 4.0.1-2). The repeat
    // batches typed a row each from the keyboard: 70.1 and 69.0 reach fcu,0,
    // 68.9 does not; after the third row a fourth, empty one is there.
    typeInto(w, "grade", QStringLiteral("60"));
    showPage(w, "adjustmentPage");
    QVERIFY(confirmation->isEnabled());
    const auto typeRow = [&](int row, const char* text) {
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        confirmation->setFocus();
        confirmation->setCurrentCell(row, 0);
        QTest::keyClick(confirmation, Qt::Key_F2);
        QWidget* editor = QApplication::focusWidget();
        QVERIFY(editor && editor != confirmation);
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, QString::fromUtf8(text));
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();   // the view commits the editor's text after the key
    };
    typeRow(0, "70.1");
    typeRow(1, "69.0");
    typeRow(2, "68.9");
    QCOMPARE(w.model().input().trial->confirmation, (std::vector<double>{70.1, 69.0, 68.9}));
    QCOMPARE(confirmation->rowCount(), 4);
    QCOMPARE(confirmation->verticalHeaderItem(3)->text(), QStringLiteral("第 4 盘"));
    const double fcu0 = w.model().laterSteps()->adjustment->adjustment->fcu0;
    QCOMPARE(fcu0, 69.0);
    QCOMPARE(confirmation->item(0, 1)->text(), QStringLiteral("✓ ≥ 69.0"));
    QCOMPARE(confirmation->item(1, 1)->text(), QStringLiteral("✓ ≥ 69.0"));
    QCOMPARE(confirmation->item(2, 1)->text(), QStringLiteral("✗ < 69.0"));
    QVERIFY2(text(w, "adjustmentNotes").contains(QStringLiteral("【不满足】")), qPrintable(text(w, "adjustmentNotes")));

    // A value that is no strength: the row is marked and named, the rest kept.
    typeRow(1, "6x");
    QVERIFY2(text(w, "adjustmentErrors").contains(QStringLiteral("确认试配第 2 盘")), qPrintable(text(w, "adjustmentErrors")));
    QVERIFY(!confirmation->item(1, 0)->toolTip().isEmpty());
    QCOMPARE(w.model().input().trial->confirmation, (std::vector<double>{70.1, 68.9}));

    // The batches come back from the file as rows.
    design::DesignInput in = *w.input();
    in.trial = *w.trialInput();
    in.trial->confirmation = {71.5, 70.2, 69.9, 72.0};
    in.site = w.siteInput();
    w.setInput(in);
    QCOMPARE(confirmation->rowCount(), 5);
    QCOMPARE(confirmation->item(3, 0)->text(), QStringLiteral("72"));
    QCOMPARE(confirmation->item(3, 1)->text(), QStringLiteral("✓ ≥ 69.0"));

    // A batch still being typed when the window goes is kept with the design.
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    confirmation->setFocus();
    confirmation->setCurrentCell(4, 0);
    QTest::keyClick(confirmation, Qt::Key_F2);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("73.5"));
    window.reset();
    DesignWindow& again = open();
    QCOMPARE(again.trialInput()->confirmation, (std::vector<double>{71.5, 70.2, 69.9, 72.0, 73.5}));
}

// Example B with 5 % silica fume (fb typed, Table 5.1.3 has no coefficient for
// it): each page shows the silica fume mass the engine gives that mix in its
// own column between 矿渣粉 and 砂, and the laboratory ratio names it. Without
// silica fume the column is not shown (the pages look as before).
void LaterPagesTest::silicaFumeHasItsColumnOnEveryPage()
{
    DesignWindow& w = open();
    typeExampleB(w);
    const QStringList plain = {QStringLiteral("水泥"), QStringLiteral("粉煤灰"), QStringLiteral("矿渣粉"), QStringLiteral("砂"),
                               QStringLiteral("石"),   QStringLiteral("水"),     QStringLiteral("外加剂")};
    QCOMPARE(headers(w, "siteMasses"), plain);
    typeInto(w, "overrides.fb", QStringLiteral("41.1"));
    typeInto(w, "silica_fume.percent", QStringLiteral("5"));
    typeResults(w);
    const design::Masses& calculated = w.model().outcome().result->masses;
    QVERIFY(calculated.silicaFume > 0);
    QStringList withSilica = plain;
    withSilica.insert(3, QStringLiteral("硅灰"));
    QCOMPARE(headers(w, "siteMasses"), withSilica);
    QCOMPARE(headers(w, "adjustedMasses"), withSilica);
    QCOMPARE(headers(w, "trialPerM3").mid(2), withSilica);
    const design::LaterSteps& later = *w.model().laterSteps();
    QCOMPARE(cell(w, "trialPerM3", 1, 5), QString::fromStdString(design::fixedText(later.trial->sheet->mixes[1].perM3.silicaFume)));
    QCOMPARE(cell(w, "adjustedMasses", 1, 3), QString::fromStdString(design::fixedText(later.adjustment->adjustment->density.lab.silicaFume)));
    QVERIFY(cell(w, "adjustedMasses", 1, 3) != QStringLiteral("0"));
    QVERIFY2(text(w, "labRatio").contains(QStringLiteral("矿渣粉 : 硅灰 : 砂")), qPrintable(text(w, "labRatio")));

    typeInto(w, "silica_fume.percent", QStringLiteral("0"));
    QCOMPARE(headers(w, "adjustedMasses"), plain);
}

QTEST_MAIN(LaterPagesTest)
#include "later_pages_test.moc"
