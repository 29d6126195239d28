// The File commands on documents: open and save round trips in the encoding
// a file was read in (GB18030 for the program's own files) with CR LF, files
// that do not read cleanly, reading again in another encoding, failures that
// lose nothing and say why, the question about unsaved text, printing to PDF
// and page set-up, and how the real dialogs are set up.

#include "file_commands.h"
#include "qt_dialogs.h"
#include "text_file.h"
#include "shell_harness.h"

#include <QFile>
#include <QFileDialog>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPrintDialog>
#include <QRegularExpression>
#include <QStringEncoder>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace quorvane;
using namespace quorvane::testing;

namespace {

// Encodes text with Qt's GB18030 encoder, the encoding the program writes its own files in; line
// feeds pass through unchanged, so callers that expect CR LF replace them first.
QByteArray gb18030(const QString& text)
{
    QStringEncoder encoder("GB18030");
    return encoder.encode(text);
}

// Encodes with one of QStringConverter's built-in encodings; the encoder is made without the
// WriteBom flag, so no byte-order mark is written and rows that need one prepend it themselves.
QByteArray encoded(QStringConverter::Encoding encoding, const QString& text)
{
    QStringEncoder encoder(encoding);
    return encoder.encode(text);
}

// Turns a string of hex digits into raw bytes, so rows can state exact byte sequences.
QByteArray hex(const char* digits)
{
    return QByteArray::fromHex(digits);
}

// QVERIFY and QCOMPARE here return from this helper, not from the calling test; a failed write is
// still recorded as a failure of the test.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// A file that cannot be opened reads as an empty array, so a missing file compares equal to an
// expected empty file.
QByteArray readBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Reads the PDF as Latin-1 and counts page objects; the [^s] after "/Page" keeps "/Type /Pages",
// the page-tree node, out of the count.
int pdfPageCount(const QString& path)
{
    const QString pdf = QString::fromLatin1(readBytes(path));
    return int(pdf.count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]"))));
}

} // namespace

// QtTest calls init before and cleanup after every test function and every data row, so each row
// works on a fresh Program whose first document is captioned "Quorvane 1". The settings folder is
// set once for the whole run. The files folder is also shared by the whole run, so tests that
// reuse a name overwrite or must remove what earlier tests left.
class DocumentFilesTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_settings;
    // Lives for the whole test run; files written in one test are still present in later ones.
    QTemporaryDir m_files;
    // Recreated in init for every test function and data row.
    std::unique_ptr<Program> p;

    // Path of a file in the shared files folder; the file need not exist.
    QString file(const QString& name) const { return m_files.filePath(name); }

private slots:
    // Points the settings at the temporary folder before any Program is made.
    void initTestCase() { useTemporarySettings(m_settings); }
    // A new Program per row keeps documents, dialog records and queued answers from leaking
    // between rows.
    void init()
    {
        p = std::make_unique<Program>();
        p->start();
    }
    // Closes without the unsaved-text question, because many tests leave changed text behind. The
    // Program is destroyed before Program::settle runs, so the next init starts after it.
    void cleanup()
    {
        p->closeDiscardingChanges();
        p.reset();
        Program::settle();
    }

    // Each row gives the bytes on disk, the text the document should hold after Open, and the
    // bytes Save should write. Where saved equals bytes the file survives unchanged; where they
    // differ, the only change is line endings becoming CR LF.
    void openAndSaveRoundTrip_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("saved");

        // The document holds lone line feeds; the file has CR LF. Reading turns CR LF into \n and
        // saving turns it back, so the GBK bytes come back identical.
        const QString report = QStringLiteral("混凝土配合比设计报告\n水胶比 W/B = 0.45\n\n砂率 35%");
        // The first line is given as literal bytes and the rest through the encoder, joined by CR
        // LF, including the empty line "\r\n\r\n".
        const QByteArray gbk = QByteArray::fromHex("bbecc4fdcdc1c5e4bacfb1c8c9e8bcc6b1a8b8e6") + "\r\n"
            + gb18030(QStringLiteral("水胶比 W/B = 0.45")) + "\r\n\r\n" + gb18030(QStringLiteral("砂率 35%"));
        QTest::newRow("GBK text with CR LF") << gbk << report << gbk;

        // Includes a character outside the Basic Multilingual Plane, a surrogate pair in QString,
        // which GB18030 writes with a four-byte sequence.
        const QString wide = QStringLiteral("强度 ≥ 30 MPa € 𠀀 ㎡");
        QTest::newRow("characters beyond GBK") << gb18030(wide) << wide << gb18030(wide);

        // Files from other programs are saved back in their own encoding.
        const QByteArray reportUtf8 = QString(report).replace(u'\n', QLatin1String("\r\n")).toUtf8();
        QTest::newRow("UTF-8 with a byte-order mark")
            << QByteArray("\xEF\xBB\xBF") + report.toUtf8() << report
            << QByteArray("\xEF\xBB\xBF") + reportUtf8;
        QTest::newRow("UTF-8 without a byte-order mark") << report.toUtf8() << report << reportUtf8;
        QTest::newRow("UTF-8 beyond GBK") << wide.toUtf8() << wide << wide.toUtf8();
        // Both a lone LF and a lone CR become a line feed in the document, so "a\nb\rc" is saved
        // as "a\r\nb\r\nc".
        QTest::newRow("lone LF and CR") << QByteArray("a\nb\rc") << QStringLiteral("a\nb\nc")
                                        << QByteArray("a\r\nb\r\nc");
        // An empty file opens as empty text and saves as zero bytes.
        QTest::newRow("empty file") << QByteArray() << QString() << QByteArray();

        // GB18030 bytes of common characters that are also well-formed UTF-8
        // (C9B0 CAAF is "ɰʯ" in UTF-8, CFB8 C9B0 "ϸɰ", CBB5 "˵"): GB18030 they
        // stay. 水泥 (CBAE C4E0) is not UTF-8 at all.
        for (const QString& ambiguous : {QStringLiteral("砂石 10kg"), QStringLiteral("细砂"),
                                         QStringLiteral("说"), QStringLiteral("水泥"),
                                         QStringLiteral("砂石 10kg\n细砂\n说\n水泥")}) {
            // The bytes are built with CR LF already, so saving must reproduce them exactly.
            const QByteArray bytes = gb18030(QString(ambiguous).replace(u'\n', QLatin1String("\r\n")));
            // The row name replaces line feeds with slashes so the multi-line case still has a
            // one-line name.
            QTest::newRow(qPrintable(QStringLiteral("GB18030 ") + QString(ambiguous).replace(u'\n', u'/')))
                << bytes << ambiguous << bytes;
        }
        // Each of the three tests that let well-formed UTF-8 be read as such
        // keeps one kind of GB18030 text from being taken for UTF-8:
        // only two-byte UTF-8 sequences (C284 D386 D890 are U+0084 U+04C6 U+0610);
        QTest::newRow("GBK 聞訂貝, two-byte UTF-8 only")
            << hex("c284d386d890") << QStringLiteral("聞訂貝") << hex("c284d386d890");
        // only characters of GB2312 (E0A1B0 E0B0A1 are U+0870 U+0C21);
        QTest::newRow("GB2312 唷班啊, three-byte UTF-8 too")
            << hex("e0a1b0e0b0a1") << QStringLiteral("唷班啊") << hex("e0a1b0e0b0a1");
        // not UTF-8 to the statistical detector (E18A82 7D is U+1282 "}").
        QTest::newRow("GBK 釆倉, not UTF-8 to uchardet")
            << hex("e18a827d") << QStringLiteral("釆倉") << hex("e18a827d");
        // The same short texts in UTF-8 without a mark: three-byte sequences
        // that GB18030 either cannot read (说 E8AFB4) or reads only as rare
        // characters outside GB2312 (砂石 E7A082 E79FB3 as 鐮傜煶).
        for (const QString& shortText : {QStringLiteral("砂石 10kg"), QStringLiteral("细砂"),
                                         QStringLiteral("说"), QStringLiteral("水胶比 0.45")}) {
            // Short UTF-8 texts without a mark must be read as UTF-8 and written back unchanged.
            QTest::newRow(qPrintable(QStringLiteral("UTF-8 ") + shortText))
                << shortText.toUtf8() << shortText << shortText.toUtf8();
        }

        // The same text with lone LF and with CR LF. The little-endian UTF-16 file has a lone LF
        // and is saved with CR LF; the other two rows already have CR LF and come back unchanged.
        // In every row the mark is kept.
        const QString lines = QStringLiteral("中文 C30\n坍落度 180mm");
        const QString crlf = QStringLiteral("中文 C30\r\n坍落度 180mm");
        QTest::newRow("UTF-16 LE with a mark")
            << hex("fffe") + encoded(QStringConverter::Utf16LE, lines) << lines
            << hex("fffe") + encoded(QStringConverter::Utf16LE, crlf);
        QTest::newRow("UTF-16 BE with a mark")
            << hex("feff") + encoded(QStringConverter::Utf16BE, crlf) << lines
            << hex("feff") + encoded(QStringConverter::Utf16BE, crlf);
        QTest::newRow("UTF-32 LE with a mark")
            << hex("fffe0000") + encoded(QStringConverter::Utf32LE, crlf) << lines
            << hex("fffe0000") + encoded(QStringConverter::Utf32LE, crlf);

        // Characters the text control keeps apart from ordinary spaces and
        // line breaks are saved as they were read.
        const QString keep = QStringLiteral("砂石\u00A010kg\u2028细砂\u2029水泥\n说\uFDD0C30");
        // Only the ordinary line feed between 水泥 and 说 becomes CR LF. The no-break space, U+2028,
        // U+2029 and the noncharacter U+FDD0 stay as they were read.
        const QString keepCrlf = QStringLiteral("砂石\u00A010kg\u2028细砂\u2029水泥\r\n说\uFDD0C30");
        QTest::newRow("no-break space and separators, UTF-8")
            << keepCrlf.toUtf8() << keep << keepCrlf.toUtf8();
        QTest::newRow("no-break space and separators, GB18030")
            << gb18030(keepCrlf) << keep << gb18030(keepCrlf);
        // The four-byte GB18030 sequence named in the row sits between ASCII "10" and "kg"; the
        // document must hold a no-break space there and write the same bytes back.
        QTest::newRow("no-break space alone, GB18030 81308432")
            << hex("3130813084326b67") << QStringLiteral("10\u00A0kg") << hex("3130813084326b67");
    }

    // Opens through the stubbed file dialog and checks the dialog's title and filter, the caption,
    // the text and that the document is unmodified. The file is then removed, so the bytes
    // compared afterwards can only be ones Save wrote. The dialog list shows that Save opened no
    // second dialog.
    void openAndSaveRoundTrip()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QFETCH(QByteArray, saved);
        // A non-ASCII file name, reused by every row of this test.
        const QString path = file(QStringLiteral("报告.txt"));
        writeBytes(path, bytes);

        // The stub answers the next file dialog with this name.
        p->dialogs.fileNames = {path};
        p->trigger("mnuFileOpen");
        QCOMPARE(p->dialogs.last("openFileName")->title, QStringLiteral("打开"));
        QCOMPARE(p->dialogs.last("openFileName")->text, FileCommands::kOpenFilter);
        QCOMPARE(p->captions(), QStringList{path});
        QCOMPARE(p->active()->plainText(), text);
        QVERIFY(!p->active()->isModified());
        // A file that reads cleanly produces no information notice.
        QCOMPARE(p->dialogs.count("information"), 0); // read cleanly: no notice

        QFile::remove(path);
        p->trigger("mnuFileSave"); // the caption names the file: no dialog
        QCOMPARE(p->dialogs.count("saveFileName"), 0);
        QCOMPARE(readBytes(path), saved);
        QCOMPARE(p->dialogs.kinds(), QStringList{"openFileName"});
    }

    // Saves typed text, reopens it and saves again, checking that the encoding the program chose
    // for its own file is kept and nothing is reported.
    void typedTextReopensAsItWasSaved()
    {
        // What the program itself writes comes back unchanged, however the
        // bytes could also be read.
        const QString typed = QStringLiteral("砂石 10kg\n细砂\n说\n水泥\n砂率 35%\u00A0（体积法）");
        // Includes texts whose GB18030 bytes are also well-formed UTF-8, and a no-break space.
        type(p->text(), typed);
        const QString path = file(QStringLiteral("typed.txt"));
        p->dialogs.fileNames = {path};
        p->trigger("mnuFileSaveAs");
        const QByteArray written = readBytes(path);
        // Save As on typed text writes GB18030 with CR LF and no mark.
        QCOMPARE(written, gb18030(QString(typed).replace(u'\n', QLatin1String("\r\n"))));

        p->trigger("mnuFileNew");
        p->dialogs.fileNames = {path};
        p->trigger("mnuFileOpen");
        // The document keeps the no-break space it read.
        QCOMPARE(p->active()->plainText(), typed);
        // QTextDocument's plain text turns a no-break space into an ordinary space, so the control
        // differs from the document here.
        QCOMPARE(p->text()->toPlainText(), QString(typed).replace(u'\u00A0', u' '));
        // The cursor is at the start after opening, which is why the saved bytes begin with 。.
        type(p->text(), QStringLiteral("。"));
        p->trigger("mnuFileSave");
        // Still GB18030: the new character plus the earlier bytes.
        QCOMPARE(readBytes(path), gb18030(QStringLiteral("。")) + written);
        QCOMPARE(p->dialogs.count("information") + p->dialogs.count("critical"), 0);
    }

    // Opens a UTF-8 file mixing U+2029 and CR LF, adds two line breaks and checks where each break
    // is written and in what form.
    void paragraphEndsReadFromTheFileStayWhereTheyWere()
    {
        // U+2029 ends a paragraph in the text control as a line break does;
        // a paragraph split by Return after it keeps it before its first part.
        const QString path = file(QStringLiteral("separators.txt"));
        writeBytes(path, QStringLiteral("水泥\u2029砂石\r\n细砂").toUtf8());
        p->dialogs.fileNames = {path};
        p->trigger("mnuFileOpen");
        // The file's U+2029 and CR LF each end a block, giving three blocks.
        QCOMPARE(p->text()->document()->blockCount(), 3);
        // Positions are 水 0, 泥 1, the block end 2, 砂 3, so position 4 is before 石.
        select(p->text(), 4, 4); // between 砂 and 石
        QTest::keyClick(p->text(), Qt::Key_Return);
        select(p->text(), 0, 0);
        QTest::keyClick(p->text(), Qt::Key_Return);
        p->trigger("mnuFileSave");
        // Both new breaks are written as CR LF. The U+2029 read from the file stays after 水泥. The
        // file stays UTF-8 with no mark.
        QCOMPARE(readBytes(path), QStringLiteral("\r\n水泥\u2029砂\r\n石\r\n细砂").toUtf8());
    }

    // Each row gives the bytes, the text shown (U+FFFD where bytes could not be read), the
    // encoding and byte offset the notice names, and what a save writes, which holds the
    // replacement character in that encoding in place of the unreadable bytes. Offsets count from
    // the file's start, mark included: after a two-byte character the bad byte is at 2. After a
    // three-byte mark and a three-byte character it is at 3 + 3 = 6.
    void filesThatDoNotReadCleanlySaySoAndSavingOverThemAsks_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("encoding");
        QTest::addColumn<qint64>("offset");
        QTest::addColumn<QByteArray>("saved");
        // 81 starts a two- or four-byte GB18030 character; 20 cannot follow it.
        QTest::newRow("81 20 41") << hex("812041") << QStringLiteral("\uFFFD A") << "GB18030"
                                  << qint64(0) << hex("8431a4372041");
        // The first two bytes form one character, so the offending byte is at offset 2.
        QTest::newRow("after a character") << hex("b0a1812041") << QStringLiteral("啊\uFFFD A")
                                           << "GB18030" << qint64(2) << hex("b0a18431a4372041");
        QTest::newRow("cut off at the end") << hex("b0a1b0") << QStringLiteral("啊\uFFFD")
                                            << "GB18030" << qint64(2) << hex("b0a18431a437");
        // The start of a gzip file: 8B cannot be followed by 08.
        QTest::newRow("binary file") << hex("1f8b0800000000000003")
                                     << QStringLiteral("\x1F\uFFFD\b") + QString(6, QChar(0)) + u'\x03'
                                     << "GB18030" << qint64(1) << hex("1f8431a4370800000000000003");
        QTest::newRow("UTF-8 with a mark, overlong sequence")
            << hex("efbbbfe6b0b4c0ab") << QStringLiteral("水\uFFFD\uFFFD") << "UTF-8（带 BOM）"
            << qint64(6) << hex("efbbbfe6b0b4efbfbdefbfbd");
        // Two bytes of mark plus one two-byte unit put the odd byte at offset 4.
        QTest::newRow("UTF-16 with an odd last byte")
            << hex("fffe346c") + "\x41" << QStringLiteral("水\uFFFD") << "UTF-16 LE（带 BOM）"
            << qint64(4) << hex("fffe346cfdff");
    }

    // Checks the notice shown on Open, then the question asked before saving over the unreadable
    // file. Cancelled, nothing changes. Saving to another file asks nothing. Saving over it with
    // consent writes the bytes, and a later Save does not ask again.
    void filesThatDoNotReadCleanlySaySoAndSavingOverThemAsks()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QFETCH(QString, encoding);
        QFETCH(qint64, offset);
        QFETCH(QByteArray, saved);
        const QString path = file(QStringLiteral("unreadable.bin"));
        writeBytes(path, bytes);
        p->dialogs.fileNames = {path};
        p->trigger("mnuFileOpen");
        QCOMPARE(p->active()->plainText(), text);
        QCOMPARE(p->active()->caption(), path);
        QCOMPARE(p->dialogs.count("information"), 1);
        const auto* notice = p->dialogs.last("information");
        QCOMPARE(notice->title, QStringLiteral("提示"));
        QVERIFY2(notice->text.contains(path), qPrintable(notice->text));
        // The encoding name is put into the expected phrase, so a notice naming another encoding
        // fails.
        QVERIFY2(notice->text.contains(QStringLiteral("不能按 %1 编码读出").arg(encoding)),
                 qPrintable(notice->text));
        // The full-width parenthesis after the number stops offset 2 from matching a notice that
        // says 20.
        QVERIFY2(notice->text.contains(QStringLiteral("偏移量 %1（").arg(offset)),
                 qPrintable(notice->text));

        // Save over the file asks first; cancelled, the file stays as it was.
        QString question;
        // Captured by reference, so setting it to Save later changes what the same hook returns.
        int answer = QMessageBox::Cancel;
        // The stub runs this for dialogs shown with exec; it records the message box text and
        // returns the answer as the dialog's result.
        p->dialogs.onExec = [&](QDialog& dialog) {
            auto* box = qobject_cast<QMessageBox*>(&dialog);
            question = box ? box->text() : QString();
            return answer;
        };
        p->trigger("mnuFileSave");
        // Exactly one question so far.
        QCOMPARE(p->dialogs.count("exec"), 1);
        QCOMPARE(p->dialogs.last("exec")->dialogName, QStringLiteral("msgSaveOverUnreadableBytes"));
        QCOMPARE(p->dialogs.last("exec")->title, QStringLiteral("提示"));
        QVERIFY2(question.contains(path) && question.contains(QStringLiteral("无法找回")),
                 qPrintable(question));
        // With Cancel the file keeps its original bytes.
        QCOMPARE(readBytes(path), bytes);

        // Saved elsewhere without a question; the original stays.
        const QString other = file(QStringLiteral("copy.txt"));
        p->dialogs.fileNames = {other};
        p->trigger("mnuFileSaveAs");
        // Saving to another name asks nothing more.
        QCOMPARE(p->dialogs.count("exec"), 1);
        QCOMPARE(readBytes(other), saved);

        // Saving over it after the question replaces the bytes, once.
        p->dialogs.fileNames = {path};
        // This time the question is answered with Save.
        answer = QMessageBox::Save;
        p->trigger("mnuFileSaveAs");
        // Save As onto the unreadable file asks, as Save did.
        QCOMPARE(p->dialogs.count("exec"), 2);
        QCOMPARE(readBytes(path), saved);
        p->trigger("mnuFileSave");
        // After the file has been replaced with readable bytes, Save no longer asks.
        QCOMPARE(p->dialogs.count("exec"), 2);
        QCOMPARE(p->dialogs.count("critical"), 0);
    }

    // Each row gives the bytes, what Open makes of them (an empty value skips that check), the
    // Reopen command, and the text after reopening.
    void reopenWithAnotherEncoding_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("guessed");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("text");
        // A two-character UTF-8 word that reads as common GB2312 characters
        // too (E6B0 B4E6 B3A5 姘存偿) is taken for GB18030, the encoding the
        // program writes; the user reads it again as UTF-8.
        QTest::newRow("UTF-8 水泥 taken for GB18030")
            << QStringLiteral("水泥").toUtf8() << QStringLiteral("姘存偿") << "mnuFileReopenUTF8"
            << QStringLiteral("水泥");
        // In UTF-16 each ASCII character has a zero byte; those NULs are stripped before
        // comparing, so the expected text omits them.
        QTest::newRow("UTF-16 LE without a mark")
            << encoded(QStringConverter::Utf16LE, QStringLiteral("C30 混凝土"))
            << QStringLiteral("C30 \u9C69\u8EF6\x1FW") << "mnuFileReopenUTF16"
            << QStringLiteral("C30 混凝土");
        // What Open makes of big-endian UTF-16 is not checked.
        QTest::newRow("UTF-16 BE without a mark")
            << encoded(QStringConverter::Utf16BE, QStringLiteral("C30 混凝土"))
            << QString() << "mnuFileReopenUTF16" << QStringLiteral("C30 混凝土");
        // Opened as UTF-8, then forced to GB18030; writing that reading back in GB18030 reproduces
        // the original bytes.
        QTest::newRow("UTF-8 read as GB18030")
            << QStringLiteral("砂石 10kg").toUtf8() << QStringLiteral("砂石 10kg")
            << "mnuFileReopenGB18030" << QStringLiteral("鐮傜煶 10kg");
    }

    // Opens, reopens with the given command, then deletes the file and saves, so the compared
    // bytes come from Save.
    void reopenWithAnotherEncoding()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, guessed);
        QFETCH(QString, command);
        QFETCH(QString, text);
        const QString path = file(QStringLiteral("reopen.txt"));
        writeBytes(path, bytes);
        p->dialogs.fileNames = {path};
        p->trigger("mnuFileOpen");
        if (!guessed.isEmpty())
            QCOMPARE(p->active()->plainText().remove(QChar(0)), guessed);

        // qPrintable's buffer lives until the end of this full expression, which covers the call.
        p->trigger(qPrintable(command));
        QCOMPARE(p->active()->plainText(), text);
        QCOMPARE(p->active()->caption(), path);
        // Reopening replaces the text without marking the document changed.
        QVERIFY(!p->active()->isModified());
        // Saved back in the encoding it was read in, byte for byte.
        QFile::remove(path);
        p->trigger("mnuFileSave");
        // Byte for byte, including the absence of any mark.
        QCOMPARE(readBytes(path), bytes);
    }

    // The Reopen submenu is enabled only for a document that has a file. Reopening changed text
    // asks first, and Cancel leaves the text untouched.
    void reopenAsksAboutUnsavedTextAndNeedsAFile()
    {
        QMenu* fileMenu = p->main->menuBar()->findChild<QMenu*>("mnuFile");
        QAction* reopen = p->main->findChild<QMenu*>("mnuFileReopen")->menuAction();
        QCOMPARE(reopen->text(), QStringLiteral("以其他编码重新打开(&E)"));
        // The menu is never shown in the test, so its aboutToShow signal, on which the assertions
        // show the enabled state is updated, is emitted by hand.
        emit fileMenu->aboutToShow();
        QVERIFY(!reopen->isEnabled()); // a new document has no file
        // Triggered on a document without a file: no dialog of any kind appears.
        p->trigger("mnuFileReopenUTF8");
        QCOMPARE(p->dialogs.kinds(), QStringList{});

        const QString path = file(QStringLiteral("asked.txt"));
        // UTF-8 bytes that Open takes for GB18030, as a reopen row above shows.
        writeBytes(path, QStringLiteral("水泥").toUtf8());
        p->dialogs.fileNames = {path};
        p->trigger("mnuFileOpen");
        emit fileMenu->aboutToShow();
        QVERIFY(reopen->isEnabled());

        type(p->text(), QStringLiteral("改过"));
        // Answers are used one per question, in order: Cancel for the first reopen, then Discard.
        p->dialogs.saveAnswers = {SaveChangesAnswer::Cancel, SaveChangesAnswer::Discard};
        p->trigger("mnuFileReopenUTF8");
        QCOMPARE(p->dialogs.count("askSaveChanges"), 1);
        // Typing went in at the start of the text; Cancel left it there, together with the GB18030
        // reading.
        QCOMPARE(p->active()->plainText(), QStringLiteral("改过姘存偿"));
        p->trigger("mnuFileReopenUTF8");
        QCOMPARE(p->dialogs.count("askSaveChanges"), 2);
        QCOMPARE(p->active()->plainText(), QStringLiteral("水泥"));
        // Discard reopened the file as UTF-8, leaving an unmodified document.
        QVERIFY(!p->active()->isModified());
    }

    // Three kinds of path that exist but are not regular files.
    void savingOntoSomethingThatIsNotARegularFileIsRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("named pipe") << "fifo";
        QTest::newRow("device node") << "device";
        QTest::newRow("folder") << "folder";
    }

    // Save As onto each is refused with a message, without replacing the path or leaving a
    // temporary file. Open on it is refused too.
    void savingOntoSomethingThatIsNotARegularFileIsRefused()
    {
        QFETCH(QString, kind);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("target-") + kind);
        const QByteArray name = QFile::encodeName(path);
        // Making a device node usually needs privileges, so that row skips when mknod fails; the
        // other two must succeed.
        if (kind == "fifo")
            QCOMPARE(::mkfifo(name.constData(), 0600), 0);
        else if (kind == "device" && ::mknod(name.constData(), S_IFCHR | 0600, makedev(1, 3)) != 0)
            QSKIP("no permission to make a device node here");
        else if (kind == "folder")
            QVERIFY(QDir().mkdir(path));
        // Zero-initialised, so the mode and inode compared later come from stat.
        struct stat before {};
        QCOMPARE(::stat(name.constData(), &before), 0);

        type(p->text(), QStringLiteral("报告"));
        p->dialogs.fileNames = {path};
        p->trigger("mnuFileSaveAs");
        QCOMPARE(p->dialogs.count("critical"), 1);
        const QString message = p->dialogs.last("critical")->text;
        QVERIFY2(message.contains(path) && message.contains(QStringLiteral("不是普通文件")),
                 qPrintable(message));
        QCOMPARE(p->active()->caption(), QStringLiteral("Quorvane 1"));
        QVERIFY(p->active()->isModified());
        struct stat after {};
        QCOMPARE(::stat(name.constData(), &after), 0);
        // An unchanged mode and inode show the path was not replaced by a rename.
        QCOMPARE(after.st_mode, before.st_mode);
        QCOMPARE(after.st_ino, before.st_ino);
        // System lists pipes and device nodes, and Hidden lists dot-named temporary files.
        QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("target-") + kind}); // no temporary file left

        // Opening it is refused as well, without waiting on the pipe.
        p->dialogs.fileNames = {path};
        // Opening a FIFO for reading waits until a writer appears, so the refusal has to come
        // before any such open.
        p->trigger("mnuFileOpen");
        QCOMPARE(p->dialogs.count("critical"), 2);
        QVERIFY(p->dialogs.last("critical")->text.contains(QStringLiteral("不是普通文件")));
        // The failed open leaves the typed text in place.
        QCOMPARE(p->active()->plainText(), QStringLiteral("报告"));
    }


    // Rows pair a command with what happens to the folder. "html" is not a command name: it makes
    // the test use Save As with an .html path.
    void aSaveWhoseFolderGoesAwayLeavesNoTemporaryFile_data()
    {
        // What happens to the folder once the temporary file is written and
        // before it is renamed over the document's file.
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("event");
        QTest::newRow("Save, folder moved") << "mnuFileSave" << "moved";
        QTest::newRow("Save, folder replaced") << "mnuFileSave" << "replaced";
        QTest::newRow("Save, folder removed") << "mnuFileSave" << "removed";
        QTest::newRow("Save As web page, folder moved") << "html" << "moved";
        QTest::newRow("Export PDF, folder replaced") << "mnuFileExportPdf" << "replaced";
    }

    // Only the Save rows open the old file first, so Save has a file to write to. The other rows
    // save a new document to the path. The hook then moves, replaces or removes the folder just
    // before the rename.
    void aSaveWhoseFolderGoesAwayLeavesNoTemporaryFile()
    {
        QFETCH(QString, command);
        QFETCH(QString, event);
        QTemporaryDir root;
        const QString folder = root.filePath(QStringLiteral("报告"));
        const QString moved = root.filePath(QStringLiteral("搬走的报告"));
        QVERIFY(QDir().mkdir(folder));
        // The suffix follows the command: .html for the Save As row, .pdf for export, .txt
        // otherwise.
        const QString suffix = command == "html" ? QStringLiteral(".html")
            : command == "mnuFileExportPdf"     ? QStringLiteral(".pdf")
                                                : QStringLiteral(".txt");
        const QString path = folder + QStringLiteral("/砂石") + suffix;
        const QByteArray old = gb18030(QStringLiteral("旧的报告"));
        writeBytes(path, old);
        if (command == "mnuFileSave") {
            p->dialogs.fileNames = {path};
            p->trigger("mnuFileOpen");
        }
        type(p->text(), QStringLiteral("细砂 水泥"));

        // QVERIFY inside the hook returns only from the lambda; a failure is still recorded.
        setBeforeRenameHookForTesting([&](const QString&) {
            if (event == "removed") {
                // With the folder gone the test returns here, so no rename is tried.
                QDir(folder).removeRecursively();
                return;
            }
            QVERIFY(QDir().rename(folder, moved));
            // A new, empty folder under the old name takes the place of the moved one.
            if (event == "replaced")
                QVERIFY(QDir().mkdir(folder));
        });
        p->dialogs.fileNames = {path};
        p->trigger(command == "html" ? "mnuFileSaveAs" : qPrintable(command));
        // Cleared straight away so later saves in this run call no hook.
        setBeforeRenameHookForTesting({});

        QCOMPARE(p->dialogs.count("critical"), 1);
        // The message names the path as shown to the user.
        QVERIFY2(p->dialogs.last("critical")->text.contains(QDir::toNativeSeparators(path)),
                 qPrintable(p->dialogs.last("critical")->text));
        // The old file, wherever its folder went, is as it was and alone there.
        const QString where = event == "removed" ? QString() : moved;
        // The moved folder holds only the old file with its old bytes: no temporary file and no
        // new file landed there.
        if (!where.isEmpty()) {
            QCOMPARE(QDir(where).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                     QStringList{QStringLiteral("砂石") + suffix});
            QCOMPARE(readBytes(where + QStringLiteral("/砂石") + suffix), old);
        }
        // The rename must not have put anything into the new folder with the same name.
        if (event == "replaced")
            QVERIFY(QDir(folder).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
        // A failed save leaves the document changed; export rows are not checked.
        if (command != "mnuFileExportPdf")
            QVERIFY(p->active()->isModified());
    }

    // The reason is the phrase the message must contain; a missing file is named by its errno
    // name.
    void openingNamesWhyAFileIsNotRead_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("named pipe") << "fifo" << "不是普通文件（是管道）";
        QTest::newRow("folder") << "folder" << "不是普通文件（是文件夹）";
        QTest::newRow("device") << "device" << "不是普通文件（是设备）";
        QTest::newRow("17 MB document") << "large" << "超过文档的上限 16 MB";
        QTest::newRow("missing") << "missing" << "ENOENT";
    }

    // Each kind must produce a message with the reason and the path, from both Open and
    // openDocumentFiles, and the existing document must keep its text.
    void openingNamesWhyAFileIsNotRead()
    {
        // Open, Reopen in another encoding, a recent file and the command
        // line all read through the same reader; Open and the command line
        // are tried here.
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        QTemporaryDir folder;
        // Paths end in .html; the device row replaces the path with /dev/zero, which needs no
        // privileges to use.
        QString path = folder.filePath(QStringLiteral("文档-") + kind + QStringLiteral(".html"));
        const QByteArray name = QFile::encodeName(path);
        if (kind == "fifo")
            QCOMPARE(::mkfifo(name.constData(), 0600), 0);
        else if (kind == "folder")
            QVERIFY(QDir().mkdir(path));
        else if (kind == "device")
            path = QStringLiteral("/dev/zero");
        else if (kind == "large") {
            writeBytes(path, "<p>x</p>");
            // Extends the file to 17 × 2^20 = 17,825,792 bytes; truncate fills the added part with
            // zero bytes.
            QCOMPARE(::truncate(name.constData(), 17 << 20), 0);
        }
        type(p->text(), QStringLiteral("保留"));
        p->dialogs.fileNames = {path};
        p->trigger("mnuFileOpen");
        // Same path through the command-line entry point, which shows no file dialog.
        p->main->openDocumentFiles({path});
        // Shown dialogs are the open dialog, then one critical per attempt, so the last two
        // entries are both criticals.
        QCOMPARE(p->dialogs.count("critical"), 2);
        for (int i = 0; i < 2; ++i) {
            // i = 0 is the last dialog shown and i = 1 the one before it.
            const QString message = p->dialogs.shown[p->dialogs.shown.size() - 1 - i].text;
            QVERIFY2(message.contains(reason) && message.contains(QDir::toNativeSeparators(path)),
                     qPrintable(message));
        }
        // The first document keeps the typed text after both failed attempts.
        QCOMPARE(p->main->documents().first()->plainText(), QStringLiteral("保留"));
    }

    // Runs with SIGXFSZ ignored and with its default action, which would terminate the test
    // process if the signal were delivered with it.
    void failedSaveNamesTheSystemsReason_data()
    {
        QTest::addColumn<bool>("signalIgnored");
        QTest::newRow("SIGXFSZ ignored") << true;
        QTest::newRow("SIGXFSZ with its default action") << false;
    }

    // Only the soft limit is lowered, so restoring the saved value afterwards does not need
    // privileges.
    void failedSaveNamesTheSystemsReason()
    {
        // A file-size limit of 64 bytes: writing the 200-byte text fails with
        // EFBIG (and raises SIGXFSZ, which would end the program).
        QFETCH(bool, signalIgnored);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("limited.txt"));
        const QByteArray old = gb18030(QStringLiteral("旧的报告"));
        writeBytes(path, old);
        p->dialogs.fileNames = {path};
        p->trigger("mnuFileOpen");
        // A hundred two-byte GB18030 characters, 200 bytes against the 64-byte limit.
        type(p->text(), QString(100, QChar(u'砂')));

        struct rlimit saved {};
        QCOMPARE(::getrlimit(RLIMIT_FSIZE, &saved), 0);
        struct rlimit limited = saved;
        limited.rlim_cur = 64;
        // The disposition is set before the limit, and both are restored right after the save, so
        // the test's own later writes are not limited.
        const auto previousAction = std::signal(SIGXFSZ, signalIgnored ? SIG_IGN : SIG_DFL);
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &limited), 0);
        p->trigger("mnuFileSave");
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previousAction);

        QCOMPARE(p->dialogs.count("critical"), 1);
        const QString message = p->dialogs.last("critical")->text;
        // Expects both the system's message for EFBIG in the local encoding and the symbolic name.
        QVERIFY2(message.contains(QString::fromLocal8Bit(std::strerror(EFBIG)))
                     && message.contains(QStringLiteral("EFBIG")),
                 qPrintable(message));
        // Rejects a generic text that would mean the error number was lost.
        QVERIFY(!message.contains(QStringLiteral("Unknown error")));
        QCOMPARE(readBytes(path), old);
        // Hidden is included so a dot-named temporary file would show up.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("limited.txt")}); // no temporary file left
        // The document stays changed after the failed save.
        QVERIFY(p->active()->isModified());
    }

    // Bold and centering applied through the toolbar are lost when the text is written as plain
    // text.
    void formattingIsNotSaved()
    {
        QTextEdit* text = p->text();
        type(text, QStringLiteral("标题\n正文"));
        // Selects 标题, positions 0 to 2.
        select(text, 0, 2);
        p->clickToolbar("粗体");
        p->clickToolbar("置中");
        const QString path = file(QStringLiteral("plain.txt"));
        p->dialogs.fileNames = {path};
        p->trigger("mnuFileSaveAs");
        // Only the characters and CR LF are written.
        QCOMPARE(readBytes(path), gb18030(QStringLiteral("标题\r\n正文")));

        p->trigger("mnuFileNew");
        p->dialogs.fileNames = {path};
        p->trigger("mnuFileOpen");
        // No bold weight in the reopened text.
        QVERIFY(!p->text()->toHtml().contains(QStringLiteral("font-weight:700")));
        QVERIFY(!p->text()->toHtml().contains(QStringLiteral("align=\"center\"")));
        QCOMPARE(p->text()->toPlainText(), QStringLiteral("标题\n正文"));
    }

    // Save on a document without a file writes through a save dialog but keeps the caption.
    void saveOnANewDocumentKeepsItsCaption()
    {
        type(p->text(), QStringLiteral("第一版"));
        const QString path = file(QStringLiteral("new.txt"));
        p->dialogs.fileNames = {path};
        p->clickToolbar("保存");
        QCOMPARE(p->dialogs.last("saveFileName")->title, QStringLiteral("保存"));
        QCOMPARE(p->dialogs.last("saveFileName")->text, FileCommands::kSaveFilter);
        QCOMPARE(readBytes(path), gb18030(QStringLiteral("第一版")));
        // Unlike Save As, Save leaves the untitled caption in place.
        QCOMPARE(p->active()->caption(), QStringLiteral("Quorvane 1"));
        QVERIFY(!p->active()->isModified());

        // The next Save asks again, opening at the name chosen last.
        p->trigger("mnuFileSave");
        QCOMPARE(p->dialogs.count("saveFileName"), 2);
        // The dialog starts at the name chosen last.
        QCOMPARE(p->dialogs.last("saveFileName")->initialPath, path);
    }

    // Save As gives the document the file's name as caption, and a later Save goes to that file
    // without a dialog.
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
        // Still one save dialog: the second Save wrote straight to the captioned file.
        QCOMPARE(p->dialogs.count("saveFileName"), 1);
        QCOMPARE(readBytes(path), gb18030(QStringLiteral("甲乙")));
    }

    // No file names are queued, so each dialog returns nothing and the command is abandoned.
    void cancelledDialogsChangeNothing()
    {
        type(p->text(), QStringLiteral("原文"));
        p->trigger("mnuFileOpen");
        p->trigger("mnuFileSave");
        p->trigger("mnuFileSaveAs");
        // Save on the untitled document also shows a save dialog.
        QCOMPARE(p->dialogs.kinds(), (QStringList{"openFileName", "saveFileName", "saveFileName"}));
        QCOMPARE(p->text()->toPlainText(), QStringLiteral("原文"));
        QCOMPARE(p->active()->caption(), QStringLiteral("Quorvane 1"));
        QVERIFY(p->active()->isModified());
    }

    // Closing the only document and choosing Open makes a new document, even when the open dialog
    // is cancelled. When a file is chosen, that document takes it.
    void openWithoutADocumentCreatesOne()
    {
        p->trigger("mnuFileClose");
        Program::settle();
        p->trigger("mnuFileOpen"); // cancelled: the new window stays
        // Untitled numbering goes on from 1 within the same Program.
        QCOMPARE(p->captions(), QStringList{"Quorvane 2"});

        p->trigger("mnuFileClose");
        Program::settle();
        const QString path = file(QStringLiteral("open.txt"));
        writeBytes(path, gb18030(QStringLiteral("石子")));
        p->dialogs.fileNames = {path};
        p->trigger("mnuFileOpen");
        // Only the opened file's document is listed, so no untitled document remains beside it.
        QCOMPARE(p->captions(), QStringList{path});
        QCOMPARE(p->text()->toPlainText(), QStringLiteral("石子"));
        // The dialogs open with the name chosen last.
        p->trigger("mnuFileSaveAs");
        QCOMPARE(p->dialogs.last("saveFileName")->initialPath, path);
    }

    // A name that does not exist and a name that is a folder.
    void failedOpenShowsWhyAndKeepsTheDocument_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("missing file") << "不存在.txt";
        QTest::newRow("a folder") << "folder";
    }

    // The folder is created in the shared files folder; on later rows mkdir fails because it
    // exists, and that result is not checked.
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
        // The document was changed, yet no question came: the failure is reported before the
        // unsaved-text question is reached.
        QCOMPARE(p->dialogs.count("askSaveChanges"), 0);
    }

    void failedSaveLeavesTheOldFileIntact_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("Save As") << "mnuFileSaveAs";
        QTest::newRow("Save to the file of the caption") << "mnuFileSave";
    }

    // A name too long for the temporary file must fail with ENAMETOOLONG. The existing file, the
    // caption and the modified state must all stay as they were.
    void failedSaveLeavesTheOldFileIntact()
    {
        QFETCH(QString, command);
        QTemporaryDir folder;
        // Shadows the member file() so names go into this test's own folder.
        auto file = [&](const QString& name) { return folder.filePath(name); };
        // A name of the longest length a folder allows leaves no room for the
        // temporary file that a save writes first.
        const QString path = file(QString(251, QLatin1Char('a')) + QStringLiteral(".txt"));
        const QByteArray old = gb18030(QStringLiteral("旧的报告\r\n"));
        writeBytes(path, old);
        const QString other = file(QStringLiteral("other.txt"));

        frmDocument* doc = p->active();
        // Save needs the file to be the caption, so it is opened. Save As starts from another file
        // so a changed caption would show.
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
        // Typed through the document's rtfText control rather than p->text().
        type(doc->rtfText(), QStringLiteral("新的内容"));
        p->trigger(qPrintable(command));

        QCOMPARE(p->dialogs.count("critical"), 1);
        const auto* box = p->dialogs.last("critical");
        QCOMPARE(box->title, QStringLiteral("提示"));
        QVERIFY(box->text.contains(QDir::toNativeSeparators(path)));
        QVERIFY2(box->text.contains(QStringLiteral("ENAMETOOLONG")), qPrintable(box->text));
        QCOMPARE(readBytes(path), old);
        // The long-named file, plus other.txt in the Save As row.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files).size(),
                 command == "mnuFileSave" ? 1 : 2); // no temporary left behind
        QVERIFY(doc->isModified());
        QCOMPARE(doc->caption(), command == "mnuFileSave" ? path : other);
    }

    // Three routes times three answers: nine rows.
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

    // Checks the question's wording and title, whether the document closed, whether the main
    // window hid on exit, and that a file exists only when Save was answered.
    void closingUnsavedTextAsks()
    {
        QFETCH(QString, route);
        QFETCH(int, answer);
        QFETCH(bool, closed);
        type(p->text(), QStringLiteral("未保存的报告"));
        const QString path = file(QStringLiteral("asked.txt"));
        // The shared files folder may already hold this name from an earlier test, so it is
        // removed before the existence check.
        QFile::remove(path);
        // One answer for the one question; the queued name serves the save dialog that Save leads
        // to.
        p->dialogs.saveAnswers = {SaveChangesAnswer(answer)};
        p->dialogs.fileNames = {path};

        if (route == "close box")
            subWindowOf(p->active())->close();
        else if (route == "File Close")
            p->trigger("mnuFileClose");
        else
            p->trigger("mnuFileExit");
        Program::settle();

        // Exactly one question, whatever the route.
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

    // Save is answered but no file name is queued, so the save dialog is cancelled, and that
    // cancels exit too.
    void savingThatFailsOrIsCancelledKeepsTheWindow()
    {
        type(p->text(), QStringLiteral("重要"));
        p->dialogs.saveAnswers = {SaveChangesAnswer::Save};
        p->trigger("mnuFileExit"); // save dialog cancelled
        QVERIFY(p->main->isVisible());
        QCOMPARE(p->captions(), QStringList{"Quorvane 1"});
    }

    // A second document is made, typed in and saved; the first was never changed. Exit then closes
    // both without a question.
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

    // Cancel keeps the changed document; Discard loads the file into it.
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
        // The file loads into the active document rather than opening in another window.
        QCOMPARE(p->active()->caption(), replaced ? path : QStringLiteral("Quorvane 1"));
    }

    // Shows that, after saving over the file that is being opened, the document shows the file's
    // new contents and is unmodified.
    void openAfterSavingIntoTheChosenFileShowsWhatTheFileHolds()
    {
        // The save dialog proposes the file name chosen last, which is the
        // file about to be opened; the user saves the changed text there.
        const QString path = file(QStringLiteral("same.txt"));
        writeBytes(path, gb18030(QStringLiteral("旧的内容")));
        type(p->text(), QStringLiteral("改过的"));
        // The first name answers the open dialog and the second the save dialog that the Save
        // answer brings up.
        p->dialogs.fileNames = {path, path};
        p->dialogs.saveAnswers = {SaveChangesAnswer::Save};
        p->trigger("mnuFileOpen");

        QCOMPARE(p->dialogs.kinds(), (QStringList{"openFileName", "askSaveChanges", "saveFileName"}));
        QCOMPARE(p->dialogs.last("saveFileName")->initialPath, path);
        QCOMPARE(readBytes(path), gb18030(QStringLiteral("改过的")));
        // The document named after the file shows what the file holds.
        QCOMPARE(p->active()->caption(), path);
        // The file now holds the saved text, so that is what is shown.
        QCOMPARE(p->text()->toPlainText(), QStringLiteral("改过的"));
        QVERIFY(!p->active()->isModified());
    }

    // Prints a 150-line text three times: with a selection, without one, and with the dialog
    // cancelled.
    void printsTheSelectionOrTheWholeText()
    {
        QStringList lines;
        for (int i = 1; i <= 150; ++i)
            lines << QStringLiteral("第%1行 混凝土配合比").arg(i);
        type(p->text(), lines.join(QLatin1Char('\n')));
        const QString pdf = file(QStringLiteral("print.pdf"));
        QPrinter::PrintRange rangeOffered = QPrinter::AllPages;
        // Records the range the dialog was offered and sends the output to a PDF instead of a
        // printer; returning true accepts the dialog.
        p->dialogs.onPrint = [&](QPrinter& printer, bool) {
            rangeOffered = printer.printRange();
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return true;
        };

        // The first line has ten characters and its break at position 10, so 0 to 12 covers it and
        // the first two characters of line two.
        select(p->text(), 0, 12);
        p->clickToolbar("打印");
        QCOMPARE(p->dialogs.last("print")->title, QStringLiteral("Print"));
        QVERIFY(p->dialogs.last("print")->selectionAvailable);
        QCOMPARE(rangeOffered, QPrinter::Selection);
        // The selected text fits on one page.
        QCOMPARE(pdfPageCount(pdf), 1);

        QFile::remove(pdf);
        // An empty selection, so the whole text is printed.
        select(p->text(), 5, 5);
        p->trigger("mnuFilePrint");
        QVERIFY(!p->dialogs.last("print")->selectionAvailable);
        QCOMPARE(rangeOffered, QPrinter::AllPages);
        // 150 lines do not fit on one page.
        QVERIFY(pdfPageCount(pdf) > 1);

        QFile::remove(pdf);
        // Returning false cancels: no PDF and no error.
        p->dialogs.onPrint = [](QPrinter&, bool) { return false; };
        p->trigger("mnuFilePrint");
        QVERIFY(!QFile::exists(pdf));
        QCOMPARE(p->dialogs.count("critical"), 0);
    }

    // The orientation set in Page Setup is still set on the printer the later print dialog
    // receives.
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
            // Returning false cancels the print once the orientation has been recorded.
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

    // Builds the real QFileDialog through QtDialogs without showing it and checks its title,
    // filter list, mode and options.
    void realFileDialogsAreSetUp()
    {
        QFETCH(bool, saving);
        const FileDialogRequest request{QStringLiteral("另存为"), FileCommands::kAllFilesFilter,
                                        file(QStringLiteral("x.txt"))};
        auto dialog = QtDialogs::makeFileDialog(
            nullptr, request, saving ? QtDialogs::FileMode::Save : QtDialogs::FileMode::Open);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("另存为"));
        // The filter text as QFileDialog lists it.
        QCOMPARE(dialog->nameFilters(), QStringList{QStringLiteral("所有文件 (*.*) (*)")});
        QVERIFY(dialog->testOption(QFileDialog::HideNameFilterDetails));
        QCOMPARE(dialog->acceptMode(), saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        // Overwrite confirmation stays on when saving.
        QVERIFY(!dialog->testOption(QFileDialog::DontConfirmOverwrite));
    }

    // Each row gives the initial path, the type chosen in the list (empty for none), and the
    // default suffix expected.
    void realSaveDialogGivesATypedNameTheChosenTypesSuffix_data()
    {
        QTest::addColumn<QString>("initialPath");
        QTest::addColumn<QString>("chosenType");
        QTest::addColumn<QString>("suffix");
        QTest::newRow("text file at first") << "" << "" << "txt";
        QTest::newRow("web page chosen") << "" << "网页 (*.html)" << "html";
        QTest::newRow("OpenDocument text chosen") << "" << "OpenDocument 文本 (*.odt)" << "odt";
        QTest::newRow("all files chosen: as typed") << "" << "所有文件 (*.*)" << "";
        QTest::newRow("opened at an .htm name") << "报告.htm" << "" << "html";
        QTest::newRow("opened at an .odt name") << "报告.odt" << "" << "odt";
    }

    // A typed name without a suffix gets the suffix of the chosen type, or of the initial path's
    // type when nothing is chosen.
    void realSaveDialogGivesATypedNameTheChosenTypesSuffix()
    {
        QFETCH(QString, initialPath);
        QFETCH(QString, chosenType);
        QFETCH(QString, suffix);
        const FileDialogRequest request{QStringLiteral("另存为"), FileCommands::kSaveFilter,
                                        initialPath.isEmpty() ? QString() : file(initialPath)};
        auto dialog = QtDialogs::makeFileDialog(nullptr, request, QtDialogs::FileMode::Save);
        if (!chosenType.isEmpty()) {
            const QStringList types = dialog->nameFilters();
            // Looks the type up by the start of its text in the list.
            const auto chosen = std::find_if(types.begin(), types.end(), [&](const QString& t) {
                return t.startsWith(chosenType);
            });
            QVERIFY(chosen != types.end());
            dialog->selectNameFilter(*chosen);
            emit dialog->filterSelected(*chosen); // as the user's choice in the list does
        }
        // Choosing all files leaves the default suffix empty, so the name is used as typed.
        QCOMPARE(dialog->defaultSuffix(), suffix);
    }

    void realPrintDialogOffersSelectionOnlyWithOne_data()
    {
        QTest::addColumn<bool>("selection");
        QTest::newRow("with a selection") << true;
        QTest::newRow("without") << false;
    }

    // The selection option follows the argument; page ranges are never offered.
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

// Creates the application object and runs every private slot in order, each data row separately.
QTEST_MAIN(DocumentFilesTest)
#include "tst_document_files.moc"
