// 配合比库 → 开具通知单 as the user sees it: on a library file of the test's
// own, the dialog answered through ScriptedDialogs, the documents fakes.

#include "calculator_test_support.h"
#include "design_file.h"
#include "library.h"
#include "mix_notice_dialog.h"
#include "mixes_window.h"
#include "scripted_dialogs.h"
#include "shell_harness.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

using namespace quorvane;
using calculator_tests::FakeDocuments;

namespace {

// Drives the mix library window and its notice dialog as a user would, against a temporary SQLite
// library that init seeds with one approved mix and one draft mix. Every modal answer comes from
// ScriptedDialogs, and inserted report text is collected in FakeDocuments. The issuing test runs a
// script inside onExec: it first trips the dialog's input checks, then issues, inserts, exports
// and prints, and afterwards checks the preview, the report text, the written files and the notice
// list. The last test goes through the whole program, pointing it at a second library file through
// the QUORVANE_DB environment variable.
std::string designText(double grade)
{
    design::DesignInput input;
    input.grade = grade;
    return design::writeDesignJson(input);
}

// A failed QVERIFY2 here returns only from this helper, so the caller carries on; the button must
// be found and enabled, so a click on a disabled button is recorded as a failure rather than doing
// nothing.
void click(QWidget& window, const char* name)
{
    auto* b = window.findChild<QPushButton*>(QString::fromLatin1(name));
    QVERIFY2(b, name);
    QVERIFY2(b->isEnabled(), name);
    b->click();
}

// Focus, select-all and insert replace whatever the edit holds, so a later call for the same field
// overwrites an earlier entry, as the sandMoisture retries rely on.
void type(QWidget& window, const char* name, const QString& text)
{
    auto* edit = window.findChild<QLineEdit*>(QString::fromLatin1(name));
    QVERIFY2(edit, name);
    edit->setFocus();
    edit->selectAll();
    edit->insert(text);
}

// Dereferences the label without a check, so the dialog must have a QLabel named "message".
QString messageOf(QWidget& dialog) { return dialog.findChild<QLabel*>(QStringLiteral("message"))->text(); }


// Every Alt letter of the window's labels and buttons once; every label's input named as the label reads.
void checkLettersAndNames(QWidget& window)
{
    // Captures the one character between "(&" and ")", so a text holding "(&P)" yields P;
    // upper-casing makes p and P count as the same letter.
    static const QRegularExpression letter(QStringLiteral("\\(&(.)\\)"));
    QStringList letters;
    QStringList texts;
    for (QLabel* l : window.findChildren<QLabel*>())
        texts << l->text();
    for (QPushButton* b : window.findChildren<QPushButton*>())
        texts << b->text();
    for (const QString& t : texts)
        if (const QRegularExpressionMatch m = letter.match(t); m.hasMatch()) {
            QVERIFY2(!letters.contains(m.captured(1).toUpper()), qPrintable(window.objectName() + " " + t));
            letters << m.captured(1).toUpper();
        }
    // Only labels with a buddy are checked: the buddy's accessible name must equal the label text
    // with its "(&X)" part removed, and the buddy needs an objectName so tests can find it.
    for (QLabel* l : window.findChildren<QLabel*>()) {
        if (!l->buddy())
            continue;
        QCOMPARE(l->buddy()->accessibleName(), QString(l->text()).remove(letter));
        QVERIFY(!l->buddy()->objectName().isEmpty());
    }
}

} // namespace

class MixNoticeWindowTest : public QObject {
    Q_OBJECT

private slots:
    // Each test gets a new directory and library, so notices issued by one test never reach
    // another; the file name holds a space and Chinese characters.
    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        storage::Location loc;
        loc.path = dir->filePath(QStringLiteral("材料库 砂石.sqlite")).toStdString();
        lib = *storage::Library::open(loc);
        // A fixed clock makes the notice number year and the date 2026-03-18 09:00:00 predictable,
        // as the list text and the report compare exactly.
        lib->setClock([] { return QDateTime(QDate(2026, 3, 18), QTime(9, 0)); });
        // Only the approved mix links these two materials; the draft mix has none.
        const std::int64_t c = *lib->addMaterial("cement", {{"name", "水泥"}, {"source", "海螺 芜湖厂"}, {"lot", "A-1"},
            {"test_date", "2026-03-01"}, {"report_no", "SN-7"}, {"properties", {{"type", "P·O"}, {"strength_grade", "42.5"}, {"fce", 45}}}});
        const std::int64_t s = *lib->addMaterial("sand", {{"name", "细砂"}, {"source", "赣江"}, {"lot", "S-9"}, {"test_date", "2026-02-28"},
            {"properties", {{"fineness", "细砂"}}}});
        // The mix numbers come back from addMix and are kept as strings for window.choose and
        // lib->mix.
        approved = lib->addMix({"C30 梁板", "泵送", storage::MixStatus::Approved, designText(30), {{"cement", c}, {"sand", s}}})->number;
        draft = lib->addMix({"C35 柱", "", storage::MixStatus::Draft, designText(35), {}})->number;
    }
    // The library is released before the directory is removed, so the database file is no longer
    // held open when QTemporaryDir deletes it.
    void cleanup()
    {
        lib.reset();
        dir.reset();
    }

    // For a draft mix, the button's tooltip and the status text after clicking give the same
    // reason. No dialog is executed and no notice is listed. Reprinting with no notice reports
    // that and prints nothing.
    void aMixThatGetsNoNoticeSaysWhy()
    {
        ScriptedDialogs dialogs;
        FakeDocuments documents;
        ui::MixesWindow window(lib, &dialogs, &documents);
        window.choose(QString::fromStdString(draft));
        const QString why = QStringLiteral("配合比 %1 状态为草稿，只有已确定的配合比才能开具通知单").arg(QString::fromStdString(draft));
        QCOMPARE(window.issueNoticeButton()->toolTip(), why);
        click(window, "issueNotice");
        QCOMPARE(window.status()->text(), why);
        QCOMPARE(dialogs.count(QStringLiteral("exec")), 0);
        QCOMPARE(window.notices()->count(), 0);
        click(window, "reprintNotice");
        QCOMPARE(window.status()->text(), QStringLiteral("%1 还没有开具过通知单").arg(QString::fromStdString(draft)));
        QCOMPARE(dialogs.count(QStringLiteral("print")), 0);
    }

    void issuedFromTheDialogThenInsertedExportedPrintedAndListed()
    {
        ScriptedDialogs dialogs;
        FakeDocuments documents;
        ui::MixesWindow window(lib, &dialogs, &documents);
        window.choose(QString::fromStdString(approved));
        QCOMPARE(window.issueNoticeButton()->toolTip(), QStringLiteral("为 %1 开具配合比通知单").arg(QString::fromStdString(approved)));
        const QString pdf = dir->filePath(QStringLiteral("通知单 砂石.pdf"));
        const QString printed = dir->filePath(QStringLiteral("打印.pdf"));
        // Given without an extension; the dialog's message at the Excel export shows ".xlsx" added
        // to it.
        const QString xlsx = dir->filePath(QStringLiteral("通知单 砂石"));
        // The scripted file names are handed out in order: the first save dialog, for the PDF,
        // gets pdf, and the second, for Excel, gets xlsx.
        dialogs.fileNames << pdf << xlsx;
        // Sends the dialog's print to a PDF file, so the printed output can be checked by its
        // header further down.
        dialogs.onPrint = [&](QPrinter& printer, bool) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(printed);
            return true;
        };
        QString preview;
        // What the user does in the dialog; a failed check ends it there.
        const auto script = [&](QDialog& dialog) {
            checkLettersAndNames(dialog);
            auto* d = qobject_cast<ui::MixNoticeDialog*>(&dialog);
            QVERIFY(d);
            type(dialog, "project", QStringLiteral("砂石大厦"));
            type(dialog, "part", QStringLiteral("三层梁板"));
            // The first issue is rejected for the non-number, the second for 25 being above 20,
            // and the third for a batch of 0. Until a notice is issued, insert stays disabled.
            type(dialog, "sandMoisture", QStringLiteral("三"));
            type(dialog, "stoneMoisture", QStringLiteral("1"));
            click(dialog, "issue");
            QCOMPARE(messageOf(dialog), QStringLiteral("“砂含水率”“三”不是数字：请填写 0～20 之间的百分数"));
            type(dialog, "sandMoisture", QStringLiteral("25"));
            click(dialog, "issue");
            QCOMPARE(messageOf(dialog), QStringLiteral("砂含水率 a 应在 0～20 % 之间。"));
            type(dialog, "sandMoisture", QStringLiteral("3.5"));
            type(dialog, "batch", QStringLiteral("0"));
            click(dialog, "issue");
            QVERIFY2(messageOf(dialog).contains(QStringLiteral("每盘方量")), qPrintable(messageOf(dialog)));
            QVERIFY(!d->issued());
            QVERIFY(!dialog.findChild<QPushButton*>(QStringLiteral("insert"))->isEnabled());
            type(dialog, "batch", QStringLiteral("0.5"));
            // Picks the second entry of the bag choice before issuing.
            dialog.findChild<QComboBox*>(QStringLiteral("bags"))->setCurrentIndex(1);
            type(dialog, "remarks", QStringLiteral("冬季施工注意保温"));
            click(dialog, "issue");
            // With the clock's year 2026 and no earlier notice in the library, the first number is
            // TZ-2026-001.
            QCOMPARE(messageOf(dialog), QStringLiteral("已开具通知单 TZ-2026-001，存入配合比库：可插入文档、导出 PDF 或 Excel、打印"));
            QVERIFY(d->issued());
            QVERIFY(!dialog.findChild<QPushButton*>(QStringLiteral("issue"))->isEnabled());   // one notice per dialog
            // Read while the dialog still exists, because it is gone once exec returns.
            preview = d->preview()->toPlainText();
            click(dialog, "insert");
            QCOMPARE(messageOf(dialog), QStringLiteral("通知单 TZ-2026-001 已插入文档"));
            click(dialog, "exportPdf");
            QCOMPARE(messageOf(dialog), QStringLiteral("通知单 TZ-2026-001 已导出为 %1").arg(pdf));
            click(dialog, "exportExcel");
            QCOMPARE(messageOf(dialog), QStringLiteral("通知单 TZ-2026-001 已导出为 %1.xlsx").arg(xlsx));
            click(dialog, "print");
            QCOMPARE(messageOf(dialog), QStringLiteral("通知单 TZ-2026-001 已送去打印"));
        };
        // Runs the script, then reports the dialog as accepted.
        dialogs.onExec = [&](QDialog& dialog) {
            script(dialog);
            return int(QDialog::Accepted);
        };
        click(window, "issueNotice");
        // Exactly one dialog was executed, so the script ran once.
        QCOMPARE(dialogs.count(QStringLiteral("exec")), 1);
        // The dialog shows it as it prints, with its tables.
        for (const QString& part : {QStringLiteral("混凝土配合比通知单"), QStringLiteral("编号：TZ-2026-001"), QStringLiteral("日期：2026-03-18"),
                                    QStringLiteral("砂石大厦"), QStringLiteral("三层梁板"), QStringLiteral("405.1"),
                                    QStringLiteral("备注：冬季施工注意保温"), QStringLiteral("批准：__________")})
            QVERIFY2(preview.contains(part), qPrintable(part + "\n" + preview));
        // The document gets the report lines (the hand-worked batch of tests/notice: 0.5 m³, whole bags to the nearest).
        QCOMPARE(documents.made, 1);
        // The first fake document got the inserted report.
        const QString report = documents.all.front()->toPlainText();
        QVERIFY2(report.startsWith(QStringLiteral("\n混凝土配合比通知单\n通知单编号：TZ-2026-001　　日期：2026-03-18\n"
                                                  "工程名称：砂石大厦　　浇筑部位：三层梁板\n")), qPrintable(report));
        // The sand row is compared with its exact spacing, so any change to column widths or
        // number formatting fails here.
        QVERIFY2(report.contains(QStringLiteral("\n  砂                777            804              402.0                     405.1\n")),
                 qPrintable(report));
        QVERIFY(report.endsWith(QStringLiteral("备注：冬季施工注意保温\n试验：__________　　审核：__________　　批准：__________")));
        {
            QFile book(xlsx + QStringLiteral(".xlsx"));
            QVERIFY(book.open(QIODevice::ReadOnly));
            QVERIFY(book.read(2) == "PK");   // a zip, as every .xlsx (its cells: tests/notice)
        }
        QCOMPARE(dialogs.count(QStringLiteral("critical")), 0);
        for (const QString& file : {pdf, printed}) {
            QFile f(file);
            QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(file));
            QVERIFY(f.read(5) == "%PDF-");
        }
        // The first save dialog suggested a name built from the notice number with .pdf, and the
        // last one suggested the same name with .xlsx.
        QCOMPARE(dialogs.shown[dialogs.kinds().indexOf(QStringLiteral("saveFileName"))].initialPath, QStringLiteral("TZ-2026-001.pdf"));
        QCOMPARE(dialogs.last(QStringLiteral("saveFileName"))->initialPath, QStringLiteral("TZ-2026-001.xlsx"));

        // Listed under the mix; a later design of the mix does not change what is printed again.
        QCOMPARE(window.status()->text(), QStringLiteral("已开具通知单 TZ-2026-001"));
        QCOMPARE(window.notices()->count(), 1);
        QCOMPARE(window.notices()->item(0)->text(), QStringLiteral("TZ-2026-001　2026-03-18 09:00:00　砂石大厦 三层梁板"));
        auto mix = lib->mix(approved);
        // Changes the approved mix's design to grade 40; the negated result means this call
        // reports no failure.
        QVERIFY(!lib->updateMixDesign(mix->id, {"C30 梁板", "泵送", storage::MixStatus::Approved, designText(40), {}}));
        window.reload();
        window.choose(QString::fromStdString(approved));
        click(window, "insertNotice");
        QCOMPARE(window.status()->text(), QStringLiteral("通知单 TZ-2026-001 已插入文档"));
        // The second insert appends text identical to the first report, so the stored notice is
        // printed as issued, not rebuilt from the new design.
        QCOMPARE(documents.all.front()->toPlainText(), report + report);
        // Queued for the window's PDF export, which writes again.pdf.
        dialogs.fileNames << dir->filePath(QStringLiteral("again"));
        click(window, "exportNoticePdf");
        QVERIFY(QFile::exists(dir->filePath(QStringLiteral("again.pdf"))));
        click(window, "reprintNotice");
        // Two prints: one from the dialog and one from reprintNotice.
        QCOMPARE(dialogs.count(QStringLiteral("print")), 2);
        QCOMPARE(window.status()->text(), QStringLiteral("通知单 TZ-2026-001 已送去打印"));
    }

    // The dialog is built directly rather than through exec, so its labels and inputs can be
    // checked without a script.
    void theWindowsLettersAndNames()
    {
        ScriptedDialogs dialogs;
        FakeDocuments documents;
        ui::MixesWindow window(lib, &dialogs, &documents);
        checkLettersAndNames(window);
        ui::MixNoticeDialog dialog(lib, *lib->mix(approved), dialogs, documents);
        checkLettersAndNames(dialog);
        for (const char* name : {"project", "part", "sandMoisture", "stoneMoisture", "batch", "remarks"})
            QVERIFY2(dialog.findChild<QLineEdit*>(QString::fromLatin1(name)), name);
        QCOMPARE(dialog.findChild<QComboBox*>(QStringLiteral("bags"))->accessibleName(), QStringLiteral("整袋"));
    }

    void fromTheToolsMenuTheNoticeGoesIntoTheProgramsDocument()
    {
        // The second library is filled and closed inside the inner scope before the program opens
        // the same file.
        const QString path = dir->filePath(QStringLiteral("lab.sqlite"));
        {
            storage::Location loc;
            loc.path = path.toStdString();
            auto other = *storage::Library::open(loc);
            QVERIFY(other->addMix({"C30 梁板", "", storage::MixStatus::Approved, designText(30), {}}).ok());
        }
        // Set before ProgramWithCalculators is constructed and cleared once the notice is issued.
        qputenv("QUORVANE_DB", path.toUtf8());
        testing::ProgramWithCalculators program;
        program.trigger("mnuToolsMixes");
        auto* mixes = program.main->findChild<ui::MixesWindow*>();
        QVERIFY(mixes && mixes->isVisible());
        // Row 0 is the only mix in this library.
        mixes->table()->selectRow(0);
        QString number;
        program.dialogs.onExec = [&](QDialog& dialog) {
            type(dialog, "sandMoisture", QStringLiteral("3.5"));
            type(dialog, "stoneMoisture", QStringLiteral("1"));
            type(dialog, "project", QStringLiteral("砂石大厦"));
            click(dialog, "issue");
            // The number is captured only if the dialog really issued a notice, so a failed issue
            // leaves it empty and the "TZ-" check fails.
            if (auto* d = qobject_cast<ui::MixNoticeDialog*>(&dialog); d && d->issued())
                number = QString::fromStdString(d->issued()->number);
            click(dialog, "insert");
            return int(QDialog::Accepted);
        };
        click(*mixes, "issueNotice");
        qunsetenv("QUORVANE_DB");
        QVERIFY(number.startsWith(QStringLiteral("TZ-")));
        QVERIFY(program.text());
        const QString text = program.text()->toPlainText();
        QVERIFY2(text.contains(QStringLiteral("混凝土配合比通知单\n通知单编号：") + number), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("工程名称：砂石大厦")), qPrintable(text));
        QCOMPARE(mixes->notices()->count(), 1);
        // The inserted notice changed the program's document, so it is closed without saving.
        program.closeDiscardingChanges();
    }

private:
    std::unique_ptr<QTemporaryDir> dir;
    // Shared with every window and dialog the tests build.
    std::shared_ptr<storage::Library> lib;
    // Mix numbers set by init: approved gets notices, draft is refused them.
    std::string approved, draft;
};

QTEST_MAIN(MixNoticeWindowTest)
#include "mix_notice_window_test.moc"
