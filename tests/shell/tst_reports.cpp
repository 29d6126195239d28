// Reports leaving the program and the File menu's memory: PDF export on the
// page set-up's paper, print preview, saving as OpenDocument text or HTML
// and reading HTML back (a document never reaching outside itself, and
// opening within limits), the recently used files and the folder the file
// dialogs open in.

#include "contained_document.h"
#include "document_report_writer.h"
#include "file_commands.h"
#include "report_documents.h"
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
#include <QBuffer>
#include <QHostAddress>
#include <QTcpServer>
#include <QTextBlock>
#include <QTextFrame>
#include <QTextTable>

#include <sys/stat.h>

using namespace quorvane;
using namespace quorvane::testing;

namespace {

// Returns an empty array when the file cannot be opened, so a missing output file fails the
// caller's content checks instead of stopping the run.
QByteArray readBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    // Opening for writing truncates an existing file, and comparing the written count with the
    // size makes a short write fail the test.
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// What a command-line tool prints; empty when it failed.
QString toolOutput(const QString& program, const QStringList& arguments)
{
    // Waits at most 60 seconds. A program that never starts also fails waitForFinished, so a
    // missing tool, a timeout and a nonzero exit all end as an empty string.
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Looks the name up on the executable search path, so optional checks can be skipped or left out
// when the tool is not installed.
bool hasTool(const char* name)
{
    return !QStandardPaths::findExecutable(QLatin1String(name)).isEmpty();
}

// The names in a zip archive's central directory.
QStringList zipEntries(const QByteArray& zip)
{
    // Each central directory header starts with the signature PK 1 2 and has 46 fixed bytes,
    // followed by the file name. The loop moves past each signature it finds, and the bound keeps
    // the fixed part inside the archive.
    QStringList names;
    for (qsizetype at = zip.indexOf("PK\x01\x02"); at >= 0 && at + 46 <= zip.size();
         at = zip.indexOf("PK\x01\x02", at + 4)) {
        // Reads a little-endian 16-bit field. The low byte comes first, and the high byte is
        // shifted up by eight.
        const auto u16 = [&](qsizetype offset) {
            return int(uchar(zip[at + offset])) | int(uchar(zip[at + offset + 1])) << 8;
        };
        // The name length sits at offset 28. For a header at offset 100 whose bytes at 128 and 129
        // are 0x0B and 0x00, the name is the 11 bytes from 146, for example "content.xml". mid()
        // clamps a length that runs past the end.
        names << QString::fromUtf8(zip.mid(at + 46, u16(28)));
    }
    return names;
}

bool boldAt(QTextEdit* text, int position)
{
    // A cursor reports the format of the character before its position, so the cursor is placed
    // one past the character being tested.
    QTextCursor cursor(text->document());
    cursor.setPosition(position + 1);
    // Any weight from DemiBold (600) upward counts as bold, so both Bold (700) and heavier weights
    // pass.
    return cursor.charFormat().fontWeight() >= QFont::DemiBold;
}

// The mask keeps only the four horizontal flags and drops Qt::AlignAbsolute and the vertical bits,
// so a paragraph can be compared directly with Qt::AlignHCenter, Qt::AlignLeft or Qt::AlignRight.
Qt::Alignment alignmentOf(QTextEdit* text, int paragraph)
{
    // Right read from HTML is absolute right: the same on a page read left to right.
    return text->document()->findBlockByNumber(paragraph).blockFormat().alignment()
        & (Qt::AlignLeft | Qt::AlignRight | Qt::AlignHCenter | Qt::AlignJustify);
}

QByteArray pngBytes(const QImage& image)
{
    // Encodes into memory so the bytes can become a data: URL or be compared with what a saved
    // file contains. The array stays empty if encoding fails.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// The deepest nesting of tables in a frame.
int tableDepth(QTextFrame* frame)
{
    // A child frame that is a table adds one to the depth of its own subtree, and other frames add
    // nothing. A table inside a table cell gives 1 for the inner table and 1 + 1 = 2 for the outer
    // one. A root frame with no tables gives 0.
    int deepest = 0;
    for (QTextFrame* child : frame->childFrames())
        deepest = std::max(deepest, tableDepth(child) + (qobject_cast<QTextTable*>(child) ? 1 : 0));
    return deepest;
}

// The picture a document shows for a name, as its layout gets it.
QImage shownPicture(QTextEdit* text, const QString& name)
{
    // resource() goes through the document's loadResource, so a refused reference comes back as
    // whatever the document supplies in its place.
    const QVariant resource = text->document()->resource(QTextDocument::ImageResource, QUrl(name));
    QImage image = resource.value<QImage>();
    // A variant that holds a QPixmap yields a null QImage from value<QImage>(), so the pixmap is
    // converted instead. If neither type is held, the result stays null.
    if (image.isNull())
        image = resource.value<QPixmap>().toImage();
    return image;
}

} // namespace

// Each test function gets a fresh Program from init() and loses it in cleanup(). The settings
// folder and the files folder are created once for the whole run, so files written by one function
// may still be on disk in the next.
class ReportsTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_settings;
    // Holds every file the tests write through file(). A name used again overwrites the earlier
    // file.
    QTemporaryDir m_files;
    std::unique_ptr<Program> p;

    // Builds a path inside the shared files folder. The folder itself is not changed.
    QString file(const QString& name) const { return m_files.filePath(name); }

    // A short report: a centred bold title and two lines of masses.
    //   "混凝土配合比设计报告"  centred, bold  (positions 0-9)
    //   "水泥 380kg"                           (11-18)
    //   "砂石 10kg"                            (20-26)
    void typeReport()
    {
        // Bold and centring are applied through the toolbar buttons, the way a user applies them.
        // The selection is then moved to position 12 in the second line, away from the title.
        QTextEdit* text = p->text();
        type(text, QStringLiteral("混凝土配合比设计报告\n水泥 380kg\n砂石 10kg"));
        select(text, 0, 10);
        p->clickToolbar("粗体");
        p->clickToolbar("置中");
        select(text, 12, 12);
    }

    // Probes the eight numbered recent-file actions in order and keeps only the visible ones. With
    // no recent files the list is empty, and an action that does not exist is skipped.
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
    // Settings are redirected once for the whole run, before any Program is built.
    void initTestCase() { useTemporarySettings(m_settings); }
    void init()
    {
        // Clearing the settings before each function stops recent files and the last-used folder
        // from carrying over between functions.
        clearSettings();
        p = std::make_unique<Program>();
        p->start();
    }
    void cleanup()
    {
        // The documents are closed with their changes discarded before the Program is destroyed.
        // settle() then runs after destruction.
        p->closeDiscardingChanges();
        p.reset();
        Program::settle();
    }

    void pdfExportHoldsTheReportOnThePageSetUpsPaper()
    {
        // The page set-up is scripted before the export, so the export has to use the paper chosen
        // there and not a default.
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
        // Before the first save, the suggested name is the document's caption with the .pdf
        // suffix.
        QVERIFY(asked->initialPath.endsWith(QStringLiteral("/Quorvane 1.pdf")));
        QCOMPARE(p->dialogs.count("critical"), 0);
        QVERIFY(readBytes(pdf).startsWith("%PDF-"));
        // Exporting is not saving: the document keeps its caption and changes.
        QCOMPARE(p->active()->caption(), QStringLiteral("Quorvane 1"));
        QVERIFY(p->active()->isModified());

        // This point is reached only after the program's own checks have passed, so missing tools
        // skip just the inspection of the PDF's content.
        if (!hasTool("pdftotext") || !hasTool("pdfinfo") || !hasTool("pdffonts"))
            QSKIP("poppler-utils (pdftotext, pdfinfo, pdffonts) are not installed");
        // Reads only page 1, keeps its layout, and writes the text to standard output.
        const QString firstPage = toolOutput(QStringLiteral("pdftotext"),
                                             {"-f", "1", "-l", "1", "-layout", pdf, "-"});
        QVERIFY2(firstPage.contains(QStringLiteral("砂石 10kg")), qPrintable(firstPage));
        QVERIFY(firstPage.contains(QStringLiteral("混凝土配合比设计报告")));
        const QString info = toolOutput(QStringLiteral("pdfinfo"), {pdf});
        // 148 mm is 419.53 pt, so the height is accepted as 419 or 420, with or without decimals.
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+595(\\.\\d+)? x 4(19|20)(\\.\\d+)? pts"))),
                 qPrintable(info));
        // Every font is embedded, so the Chinese text shows on any machine.
        const QStringList fonts = toolOutput(QStringLiteral("pdffonts"), {pdf})
                                      .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                                      .mid(2);
        // pdffonts prints two header lines, the column names and a rule, which mid(2) removes. The
        // pattern then requires the emb column of each font row to read yes, followed by the sub,
        // uni, object number and generation columns.
        QVERIFY(!fonts.isEmpty());
        for (const QString& font : fonts)
            QVERIFY2(font.contains(QRegularExpression(QStringLiteral("\\byes\\s+(yes|no)\\s+(yes|no)\\s+\\d+\\s+\\d+\\s*$"))),
                     qPrintable(font));
    }

    void failedPdfExportSaysWhyAndKeepsTheOldFile()
    {
        typeReport();
        // The folder does not exist, so the program has to report the system's ENOENT error in its
        // message.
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
        // The count includes the earlier refusal in this function, so 2 means the directory target
        // raised a message of its own.
        QCOMPARE(p->dialogs.count("critical"), 2);
        QVERIFY(QFileInfo(folder).isDir());
    }

    void printPreviewShowsThePagesOnThePageSetUpsPaper()
    {
        QStringList lines;
        // 120 short lines are enough to run past a single landscape page.
        for (int i = 1; i <= 120; ++i)
            lines << QStringLiteral("第%1行 砂石 10kg").arg(i);
        type(p->text(), lines.join(QLatin1Char('\n')));
        // Only the orientation is changed, so the preview also has to pick up a set-up that leaves
        // the paper size alone.
        p->dialogs.onPageSetup = [](QPrinter& printer) {
            printer.setPageOrientation(QPageLayout::Landscape);
            return true;
        };
        p->trigger("mnuFilePageSetup");

        int pages = 0;
        QPageLayout::Orientation orientation = QPageLayout::Portrait;
        // The dialog is shown and the preview is refreshed so the page count is real. Rejecting
        // the dialog then returns its result, and the program sees a cancelled dialog without a
        // modal loop.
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
        // Previewing must not change the document's text.
        QCOMPARE(p->text()->toPlainText(), lines.join(QLatin1Char('\n')));
    }

    void htmlRoundTripKeepsBoldAndAlignment()
    {
        typeReport();
        const QString path = file(QStringLiteral("报告.html"));
        p->dialogs.fileNames = {path};
        p->trigger("mnuFileSaveAs");
        // The file type comes from the .html suffix chosen in the Save As dialog.
        QCOMPARE(p->dialogs.last("saveFileName")->text, FileCommands::kSaveFilter);
        QCOMPARE(p->active()->caption(), path);
        QVERIFY(!p->active()->isModified());
        QVERIFY(readBytes(path).contains("<html"));

        p->trigger("mnuFileNew");
        p->dialogs.fileNames = {path};
        p->trigger("mnuFileOpen");
        QTextEdit* text = p->text();
        QCOMPARE(text->toPlainText(), QStringLiteral("混凝土配合比设计报告\n水泥 380kg\n砂石 10kg"));
        // Positions 0 and 9 are the first and last title characters. Position 11 is the first
        // character of the second line and must not be bold.
        QVERIFY(boldAt(text, 0) && boldAt(text, 9));
        QVERIFY(!boldAt(text, 11));
        QCOMPARE(alignmentOf(text, 0), Qt::AlignHCenter);
        QCOMPARE(alignmentOf(text, 2), Qt::AlignLeft);
        QVERIFY(!p->active()->isModified());

        // Save writes HTML there again.
        select(text, 20, 22);
        // The selection covers part of the third paragraph, so right alignment applies to
        // paragraph 2.
        p->clickToolbar("右对齐");
        p->trigger("mnuFileSave");
        // The one call counted is the earlier Save As, so Save wrote to the known HTML path
        // without asking.
        QCOMPARE(p->dialogs.count("saveFileName"), 1);
        p->trigger("mnuFileNew");
        p->dialogs.fileNames = {path};
        p->trigger("mnuFileOpen");
        QCOMPARE(alignmentOf(p->text(), 2), Qt::AlignRight);
        QVERIFY(boldAt(p->text(), 0));
        // Position 21 lies in the third paragraph and position 2 in the title, so the toolbar's
        // pressed states must follow the formats read back from the file.
        select(p->text(), 21, 21);
        QVERIFY(p->toolbarPressed("右对齐"));
        select(p->text(), 2, 2);
        QVERIFY(p->toolbarPressed("置中") && p->toolbarPressed("粗体"));
    }

    void htmlIsReadInTheCharsetItDeclares_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QString body = QStringLiteral("<p align=\"center\"><b>砂石</b> 10kg</p>");
        // The body is encoded as GB18030 bytes, so it decodes correctly only when the meta charset
        // is honoured.
        QStringEncoder gb("GB18030");
        QTest::newRow("GB18030 by its meta charset")
            << QByteArray("<html><head><meta charset=\"gb18030\"></head><body>")
                   + QByteArray(gb.encode(body)) + "</body></html>";
        // With no charset declared, UTF-8 has to be the default for this page to read correctly.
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
        // In "砂石 10kg" only positions 0 and 1 are inside <b>. Position 3 is the digit 1.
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
        // The OpenDocument package stores its mimetype entry uncompressed, so the media type can
        // be read in the raw bytes.
        QVERIFY(package.contains("application/vnd.oasis.opendocument.text"));
        const QStringList entries = zipEntries(package);
        QVERIFY2(entries.contains(QStringLiteral("content.xml")), qPrintable(entries.join(u',')));
        QVERIFY(entries.contains(QStringLiteral("META-INF/manifest.xml")));
        if (hasTool("unzip")) {
            const QString listed = toolOutput(QStringLiteral("unzip"), {"-l", path});
            QVERIFY2(listed.contains(QStringLiteral("content.xml")), qPrintable(listed));
            const QString content = toolOutput(QStringLiteral("unzip"), {"-p", path, "content.xml"});
            QVERIFY(content.contains(QStringLiteral("砂石 10kg")));
            // Confirms that the bold title reached the content XML as an OpenDocument text
            // property.
            QVERIFY(content.contains(QStringLiteral("font-weight=\"bold\"")));
        }

        // Save writes the package again.
        type(p->text(), QStringLiteral("（完）"));
        p->trigger("mnuFileSave");
        QCOMPARE(p->dialogs.count("saveFileName"), 1);
        // The added text must change the bytes on disk, which proves Save rewrote the package
        // without a dialog.
        QVERIFY(readBytes(path) != package);
        QVERIFY(zipEntries(readBytes(path)).contains(QStringLiteral("content.xml")));

        // Read again in another encoding: still no text file.
        p->trigger("mnuFileReopenUTF8");
        // This is the first critical message in the function, raised by the reopen. The text typed
        // before it stays in the window.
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
        // The draft was typed in the second untitled document, and the refused open must leave
        // both its text and its caption as they were.
        QCOMPARE(p->active()->caption(), QStringLiteral("Quorvane 2"));
    }

    void failedWritesKeepTheOldFile_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("command");
        // Two formats are written through Save As, and the PDF is written through the export
        // command.
        QTest::newRow("OpenDocument text") << ".odt" << "mnuFileSaveAs";
        QTest::newRow("web page") << ".html" << "mnuFileSaveAs";
        QTest::newRow("PDF") << ".pdf" << "mnuFileExportPdf";
    }

    void failedWritesKeepTheOldFile()
    {
        QFETCH(QString, suffix);
        QFETCH(QString, command);
        typeReport();
        // A folder of its own lets the later file count prove that no temporary file was left
        // behind.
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
        // The refused write must leave the old content, the caption and the modified state
        // unchanged.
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
        // The solid colour lets the reread picture be checked by a single pixel.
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
        // The image format names the resource and carries the picture's size, so layout and the
        // writers can find both.
        cursor.insertImage(picture);

        const QString odt = file(QStringLiteral("图.odt"));
        p->dialogs.fileNames = {odt};
        p->trigger("mnuFileSaveAs");
        // An ODT that embeds the picture lists it under the Pictures/ folder of the package.
        const QStringList entries = zipEntries(readBytes(odt));
        QVERIFY2(std::any_of(entries.begin(), entries.end(),
                             [](const QString& e) { return e.startsWith(QStringLiteral("Pictures/")); }),
                 qPrintable(entries.join(u',')));

        const QString pdf = file(QStringLiteral("图.pdf"));
        p->dialogs.fileNames = {pdf};
        p->trigger("mnuFileExportPdf");
        // An embedded picture appears in the PDF as an image object with this subtype in its
        // dictionary.
        QVERIFY(readBytes(pdf).contains("/Subtype /Image"));

        const QString html = file(QStringLiteral("图.html"));
        p->dialogs.fileNames = {html};
        p->trigger("mnuFileSaveAs");
        p->trigger("mnuFileNew");
        p->dialogs.fileNames = {html};
        p->trigger("mnuFileOpen");
        QTextCursor read(p->text()->document());
        // At the end of the document the cursor reports the format of the last character, which
        // must be the image.
        read.movePosition(QTextCursor::End);
        QVERIFY(read.charFormat().isImageFormat());
        const QVariant image = p->text()->document()->resource(
            QTextDocument::ImageResource, QUrl(read.charFormat().toImageFormat().name()));
        QVERIFY(image.isValid());
        // The picture read back must keep the chart's 240 x 120 size and its red colour.
        QCOMPARE(image.value<QImage>().size(), chart.size());
        QCOMPARE(image.value<QImage>().pixelColor(10, 10), QColor(200, 30, 30));
    }


    void referencesOutsideTheDocumentAreNeverRead_data()
    {
        // %1 is replaced by a file of the test's: a picture (300 x 200, blue)
        // "outside.png", a named pipe "pipe" with no writer; %2 by the
        // address of a listening server on 127.0.0.1.
        QTest::addColumn<QString>("body");
        // The reference is substituted into the body's %1. The reference itself may contain %1 and
        // %2 for the folder and the server address.
        QTest::addColumn<QString>("reference");
        // Whether the text control asks for it (a style sheet it never asks
        // for), and whether Qt's HTML writer keeps it (not a CSS background).
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("kept");
        // Each row names one kind of outside source: files by URL, by relative path and by
        // absolute path, special files, the network, and the program's own resources, reached
        // through images, style sheets, CSS and table backgrounds.
        QTest::newRow("picture by file: URL") << "<img src=\"%1\">" << "file://%1/outside.png" << true << true;
        QTest::newRow("picture by relative path") << "<img src=\"%1\">" << "outside.png" << true << true;
        QTest::newRow("picture by absolute path") << "<img src=\"%1\">" << "%1/outside.png" << true << true;
        QTest::newRow("named pipe") << "<img src=\"%1\">" << "file://%1/pipe" << true << true;
        QTest::newRow("/dev/zero") << "<img src=\"%1\">" << "file:///dev/zero" << true << true;
        QTest::newRow("/etc/passwd") << "<img src=\"%1\">" << "file:///etc/passwd" << true << true;
        QTest::newRow("picture over http") << "<img src=\"%1\">" << "http://%2/chart.png" << true << true;
        QTest::newRow("picture in qrc") << "<img src=\"%1\">" << "qrc:/help/index.html" << true << true;
        QTest::newRow("style sheet over http")
            << "<link rel=\"stylesheet\" href=\"%1\"><p>样式</p>" << "http://%2/style.css" << false << false;
        QTest::newRow("style sheet from a pipe")
            << "<link rel=\"stylesheet\" href=\"%1\"><p>样式</p>" << "file://%1/pipe" << false << false;
        QTest::newRow("CSS background url()")
            << "<p style=\"background-image:url('%1')\">背景</p>" << "file://%1/outside.png" << true << false;
        QTest::newRow("table background=")
            << "<table background=\"%1\"><tr><td>格</td></tr></table>" << "http://%2/bg.png" << true << true;
    }

    void referencesOutsideTheDocumentAreNeverRead()
    {
        QFETCH(QString, body);
        QFETCH(QString, reference);
        QFETCH(bool, asked);
        QFETCH(bool, kept);
        QTemporaryDir folder;
        QImage outside(300, 200, QImage::Format_RGB32);
        // A size and colour that differ from any placeholder, so a leaked copy of this picture can
        // be recognised.
        outside.fill(QColor(20, 40, 220));
        const QByteArray outsidePng = pngBytes(outside);
        writeBytes(folder.filePath(QStringLiteral("outside.png")), outsidePng);
        // mkfifo returns 0 on success. With no writer attached, a read of the pipe would block.
        QCOMPARE(::mkfifo(QFile::encodeName(folder.filePath(QStringLiteral("pipe"))).constData(), 0600), 0);
        QTcpServer server;
        // The port is chosen by the system. Any connection that arrives later shows that the
        // document reached the network.
        QVERIFY(server.listen(QHostAddress::LocalHost));
        const QString address = QStringLiteral("127.0.0.1:%1").arg(server.serverPort());
        // The multi-argument arg() fills %1 and %2 at once. A reference without %2 ignores the
        // address.
        reference = reference.arg(folder.path(), address);
        const QString html = QStringLiteral("<html><head><meta charset=\"utf-8\"></head><body>"
                                            "<p>砂石 细砂 水泥</p>%1</body></html>")
                                 .arg(body.arg(reference));
        const QString path = folder.filePath(QStringLiteral("收到的.html"));
        writeBytes(path, html.toUtf8());

        // Opens at once (a pipe or /dev/zero that was read would hang or
        // abort here), laid out and painted.
        p->dialogs.fileNames = {path};
        p->trigger("mnuFileOpen");
        QCOMPARE(p->dialogs.count("critical"), 0);
        QCOMPARE(p->active()->caption(), path);
        QTextEdit* text = p->text();
        QVERIFY(text->toPlainText().contains(QStringLiteral("砂石 细砂 水泥")));
        // Setting a width, asking for the size and grabbing the viewport forces both layout and
        // painting. Between them these request every resource the document shows.
        text->document()->setTextWidth(600);
        (void)text->document()->size();
        (void)text->viewport()->grab();
        QCoreApplication::processEvents();

        // The reference was asked for and refused; a picture shows the placeholder.
        auto* document = dynamic_cast<ContainedDocument*>(text->document());
        QVERIFY(document);
        // Rows with asked true must be recorded as refused. Rows the control never asks for must
        // be absent from the record.
        QVERIFY2(document->refusedReferences().contains(QUrl(reference)) == asked,
                 qPrintable(QUrl::toStringList(document->refusedReferences()).join(u' ')));
        if (body.startsWith(QLatin1String("<img")))
            QVERIFY(ContainedDocument::isPlaceholder(shownPicture(text, reference)));

        // Nothing connected to the server.
        QVERIFY(!server.waitForNewConnection(50));
        QVERIFY(!server.hasPendingConnections());

        // Saved again, the reference stays what it was and the file it
        // names is not copied in.
        const QString savedHtml = folder.filePath(QStringLiteral("转发.html"));
        p->dialogs.fileNames = {savedHtml};
        p->trigger("mnuFileSaveAs");
        const QByteArray html2 = readBytes(savedHtml);
        // Rows with kept true must keep the reference, either as QUrl writes it or as it was
        // typed. Other rows skip this check.
        QVERIFY2(!kept || html2.contains(QUrl(reference).toString().toUtf8())
                     || html2.contains(reference.toUtf8()),
                 html2.constData());
        // The first 200 base64 characters of the outside picture would appear if its bytes had
        // been inlined into the page.
        QVERIFY(!html2.contains(outsidePng.toBase64().left(200)));
        // "root:" is how the system's password file begins, so its presence would mean that file
        // was copied in.
        QVERIFY(!html2.contains("root:"));
        const QString savedOdt = folder.filePath(QStringLiteral("转发.odt"));
        p->dialogs.fileNames = {savedOdt};
        p->trigger("mnuFileSaveAs");
        const QByteArray odt = readBytes(savedOdt);
        QVERIFY(!odt.isEmpty());
        if (hasTool("unzip")) {
            // Any picture in the package must be neither the outside file, nor a picture of its
            // 300 x 200 size, nor the password file.
            for (const QString& entry : zipEntries(odt)) {
                if (!entry.startsWith(QStringLiteral("Pictures/")))
                    continue;
                const QByteArray picture = [&] {
                    QProcess unzip;
                    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), savedOdt, entry});
                    unzip.waitForFinished(60000);
                    return unzip.readAllStandardOutput();
                }();
                QVERIFY(picture != outsidePng);
                QVERIFY(QImage::fromData(picture).size() != outside.size());
                QVERIFY(!picture.contains("root:"));
            }
        }
        QVERIFY(!server.hasPendingConnections());
    }

    void embeddedPicturesShowAndComeBackAsTheyWere()
    {
        // A 30 x 20 green picture held in the document as a data: URL.
        QImage green(30, 20, QImage::Format_RGB32);
        green.fill(QColor(10, 180, 40));
        // The picture lives inside the page, so no outside file is involved.
        const QString url = QStringLiteral("data:image/png;base64,")
            + QString::fromLatin1(pngBytes(green).toBase64());
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("图.html"));
        writeBytes(path, QStringLiteral("<html><body><p>水泥</p><img src=\"%1\"></body></html>")
                             .arg(url)
                             .toUtf8());
        // The second round opens the file written by the first round's save, so the picture has to
        // survive saving and reopening.
        for (int round = 0; round < 2; ++round) {
            p->trigger("mnuFileNew");
            p->dialogs.fileNames = {path};
            p->trigger("mnuFileOpen");
            const QImage shown = shownPicture(p->text(), url);
            QCOMPARE(shown.size(), green.size());
            QCOMPARE(shown.pixelColor(5, 5), QColor(10, 180, 40));
            QVERIFY(!ContainedDocument::isPlaceholder(shown));
            // Saved, the picture is written as it was read.
            p->dialogs.fileNames = {path};
            p->trigger("mnuFileSaveAs");
            // The saved page must hold the same data: URL, byte for byte.
            QVERIFY(readBytes(path).contains(url.toLatin1()));
        }
        // An embedded picture this small stays within every limit, so no notice is shown.
        QCOMPARE(p->dialogs.count("information"), 0);
    }

    void largeOrDeepDocumentsOpenLimitedAndSaySo_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("notice");   // a part of the notice; empty: none
        QTest::addColumn<QStringList>("texts"); // all still shown
        QTest::addColumn<int>("tableDepth");     // the document's deepest table nesting

        // Each level puts a label cell beside the cell that holds the next table, so thirty levels
        // give a depth of 30.
        QString open, close;
        QStringList levels;
        for (int i = 1; i <= 30; ++i) {
            open += QStringLiteral("<table border=\"1\"><tr><td>第%1层</td><td>").arg(i);
            close += QStringLiteral("</td></tr></table>");
            levels << QStringLiteral("第%1层").arg(i);
        }
        QTest::newRow("30 nested tables") << open + QStringLiteral("砂石") + close
                                          << QStringLiteral("26 个表格嵌套超过 4 层")
                                          << (levels << QStringLiteral("砂石")) << 4;

        QString many;
        for (int i = 1; i <= 1005; ++i)
            many += QStringLiteral("<table><tr><td>表%1</td><td>水泥</td></tr></table>").arg(i);
        // The tables are siblings, so the depth stays 1. The first and the last table's text must
        // both show.
        QTest::newRow("1005 tables") << many << QStringLiteral("表格超过 1000 个，其后的 5 个")
                                     << QStringList{QStringLiteral("表1"), QStringLiteral("表1005")} << 1;

        QString divs;
        // 150 pairs of div and b make 300 nested elements, far beyond 100.
        for (int i = 0; i < 150; ++i)
            divs += QStringLiteral("<div><b>");
        divs += QStringLiteral("细砂");
        QTest::newRow("300 nested elements") << divs << QStringLiteral("超过 100 层")
                                             << QStringList{QStringLiteral("细砂")} << 0;

        // 5000 x 5000 is 25,000,000 pixels, over 20 million. One bit per pixel and one colour keep
        // the PNG small, so the pixel count is the limit being tested.
        QImage huge(5000, 5000, QImage::Format_Mono);
        huge.fill(0);
        QTest::newRow("a picture of 25 million pixels")
            << QStringLiteral("<p>砂石</p><img src=\"data:image/png;base64,%1\">")
                   .arg(QString::fromLatin1(pngBytes(huge).toBase64()))
            << QStringLiteral("1 张内嵌图片超过单张上限（8 MB 或 2000 万像素）")
            << QStringList{QStringLiteral("砂石")} << 0;

        QString pictures;
        // Relative names that the document refuses. Past the 1000th, the 3 remaining pictures are
        // marked with text.
        for (int i = 0; i < 1003; ++i)
            pictures += QStringLiteral("<img src=\"p%1.png\">").arg(i);
        QTest::newRow("1003 pictures") << pictures
                                       << QStringLiteral("图片超过 1000 张，其后的 3 张只以“[图片]”标出")
                                       << QStringList{QStringLiteral("[图片]")} << 0;

        // Tables the parser nests other than well-formed markup says: as the
        // parser still nests them too deep, every table becomes its text.
        QTest::newRow("malformed nested tables")
            << QStringLiteral("<tgble><tr><td><table><tr><td><table><tr><td><table><tr><td>"
                              "<table><tre><tr><td><table><tr><td><table><tr><t><td><table><tr>"
                              "<td>砂石</td></tr></table></td></tr></tabLe></td></tr></table></td>"
                              "</tr></table></td>/tr></table<b>>  </td></tr></table>")
            << QStringLiteral("表格嵌套超过 4 层") << QStringList{QStringLiteral("砂石")} << 1;

        // One table inside another, depth 2, is within the limits and must open without a notice.
        QTest::newRow("a report within every limit")
            << QStringLiteral("<table><tr><td>水泥<table><tr><td>砂石</td></tr></table></td></tr></table>")
            << QString() << QStringList{QStringLiteral("水泥"), QStringLiteral("砂石")} << 2;
    }

    void largeOrDeepDocumentsOpenLimitedAndSaySo()
    {
        QFETCH(QString, html);
        QFETCH(QString, notice);
        QFETCH(QStringList, texts);
        QFETCH(int, tableDepth);
        const QString path = file(QStringLiteral("大.html"));
        // The page declares UTF-8, so the Chinese labels read correctly.
        writeBytes(path, (QStringLiteral("<html><head><meta charset=\"utf-8\"></head><body>") + html
                          + QStringLiteral("</body></html>"))
                             .toUtf8());
        p->dialogs.fileNames = {path};
        p->trigger("mnuFileOpen");
        QCOMPARE(p->active()->caption(), path);
        if (notice.isEmpty()) {
            QCOMPARE(p->dialogs.count("information"), 0);
        } else {
            QCOMPARE(p->dialogs.count("information"), 1);
            const auto* box = p->dialogs.last("information");
            QCOMPARE(box->title, QStringLiteral("提示"));
            QVERIFY2(box->text.contains(notice), qPrintable(box->text));
        }
        const QString shown = p->text()->toPlainText();
        for (const QString& piece : texts)
            QVERIFY2(shown.contains(piece), qPrintable(piece));
        // The helper is qualified because the fetched column variable hides its name.
        QCOMPARE(::tableDepth(p->text()->document()->rootFrame()), tableDepth);
        (void)p->text()->document()->size();
        // Holds for every row, including the 1003 pictures.
        QVERIFY(dynamic_cast<ContainedDocument*>(p->text()->document())->refusedReferences().size() <= 1000);
    }

    void recentFilesListTheLastEightOpenedOrSaved()
    {
        QStringList paths;
        for (int i = 1; i <= 9; ++i) {
            // The ampersand in the names checks that the menu doubles it rather than using it as a
            // mnemonic.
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
        // Saving adds the file to the recent list just as opening does. Nine files go through a
        // list of eight, so the first one opened drops out.
        p->trigger("mnuFileSaveAs"); // saved: the ninth, newest first
        const auto caption = [&](int number, int file) {
            // The ampersand before the number makes it the mnemonic, and && shows a literal
            // ampersand.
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
        // Reopening moves index 3 to the top without adding an entry, so the list stays at eight.
        p->trigger("mnuFileOpen");
        QCOMPARE(recentCaptions().first(), caption(1, 3));
        QCOMPARE(recentCaptions().size(), 8);
        const QStringList before = recentCaptions();
        p->closeDiscardingChanges();
        p = std::make_unique<Program>();
        p->start();
        // A new Program reads the list back from the settings unchanged.
        QCOMPARE(recentCaptions(), before);

        // An entry opens its file.
        p->trigger("mnuFileMRU3");
        QCOMPARE(p->active()->caption(), paths[7]);
        QCOMPARE(p->text()->toPlainText(), QStringLiteral("8"));
        QCOMPARE(p->dialogs.count("openFileName"), 0);
    }



    void chartsWrittenIntoADocumentWindowEachShowTheirOwnPicture()
    {
        // The calculators put their charts into the active document window;
        // that document answers every picture name, so each chart must get
        // a name of its own without asking it.
        struct Documents final : ui::ReportDocuments {
            // Both hooks hand back the same editor, so every chart goes into the test's document.
            QTextEdit* text;
            explicit Documents(QTextEdit* text) : text(text) {}
            QTextEdit* activeTextWindow() override { return text; }
            QTextEdit* newDocument() override { return text; }
        } documents(p->text());
        QImage red(40, 30, QImage::Format_RGB32);
        red.fill(QColor(200, 30, 30));
        QImage blue(50, 20, QImage::Format_RGB32);
        blue.fill(QColor(20, 40, 220));
        {
            // The writer is destroyed before the document is inspected.
            ui::DocumentReportWriter writer(documents);
            writer.putImage(red, QStringLiteral("chart"));
            // Both charts are given the same name, so any uniqueness has to come from the writer.
            writer.putImage(blue, QStringLiteral("chart"));
        }
        QStringList names;
        // Walks every fragment of every block and collects the names of the image formats, in
        // document order.
        for (QTextBlock block = p->text()->document()->begin(); block.isValid(); block = block.next())
            for (auto it = block.begin(); !it.atEnd(); ++it)
                if (it.fragment().charFormat().isImageFormat())
                    names << it.fragment().charFormat().toImageFormat().name();
        QCOMPARE(names.size(), 2);
        QVERIFY(names[0] != names[1]);
        // Each name must resolve to its own picture: red first, then blue.
        QCOMPARE(shownPicture(p->text(), names[0]).pixelColor(1, 1), QColor(200, 30, 30));
        QCOMPARE(shownPicture(p->text(), names[1]).pixelColor(1, 1), QColor(20, 40, 220));
    }

    void recentFilesOfferOnlyFilesTheProgramOpens()
    {
        // A report saved as .odt (written, never read) does not enter the
        // list; one stored there by an earlier version is not shown.
        const QString html = file(QStringLiteral("水泥.html"));
        const QString odt = file(QStringLiteral("水泥.odt"));
        const QString old = file(QStringLiteral("旧的.ODT"));
        writeBytes(old, "PK");
        {
            // Same organisation, application and INI scope that the program's settings use.
            // Because of initTestCase, this writes into the temporary settings folder.
            QSettings settings(QSettings::IniFormat, QSettings::UserScope,
                               QStringLiteral("Quorvane"), QStringLiteral("Quorvane"));
            // An upper-case .ODT suffix checks that the suffix is compared without regard to case.
            settings.setValue(QStringLiteral("Files/Recent"), QStringList{old});
        }
        p->closeDiscardingChanges();
        // Restarting makes the program read the list that was stored directly.
        p = std::make_unique<Program>();
        p->start();
        QCOMPARE(recentCaptions(), QStringList());

        type(p->text(), QStringLiteral("砂石"));
        p->dialogs.fileNames = {html};
        p->trigger("mnuFileSaveAs");
        p->dialogs.fileNames = {odt};
        p->trigger("mnuFileSaveAs");
        QVERIFY(QFile::exists(odt));
        // Only the HTML save enters the list. The .odt written afterwards does not.
        QCOMPARE(recentCaptions(), QStringList{QStringLiteral("&1 ") + html});
    }

    void aMissingRecentFileIsSaidAndLeavesTheList()
    {
        const QString kept = file(QStringLiteral("留下.txt"));
        const QString gone = file(QStringLiteral("删掉.txt"));
        writeBytes(kept, "kept");
        writeBytes(gone, "gone");
        // Opened in this order, the file to be deleted becomes entry 1.
        for (const QString& path : {kept, gone}) {
            p->dialogs.fileNames = {path};
            p->trigger("mnuFileOpen");
        }
        QVERIFY(QFile::remove(gone));
        p->trigger("mnuFileNew");
        // Entry 1 now names a file that no longer exists.
        p->trigger("mnuFileMRU1");
        const ScriptedDialogs::Shown* said = p->dialogs.last("information");
        QVERIFY(said);
        QCOMPARE(said->title, QStringLiteral("提示"));
        QVERIFY(said->text.contains(gone));
        QCOMPARE(recentCaptions(), QStringList{QStringLiteral("&1 ") + kept});
        // The refused entry leaves the new document empty and keeps its caption.
        QCOMPARE(p->text()->toPlainText(), QString());
        QCOMPARE(p->active()->caption(), QStringLiteral("Quorvane 2"));
    }

    void fileDialogsOpenInTheFolderUsedLast()
    {
        // A subfolder of its own makes its path recognisable as the remembered folder.
        QVERIFY(QDir().mkpath(file(QStringLiteral("报告"))));
        const QString path = file(QStringLiteral("报告/一.txt"));
        type(p->text(), QStringLiteral("一"));
        p->dialogs.fileNames = {path};
        p->trigger("mnuFileSaveAs");
        p->closeDiscardingChanges();

        // The folder must survive a restart, so it is read back from the settings.
        p = std::make_unique<Program>();
        p->start();
        p->trigger("mnuFileOpen");
        QCOMPARE(p->dialogs.last("openFileName")->initialPath, file(QStringLiteral("报告")));
    }
};

// The generated moc file has to be included because the Q_OBJECT class is defined in this source
// file.
QTEST_MAIN(ReportsTest)
#include "tst_reports.moc"
