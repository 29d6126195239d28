// Tools → 原材料库 and 配合比库, as the user sees them: on a library file of the
// test's own, alone and through the real main window's Tools menu.

#include "calculator_windows_launcher.h"
#include "design_file.h"
#include "design_window.h"
#include "library.h"
#include "materials_window.h"
#include "mixes_window.h"
#include "settings_store.h"
#include "strength_records.h"
#include "strength_records_window.h"
#include "shell_harness.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

using namespace quorvane;
using json = nlohmann::ordered_json;

namespace {

std::shared_ptr<storage::Library> openLibrary(const QTemporaryDir& dir)
{
    storage::Location loc;
    loc.path = dir.filePath(QStringLiteral("材料库.sqlite")).toStdString();
    auto lib = storage::Library::open(loc);
    return lib.ok() ? *lib : nullptr;
}

QStringList column(QTableWidget* table, int col)
{
    QStringList out;
    for (int r = 0; r < table->rowCount(); ++r)
        out << table->item(r, col)->text();
    return out;
}

int columnNamed(QTableWidget* table, const QString& header)
{
    for (int c = 0; c < table->columnCount(); ++c)
        if (table->horizontalHeaderItem(c)->text() == header)
            return c;
    return -1;
}

void click(QWidget& window, const char* name)
{
    auto* b = window.findChild<QPushButton*>(QString::fromLatin1(name));
    QVERIFY2(b, name);
    b->click();
}

// As typed (QTest's key clicks take ASCII only): the field's text changes, signals and all.
void type(QLineEdit* edit, const QString& text)
{
    edit->setFocus();
    edit->selectAll();
    edit->insert(text);
}

std::string designText(double grade)
{
    design::DesignInput input;
    input.grade = grade;
    return design::writeDesignJson(input);
}

} // namespace

class LibraryWindowsTest : public QObject {
    Q_OBJECT

private slots:
    void aCementTypedIntoTheFormIsAddedAndShown()
    {
        QTemporaryDir dir;
        auto lib = openLibrary(dir);
        QVERIFY(lib);
        ui::MaterialsWindow window(lib);
        window.show();
        type(window.field("name"), QStringLiteral("普通硅酸盐水泥"));
        type(window.field("source"), QStringLiteral("海螺 芜湖厂"));
        type(window.field("lot"), QStringLiteral("A-1"));
        type(window.field("test_date"), QStringLiteral("2026-03-01"));
        window.choice("type")->setCurrentText(QStringLiteral("P·O"));
        window.choice("strength_grade")->setCurrentText(QStringLiteral("42.5"));
        type(window.field("fce"), QStringLiteral("45.0"));
        click(window, "add");
        QTableWidget* table = window.table();
        QCOMPARE(table->rowCount(), 1);
        QCOMPARE(table->item(0, columnNamed(table, QStringLiteral("名称")))->text(), QStringLiteral("普通硅酸盐水泥"));
        QCOMPARE(table->item(0, columnNamed(table, QStringLiteral("强度等级")))->text(), QStringLiteral("42.5"));
        QCOMPARE(table->item(0, columnNamed(table, QStringLiteral("28 d 胶砂抗压强度 fce（MPa）")))->text(), QStringLiteral("45"));
        QCOMPARE(window.status()->text(), QStringLiteral("已添加水泥，编号 1"));
        // Every input is reached by its label's letter and read by its name.
        QCOMPARE(window.field("lot")->accessibleName(), QStringLiteral("批号"));
    }

    void aRefusedRecordSaysWhichFieldAndKeepsWhatWasTyped()
    {
        QTemporaryDir dir;
        auto lib = openLibrary(dir);
        ui::MaterialsWindow window(lib);
        window.showKind(QStringLiteral("sand"));
        type(window.field("name"), QStringLiteral("细砂"));
        type(window.field("test_date"), QStringLiteral("2026-02-30"));
        window.choice("fineness")->setCurrentText(QStringLiteral("细砂"));
        type(window.field("moisture"), QStringLiteral("三"));
        click(window, "add");
        QCOMPARE(window.table()->rowCount(), 0);
        const QString said = window.status()->text();
        QVERIFY2(said.contains(QStringLiteral("砂的检测日期（test_date）应为“年-月-日”的日期")), qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral("砂的含水率（moisture）应为 0～20 % 之间的数（收到“三”）")), qPrintable(said));
        QCOMPARE(window.field("moisture")->text(), QStringLiteral("三"));
        QCOMPARE(window.field("name")->text(), QStringLiteral("细砂"));
    }

    void aNewTestKeepsTheOldOneAndMarksTheMixesUsingIt()
    {
        QTemporaryDir dir;
        auto lib = openLibrary(dir);
        const std::int64_t id = *lib->addMaterial("cement", {{"name", "水泥"}, {"lot", "A-1"}, {"test_date", "2026-03-01"},
            {"properties", {{"type", "P·O"}, {"strength_grade", "42.5"}, {"fce", 45}}}});
        auto mix = lib->addMix({"C30 泵送", "", storage::MixStatus::Approved, designText(30), {{"cement", id}}});
        QVERIFY(mix.ok());
        ui::MaterialsWindow window(lib);
        QCOMPARE(window.table()->rowCount(), 1);
        window.table()->selectRow(0);
        QCOMPARE(window.field("lot")->text(), QStringLiteral("A-1"));   // the chosen material's latest record
        type(window.field("lot"), QStringLiteral("A-2"));
        type(window.field("test_date"), QStringLiteral("2026-04-01"));
        type(window.field("fce"), QStringLiteral("48"));   // 3 / 45 = 6.7 % > 5 %
        click(window, "newTest");
        QCOMPARE(window.status()->text(), QStringLiteral("已保存编号 1 的新检测记录（旧记录保留）。配合比 %1 需重新设计（JGJ 55-2011 第 6.2.6 条）")
                                              .arg(QString::fromStdString(mix->number)));
        QCOMPARE(window.table()->rowCount(), 1);
        QCOMPARE(window.table()->item(0, columnNamed(window.table(), QStringLiteral("批号")))->text(), QStringLiteral("A-2"));
        QCOMPARE(lib->material(id)->history.size(), std::size_t(2));
        // Retired, it leaves the table, and comes back with 含已停用.
        click(window, "retire");
        QCOMPARE(window.table()->rowCount(), 0);
        window.findChild<QCheckBox*>(QStringLiteral("includeRetired"))->setChecked(true);
        QCOMPARE(column(window.table(), columnNamed(window.table(), QStringLiteral("状态"))), QStringList{QStringLiteral("已停用")});
    }

    void searchNarrowsAndNumbersSortAsNumbers()
    {
        QTemporaryDir dir;
        auto lib = openLibrary(dir);
        for (const auto& [name, fce] : {std::pair{"甲水泥", 9.5 + 40}, std::pair{"乙水泥", 100.0}, std::pair{"丙水泥", 10.0 + 32}})
            QVERIFY(lib->addMaterial("cement", {{"name", name}, {"test_date", "2026-03-01"},
                {"properties", {{"type", "P·O"}, {"strength_grade", "42.5"}, {"fce", fce}}}}).ok());
        ui::MaterialsWindow window(lib);
        QTableWidget* table = window.table();
        const int fce = columnNamed(table, QStringLiteral("28 d 胶砂抗压强度 fce（MPa）"));
        table->sortItems(fce, Qt::AscendingOrder);
        QCOMPARE(column(table, fce), (QStringList{"42", "49.5", "100"}));   // not "100" first as text would
        type(window.findChild<QLineEdit*>(QStringLiteral("search")), QStringLiteral("乙"));
        QCOMPARE(column(table, columnNamed(table, QStringLiteral("名称"))), QStringList{QStringLiteral("乙水泥")});
    }

    void mixesAreFoundMarkedDuplicatedAndOpened()
    {
        QTemporaryDir dir;
        auto lib = openLibrary(dir);
        const std::int64_t c = *lib->addMaterial("cement", {{"name", "水泥"}, {"source", "海螺"}, {"lot", "A-1"}, {"test_date", "2026-03-01"},
            {"properties", {{"type", "P·O"}, {"strength_grade", "42.5"}, {"fce", 45}}}});
        auto a = lib->addMix({"C30 泵送", "抗渗 P8", storage::MixStatus::Approved, designText(30), {{"cement", c}}});
        auto b = lib->addMix({"C35 梁板", "", storage::MixStatus::Draft, designText(35), {}});
        QVERIFY(a.ok() && b.ok());
        QVERIFY(lib->addTest(c, {{"name", "水泥"}, {"test_date", "2026-04-01"},
            {"properties", {{"type", "P·Ⅱ"}, {"strength_grade", "42.5"}, {"fce", 45}}}}).ok());

        ui::MixesWindow window(lib);
        QTableWidget* table = window.table();
        QCOMPARE(table->rowCount(), 2);
        const int mark = columnNamed(table, QStringLiteral("设计后的材料变化"));
        window.choose(QString::fromStdString(a->number));
        QCOMPARE(table->item(table->currentRow(), mark)->text(), QStringLiteral("需重新设计（JGJ 55-2011 第 6.2.6 条）"));
        QVERIFY2(window.status()->text().contains(QStringLiteral("品种 由 P·O 变为 P·Ⅱ")), qPrintable(window.status()->text()));
        QCOMPARE(table->item(table->currentRow(), columnNamed(table, QStringLiteral("材料")))->text(),
                 QStringLiteral("海螺 水泥 P·O 42.5 批号 A-1"));

        type(window.grade(), QStringLiteral("C35"));
        QCOMPARE(column(table, 0), QStringList{QString::fromStdString(b->number)});
        window.grade()->clear();
        type(window.search(), QStringLiteral("抗渗"));
        QCOMPARE(column(table, 0), QStringList{QString::fromStdString(a->number)});

        window.choose(QString::fromStdString(a->number));
        QSignalSpy opened(&window, &ui::MixesWindow::openDesign);
        click(window, "open");
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened.at(0).at(0).value<storage::Mix>().design, designText(30));

        click(window, "duplicate");
        QCOMPARE(table->rowCount(), 3);
        QCOMPARE(window.chosenNumber(), QStringLiteral("PB-%1-003").arg(QDate::currentDate().year()));
        QCOMPARE(table->item(table->currentRow(), columnNamed(table, QStringLiteral("状态")))->text(), QStringLiteral("草稿"));
        QCOMPARE(table->item(table->currentRow(), mark)->text(), QString());

        window.newStatus()->setCurrentText(QStringLiteral("试配中"));
        click(window, "setStatus");
        QCOMPARE(table->item(table->currentRow(), columnNamed(table, QStringLiteral("状态")))->text(), QStringLiteral("试配中"));
        QCOMPARE(lib->mix(window.chosenNumber().toStdString())->status, storage::MixStatus::Trial);
    }

    void fromTheToolsMenuAMixOpensInTheDesignWindow()
    {
        QTemporaryDir dir;
        const QByteArray path = dir.filePath(QStringLiteral("lab.sqlite")).toUtf8();
        qputenv("QUORVANE_DB", path);
        {
            auto lib = openLibrary(dir);
            storage::Location loc;
            loc.path = path.toStdString();
            lib = *storage::Library::open(loc);
            QVERIFY(lib->addMix({"C35 梁板", "", storage::MixStatus::Approved, designText(35), {}}).ok());
            QVERIFY(lib->addMaterial("cement", {{"name", "硅酸盐水泥"}, {"source", "华新"}, {"lot", "H-07"}, {"test_date", "2026-02-20"},
                {"properties", {{"type", "P·Ⅱ"}, {"strength_grade", "52.5R"}, {"fce", 48.1}}}}).ok());
        }
        testing::ProgramWithCalculators program;
        program.trigger("mnuToolsMaterials");
        auto* materials = program.main->findChild<ui::MaterialsWindow*>();
        QVERIFY(materials && materials->isVisible());
        program.trigger("mnuToolsMixes");
        auto* mixes = program.main->findChild<ui::MixesWindow*>();
        QVERIFY(mixes && mixes->isVisible());
        QCOMPARE(mixes->table()->rowCount(), 1);
        mixes->table()->selectRow(0);
        click(*mixes, "open");
        auto* design = program.main->findChild<ui::DesignWindow*>();
        QVERIFY(design && design->isVisible());
        QCOMPARE(design->input()->grade, 35.0);
        QVERIFY(design->windowTitle().contains(QStringLiteral("C35 梁板")));
        QVERIFY(design->redesignMark().isEmpty());

        // 选择材料 in the design window brings up the materials library.
        materials->close();
        QTRY_VERIFY(!program.main->findChild<ui::MaterialsWindow*>());
        click(*design, "chooseMaterials");
        materials = program.main->findChild<ui::MaterialsWindow*>();
        QVERIFY(materials && materials->isVisible());

        // 填入设计窗口: the cement's latest test fills the design's cement fields.
        materials->table()->selectRow(0);
        click(*materials, "useInDesign");
        QCOMPARE(design->input()->cement.fce, 48.1);
        QCOMPARE(design->input()->cement.grade, 52.5);   // 52.5R is of the 52.5 class
        QCOMPARE(design->input()->cement.type, design::CementType::PI_PII);
        QCOMPARE(design->input()->grade, 35.0);           // the rest of the design as it was
        QVERIFY2(materials->status()->text().startsWith(QStringLiteral("已把水泥 华新 硅酸盐水泥 P·Ⅱ 52.5R 批号 H-07 填入设计窗口（3 项）")),
                 qPrintable(materials->status()->text()));

        // The report names the material by source and lot.
        QCOMPARE(design->materialLines(), QStringList{QStringLiteral("水泥：华新 硅酸盐水泥 P·Ⅱ 52.5R 批号 H-07（检测 2026-02-20）")});
        click(*design, "writeReport");
        bool named = false;
        for (QTextEdit* document : program.main->findChildren<QTextEdit*>())
            named |= document->toPlainText().contains(QStringLiteral("所用材料（原材料库）：\n  水泥：华新 硅酸盐水泥 P·Ⅱ 52.5R 批号 H-07"));
        QVERIFY(named);

        // 加入设计窗口的设计: a new draft that records the cement it took.
        mixes->newName()->setText(QStringLiteral("C35 梁板 华新"));
        click(*mixes, "addFromDesign");
        QCOMPARE(mixes->table()->rowCount(), 2);
        auto added = storage::Library::open(*storage::parseLocation(path.toStdString()));
        auto mix = (*added)->mix(mixes->chosenNumber().toStdString());
        QVERIFY(mix.ok());
        QCOMPARE(mix->name, std::string("C35 梁板 华新"));
        QCOMPARE(mix->materials.size(), std::size_t(1));
        QCOMPARE(mix->materials[0].summary, std::string("华新 硅酸盐水泥 P·Ⅱ 52.5R 批号 H-07"));
        QCOMPARE(design::readDesignJson(mix->design).input->cement.fce, 48.1);

        // Another design put into the window (a file opened) forgets the library's materials.
        design->setInput(design::DesignInput{});
        QVERIFY(design->materialLines().isEmpty());
        mixes->newName()->setText(QStringLiteral("C30 另一个"));
        click(*mixes, "addFromDesign");
        QVERIFY((*added)->mix(mixes->chosenNumber().toStdString())->materials.empty());

        // The cement gets a new test of another type: the mix that used it is
        // marked, and the design window says so above its pages when it is
        // opened, until another design file is opened.
        QVERIFY((*added)->addTest(mix->materials[0].materialId, {{"name", "硅酸盐水泥"}, {"source", "华新"}, {"lot", "H-08"},
            {"test_date", "2026-03-20"}, {"properties", {{"type", "P·O"}, {"strength_grade", "52.5"}, {"fce", 48.1}}}}).ok());
        mixes->reload();
        mixes->choose(QString::fromStdString(mix->number));
        click(*mixes, "open");
        QVERIFY2(design->redesignMark().startsWith(QString::fromStdString(mix->number) + QStringLiteral("：需重新设计（JGJ 55-2011 第 6.2.6 条）")),
                 qPrintable(design->redesignMark()));
        QVERIFY(design->findChild<QLabel*>(QStringLiteral("redesignMark"))->isVisible());
        const QString plain = dir.filePath(QStringLiteral("普通.qvmix"));
        QVERIFY(!design::writeDesignFile(plain.toStdString(), design::DesignInput{}));
        QVERIFY(design->openDesignFile(plain));
        QVERIFY(design->redesignMark().isEmpty());
        QVERIFY(!design->findChild<QLabel*>(QStringLiteral("redesignMark"))->isVisible());
        qunsetenv("QUORVANE_DB");
    }

    // 数据库位置… in the materials window: a new place is opened before it is
    // kept in the settings, and the library windows then show it; a place
    // that cannot be opened, or one with a password (it would sit in the
    // settings file in the clear), is refused and everything stays as it was.
    void theLibraryLocationIsChosenInTheProgram()
    {
        QTemporaryDir dir;
        const QString first = dir.filePath(QStringLiteral("甲.sqlite"));
        const QString second = dir.filePath(QStringLiteral("乙 实验室.sqlite"));
        const QString junk = dir.filePath(QStringLiteral("砂石.sqlite"));
        {
            QFile f(junk);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("砂石 细砂 水泥，不是数据库");
        }
        qputenv("QUORVANE_DB", first.toUtf8());
        {
            auto lib = storage::Library::open(*storage::parseLocation(first.toStdString()));
            QVERIFY((*lib)->addMaterial("cement", {{"name", "甲水泥"}, {"test_date", "2026-02-20"},
                {"properties", {{"type", "P·O"}, {"strength_grade", "42.5"}, {"fce", 45}}}}).ok());
            storage::StrengthRecordInput group;
            group.castDate = "2026-11-02";
            group.testDate = "2026-11-30";
            group.grade = "C30";
            group.project = "滨江花园";
            group.groupValue = "35.2";
            QVERIFY(storage::StrengthRecords((*lib)->sharedDatabase()).add(group).ok());
        }
        testing::ProgramWithCalculators program;
        program.trigger("mnuToolsRecords");
        QPointer<ui::StrengthRecordsWindow> records = program.main->findChild<ui::StrengthRecordsWindow*>();
        QCOMPARE(records->table()->rowCount(), 1);
        program.trigger("mnuToolsMaterials");
        QPointer<ui::MaterialsWindow> materials = program.main->findChild<ui::MaterialsWindow*>();
        QCOMPARE(materials->table()->rowCount(), 1);

        QString typed;
        program.dialogs.onExec = [&](QDialog& dialog) {
            auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("libraryLocation"));
            if (!edit)
                return int(QDialog::Rejected);
            edit->setText(typed);
            return int(QDialog::Accepted);
        };
        const auto setting = [] { return openSettings()->value(QStringLiteral("library/location")).toString(); };

        for (const QString& refused : {junk, QStringLiteral("postgresql://lab:secret@127.0.0.1:5432/quorvane")}) {
            typed = refused;
            program.dialogs.shown.clear();
            click(*materials, "chooseLibrary");
            QCOMPARE(program.dialogs.shown.size(), 2);   // the dialog, then why not
            QCOMPARE(program.dialogs.shown[1].kind, QStringLiteral("critical"));
            QVERIFY(materials);
            QCOMPARE(materials->table()->rowCount(), 1);
            QCOMPARE(setting(), QString());
        }
        QVERIFY(program.dialogs.shown[1].text.contains(QStringLiteral("~/.pgpass")));

        typed = second;
        click(*materials, "chooseLibrary");
        QTRY_VERIFY(!materials && !records);
        materials = program.main->findChild<ui::MaterialsWindow*>();
        QVERIFY(materials && materials->isVisible());
        QCOMPARE(materials->table()->rowCount(), 0);
        records = program.main->findChild<ui::StrengthRecordsWindow*>();
        QVERIFY(records && records->isVisible());   // shown again, on the new library
        QCOMPARE(records->table()->rowCount(), 0);
        QCOMPARE(setting(), second);
        QCOMPARE(materials->status()->text(), QStringLiteral("现在使用的数据库：") + second);
        QVERIFY(QFileInfo::exists(second));
        qunsetenv("QUORVANE_DB");
    }
};

QTEST_MAIN(LibraryWindowsTest)
#include "library_windows_test.moc"
