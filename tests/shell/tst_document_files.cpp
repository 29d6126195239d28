// The File commands on documents: open and save round trips in GB18030 with
// CR LF, failures that lose nothing, the question about unsaved text,
// printing to PDF and page set-up, and how the real dialogs are set up.

#include "file_commands.h"
#include "qt_dialogs.h"
#include "shell_harness.h"

#include <QFile>
#include <QFileDialog>
#include <QPrintDialog>
#include <QRegularExpression>
#include <QStringEncoder>

using namespace quorvane;
using namespace quorvane::testing;

namespace {

QByteArray gb18030(const QString& text)
{
    QStringEncoder encoder("GB18030");
    return encoder.encode(text);
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray readBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

int pdfPageCount(const QString& path)
{
    const QString pdf = QString::fromLatin1(readBytes(path));
    return int(pdf.count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]"))));
}

} // namespace

class DocumentFilesTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_settings;
    QTemporaryDir m_files;
    std::unique_ptr<Program> p;

    QString file(const QString& name) const { return m_files.filePath(name); }

private slots:
    void initTestCase() { useTemporarySettings(m_settings); }
    void init()
    {
        p = std::make_unique<Program>();
        p->start();
    }
    void cleanup()
    {
        p->closeDiscardingChanges();
        p.reset();
        Program::settle();
    }

    void openAndSaveRoundTrip_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("saved");

        const QString report = QStringLiteral("混凝土配合比设计报告\n水胶比 W/B = 0.45\n\n砂率 35%");
        const QByteArray gbk = QByteArray::fromHex("bbecc4fdcdc1c5e4bacfb1c8c9e8bcc6b1a8b8e6") + "\r\n"
            + gb18030(QStringLiteral("水胶比 W/B = 0.45")) + "\r\n\r\n" + gb18030(QStringLiteral("砂率 35%"));
        QTest::newRow("GBK text with CR LF") << gbk << report << gbk;

        const QString wide = QStringLiteral("强度 ≥ 30 MPa € 𠀀 ㎡");
        QTest::newRow("characters beyond GBK") << gb18030(wide) << wide << gb18030(wide);

        QTest::newRow("UTF-8 with a byte-order mark")
            << QByteArray("\xEF\xBB\xBF") + report.toUtf8() << report
            << gbk;
        // Text from programs that write UTF-8 without a mark opens readable
        // and is saved in the program's own code page, nothing lost.
        QTest::newRow("UTF-8 without a byte-order mark") << report.toUtf8() << report << gbk;
        QTest::newRow("UTF-8 beyond GBK") << wide.toUtf8() << wide << gb18030(wide);
        QTest::newRow("lone LF and CR") << QByteArray("a\nb\rc") << QStringLiteral("a\nb\nc")
                                        << QByteArray("a\r\nb\r\nc");
    }

    void openAndSaveRoundTrip()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QFETCH(QByteArray, saved);
        const QString path = file(QStringLiteral("报告.txt"));
        writeBytes(path, bytes);

        p->dialogs.fileNames = {path};
        p->trigger("mnuFileOpen");
        QCOMPARE(p->dialogs.last("openFileName")->title, QStringLiteral("打开"));
        QCOMPARE(p->dialogs.last("openFileName")->text, QStringLiteral("所有文件 (*.*)|*.*"));
        QCOMPARE(p->captions(), QStringList{path});
        QCOMPARE(p->text()->toPlainText(), text);
        QVERIFY(!p->active()->isModified());

        QFile::remove(path);
        p->trigger("mnuFileSave"); // the caption names the file: no dialog
        QCOMPARE(p->dialogs.count("saveFileName"), 0);
        QCOMPARE(readBytes(path), saved);
        QCOMPARE(p->dialogs.count("critical"), 0);
    }

    void formattingIsNotSaved()
    {
        QTextEdit* text = p->text();
        type(text, QStringLiteral("标题\n正文"));
        select(text, 0, 2);
        p->clickToolbar("粗体");
        p->clickToolbar("置中");
        const QString path = file(QStringLiteral("plain.txt"));
        p->dialogs.fileNames = {path};
        p->trigger("mnuFileSaveAs");
        QCOMPARE(readBytes(path), gb18030(QStringLiteral("标题\r\n正文")));

        p->trigger("mnuFileNew");
        p->dialogs.fileNames = {path};
        p->trigger("mnuFileOpen");
        QVERIFY(!p->text()->toHtml().contains(QStringLiteral("font-weight:700")));
        QVERIFY(!p->text()->toHtml().contains(QStringLiteral("align=\"center\"")));
        QCOMPARE(p->text()->toPlainText(), QStringLiteral("标题\n正文"));
    }

    void saveOnANewDocumentKeepsItsCaption()
    {
        type(p->text(), QStringLiteral("第一版"));
        const QString path = file(QStringLiteral("new.txt"));
        p->dialogs.fileNames = {path};
        p->clickToolbar("保存");
        QCOMPARE(p->dialogs.last("saveFileName")->title, QStringLiteral("保存"));
        QCOMPARE(p->dialogs.last("saveFileName")->text, QStringLiteral("所有文件 (*.*)|*.*"));
        QCOMPARE(readBytes(path), gb18030(QStringLiteral("第一版")));
        QCOMPARE(p->active()->caption(), QStringLiteral("Quorvane 1"));
        QVERIFY(!p->active()->isModified());

        // The next Save asks again, opening at the name chosen last.
        p->trigger("mnuFileSave");
        QCOMPARE(p->dialogs.count("saveFileName"), 2);
        QCOMPARE(p->dialogs.last("saveFileName")->initialPath, path);
    }

    void saveAsCaptionsTheDocumentAndLaterSavesGoThere()
    {
        type(p->text(), QStringLiteral("甲"));
        const QString path = file(QStringLiteral("as.txt"));
        p->dialogs.fileNames = {path};
        p->trigger("mnuFileSaveAs");
        QCOMPARE(p->dialogs.last("saveFileName")->title, QStringLiteral("另存为"));
        QCOMPARE(p->active()->caption(), path);
        type(p->text(), QStringLiteral("乙"));
        p->trigger("mnuFileSave");
        QCOMPARE(p->dialogs.count("saveFileName"), 1);
        QCOMPARE(readBytes(path), gb18030(QStringLiteral("甲乙")));
    }

    void cancelledDialogsChangeNothing()
    {
        type(p->text(), QStringLiteral("原文"));
        p->trigger("mnuFileOpen");
        p->trigger("mnuFileSave");
        p->trigger("mnuFileSaveAs");
        QCOMPARE(p->dialogs.kinds(), (QStringList{"openFileName", "saveFileName", "saveFileName"}));
        QCOMPARE(p->text()->toPlainText(), QStringLiteral("原文"));
        QCOMPARE(p->active()->caption(), QStringLiteral("Quorvane 1"));
        QVERIFY(p->active()->isModified());
    }

    void openWithoutADocumentCreatesOne()
    {
        p->trigger("mnuFileClose");
        Program::settle();
        p->trigger("mnuFileOpen"); // cancelled: the new window stays
        QCOMPARE(p->captions(), QStringList{"Quorvane 2"});

        p->trigger("mnuFileClose");
        Program::settle();
        const QString path = file(QStringLiteral("open.txt"));
        writeBytes(path, gb18030(QStringLiteral("石子")));
        p->dialogs.fileNames = {path};
        p->trigger("mnuFileOpen");
        QCOMPARE(p->captions(), QStringList{path});
        QCOMPARE(p->text()->toPlainText(), QStringLiteral("石子"));
        // The dialogs open with the name chosen last.
        p->trigger("mnuFileSaveAs");
        QCOMPARE(p->dialogs.last("saveFileName")->initialPath, path);
    }

    void failedOpenShowsWhyAndKeepsTheDocument_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("missing file") << "不存在.txt";
        QTest::newRow("a folder") << "folder";
    }

    void failedOpenShowsWhyAndKeepsTheDocument()
    {
        QFETCH(QString, name);
        QDir(m_files.path()).mkdir(QStringLiteral("folder"));
        type(p->text(), QStringLiteral("保留"));
        const QString path = file(name);
        p->dialogs.fileNames = {path};
        p->trigger("mnuFileOpen");
        QCOMPARE(p->dialogs.count("critical"), 1);
        const auto* box = p->dialogs.last("critical");
        QCOMPARE(box->title, QStringLiteral("提示"));
        QVERIFY2(box->text.contains(QDir::toNativeSeparators(path)), qPrintable(box->text));
        QCOMPARE(p->text()->toPlainText(), QStringLiteral("保留"));
        QCOMPARE(p->active()->caption(), QStringLiteral("Quorvane 1"));
        QCOMPARE(p->dialogs.count("askSaveChanges"), 0);
    }

    void failedSaveLeavesTheOldFileIntact_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("Save As") << "mnuFileSaveAs";
        QTest::newRow("Save to the file of the caption") << "mnuFileSave";
    }

    void failedSaveLeavesTheOldFileIntact()
    {
        QFETCH(QString, command);
        QTemporaryDir folder;
        auto file = [&](const QString& name) { return folder.filePath(name); };
        // A name of the longest length a folder allows leaves no room for the
        // temporary file that a save writes first.
        const QString path = file(QString(251, QLatin1Char('a')) + QStringLiteral(".txt"));
        const QByteArray old = gb18030(QStringLiteral("旧的报告\r\n"));
        writeBytes(path, old);
        const QString other = file(QStringLiteral("other.txt"));

        frmDocument* doc = p->active();
        if (command == "mnuFileSave") {
            p->dialogs.fileNames = {path};
            p->trigger("mnuFileOpen");
            QCOMPARE(doc->caption(), path);
        } else {
            p->dialogs.fileNames = {other};
            p->trigger("mnuFileSaveAs");
            QCOMPARE(doc->caption(), other);
            p->dialogs.fileNames = {path};
        }
        type(doc->rtfText(), QStringLiteral("新的内容"));
        p->trigger(qPrintable(command));

        QCOMPARE(p->dialogs.count("critical"), 1);
        const auto* box = p->dialogs.last("critical");
        QCOMPARE(box->title, QStringLiteral("提示"));
        QVERIFY(box->text.contains(QDir::toNativeSeparators(path)));
        QCOMPARE(readBytes(path), old);
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files).size(),
                 command == "mnuFileSave" ? 1 : 2); // no temporary left behind
        QVERIFY(doc->isModified());
        QCOMPARE(doc->caption(), command == "mnuFileSave" ? path : other);
    }

    void closingUnsavedTextAsks_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closed");
        const QStringList routes{"close box", "File Close", "program exit"};
        for (const QString& route : routes) {
            QTest::newRow(qPrintable(route + ", cancel")) << route << int(SaveChangesAnswer::Cancel) << false;
            QTest::newRow(qPrintable(route + ", discard")) << route << int(SaveChangesAnswer::Discard) << true;
            QTest::newRow(qPrintable(route + ", save")) << route << int(SaveChangesAnswer::Save) << true;
        }
    }

    void closingUnsavedTextAsks()
    {
        QFETCH(QString, route);
        QFETCH(int, answer);
        QFETCH(bool, closed);
        type(p->text(), QStringLiteral("未保存的报告"));
        const QString path = file(QStringLiteral("asked.txt"));
        QFile::remove(path);
        p->dialogs.saveAnswers = {SaveChangesAnswer(answer)};
        p->dialogs.fileNames = {path};

        if (route == "close box")
            subWindowOf(p->active())->close();
        else if (route == "File Close")
            p->trigger("mnuFileClose");
        else
            p->trigger("mnuFileExit");
        Program::settle();

        QCOMPARE(p->dialogs.count("askSaveChanges"), 1);
        QCOMPARE(p->dialogs.last("askSaveChanges")->text,
                 QStringLiteral("是否保存对“Quorvane 1”的修改？"));
        QCOMPARE(p->dialogs.last("askSaveChanges")->title, QStringLiteral("Quorvane"));
        QCOMPARE(p->main->documents().isEmpty(), closed);
        if (route == "program exit")
            QCOMPARE(p->main->isVisible(), !closed);
        QCOMPARE(QFile::exists(path), answer == int(SaveChangesAnswer::Save));
        if (!closed)
            QCOMPARE(p->text()->toPlainText(), QStringLiteral("未保存的报告"));
    }

    void savingThatFailsOrIsCancelledKeepsTheWindow()
    {
        type(p->text(), QStringLiteral("重要"));
        p->dialogs.saveAnswers = {SaveChangesAnswer::Save};
        p->trigger("mnuFileExit"); // save dialog cancelled
        QVERIFY(p->main->isVisible());
        QCOMPARE(p->captions(), QStringList{"Quorvane 1"});
    }

    void unchangedAndSavedDocumentsCloseWithoutAQuestion()
    {
        p->trigger("mnuFileNew");
        type(p->text(), QStringLiteral("已保存"));
        p->dialogs.fileNames = {file(QStringLiteral("saved.txt"))};
        p->trigger("mnuFileSaveAs");
        p->trigger("mnuFileExit");
        QVERIFY(!p->main->isVisible());
        QCOMPARE(p->dialogs.count("askSaveChanges"), 0);
    }

    void openIntoAChangedDocumentAsksFirst_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("replaced");
        QTest::newRow("cancel") << int(SaveChangesAnswer::Cancel) << false;
        QTest::newRow("discard") << int(SaveChangesAnswer::Discard) << true;
    }

    void openIntoAChangedDocumentAsksFirst()
    {
        QFETCH(int, answer);
        QFETCH(bool, replaced);
        const QString path = file(QStringLiteral("incoming.txt"));
        writeBytes(path, gb18030(QStringLiteral("新文件")));
        type(p->text(), QStringLiteral("改过的"));
        p->dialogs.fileNames = {path};
        p->dialogs.saveAnswers = {SaveChangesAnswer(answer)};
        p->trigger("mnuFileOpen");
        QCOMPARE(p->dialogs.count("askSaveChanges"), 1);
        QCOMPARE(p->text()->toPlainText(), replaced ? QStringLiteral("新文件") : QStringLiteral("改过的"));
        QCOMPARE(p->active()->caption(), replaced ? path : QStringLiteral("Quorvane 1"));
    }

    void openAfterSavingIntoTheChosenFileShowsWhatTheFileHolds()
    {
        // The save dialog proposes the file name chosen last, which is the
        // file about to be opened; the user saves the changed text there.
        const QString path = file(QStringLiteral("same.txt"));
        writeBytes(path, gb18030(QStringLiteral("旧的内容")));
        type(p->text(), QStringLiteral("改过的"));
        p->dialogs.fileNames = {path, path};
        p->dialogs.saveAnswers = {SaveChangesAnswer::Save};
        p->trigger("mnuFileOpen");

        QCOMPARE(p->dialogs.kinds(), (QStringList{"openFileName", "askSaveChanges", "saveFileName"}));
        QCOMPARE(p->dialogs.last("saveFileName")->initialPath, path);
        QCOMPARE(readBytes(path), gb18030(QStringLiteral("改过的")));
        // The document named after the file shows what the file holds.
        QCOMPARE(p->active()->caption(), path);
        QCOMPARE(p->text()->toPlainText(), QStringLiteral("改过的"));
        QVERIFY(!p->active()->isModified());
    }

    void printsTheSelectionOrTheWholeText()
    {
        QStringList lines;
        for (int i = 1; i <= 150; ++i)
            lines << QStringLiteral("第%1行 混凝土配合比").arg(i);
        type(p->text(), lines.join(QLatin1Char('\n')));
        const QString pdf = file(QStringLiteral("print.pdf"));
        QPrinter::PrintRange rangeOffered = QPrinter::AllPages;
        p->dialogs.onPrint = [&](QPrinter& printer, bool) {
            rangeOffered = printer.printRange();
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return true;
        };

        select(p->text(), 0, 12);
        p->clickToolbar("打印");
        QCOMPARE(p->dialogs.last("print")->title, QStringLiteral("Print"));
        QVERIFY(p->dialogs.last("print")->selectionAvailable);
        QCOMPARE(rangeOffered, QPrinter::Selection);
        QCOMPARE(pdfPageCount(pdf), 1);

        QFile::remove(pdf);
        select(p->text(), 5, 5);
        p->trigger("mnuFilePrint");
        QVERIFY(!p->dialogs.last("print")->selectionAvailable);
        QCOMPARE(rangeOffered, QPrinter::AllPages);
        QVERIFY(pdfPageCount(pdf) > 1);

        QFile::remove(pdf);
        p->dialogs.onPrint = [](QPrinter&, bool) { return false; };
        p->trigger("mnuFilePrint");
        QVERIFY(!QFile::exists(pdf));
        QCOMPARE(p->dialogs.count("critical"), 0);
    }

    void pageSetupAppliesToLaterPrinting()
    {
        p->dialogs.onPageSetup = [](QPrinter& printer) {
            printer.setPageOrientation(QPageLayout::Landscape);
            return true;
        };
        p->trigger("mnuFilePageSetup");
        QCOMPARE(p->dialogs.last("pageSetup")->title, QStringLiteral("页面设置"));
        QPageLayout::Orientation atPrint = QPageLayout::Portrait;
        p->dialogs.onPrint = [&](QPrinter& printer, bool) {
            atPrint = printer.pageLayout().orientation();
            return false;
        };
        p->trigger("mnuFilePrint");
        QCOMPARE(atPrint, QPageLayout::Landscape);
    }

    void realFileDialogsAreSetUp_data()
    {
        QTest::addColumn<bool>("saving");
        QTest::newRow("open") << false;
        QTest::newRow("save") << true;
    }

    void realFileDialogsAreSetUp()
    {
        QFETCH(bool, saving);
        const FileDialogRequest request{QStringLiteral("另存为"), FileCommands::kAllFilesFilter,
                                        file(QStringLiteral("x.txt"))};
        auto dialog = QtDialogs::makeFileDialog(
            nullptr, request, saving ? QtDialogs::FileMode::Save : QtDialogs::FileMode::Open);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("另存为"));
        QCOMPARE(dialog->nameFilters(), QStringList{QStringLiteral("所有文件 (*.*) (*)")});
        QVERIFY(dialog->testOption(QFileDialog::HideNameFilterDetails));
        QCOMPARE(dialog->acceptMode(), saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        QVERIFY(!dialog->testOption(QFileDialog::DontConfirmOverwrite));
    }

    void realPrintDialogOffersSelectionOnlyWithOne_data()
    {
        QTest::addColumn<bool>("selection");
        QTest::newRow("with a selection") << true;
        QTest::newRow("without") << false;
    }

    void realPrintDialogOffersSelectionOnlyWithOne()
    {
        QFETCH(bool, selection);
        QPrinter printer;
        auto dialog = QtDialogs::makePrintDialog(nullptr, printer, QStringLiteral("Print"), selection);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Print"));
        QCOMPARE(dialog->testOption(QAbstractPrintDialog::PrintSelection), selection);
        QVERIFY(!dialog->testOption(QAbstractPrintDialog::PrintPageRange));
    }
};

QTEST_MAIN(DocumentFilesTest)
#include "tst_document_files.moc"
