// Reports leaving the program and the File menu's memory: PDF export on the
// page set-up's paper, print preview, saving as OpenDocument text or HTML
// and reading HTML back, the recently used files and the folder the file
// dialogs open in.

#include "file_commands.h"
#include "shell_harness.h"

#include <QFile>
#include <QImage>
#include <QTextImageFormat>
#include <algorithm>
#include <QMenu>
#include <QMenuBar>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QStandardPaths>
#include <QStringEncoder>
#include <QTextBlock>

using namespace quorvane;
using namespace quorvane::testing;

namespace {

QByteArray readBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// What a command-line tool prints; empty when it failed.
QString toolOutput(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

bool hasTool(const char* name)
{
    return !QStandardPaths::findExecutable(QLatin1String(name)).isEmpty();
}

// The names in a zip archive's central directory.
QStringList zipEntries(const QByteArray& zip)
{
    QStringList names;
    for (qsizetype at = zip.indexOf("PK\x01\x02"); at >= 0 && at + 46 <= zip.size();
         at = zip.indexOf("PK\x01\x02", at + 4)) {
        const auto u16 = [&](qsizetype offset) {
            return int(uchar(zip[at + offset])) | int(uchar(zip[at + offset + 1])) << 8;
        };
        names << QString::fromUtf8(zip.mid(at + 46, u16(28)));
    }
    return names;
}

bool boldAt(QTextEdit* text, int position)
{
    QTextCursor cursor(text->document());
    cursor.setPosition(position + 1);
    return cursor.charFormat().fontWeight() >= QFont::DemiBold;
}

Qt::Alignment alignmentOf(QTextEdit* text, int paragraph)
{
    // Right read from HTML is absolute right: the same on a page read left to right.
    return text->document()->findBlockByNumber(paragraph).blockFormat().alignment()
        & (Qt::AlignLeft | Qt::AlignRight | Qt::AlignHCenter | Qt::AlignJustify);
}

} // namespace

class ReportsTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_settings;
    QTemporaryDir m_files;
    std::unique_ptr<Program> p;

    QString file(const QString& name) const { return m_files.filePath(name); }

    // A short report: a centred bold title and two lines of masses.
    //   "混凝土配合比设计报告"  centred, bold  (positions 0-9)
    //   "水泥 380kg"                           (11-18)
    //   "砂石 10kg"                            (20-26)
    void typeReport()
    {
        QTextEdit* text = p->text();
        type(text, QStringLiteral("混凝土配合比设计报告\n水泥 380kg\n砂石 10kg"));
        select(text, 0, 10);
        p->clickToolbar("粗体");
        p->clickToolbar("置中");
        select(text, 12, 12);
    }

    QStringList recentCaptions() const
    {
        QStringList shown;
        for (int index = 1; index <= 8; ++index) {
            QAction* entry = p->main->action(QStringLiteral("mnuFileMRU%1").arg(index));
            if (entry && entry->isVisible())
                shown << entry->text();
        }
        return shown;
    }

private slots:
    void initTestCase() { useTemporarySettings(m_settings); }
    void init()
    {
        clearSettings();
        p = std::make_unique<Program>();
        p->start();
    }
    void cleanup()
    {
        p->closeDiscardingChanges();
        p.reset();
        Program::settle();
    }

    void pdfExportHoldsTheReportOnThePageSetUpsPaper()
    {
        typeReport();
        // A5 landscape: 210 x 148 mm = 595.3 x 419.5 pt.
        p->dialogs.onPageSetup = [](QPrinter& printer) {
            printer.setPageSize(QPageSize(QPageSize::A5));
            printer.setPageOrientation(QPageLayout::Landscape);
            return true;
        };
        p->trigger("mnuFilePageSetup");
        const QString pdf = file(QStringLiteral("报告.pdf"));
        p->dialogs.fileNames = {pdf};
        p->trigger("mnuFileExportPdf");

        const ScriptedDialogs::Shown* asked = p->dialogs.last("saveFileName");
        QVERIFY(asked);
        QCOMPARE(asked->title, QStringLiteral("导出 PDF"));
        QCOMPARE(asked->text, FileCommands::kPdfFilter);
        QVERIFY(asked->initialPath.endsWith(QStringLiteral("/Quorvane 1.pdf")));
        QCOMPARE(p->dialogs.count("critical"), 0);
        QVERIFY(readBytes(pdf).startsWith("%PDF-"));
        // Exporting is not saving: the document keeps its caption and changes.
        QCOMPARE(p->active()->caption(), QStringLiteral("Quorvane 1"));
        QVERIFY(p->active()->isModified());

        if (!hasTool("pdftotext") || !hasTool("pdfinfo") || !hasTool("pdffonts"))
            QSKIP("poppler-utils (pdftotext, pdfinfo, pdffonts) are not installed");
        const QString firstPage = toolOutput(QStringLiteral("pdftotext"),
                                             {"-f", "1", "-l", "1", "-layout", pdf, "-"});
        QVERIFY2(firstPage.contains(QStringLiteral("砂石 10kg")), qPrintable(firstPage));
        QVERIFY(firstPage.contains(QStringLiteral("混凝土配合比设计报告")));
        const QString info = toolOutput(QStringLiteral("pdfinfo"), {pdf});
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+595(\\.\\d+)? x 4(19|20)(\\.\\d+)? pts"))),
                 qPrintable(info));
        // Every font is embedded, so the Chinese text shows on any machine.
        const QStringList fonts = toolOutput(QStringLiteral("pdffonts"), {pdf})
                                      .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                                      .mid(2);
        QVERIFY(!fonts.isEmpty());
        for (const QString& font : fonts)
            QVERIFY2(font.contains(QRegularExpression(QStringLiteral("\\byes\\s+(yes|no)\\s+(yes|no)\\s+\\d+\\s+\\d+\\s*$"))),
                     qPrintable(font));
    }

    void failedPdfExportSaysWhyAndKeepsTheOldFile()
    {
        typeReport();
        p->dialogs.fileNames = {file(QStringLiteral("没有这个文件夹/报告.pdf"))};
        p->trigger("mnuFileExportPdf");
        const ScriptedDialogs::Shown* said = p->dialogs.last("critical");
        QVERIFY(said);
        QCOMPARE(said->title, QStringLiteral("提示"));
        QVERIFY2(said->text.contains(QStringLiteral("ENOENT")), qPrintable(said->text));

        // A folder where the PDF should go: refused, the folder stays.
        const QString folder = file(QStringLiteral("文件夹.pdf"));
        QVERIFY(QDir().mkpath(folder));
        p->dialogs.fileNames = {folder};
        p->trigger("mnuFileExportPdf");
        QCOMPARE(p->dialogs.count("critical"), 2);
        QVERIFY(QFileInfo(folder).isDir());
    }

    void printPreviewShowsThePagesOnThePageSetUpsPaper()
    {
        QStringList lines;
        for (int i = 1; i <= 120; ++i)
            lines << QStringLiteral("第%1行 砂石 10kg").arg(i);
        type(p->text(), lines.join(QLatin1Char('\n')));
        p->dialogs.onPageSetup = [](QPrinter& printer) {
            printer.setPageOrientation(QPageLayout::Landscape);
            return true;
        };
        p->trigger("mnuFilePageSetup");

        int pages = 0;
        QPageLayout::Orientation orientation = QPageLayout::Portrait;
        p->dialogs.onExec = [&](QDialog& dialog) {
            dialog.show();
            auto* preview = dialog.findChild<QPrintPreviewWidget*>();
            if (preview) {
                preview->updatePreview();
                pages = preview->pageCount();
                orientation = preview->orientation();
            }
            dialog.reject();
            return dialog.result();
        };
        p->trigger("mnuFilePrintPreview");
        const ScriptedDialogs::Shown* shown = p->dialogs.last("exec");
        QVERIFY(shown);
        QCOMPARE(shown->dialogName, QStringLiteral("dlgPrintPreview"));
        QCOMPARE(shown->title, QStringLiteral("打印预览"));
        // 120 lines do not fit on one landscape page.
        QVERIFY2(pages > 1, qPrintable(QString::number(pages)));
        QCOMPARE(orientation, QPageLayout::Landscape);
        QCOMPARE(p->text()->toPlainText(), lines.join(QLatin1Char('\n')));
    }

    void htmlRoundTripKeepsBoldAndAlignment()
    {
        typeReport();
        const QString path = file(QStringLiteral("报告.html"));
        p->dialogs.fileNames = {path};
        p->trigger("mnuFileSaveAs");
        QCOMPARE(p->dialogs.last("saveFileName")->text, FileCommands::kSaveFilter);
        QCOMPARE(p->active()->caption(), path);
        QVERIFY(!p->active()->isModified());
        QVERIFY(readBytes(path).contains("<html"));

        p->trigger("mnuFileNew");
        p->dialogs.fileNames = {path};
        p->trigger("mnuFileOpen");
        QTextEdit* text = p->text();
        QCOMPARE(text->toPlainText(), QStringLiteral("混凝土配合比设计报告\n水泥 380kg\n砂石 10kg"));
        QVERIFY(boldAt(text, 0) && boldAt(text, 9));
        QVERIFY(!boldAt(text, 11));
        QCOMPARE(alignmentOf(text, 0), Qt::AlignHCenter);
        QCOMPARE(alignmentOf(text, 2), Qt::AlignLeft);
        QVERIFY(!p->active()->isModified());

        // Save writes HTML there again.
        select(text, 20, 22);
        p->clickToolbar("右对齐");
        p->trigger("mnuFileSave");
        QCOMPARE(p->dialogs.count("saveFileName"), 1);
        p->trigger("mnuFileNew");
        p->dialogs.fileNames = {path};
        p->trigger("mnuFileOpen");
        QCOMPARE(alignmentOf(p->text(), 2), Qt::AlignRight);
        QVERIFY(boldAt(p->text(), 0));
        select(p->text(), 21, 21);
        QVERIFY(p->toolbarPressed("右对齐"));
        select(p->text(), 2, 2);
        QVERIFY(p->toolbarPressed("置中") && p->toolbarPressed("粗体"));
    }

    void htmlIsReadInTheCharsetItDeclares_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QString body = QStringLiteral("<p align=\"center\"><b>砂石</b> 10kg</p>");
        QStringEncoder gb("GB18030");
        QTest::newRow("GB18030 by its meta charset")
            << QByteArray("<html><head><meta charset=\"gb18030\"></head><body>")
                   + QByteArray(gb.encode(body)) + "</body></html>";
        QTest::newRow("UTF-8 without a charset")
            << QByteArray("<html><body>") + body.toUtf8() + "</body></html>";
    }

    void htmlIsReadInTheCharsetItDeclares()
    {
        QFETCH(QByteArray, bytes);
        const QString path = file(QStringLiteral("网页.htm"));
        writeBytes(path, bytes);
        p->dialogs.fileNames = {path};
        p->trigger("mnuFileOpen");
        QCOMPARE(p->text()->toPlainText(), QStringLiteral("砂石 10kg"));
        QVERIFY(boldAt(p->text(), 0) && !boldAt(p->text(), 3));
        QCOMPARE(alignmentOf(p->text(), 0), Qt::AlignHCenter);

        // Read again in another encoding, it stays a formatted page.
        p->trigger("mnuFileReopenGB18030");
        QVERIFY(boldAt(p->text(), 0));
        QCOMPARE(alignmentOf(p->text(), 0), Qt::AlignHCenter);
        QVERIFY(!p->text()->toPlainText().contains(QStringLiteral("<p")));
    }

    void odtIsAnOpenDocumentPackageThatSavesAgainButDoesNotOpen()
    {
        typeReport();
        const QString path = file(QStringLiteral("报告.odt"));
        p->dialogs.fileNames = {path};
        p->trigger("mnuFileSaveAs");
        QCOMPARE(p->dialogs.count("critical"), 0);
        QCOMPARE(p->active()->caption(), path);
        const QByteArray package = readBytes(path);
        QVERIFY(package.startsWith("PK"));
        QVERIFY(package.contains("application/vnd.oasis.opendocument.text"));
        const QStringList entries = zipEntries(package);
        QVERIFY2(entries.contains(QStringLiteral("content.xml")), qPrintable(entries.join(u',')));
        QVERIFY(entries.contains(QStringLiteral("META-INF/manifest.xml")));
        if (hasTool("unzip")) {
            const QString listed = toolOutput(QStringLiteral("unzip"), {"-l", path});
            QVERIFY2(listed.contains(QStringLiteral("content.xml")), qPrintable(listed));
            const QString content = toolOutput(QStringLiteral("unzip"), {"-p", path, "content.xml"});
            QVERIFY(content.contains(QStringLiteral("砂石 10kg")));
            QVERIFY(content.contains(QStringLiteral("font-weight=\"bold\"")));
        }

        // Save writes the package again.
        type(p->text(), QStringLiteral("（完）"));
        p->trigger("mnuFileSave");
        QCOMPARE(p->dialogs.count("saveFileName"), 1);
        QVERIFY(readBytes(path) != package);
        QVERIFY(zipEntries(readBytes(path)).contains(QStringLiteral("content.xml")));

        // Read again in another encoding: still no text file.
        p->trigger("mnuFileReopenUTF8");
        QCOMPARE(p->dialogs.count("critical"), 1);
        QVERIFY(p->dialogs.last("critical")->text.contains(QStringLiteral("只能保存")));
        QVERIFY(p->text()->toPlainText().contains(QStringLiteral("（完）")));

        // Opening it says why it cannot, and the document stays.
        p->trigger("mnuFileNew");
        type(p->text(), QStringLiteral("草稿"));
        p->dialogs.fileNames = {path};
        p->trigger("mnuFileOpen");
        const ScriptedDialogs::Shown* said = p->dialogs.last("critical");
        QVERIFY(said);
        QVERIFY2(said->text.contains(QStringLiteral("只能保存")), qPrintable(said->text));
        QCOMPARE(p->text()->toPlainText(), QStringLiteral("草稿"));
        QCOMPARE(p->active()->caption(), QStringLiteral("Quorvane 2"));
    }

    void failedWritesKeepTheOldFile_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("command");
        QTest::newRow("OpenDocument text") << ".odt" << "mnuFileSaveAs";
        QTest::newRow("web page") << ".html" << "mnuFileSaveAs";
        QTest::newRow("PDF") << ".pdf" << "mnuFileExportPdf";
    }

    void failedWritesKeepTheOldFile()
    {
        QFETCH(QString, suffix);
        QFETCH(QString, command);
        typeReport();
        QTemporaryDir folder;
        // A name of the longest length a folder allows leaves no room for the
        // temporary file written first.
        const QString path = folder.filePath(QString(255 - suffix.size(), u'a') + suffix);
        writeBytes(path, "old");
        p->dialogs.fileNames = {path};
        p->trigger(qPrintable(command));
        const ScriptedDialogs::Shown* said = p->dialogs.last("critical");
        QVERIFY(said);
        QCOMPARE(said->title, QStringLiteral("提示"));
        QVERIFY2(said->text.contains(QStringLiteral("ENAMETOOLONG")), qPrintable(said->text));
        QVERIFY(said->text.contains(QStringLiteral("原有文件保持不变")));
        QCOMPARE(readBytes(path), QByteArray("old"));
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files).size(), 1);
        QCOMPARE(p->active()->caption(), QStringLiteral("Quorvane 1"));
        QVERIFY(p->active()->isModified());
    }

    void aPictureInTheDocumentReachesPdfOdtAndHtml()
    {
        // A chart put into the report as the calculator windows do: an image
        // resource of the document shown by an image in the text.
        QTextEdit* text = p->text();
        type(text, QStringLiteral("强度评定图"));
        QImage chart(240, 120, QImage::Format_RGB32);
        chart.fill(QColor(200, 30, 30));
        text->document()->addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("chart")), chart);
        QTextImageFormat picture;
        picture.setName(QStringLiteral("chart"));
        picture.setWidth(chart.width());
        picture.setHeight(chart.height());
        QTextCursor cursor(text->document());
        cursor.movePosition(QTextCursor::End);
        cursor.insertBlock();
        cursor.insertImage(picture);

        const QString odt = file(QStringLiteral("图.odt"));
        p->dialogs.fileNames = {odt};
        p->trigger("mnuFileSaveAs");
        const QStringList entries = zipEntries(readBytes(odt));
        QVERIFY2(std::any_of(entries.begin(), entries.end(),
                             [](const QString& e) { return e.startsWith(QStringLiteral("Pictures/")); }),
                 qPrintable(entries.join(u',')));

        const QString pdf = file(QStringLiteral("图.pdf"));
        p->dialogs.fileNames = {pdf};
        p->trigger("mnuFileExportPdf");
        QVERIFY(readBytes(pdf).contains("/Subtype /Image"));

        const QString html = file(QStringLiteral("图.html"));
        p->dialogs.fileNames = {html};
        p->trigger("mnuFileSaveAs");
        p->trigger("mnuFileNew");
        p->dialogs.fileNames = {html};
        p->trigger("mnuFileOpen");
        QTextCursor read(p->text()->document());
        read.movePosition(QTextCursor::End);
        QVERIFY(read.charFormat().isImageFormat());
        const QVariant image = p->text()->document()->resource(
            QTextDocument::ImageResource, QUrl(read.charFormat().toImageFormat().name()));
        QVERIFY(image.isValid());
        QCOMPARE(image.value<QImage>().size(), chart.size());
        QCOMPARE(image.value<QImage>().pixelColor(10, 10), QColor(200, 30, 30));
    }

    void recentFilesListTheLastEightOpenedOrSaved()
    {
        QStringList paths;
        for (int i = 1; i <= 9; ++i) {
            const QString path = file(QStringLiteral("第%1 & 份.txt").arg(i));
            writeBytes(path, QByteArray::number(i));
            paths << path;
        }
        for (int i = 0; i < 8; ++i) {
            p->dialogs.fileNames = {paths[i]};
            p->trigger("mnuFileOpen");
        }
        type(p->text(), QStringLiteral("改"));
        p->dialogs.fileNames = {paths[8]};
        p->trigger("mnuFileSaveAs"); // saved: the ninth, newest first
        const auto caption = [&](int number, int file) {
            return QStringLiteral("&%1 %2").arg(number).arg(QString(paths[file]).replace(u'&', QStringLiteral("&&")));
        };
        QStringList expected;
        for (int number = 1; number <= 8; ++number)
            expected << caption(number, 9 - number);
        QCOMPARE(recentCaptions(), expected);
        QMenu* fileMenu = p->main->menuBar()->findChild<QMenu*>(QStringLiteral("mnuFile"));
        QVERIFY(fileMenu->findChild<QAction*>(QStringLiteral("mnuFileBar5"))->isVisible());

        // Chosen again, a file moves to the top; the next start shows the same list.
        p->dialogs.fileNames = {paths[3]};
        p->trigger("mnuFileOpen");
        QCOMPARE(recentCaptions().first(), caption(1, 3));
        QCOMPARE(recentCaptions().size(), 8);
        const QStringList before = recentCaptions();
        p->closeDiscardingChanges();
        p = std::make_unique<Program>();
        p->start();
        QCOMPARE(recentCaptions(), before);

        // An entry opens its file.
        p->trigger("mnuFileMRU3");
        QCOMPARE(p->active()->caption(), paths[7]);
        QCOMPARE(p->text()->toPlainText(), QStringLiteral("8"));
        QCOMPARE(p->dialogs.count("openFileName"), 0);
    }

    void aMissingRecentFileIsSaidAndLeavesTheList()
    {
        const QString kept = file(QStringLiteral("留下.txt"));
        const QString gone = file(QStringLiteral("删掉.txt"));
        writeBytes(kept, "kept");
        writeBytes(gone, "gone");
        for (const QString& path : {kept, gone}) {
            p->dialogs.fileNames = {path};
            p->trigger("mnuFileOpen");
        }
        QVERIFY(QFile::remove(gone));
        p->trigger("mnuFileNew");
        p->trigger("mnuFileMRU1");
        const ScriptedDialogs::Shown* said = p->dialogs.last("information");
        QVERIFY(said);
        QCOMPARE(said->title, QStringLiteral("提示"));
        QVERIFY(said->text.contains(gone));
        QCOMPARE(recentCaptions(), QStringList{QStringLiteral("&1 ") + kept});
        QCOMPARE(p->text()->toPlainText(), QString());
        QCOMPARE(p->active()->caption(), QStringLiteral("Quorvane 2"));
    }

    void fileDialogsOpenInTheFolderUsedLast()
    {
        QVERIFY(QDir().mkpath(file(QStringLiteral("报告"))));
        const QString path = file(QStringLiteral("报告/一.txt"));
        type(p->text(), QStringLiteral("一"));
        p->dialogs.fileNames = {path};
        p->trigger("mnuFileSaveAs");
        p->closeDiscardingChanges();

        p = std::make_unique<Program>();
        p->start();
        p->trigger("mnuFileOpen");
        QCOMPARE(p->dialogs.last("openFileName")->initialPath, file(QStringLiteral("报告")));
    }
};

QTEST_MAIN(ReportsTest)
#include "tst_reports.moc"
