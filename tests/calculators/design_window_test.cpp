// The JGJ 55-2011 design window as the user sees it: typing and choosing
// update the steps, masses, ratio and checks; refused fields are marked with
// their message; reports, design files and the Tools menu.

#include "calculator_test_support.h"
#include "design_window_fixture.h"
#include "calculator_windows_launcher.h"
#include "design_fields.h"
#include "design_file.h"
#include "design_report.h"
#include "later_steps.h"
#include "design_window.h"
#include "scripted_dialogs.h"
#include "settings_store.h"
#include "shell_harness.h"
#include "strength_acceptance_window.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QLabel>
#include <QMap>
#include <QRegularExpression>
#include <QTabBar>
#include <QTextEdit>
#include <QCheckBox>
#include <QDir>
#include <QScopeGuard>
#include <QFile>
#include <QGroupBox>
#include <QSettings>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include "number_text.h"

#include <nlohmann/json.hpp>

#include <map>
#include <sys/stat.h>
#include <memory>

using namespace calculator_tests;
using quorvane::ScriptedDialogs;
using quorvane::ui::DesignWindow;

namespace {

QTableWidget* table(QWidget& w, const char* name) { return control<QTableWidget>(w, name); }

QStringList row(QTableWidget* t, int r)
{
    QStringList cells;
    for (int c = 0; c < t->columnCount(); ++c)
        cells << (t->item(r, c) ? t->item(r, c)->text() : QString());
    return cells;
}

QStringList masses(QWidget& w) { return row(table(w, "masses"), 0); }

// The row of the steps table whose symbol and name are given.
QStringList stepRow(QWidget& w, const QString& name)
{
    QTableWidget* t = table(w, "steps");
    for (int r = 0; r < t->rowCount(); ++r)
        if (t->item(r, 0)->text() == name)
            return row(t, r);
    return {};
}

// The row of the checks table for a check id.
QStringList checkRow(QWidget& w, const char* id)
{
    QTableWidget* t = table(w, "checks");
    for (int r = 0; r < t->rowCount(); ++r)
        if (t->item(r, 1)->data(Qt::UserRole).toString() == QLatin1String(id))
            return row(t, r);
    return {};
}

QString text(QWidget& w, const char* label) { return control<QLabel>(w, label)->text(); }

// Worked example (b): C30, measured fce 48.6 MPa, fly ash Ⅱ 20 %, S95 20 %,
// crushed 20 mm, slump 180 mm, water reducer 25 % at 1.8 %, reinforced, 二a,
// mass method 2400 kg/m3. Grade, slump, structure, stone, sand, fly ash
// class, slag grade and method are at their defaults.
void typeExampleB(QWidget& w)
{
    chooseItem(w, "exposure", QStringLiteral("二a"));
    typeInto(w, "cement.fce", QStringLiteral("48.6"));
    typeInto(w, "fly_ash.percent", QStringLiteral("20"));
    typeInto(w, "slag.percent", QStringLiteral("20"));
    typeInto(w, "admixture.water_reduction", QStringLiteral("25"));
    typeInto(w, "admixture.dosage", QStringLiteral("1.8"));
}

// The letter after "&" in a caption ("关闭(&X)" gives X), none for "&&".
QChar altLetter(const QString& caption)
{
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != QLatin1Char('&'))
            continue;
        if (caption[i + 1] == QLatin1Char('&')) {
            ++i;
            continue;
        }
        return caption[i + 1].toUpper();
    }
    return {};
}

// Design (b) with trial results, the measured density of the adjusted mix
// and the site's moisture: every part of the report has data.
const char* const kDesignWithTrialAndSite = R"({"format": "quorvane-mix-design", "version": 1,
 "grade": 30, "slump": 180, "exposure": "二a", "cement": {"type": "P·O", "grade": 42.5, "fce": 48.6},
 "fly_ash": {"class": "Ⅱ", "percent": 20}, "slag": {"grade": "S95", "percent": 20},
 "admixture": {"water_reduction": 25, "dosage": 1.8},
 "trial": {"results": [{"slump": 180, "density": 2380, "cubes": [46.5, 38.0, 45.6]},
                       {"slump": 175, "density": 2370, "strength": 40.2},
                       {"slump": 185, "density": 2360, "strength": 35.1}],
           "adjusted_density": 2350},
 "site": {"sand_moisture": 4, "stone_moisture": 1.5}})";

QString writeFile(const QTemporaryDir& dir, const char* name, const QByteArray& bytes)
{
    const QString path = dir.filePath(QString::fromUtf8(name));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", name);
    return path;
}

} // namespace

class DesignWindowTest : public QObject, DesignWindowFixture {
    Q_OBJECT

private slots:
    void initTestCase() { useTemporarySettings(); }
    void init() { startAfresh(); }
    void cleanup() { window.reset(); }

    void typingUpdatesEveryResult();
    void volumeMethodUsesItsOwnFields();
    void aFailedCheckIsShownAsNotMet();
    void aRefusedFieldIsMarkedWithItsMessage();
    void writeReportIsOneUndoStepInTheActiveDocument();
    void saveAndOpenRoundTrip();
    void refusedFilesLeaveTheWindowUnchanged_data();
    void refusedFilesLeaveTheWindowUnchanged();
    void theWindowRemembersTheLastDesign();
    void aSettingsFileThatIsAPipeIsNeitherReadNorWritten();
    void sigmaFromRecords();
    void everyInputIsNamedByItsLabel();
    void everyFieldOfTheTableIsOnTheDesignPage();
    void specialRequirementsUpdateTheDesignLive();
    void tabFollowsTheVisualOrder();
    void theToolsItemOpensOneWindowOverTheMainWindow();
    void aDesignFileGivenAtStartOpensTheWindow();
    void sigmaFromTheStrengthAcceptanceWindow();
    void listsAnnounceTheirChoiceAndItems();
    void escapeClosesTheWindow();
    void noTwoControlsShareAnAltLetterOnAPage();
    void theWindowIsAnnouncedAsAWindow();
    void textSetByAssistiveTechnologyRecalculates();
    void writeReportFromAnyPageWritesTheWholeDesign();
};

void DesignWindowTest::typingUpdatesEveryResult()
{
    DesignWindow& w = open();
    // The defaults: C30, slump 180, P·O 42.5, crushed 20 mm, medium sand, no
    // class, no admixtures, mass method 2400.
    //   fcu,0 = 30 + 1.645 × 5.0 = 38.2; fce = 1.16 × 42.5 = 49.3 = fb
    //   W/B = 0.53 × 49.3 / (38.2 + 0.106 × 49.3) = 0.60
    //   mw0 = 215 + 5 × 90 / 20 = 237.5 -> 238 (half to even); mb0 = 238 / 0.60 = 396.7 -> 397
    QCOMPARE(stepRow(w, QStringLiteral("配制强度")).value(3), QStringLiteral("38.2 MPa"));
    QCOMPARE(masses(w).value(5), QStringLiteral("238"));
    QCOMPARE(masses(w).value(0), QStringLiteral("397"));

    // Example (b), worked by hand:
    //   γf = 0.85 (Ⅱ, 20 %), γs = 1.00 (S95, 20 %), fb = 0.85 × 1.00 × 48.6 = 41.3
    //   W/B = 0.53 × 41.3 / (38.2 + 0.53 × 0.20 × 41.3) = 0.5141 -> 0.51 (二a allows 0.55)
    //   mw0 = 237.5 × (1 − 25 %) = 178.1 -> 178; mb0 = 178 / 0.51 = 349 (≥ 300)
    //   mf0 = mk0 = 349 × 20 % = 69.8 -> 70; mc0 = 209; ma0 = 349 × 1.8 % = 6.28
    //   βs = 34.8 + (180 − 60) / 20 = 40.8 -> 41 %; ms0 + mg0 = 2400 − 209 − 70 − 70 − 178 = 1873
    //   ms0 = 1873 × 41 % = 767.9 -> 768; mg0 = 1105
    typeExampleB(w);
    QCOMPARE(stepRow(w, QStringLiteral("胶凝材料28d胶砂抗压强度")).mid(1, 3),
             (QStringList{QStringLiteral("fb"), QStringLiteral("fb = γf·γs·fce = 0.85 × 1.00 × 48.6"),
                          QStringLiteral("41.3 MPa")}));
    QCOMPARE(masses(w), (QStringList{"209", "70", "70", "768", "1105", "178", "6.28"}));
    QVERIFY2(text(w, "ratio").endsWith(QStringLiteral("1 : 0.33 : 0.33 : 3.67 : 5.29 : 0.85")),
             qPrintable(text(w, "ratio")));
    QCOMPARE(text(w, "density"), QStringLiteral("计算表观密度 ρc,c = 2400 kg/m³"));
    QCOMPARE(checkRow(w, "max_wb").value(0), QStringLiteral("✓ 满足"));
    QVERIFY(text(w, "checksSummary").contains(QStringLiteral("全部满足")));
    // The empty override fields offer the computed values.
    QCOMPARE(field(w, "overrides.wb")->placeholderText(), QStringLiteral("计算值 0.51"));

    // One more character: a dosage of 1.85 % gives ma0 = 349 × 1.85 % = 6.4565 -> 6.46.
    QLineEdit* dosage = field(w, "admixture.dosage");
    dosage->end(false);
    QTest::keyClick(dosage, Qt::Key_5);
    QCOMPARE(masses(w).value(6), QStringLiteral("6.46"));

    // A typed W/B of 0.45 replaces the calculation: mb0 = 178 / 0.45 = 395.6 -> 396.
    typeInto(w, "overrides.wb", QStringLiteral("0.45"));
    QCOMPARE(masses(w).value(0) + "+" + masses(w).value(1), QStringLiteral("238+79"));
}

void DesignWindowTest::volumeMethodUsesItsOwnFields()
{
    DesignWindow& w = open();
    QVERIFY(field(w, "assumed_density")->isEnabled());
    QVERIFY(!field(w, "densities.cement")->isEnabled());
    QVERIFY(!field(w, "air")->isEnabled());

    // Example (a) by the volume method: W/B 0.60, mw0 195, mc0 325, βs 38 %.
    //   V = 1 − 325/2900 − 195/1000 − 0.01 = 1 − 0.1121 − 0.195 − 0.01 = 0.6829
    //   M = V / (0.38/2600 + 0.62/2700) = 0.6829 / 0.00037577 = 1817.4 (engine's rounded V and M)
    chooseItem(w, "exposure", QStringLiteral("一"));
    typeInto(w, "slump", QStringLiteral("45"));
    chooseItem(w, "method", QStringLiteral("体积法"));
    QVERIFY(!field(w, "assumed_density")->isEnabled());
    for (const char* id : {"densities.cement", "densities.fly_ash", "densities.slag", "densities.sand",
                           "densities.stone", "densities.water", "air"})
        QVERIFY2(field(w, id)->isEnabled(), id);
    const QStringList m = masses(w);
    QCOMPARE(m.value(0), QStringLiteral("325"));
    QCOMPARE(m.value(5), QStringLiteral("195"));
    const int aggregates = m.value(3).toInt() + m.value(4).toInt();
    QVERIFY2(aggregates >= 1816 && aggregates <= 1818, qPrintable(m.join(',')));
    QVERIFY(stepRow(w, QStringLiteral("粗、细骨料体积")).value(3).startsWith(QStringLiteral("0.68")));

    // A denser stone takes more mass into the same volume.
    typeInto(w, "densities.stone", QStringLiteral("2800"));
    QVERIFY(masses(w).value(4).toInt() > m.value(4).toInt());
}

void DesignWindowTest::aFailedCheckIsShownAsNotMet()
{
    DesignWindow& w = open();
    // C30 in class 三a, which asks for at least C35.
    chooseItem(w, "exposure", QStringLiteral("三a"));
    const QStringList minGrade = checkRow(w, "min_grade");
    QCOMPARE(minGrade.value(0), QStringLiteral("✗ 不满足"));
    QVERIFY(minGrade.value(2).contains(QStringLiteral("C35")));
    QVERIFY(text(w, "checksSummary").contains(QStringLiteral("1 项不满足")));
    // The results are still shown, the report can still be written.
    QVERIFY(!masses(w).value(0).isEmpty());
    QVERIFY(button(w, "writeReport")->isEnabled());

    typeInto(w, "grade", QStringLiteral("35"));
    QCOMPARE(checkRow(w, "min_grade").value(0), QStringLiteral("✓ 满足"));
    QVERIFY(text(w, "checksSummary").contains(QStringLiteral("全部满足")));
}

void DesignWindowTest::aRefusedFieldIsMarkedWithItsMessage()
{
    DesignWindow& w = open();
    QLineEdit* slump = field(w, "slump");
    typeInto(slump, QStringLiteral("18a"));
    QVERIFY(slump->property("refused").toBool());
    QVERIFY2(slump->accessibleDescription().contains(QStringLiteral("坍落度")), qPrintable(slump->accessibleDescription()));
    QVERIFY(slump->accessibleDescription().contains(QStringLiteral("10～250")));
    QVERIFY(text(w, "errors").contains(slump->accessibleDescription()));
    QCOMPARE(table(w, "steps")->rowCount(), 0);
    QCOMPARE(masses(w).value(0), QStringLiteral("—"));
    QVERIFY(!button(w, "writeReport")->isEnabled());
    QCOMPARE(dialogs.shown.size(), 0);   // no box while typing

    // Out of range is refused the same way; two fields at once both show.
    typeInto(w, "fly_ash.percent", QStringLiteral("95"));
    QVERIFY(field(w, "fly_ash.percent")->property("refused").toBool());
    QVERIFY(text(w, "errors").contains(QStringLiteral("粉煤灰掺量")));
    QVERIFY(text(w, "errors").contains(QStringLiteral("坍落度")));

    // Full-width digits from a Chinese input method are numbers.
    typeInto(slump, QStringLiteral("１８０"));
    QCOMPARE(slump->text(), QStringLiteral("180"));
    QVERIFY(!slump->property("refused").toBool());
    QCOMPARE(slump->accessibleDescription(), QString());
    typeInto(w, "fly_ash.percent", QStringLiteral("20"));
    QVERIFY(!field(w, "fly_ash.percent")->property("refused").toBool());
    QVERIFY(table(w, "steps")->rowCount() > 10);
    QVERIFY(button(w, "writeReport")->isEnabled());
    QCOMPARE(dialogs.shown.size(), 0);
}

void DesignWindowTest::writeReportIsOneUndoStepInTheActiveDocument()
{
    QTextEdit* first = documents.open();
    first->setPlainText(QStringLiteral("已有的文字"));
    first->document()->clearUndoRedoStacks();
    QTextEdit* other = documents.open();
    documents.active = first;

    DesignWindow& w = open();
    typeExampleB(w);
    click(button(w, "writeReport"));
    const QStringList lines = paragraphs(first);
    QCOMPARE(lines.value(0), QStringLiteral("已有的文字"));
    QVERIFY(lines.size() > 40);
    const QString all = lines.join('\n');
    QVERIFY(all.contains(QStringLiteral("fcu,0 = fcu,k + 1.645σ = 30 + 1.645 × 5.0 = 38.2 MPa")));
    QVERIFY(all.contains(QStringLiteral("环境类别：二a")));
    QVERIFY(all.contains(QStringLiteral("1 : 0.33 : 0.33 : 3.67 : 5.29 : 0.85")));
    QVERIFY(all.contains(QStringLiteral("【满足】")));
    QVERIFY(other->document()->isEmpty());
    QCOMPARE(documents.made, 0);

    first->document()->undo();
    QCOMPARE(first->toPlainText(), QStringLiteral("已有的文字"));
    QVERIFY(!first->document()->isUndoAvailable());

    // The active document is gone: a new one takes the report.
    documents.close(first);
    click(button(w, "writeReport"));
    QCOMPARE(documents.made, 1);
    QTextEdit* made = documents.all.last();
    QVERIFY(made->toPlainText().contains(QStringLiteral("mb0 = mw0 / (W/B) = 178 / 0.51")));
    QVERIFY(other->document()->isEmpty());
}

void DesignWindowTest::saveAndOpenRoundTrip()
{
    QTemporaryDir dir;
    DesignWindow& w = open();
    typeExampleB(w);
    chooseItem(w, "sand", QStringLiteral("中砂Mx2.3-3.0"));
    chooseItem(w, "stone.type", QStringLiteral("碎石"));
    const QStringList before = masses(w);

    const QString path = dir.filePath(QStringLiteral("设计 二a"));   // no suffix: .qvmix is added
    dialogs.fileNames << path;
    click(button(w, "saveDesign"));
    QCOMPARE(dialogs.last("saveFileName")->text, QStringLiteral("配合比设计文件 (*.qvmix)|*.qvmix"));
    QFile saved(path + ".qvmix");
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const nlohmann::json json = nlohmann::json::parse(saved.readAll().toStdString());
    QCOMPARE(QString::fromStdString(json.at("exposure").get<std::string>()), QStringLiteral("二a"));
    QCOMPARE(QString::fromStdString(json.at("stone").at("type").get<std::string>()), QStringLiteral("碎石"));
    QCOMPARE(QString::fromStdString(json.at("sand").get<std::string>()), QStringLiteral("中砂"));
    QCOMPARE(json.at("cement").at("fce").get<double>(), 48.6);
    QCOMPARE(json.at("admixture").at("dosage").get<double>(), 1.8);
    QVERIFY(json.at("sigma").is_null());

    // Changed afterwards, then the file opened again.
    typeInto(w, "grade", QStringLiteral("40"));
    chooseItem(w, "exposure", QStringLiteral("一"));
    chooseItem(w, "sand", QStringLiteral("粗砂Mx3.1-3.7"));
    typeInto(w, "cement.fce", QString());
    QVERIFY(masses(w) != before);
    dialogs.fileNames << path + ".qvmix";
    click(button(w, "openDesign"));
    QCOMPARE(dialogs.count("information"), 0);
    QCOMPARE(field(w, "grade")->text(), QStringLiteral("30"));
    QCOMPARE(combo(w, "exposure")->currentText(), QStringLiteral("二a"));
    QCOMPARE(combo(w, "sand")->currentText(), QStringLiteral("中砂Mx2.3-3.0"));
    QCOMPARE(field(w, "cement.fce")->text(), QStringLiteral("48.6"));
    QCOMPARE(masses(w), before);
    QVERIFY(w.windowTitle().endsWith(QStringLiteral("设计 二a.qvmix")));
}

void DesignWindowTest::refusedFilesLeaveTheWindowUnchanged_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("named");
    QTest::newRow("newer version") << QByteArray(R"({"format": "quorvane-mix-design", "version": 2, "grade": 40})")
                                   << QStringLiteral("版本");
    QTest::newRow("unknown key") << QByteArray(R"({"format": "quorvane-mix-design", "version": 1, "grade": 40, "colour": 1})")
                                 << QStringLiteral("colour");
    QTest::newRow("wrong type") << QByteArray(R"({"format": "quorvane-mix-design", "version": 1, "grade": "C40"})")
                                << QStringLiteral("grade");
    QTest::newRow("not JSON") << QByteArray("grade = 40") << QStringLiteral("JSON");
    QTest::newRow("size no list holds")
        << QByteArray(R"({"format": "quorvane-mix-design", "version": 1, "grade": 40, "stone": {"max_size": 12}})")
        << QStringLiteral("粒径");
}

void DesignWindowTest::refusedFilesLeaveTheWindowUnchanged()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, named);
    QTemporaryDir dir;
    DesignWindow& w = open();
    typeExampleB(w);
    const QStringList before = masses(w);
    const QString path = writeFile(dir, "bad.qvmix", content);
    dialogs.fileNames << path;
    click(button(w, "openDesign"));

    QCOMPARE(dialogs.count("information"), 1);
    const auto* box = dialogs.last("information");
    QCOMPARE(box->title, QStringLiteral("提示"));
    QVERIFY2(box->text.contains(QStringLiteral("bad.qvmix")) && box->text.contains(named), qPrintable(box->text));
    QCOMPARE(field(w, "grade")->text(), QStringLiteral("30"));
    QCOMPARE(combo(w, "exposure")->currentText(), QStringLiteral("二a"));
    QCOMPARE(masses(w), before);
}

void DesignWindowTest::theWindowRemembersTheLastDesign()
{
    DesignWindow& w = open();
    typeExampleB(w);
    chooseItem(w, "stone.type", QStringLiteral("卵石"));
    const QStringList before = masses(w);
    w.close();
    window.reset();

    DesignWindow& again = open();
    QCOMPARE(combo(again, "exposure")->currentText(), QStringLiteral("二a"));
    QCOMPARE(combo(again, "stone.type")->currentText(), QStringLiteral("卵石"));
    QCOMPARE(field(again, "admixture.dosage")->text(), QStringLiteral("1.8"));
    QCOMPARE(masses(again), before);
}

// The window remembers its design in the program's settings file; one that is
// a pipe would hang the window when read. It is checked first: the window
// opens at once, remembers within the run, and leaves the pipe as it was.
void DesignWindowTest::aSettingsFileThatIsAPipeIsNeitherReadNorWritten()
{
    QVERIFY(QDir(folder.path()).mkpath(QStringLiteral("Quorvane")));
    const QString path = folder.filePath(QStringLiteral("Quorvane/Quorvane.ini"));
    const QByteArray name = QFile::encodeName(path);
    QFile::remove(path);
    QCOMPARE(::mkfifo(name.constData(), 0600), 0);
    const auto removeIt = qScopeGuard([&] {
        QFile::remove(path);
        quorvane::checkSettingsFile();
    });
    QVERIFY(quorvane::checkSettingsFile().contains(QStringLiteral("不是普通文件（是管道）")));

    DesignWindow& w = open();
    typeExampleB(w);
    const QStringList before = masses(w);
    w.close();
    window.reset();
    DesignWindow& again = open();
    QCOMPARE(masses(again), before);

    struct stat status {};
    QCOMPARE(::stat(name.constData(), &status), 0);
    QVERIFY(S_ISFIFO(status.st_mode));
}

void DesignWindowTest::sigmaFromRecords()
{
    DesignWindow& w = open();
    // C30 from records: σ = 3.4 stands above the 3.0 floor; fcu,0 = 30 + 1.645 × 3.4 = 35.593 -> 35.6.
    w.setSigmaFromRecords(3.4);
    QCOMPARE(field(w, "sigma")->text(), QStringLiteral("3.4"));
    QCOMPARE(stepRow(w, QStringLiteral("配制强度")).value(3), QStringLiteral("35.6 MPa"));
    // Below the floor the floor is taken: fcu,0 = 30 + 1.645 × 3.0 = 34.935 -> 34.9.
    w.setSigmaFromRecords(2.5);
    QCOMPARE(stepRow(w, QStringLiteral("配制强度")).value(3), QStringLiteral("34.9 MPa"));
}

void DesignWindowTest::everyInputIsNamedByItsLabel()
{
    DesignWindow& w = open();
    QWidget* designPage = w.pages()->widget(0);   // the later pages have tests of their own
    const auto lists = designPage->findChildren<QComboBox*>();
    QCOMPARE(lists.size(), 12);
    // The name is the label as read, without its Alt letter "(&G)".
    const auto withoutMnemonic = [](QString label) { return label.remove(QRegularExpression(QStringLiteral("\\(&.\\)$"))); };
    for (QComboBox* list : lists) {
        const QString label = labelOf(list);
        QVERIFY2(!label.isEmpty(), qPrintable(list->objectName()));
        QCOMPARE(accessibleName(list), withoutMnemonic(label));
    }
    const auto fields = designPage->findChildren<QLineEdit*>();
    QCOMPARE(fields.size(), 30);
    for (QLineEdit* edit : fields) {
        const QString label = labelOf(edit);
        QVERIFY2(!label.isEmpty(), qPrintable(edit->objectName()));
        QCOMPARE(accessibleName(edit), withoutMnemonic(label));
    }
    QCOMPARE(accessibleName(combo(w, "exposure")), QStringLiteral("环境类别"));
    QCOMPARE(accessibleName(field(w, "slump")), QStringLiteral("坍落度（mm）"));
    for (const char* group : {"groupRequirements", "groupSpecial", "groupMaterials", "groupAdmixture", "groupMethod"})
        QVERIFY(control<QGroupBox>(w, group)->isVisible());
}

// The design page is made from the field table: each field of a framed group
// is there under its key, labelled with the table's label (and unit), with
// its hint; a number typed lands in the model at the field's place, and each
// item of a list chooses the value the table shows there.
void DesignWindowTest::everyFieldOfTheTableIsOnTheDesignPage()
{
    using namespace quorvane::design;
    DesignWindow& w = open();
    const std::map<FieldSection, const char*> groups = {
        {FieldSection::Requirements, "groupRequirements"}, {FieldSection::Special, "groupSpecial"},
        {FieldSection::Materials, "groupMaterials"},
        {FieldSection::Admixture, "groupAdmixture"},       {FieldSection::Method, "groupMethod"},
        {FieldSection::Overrides, "groupOverrides"}};
    const auto withoutMnemonic = [](QString label) { return label.remove(QRegularExpression(QStringLiteral("\\(&.\\)$"))); };
    int onPage = 0;
    for (const DesignField& f : designFields()) {
        if (f.section == FieldSection::None)
            continue;
        ++onPage;
        const QString key = QString::fromUtf8(f.key.data(), static_cast<qsizetype>(f.key.size()));
        const QString label = QString::fromStdString(f.screenLabel());
        QWidget* input = w.findChild<QWidget*>(key);
        QVERIFY2(input, qPrintable(key));
        QCOMPARE(input->parentWidget(), control<QGroupBox>(w, groups.at(f.section)));
        if (f.kind == FieldKind::Group) {
            // An optional part's box adds it to the design (and its fields, which follow, come on).
            auto* box = qobject_cast<QCheckBox*>(input);
            QVERIFY(box);
            QCOMPARE(withoutMnemonic(box->text()), label);
            QVERIFY(!f.flag(w.model().input()));
            box->setChecked(true);
            QVERIFY(f.flag(w.model().input()));
            continue;
        }
        if (f.kind == FieldKind::Flag) {
            auto* box = qobject_cast<QCheckBox*>(input);
            QVERIFY(box);
            QCOMPARE(withoutMnemonic(box->text()), label);
            box->setChecked(!f.flag(w.model().input()));
            QCOMPARE(f.flag(w.model().input()), box->isChecked());
            continue;
        }
        QCOMPARE(withoutMnemonic(labelOf(input)), label);
        if (auto* list = qobject_cast<QComboBox*>(input)) {
            for (int i = 0; i < list->count(); ++i) {
                list->setCurrentIndex(i);
                if (f.kind == FieldKind::Choice) {
                    QCOMPARE(f.chosen(w.model().input()), f.choice->shown[static_cast<std::size_t>(i)]);
                    QCOMPARE(list->itemText(i),
                             QString::fromUtf8(f.choice->display[static_cast<std::size_t>(f.chosen(w.model().input()))].data()));
                } else {
                    QCOMPARE(*f.number(w.model().input()), f.values[static_cast<std::size_t>(i)]);
                }
            }
            list->setCurrentIndex(0);
            continue;
        }
        auto* edit = qobject_cast<QLineEdit*>(input);
        QVERIFY(edit);
        if (!f.hint.empty())
            QCOMPARE(edit->placeholderText(), QString::fromUtf8(f.hint.data(), static_cast<qsizetype>(f.hint.size())));
        // A value inside the range, unlike the default: the maximum.
        const QString typed = QString::fromStdString(quorvane::numtext::general(f.max));
        edit->setText(typed);   // as typed or pasted (some are off while the mass method is chosen)
        QVERIFY2(f.number(w.model().input()) == std::optional<double>(f.max), qPrintable(key));
        edit->setText(QString::fromStdString(quorvane::numtext::general(f.number(defaultInput()).value_or(0))));
        if (f.optional())
            edit->clear();
    }
    QCOMPARE(onPage, 47);   // 30 numbers, 12 lists, 2 check boxes, 3 optional parts
}

void DesignWindowTest::tabFollowsTheVisualOrder()
{
    DesignWindow& w = open();
    field(w, "grade")->setFocus(Qt::TabFocusReason);
    QStringList visited;
    for (int i = 0; i < 13; ++i) {
        visited << QApplication::focusWidget()->objectName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    // σ's button 从强度记录计算 after σ; the 特殊要求 group between: the P grade and the boxes of its parts (their
    // fields are off until a box is checked, so Tab passes them by).
    QCOMPARE(visited, (QStringList{"grade", "slump", "structure", "exposure", "cold_air_entrained", "sigma", "sigmaFromRecords",
                                   "special.impermeability", "special.frost", "special.pumped", "special.mass",
                                   "cement.type", "cement.grade"}));
    // Keys alone choose and type: the class by the arrow key, a slump by digits.
    combo(w, "exposure")->setFocus(Qt::TabFocusReason);
    QTest::keyClick(combo(w, "exposure"), Qt::Key_Down);
    QCOMPARE(combo(w, "exposure")->currentText(), QStringLiteral("一"));
    QVERIFY(checkRow(w, "max_wb").value(2).contains(QStringLiteral("0.60")));
}

void DesignWindowTest::theToolsItemOpensOneWindowOverTheMainWindow()
{
    quorvane::testing::Program program;
    quorvane::ui::CalculatorWindowsLauncher launcher;
    program.start();
    program.main->setCalculatorLauncher(&launcher);
    QTextEdit* document = program.text();
    QVERIFY(document);

    program.trigger("mnuToolsDesign");
    auto windows = program.main->findChildren<DesignWindow*>();
    QCOMPARE(windows.size(), 1);
    DesignWindow* design = windows.first();
    QVERIFY(design->isVisible());
    QCOMPARE(design->parentWidget(), program.main.get());
    QVERIFY(!design->isModal());
    QCOMPARE(program.dialogs.count("exec"), 0);

    // Chosen again: the same window comes to the front.
    program.trigger("mnuToolsDesign");
    QCOMPARE(program.main->findChildren<DesignWindow*>().size(), 1);

    // Its report goes into the document activated last.
    typeExampleB(*design);
    click(button(*design, "writeReport"));
    QVERIFY(document->toPlainText().contains(QStringLiteral("1 : 0.33 : 0.33 : 3.67 : 5.29 : 0.85")));

    // Closed and opened again: a new window with the design it left.
    design->close();
    quorvane::testing::Program::settle();
    QCOMPARE(program.main->findChildren<DesignWindow*>().size(), 0);
    program.trigger("mnuToolsDesign");
    windows = program.main->findChildren<DesignWindow*>();
    QCOMPARE(windows.size(), 1);
    QCOMPARE(masses(*windows.first()), (QStringList{"209", "70", "70", "768", "1105", "178", "6.28"}));
    program.closeDiscardingChanges();
    program.main.reset();
}

void DesignWindowTest::aDesignFileGivenAtStartOpensTheWindow()
{
    // "quorvane 设计.qvmix": the design window opens on that file.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("设计 C35.qvmix"));
    quorvane::design::DesignInput input;
    input.grade = 35;
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromStdString(quorvane::design::writeDesignJson(input)));
    file.close();

    quorvane::testing::Program program;
    quorvane::ui::CalculatorWindowsLauncher launcher;
    program.start();
    program.main->setCalculatorLauncher(&launcher);
    launcher.openDesignFile(program.main->calculatorHost(), path);
    const auto windows = program.main->findChildren<DesignWindow*>();
    QCOMPARE(windows.size(), 1);
    QVERIFY(windows.first()->isVisible());
    QCOMPARE(field(*windows.first(), "grade")->text(), QStringLiteral("35"));
    QCOMPARE(windows.first()->designPath(), path);
    QCOMPARE(program.dialogs.count("information"), 0);
    program.closeDiscardingChanges();
    program.main.reset();
}

void DesignWindowTest::sigmaFromTheStrengthAcceptanceWindow()
{
    quorvane::testing::Program program;
    quorvane::ui::CalculatorWindowsLauncher launcher;
    program.start();
    program.main->setCalculatorLauncher(&launcher);
    program.trigger("mnuToolsAcceptance");
    quorvane::ui::StrengthAcceptanceWindow* acceptance = launcher.strengthAcceptanceWindow();
    QVERIFY(acceptance);
    QCOMPARE(program.main->findChildren<DesignWindow*>().size(), 0);

    // Sent with no design window open: one opens, with σ from records.
    // C30: fcu,0 = 30 + 1.645 × 3.6 = 35.922 -> 35.9.
    emit acceptance->sigmaForDesign(3.6);
    auto windows = program.main->findChildren<DesignWindow*>();
    QCOMPARE(windows.size(), 1);
    QVERIFY(windows.first()->isVisible());
    QCOMPARE(field(*windows.first(), "sigma")->text(), QStringLiteral("3.6"));
    QCOMPARE(stepRow(*windows.first(), QStringLiteral("配制强度")).value(3), QStringLiteral("35.9 MPa"));
    // Sent again: the same window takes the new σ.
    emit acceptance->sigmaForDesign(4.2);
    QCOMPARE(program.main->findChildren<DesignWindow*>().size(), 1);
    QCOMPARE(field(*windows.first(), "sigma")->text(), QStringLiteral("4.2"));
    program.closeDiscardingChanges();
    program.main.reset();
}

// The 特殊要求 group: a part's box brings its fields on; what is typed there
// changes the design at once. Worked example (a) of the design tests: a
// pumped C35 P8, crushed 25 mm, fly ash 15 %, S95 20 %, reducer 25 % at 2 %,
// 二a: W/B min(0.49, 0.55, 0.50) = 0.49; at 60 m the 125 mm pipe takes up to
// 31.2 mm (1 : 4.0), a 100 mm pipe up to 25 mm, an 80 mm pipe up to 20 mm.
void DesignWindowTest::specialRequirementsUpdateTheDesignLive()
{
    DesignWindow& w = open();
    typeInto(w, "grade", QStringLiteral("35"));
    chooseItem(w, "exposure", QStringLiteral("二a"));
    chooseItem(w, "stone.max_size", QStringLiteral("25"));
    typeInto(w, "fly_ash.percent", QStringLiteral("15"));
    typeInto(w, "slag.percent", QStringLiteral("20"));
    typeInto(w, "admixture.water_reduction", QStringLiteral("25"));
    typeInto(w, "admixture.dosage", QStringLiteral("2"));
    QVERIFY(checkRow(w, "imperm_max_wb").isEmpty());

    // 抗渗等级: typed with or without its letter, named by its label.
    QLineEdit* imperm = field(w, "special.impermeability");
    QCOMPARE(accessibleName(imperm), QStringLiteral("抗渗等级 P"));
    QCOMPARE(control<QGroupBox>(w, "groupSpecial")->title(), QStringLiteral("特殊要求"));
    typeInto(imperm, QStringLiteral("P8"));
    QCOMPARE(checkRow(w, "imperm_max_wb").value(0), QStringLiteral("✓ 满足"));
    QVERIFY(stepRow(w, QStringLiteral("控制水胶比（计算水胶比控制）")).value(2).contains(QStringLiteral("min(0.49, 0.55, 0.50)")));

    // 泵送: off until its box is checked; then its fields take part.
    QLineEdit* pipe = field(w, "special.pumped.pipe_mm");
    QVERIFY(!pipe->isEnabled());
    auto* pumped = control<QCheckBox>(w, "special.pumped");
    QCOMPARE(pumped->text(), QStringLiteral("泵送混凝土"));
    pumped->setChecked(true);
    QVERIFY(pipe->isEnabled());
    QCOMPARE(accessibleName(pipe), QStringLiteral("输送管径（mm）"));
    typeInto(w, "special.pumped.height_m", QStringLiteral("60"));
    QCOMPARE(checkRow(w, "pump_size_ratio").value(0), QStringLiteral("✓ 满足"));
    typeInto(pipe, QStringLiteral("80"));
    QCOMPARE(checkRow(w, "pump_size_ratio").value(0), QStringLiteral("✗ 不满足"));
    QVERIFY(checkRow(w, "pump_size_ratio").value(2).contains(QStringLiteral("20 mm")));
    pumped->setChecked(false);
    QVERIFY(checkRow(w, "pump_size_ratio").isEmpty());
    QVERIFY(!w.model().input().special.pumped);

    // 硅灰掺量 under 原材料: below C60 without a measured fb, a failed check.
    QLineEdit* silica = field(w, "silica_fume.percent");
    QCOMPARE(silica->parentWidget(), control<QGroupBox>(w, "groupMaterials"));
    typeInto(silica, QStringLiteral("5"));
    QCOMPARE(checkRow(w, "silica_fume_fb").value(0), QStringLiteral("✗ 不满足"));
    QVERIFY2(text(w, "ratio").contains(QStringLiteral("硅灰")), qPrintable(text(w, "ratio")));
    // The masses gain silica fume's column after slag (5 % of the binder), and lose it again at 0.
    QCOMPARE(table(w, "masses")->horizontalHeaderItem(3)->text(), QStringLiteral("硅灰 msf0"));
    QCOMPARE(masses(w).size(), 8);
    QCOMPARE(masses(w).value(3).toDouble(), w.model().outcome().result->masses.silicaFume);
    typeInto(silica, QStringLiteral("0"));
    QCOMPARE(masses(w).size(), 7);
    QCOMPARE(table(w, "masses")->horizontalHeaderItem(3)->text(), QStringLiteral("砂 ms0"));
    typeInto(silica, QStringLiteral("5"));

    // 抗冻 with air entrainment: the air content (on in the mass method too)
    // rises to Table 3.0.7's least, 25 mm, cold: 5.0 %.
    QLineEdit* air = field(w, "air");
    QVERIFY(!air->isEnabled());
    control<QCheckBox>(w, "special.frost")->setChecked(true);
    QVERIFY(air->isEnabled());
    QCOMPARE(air->text(), QStringLiteral("5"));
    QCOMPARE(checkRow(w, "frost_air").value(0), QStringLiteral("✓ 满足"));
    typeInto(air, QStringLiteral("4.5"));
    QCOMPARE(checkRow(w, "frost_air").value(0), QStringLiteral("✗ 不满足"));
}


QTEST_MAIN(DesignWindowTest)
#include "design_window_test.moc"

// ---- Keyboard and screen reader ----------------------------------------------

// Every list tells assistive technology its label (name), its current choice
// (value), its items (the drop-down list's children) and whether the
// drop-down is open; the accessible actions open and close it.
void DesignWindowTest::listsAnnounceTheirChoiceAndItems()
{
    DesignWindow& w = open();
    const auto lists = w.pages()->widget(0)->findChildren<QComboBox*>();
    QCOMPARE(lists.size(), 12);
    for (QComboBox* list : lists) {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(list);
        QVERIFY(iface);
        QCOMPARE(iface->role(), QAccessible::ComboBox);
        QCOMPARE(iface->text(QAccessible::Name), list->accessibleName());
        QVERIFY(!iface->text(QAccessible::Name).isEmpty());
        QCOMPARE(iface->text(QAccessible::Value), list->currentText());
        QVERIFY(iface->childCount() >= 1);
        QAccessibleInterface* items = iface->child(0);
        QVERIFY2(items, qPrintable(list->objectName()));
        QCOMPARE(items->object(), list->view());
        QCOMPARE(iface->indexOfChild(items), 0);
        QCOMPARE(items->childCount(), list->count());
        for (int i = 0; i < list->count(); ++i)
            QCOMPARE(items->child(i)->text(QAccessible::Name), list->itemText(i));
    }

    // A new choice is the new value; the exposure class worked by hand in
    // tabFollowsTheVisualOrder: 一 after 未选.
    QComboBox* exposure = combo(w, "exposure");
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(exposure);
    exposure->setCurrentIndex(1);
    QCOMPARE(iface->text(QAccessible::Value), QStringLiteral("一"));
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("环境类别"));
    // A choice made through the interface is a choice: 二a allows W/B 0.55.
    iface->setText(QAccessible::Value, QStringLiteral("二a"));
    QCOMPARE(exposure->currentText(), QStringLiteral("二a"));
    QVERIFY(checkRow(w, "max_wb").value(2).contains(QStringLiteral("0.55")));

    // The drop-down opened and closed through the accessible action.
    QVERIFY(iface->state().collapsed);
    QVERIFY(iface->actionInterface());
    QVERIFY(iface->actionInterface()->actionNames().contains(QAccessibleActionInterface::showMenuAction()));
    iface->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
    QVERIFY(exposure->view()->isVisible());
    QVERIFY(iface->state().expanded);
    QVERIFY(!iface->child(0)->state().invisible);
    iface->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
    QVERIFY(!exposure->view()->isVisible());
    QVERIFY(iface->state().collapsed);
}

// Escape closes the window as 返回 closes the classic windows, from a field,
// a list and a later page alike.
void DesignWindowTest::escapeClosesTheWindow()
{
    for (const char* start : {"grade", "structure", "later page"}) {
        DesignWindow& w = open();
        w.show();
        QApplication::setActiveWindow(&w);
        QWidget* focus = nullptr;
        if (QLatin1String(start) == QLatin1String("later page")) {
            w.pages()->setCurrentIndex(w.pages()->count() - 1);
            focus = w.pages()->tabBar();
        } else {
            focus = w.findChild<QWidget*>(QLatin1String(start));
        }
        focus->setFocus();
        QTest::keyClick(focus, Qt::Key_Escape);
        QVERIFY2(!w.isVisible(), start);
        window.reset();
    }
}

// Alt and a letter must reach one control: on each page, the visible
// captions (buttons, labels with a buddy, check boxes, group titles) and the
// window's own buttons share no letter. The first field of every group on
// the design page has one.
void DesignWindowTest::noTwoControlsShareAnAltLetterOnAPage()
{
    DesignWindow& w = open();
    w.show();
    for (int page = 0; page < w.pages()->count(); ++page) {
        w.pages()->setCurrentIndex(page);
        QMap<QChar, QString> seen;
        for (QWidget* widget : w.findChildren<QWidget*>()) {
            if (!widget->isVisible())
                continue;
            QString caption;
            if (auto* b = qobject_cast<QAbstractButton*>(widget))
                caption = b->text();
            else if (auto* label = qobject_cast<QLabel*>(widget); label && label->buddy())
                caption = label->text();
            else if (auto* group = qobject_cast<QGroupBox*>(widget))
                caption = group->title();
            const QChar letter = altLetter(caption);
            if (letter.isNull())
                continue;
            QVERIFY2(!seen.contains(letter), qPrintable(w.pages()->tabText(page) + QStringLiteral("：")
                                                         + seen.value(letter) + QStringLiteral(" 与 ") + caption
                                                         + QStringLiteral(" 都用 Alt+") + letter));
            seen.insert(letter, caption);
        }
        QVERIFY(seen.contains(QLatin1Char('X')));   // 关闭 on every page
    }

    w.pages()->setCurrentIndex(0);
    for (const char* first : {"grade", "cement.type", "admixture.water_reduction", "method", "overrides.fb"}) {
        QWidget* input = w.findChild<QWidget*>(QLatin1String(first));
        QVERIFY2(!altLetter(labelOf(input)).isNull(), first);
    }
    // Alt+G goes to the grade, Alt+C to the cement type.
    QApplication::setActiveWindow(&w);
    field(w, "slump")->setFocus();
    QTest::keyClick(&w, Qt::Key_G, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(field(w, "grade")));
    QTest::keyClick(&w, Qt::Key_C, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(combo(w, "cement.type")));
}

void DesignWindowTest::theWindowIsAnnouncedAsAWindow()
{
    DesignWindow& w = open();
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&w);
    QVERIFY(iface);
    QCOMPARE(iface->role(), QAccessible::Window);
    QCOMPARE(iface->text(QAccessible::Name), w.windowTitle());
    // Its parts keep their own roles.
    QCOMPARE(QAccessible::queryAccessibleInterface(field(w, "grade"))->role(), QAccessible::EditableText);
}

// A screen reader's text goes in like typed text: the dosage 1.85 % gives
// ma0 = 349 × 1.85 % = 6.4565 -> 6.46 (example (b), worked in typingUpdatesEveryResult).
void DesignWindowTest::textSetByAssistiveTechnologyRecalculates()
{
    DesignWindow& w = open();
    typeExampleB(w);
    QCOMPARE(masses(w).value(6), QStringLiteral("6.28"));
    QAccessibleInterface* dosage = QAccessible::queryAccessibleInterface(field(w, "admixture.dosage"));
    dosage->setText(QAccessible::Value, QStringLiteral("1.85"));
    QCOMPARE(field(w, "admixture.dosage")->text(), QStringLiteral("1.85"));
    QCOMPARE(masses(w).value(6), QStringLiteral("6.46"));

    // Through the editable-text interface: 1.8 again, 6.28 again.
    QAccessibleEditableTextInterface* editable = dosage->editableTextInterface();
    QVERIFY(editable);
    editable->replaceText(0, 4, QStringLiteral("1.8"));
    QCOMPARE(masses(w).value(6), QStringLiteral("6.28"));

    // Full-width digits from an input method are folded as when typed.
    dosage->setText(QAccessible::Value, QStringLiteral("１．８５"));
    QCOMPARE(field(w, "admixture.dosage")->text(), QStringLiteral("1.85"));
    QCOMPARE(masses(w).value(6), QStringLiteral("6.46"));
}

// 写入报告 writes the same lines as `quorvane-mix design FILE` for the same
// design, whichever page is shown: the calculated mix, then the trial sheet,
// the adjustment and the batching sheet.
void DesignWindowTest::writeReportFromAnyPageWritesTheWholeDesign()
{
    const quorvane::design::DesignFileReading reading = quorvane::design::readDesignJson(kDesignWithTrialAndSite);
    QVERIFY2(reading.ok(), reading.error.c_str());
    const auto outcome = quorvane::design::design(*reading.input);
    QVERIFY(outcome.result);
    QStringList expected;
    for (const std::string& line : quorvane::design::reportLines(*outcome.result))
        expected << QString::fromStdString(line);
    const std::size_t designLines = static_cast<std::size_t>(expected.size());
    for (const std::string& line : quorvane::design::laterStepLines(quorvane::design::laterSteps(*outcome.result)))
        expected << QString::fromStdString(line);
    QVERIFY(static_cast<std::size_t>(expected.size()) > designLines + 30);   // the later parts are there
    QVERIFY(expected.join('\n').contains(QStringLiteral("施工配合比与配料单")));

    DesignWindow& w = open();
    w.setInput(*reading.input);
    for (int page = 0; page < w.pages()->count(); ++page) {
        QTextEdit* document = documents.open();
        documents.active = document;
        w.pages()->setCurrentIndex(page);
        click(button(w, "writeReport"));
        // Each report line starts a new paragraph: the empty document's own comes first.
        QCOMPARE(paragraphs(document), QStringList{QString()} + expected);
    }
}
