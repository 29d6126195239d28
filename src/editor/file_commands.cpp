/*
 * Carries out the file commands of a document window through Dialogs: open, reopen in another
 * encoding, save, save as, PDF export, print, print preview and page setup. Opening reads the file
 * before asking about unsaved changes, and reads it again after saving them. load then shows the
 * file as HTML or plain text according to its suffix and reports any limits applied and any
 * unreadable bytes. Every save goes through writeDocument, which first asks before writing over a
 * file whose unreadable bytes would be lost. One printer is created on first use and shared, so
 * page setup carries into printing, preview and PDF export.
 */
#include "file_commands.h"

#include "dialogs.h"
#include "document_formats.h"
#include "document_window.h"
#include "html_limits.h"
#include "text_file.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTextEdit>

namespace quorvane {

// Each filter is a list of description|pattern pairs, all joined by '|'.
const QString FileCommands::kAllFilesFilter = QStringLiteral("所有文件 (*.*)|*.*");
const QString FileCommands::kOpenFilter = QStringLiteral(
    "所有文件 (*.*)|*.*|文本文件 (*.txt)|*.txt|网页 (*.html)|*.html;*.htm");
const QString FileCommands::kSaveFilter = QStringLiteral(
    "文本文件 (*.txt)|*.txt|OpenDocument 文本 (*.odt)|*.odt|网页 (*.html)|*.html;*.htm|"
    "所有文件 (*.*)|*.*");
const QString FileCommands::kPdfFilter = QStringLiteral("PDF 文件 (*.pdf)|*.pdf");
// hasFile treats a caption that starts with this prefix as a document with no file.
const QString FileCommands::kNewDocumentPrefix = QStringLiteral("Quorvane ");

namespace {

const QString kNoticeTitle = QStringLiteral("提示");
const QString kProgramTitle = QStringLiteral("Quorvane");

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// An empty path never matches. Paths are compared as absolute path text, so two different
// spellings of the same file through links count as different files.
bool sameFile(const QString& a, const QString& b)
{
    return !a.isEmpty() && !b.isEmpty()
        && QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
}

} // namespace

FileCommands::FileCommands(Dialogs& dialogs)
    : m_dialogs(dialogs)
{
}

FileCommands::~FileCommands() = default;

QPrinter& FileCommands::printer()
{
    // Created on first use at high resolution and kept for this object's life, so the page layout
    // chosen in page setup persists.
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *m_printer;
}

QString FileCommands::lastFileName() const
{
    return m_lastFileName;
}

bool FileCommands::hasFile(const frmDocument& document)
{
    return !document.caption().startsWith(kNewDocumentPrefix);
}

void FileCommands::setLastFileName(const QString& path)
{
    m_lastFileName = path;
}

QString FileCommands::askFileName(QWidget* parent, const QString& title, bool forSaving,
                                  const QString& filter, const QString& initialPath)
{
    const FileDialogRequest request{title, filter, initialPath};
    const QString chosen = forSaving ? m_dialogs.saveFileName(parent, request)
                                     : m_dialogs.openFileName(parent, request);
    if (chosen.isEmpty())
        return {};
    // A cancelled dialog returns above and leaves m_lastFileName as it was.
    m_lastFileName = QFileInfo(chosen).absoluteFilePath();
    emit fileChosen(m_lastFileName);
    return m_lastFileName;
}

namespace {

// Reads a file to be opened as a document: plain text in the encoding its
// bytes show, or an HTML file's formatted text (read.text holds the HTML).
TextFileResult readDocumentFile(const QString& path)
{
    // Decided by the file name's suffix alone; the contents are not looked at.
    switch (formatOfFile(path)) {
    case DocumentFormat::OpenDocument: {
        TextFileResult refused;
        refused.error = QStringLiteral(
            "OpenDocument 文本（.odt）只能保存，不能在本程序中打开。\n"
            "请用办公软件打开它；要在本程序中再编辑带格式的报告，请另存为网页（.html）。");
        return refused;
    }
    case DocumentFormat::Html: {
        QByteArray bytes;
        TextFileResult read = readFileBytes(path, bytes);
        if (read.ok)
            read.text = decodeHtml(bytes);
        return read;
    }
    case DocumentFormat::PlainText:
        break;
    }
    return readTextFile(path);
}

} // namespace

bool FileCommands::open(frmDocument& document)
{
    const QString path = askFileName(document.window(), QStringLiteral("打开"), false,
                                     kOpenFilter, m_lastFileName);
    if (path.isEmpty())
        return false;
    return openFile(document, path);
}

bool FileCommands::openFile(frmDocument& document, const QString& path)
{
    // Both reads report a failure in the same way.
    const auto readOrSayWhy = [&] {
        TextFileResult read = readDocumentFile(path);
        if (!read.ok)
            sayWhyNotRead(document, path, read);
        return read;
    };
    // Reading first means that a file which cannot be read never leads to the save-changes
    // question.
    TextFileResult read = readOrSayWhy();
    if (!read.ok)
        return false;
    if (document.isModified()) {
        // A cancelled or failed save stops the open and keeps the current text.
        if (!maybeSave(document))
            return false;
        // Saving the changes may have written this very file.
        read = readOrSayWhy();
        if (!read.ok)
            return false;
    }
    load(document, path, read);
    return true;
}

bool FileCommands::reopen(frmDocument& document, EncodingChoice choice)
{
    // A new document has no file to read again, so this returns false without asking anything.
    if (!hasFile(document))
        return false;
    if (!maybeSave(document))
        return false;
    const QString path = document.caption();
    // An HTML file is read in the chosen encoding as well; a package is not text.
    const TextFileResult read = formatOfFile(path) == DocumentFormat::OpenDocument
        ? readDocumentFile(path)
        : readTextFile(path, choice);
    if (!read.ok) {
        sayWhyNotRead(document, path, read);
        return false;
    }
    load(document, path, read);
    return true;
}

void FileCommands::sayWhyNotRead(frmDocument& document, const QString& path,
                                 const TextFileResult& read)
{
    m_dialogs.critical(document.window(),
                       QStringLiteral("无法打开文件“%1”：\n%2").arg(shown(path), read.error),
                       kNoticeTitle);
}

void FileCommands::load(frmDocument& document, const QString& path, const TextFileResult& read)
{
    QString limitedNotice;
    if (formatOfFile(path) == DocumentFormat::Html) {
        // Limited before the parser sees it, so that any document opens quickly.
        const LimitedHtml limited = limitHtml(read.text);
        // Setting the text as HTML or as plain text follows the path's suffix, the same rule that
        // readDocumentFile used.
        document.setHtml(limited.html);
        limitedNotice = limitsNotice(limited);
    } else {
        document.setPlainText(read.text);
    }
    document.setEncoding(read.encoding);
    document.setCaption(path);
    // A negative offset means every byte was read.
    const bool clean = read.firstUnreadableByte < 0;
    // The path is remembered so that a later save to this same file asks first.
    document.setFileWithUnreadableBytes(clean ? QString() : path);
    emit documentFileUsed(path);
    if (!limitedNotice.isEmpty()) {
        m_dialogs.information(
            document.window(),
            QStringLiteral("为使程序保持响应，打开“%1”时以下内容按简化方式显示：\n%2\n"
                           "文字都已保留。保存到这个文件时将按现在显示的样子写出。")
                .arg(shown(path), limitedNotice),
            kNoticeTitle);
    }
    if (clean)
        return;
    // Example: firstUnreadableByte 300 is shown as 300 and as 0x12C.
    m_dialogs.information(
        document.window(),
        QStringLiteral("文件“%1”中有不能按 %2 编码读出的字节，已显示为“\uFFFD”。\n"
                       "第一个不能读出的字节位于偏移量 %3（十六进制 0x%4）处。\n"
                       "保存到这个文件时这些字节无法保留；若编码判断有误，"
                       "请用“文件 → 以其他编码重新打开”。")
            .arg(shown(path), encodingName(read.encoding))
            .arg(read.firstUnreadableByte)
            .arg(QString::number(read.firstUnreadableByte, 16).toUpper()),
        kNoticeTitle);
}

bool FileCommands::mayLoseUnreadableBytes(frmDocument& document, const QString& path)
{
    // Saving to another file, or saving a document that has no such bytes, needs no question.
    if (!sameFile(document.fileWithUnreadableBytes(), path))
        return true;
    QMessageBox box(QMessageBox::Warning, kNoticeTitle,
                    QStringLiteral("文件“%1”中有打开时不能读出的字节（显示为“\uFFFD”）。"
                                   "保存到这个文件会用“\uFFFD”取代它们，原来的字节将无法找回。\n"
                                   "仍要保存吗？也可以用“另存为”保存到别的文件。")
                        .arg(shown(path)),
                    QMessageBox::Save | QMessageBox::Cancel, document.window());
    box.setObjectName(QStringLiteral("msgSaveOverUnreadableBytes"));
    box.button(QMessageBox::Save)->setText(QStringLiteral("保存"));
    box.button(QMessageBox::Cancel)->setText(QStringLiteral("取消"));
    // Cancel is the default, so pressing Enter does not replace the bytes.
    box.setDefaultButton(QMessageBox::Cancel);
    // Only an explicit Save goes on; closing the box counts as a refusal.
    return m_dialogs.exec(box) == QMessageBox::Save;
}

bool FileCommands::writeDocument(frmDocument& document, const QString& path)
{
    if (!mayLoseUnreadableBytes(document, path))
        return false;
    const DocumentFormat format = formatOfFile(path);
    TextFileResult written;
    if (format == DocumentFormat::PlainText) {
        // plainText() gives back the no-break spaces and the paragraph-break characters that the
        // file was read with.
        written = writeTextFile(path, document.plainText(), document.encoding());
    } else {
        const QByteArray bytes = formattedDocument(*document.rtfText()->document(), format);
        // Empty bytes count as a failure, and writeFileBytes is never called, so the file on disk
        // is left unchanged.
        if (bytes.isEmpty())
            written.error = QStringLiteral("无法生成这种格式的文档内容。");
        else
            written = writeFileBytes(path, bytes);
    }
    if (!written.ok) {
        m_dialogs.critical(
            document.window(),
            QStringLiteral("无法保存文件“%1”：\n%2\n文档未保存，原有文件保持不变。")
                .arg(shown(path), written.error),
            kNoticeTitle);
        return false;
    }
    // After the write the unreadable bytes are gone from this file, so later saves to it do not
    // warn again.
    if (sameFile(document.fileWithUnreadableBytes(), path))
        document.setFileWithUnreadableBytes({});
    // The caption is not changed here; saveAs sets it itself after a successful write.
    document.setModified(false);
    emit documentFileUsed(path);
    return true;
}

bool FileCommands::save(frmDocument& document)
{
    if (hasFile(document))
        return writeDocument(document, document.caption());
    const QString path = askFileName(document.window(), QStringLiteral("保存"), true,
                                     kSaveFilter, m_lastFileName);
    if (path.isEmpty())
        return false;
    return writeDocument(document, path);
}

bool FileCommands::saveAs(frmDocument& document)
{
    const QString path = askFileName(document.window(), QStringLiteral("另存为"), true,
                                     kSaveFilter, m_lastFileName);
    if (path.isEmpty())
        return false;
    if (!writeDocument(document, path))
        return false;
    // Set only after the write succeeds, so a failed save-as keeps the window tied to its old
    // file.
    document.setCaption(path);
    return true;
}

void FileCommands::print(frmDocument& document)
{
    QPrinter& target = printer();
    const bool selection = document.rtfText()->textCursor().hasSelection();
    // With a selection, the print dialog is offered the Selection range; otherwise it is offered
    // all pages.
    target.setPrintRange(selection ? QPrinter::Selection : QPrinter::AllPages);
    if (!m_dialogs.print(document.window(), target, QStringLiteral("Print"), selection))
        return;
    document.rtfText()->print(&target);
}

bool FileCommands::exportPdf(frmDocument& document)
{
    // Offered beside the document's file, or under its caption in the
    // folder used last.
    QString suggested;
    if (hasFile(document)) {
        const QFileInfo file(document.caption());
        // completeBaseName keeps inner dots: "report.v2.txt" is offered as "report.v2.pdf".
        suggested = file.dir().filePath(file.completeBaseName() + QStringLiteral(".pdf"));
    } else {
        const QFileInfo last(m_lastFileName);
        // The last name may be a folder or a file; with no last name, the current folder is used.
        const QDir folder = m_lastFileName.isEmpty() ? QDir::current()
            : last.isDir()                           ? QDir(m_lastFileName)
                                                     : last.dir();
        suggested = folder.filePath(document.caption() + QStringLiteral(".pdf"));
    }
    const QString path = askFileName(document.window(), QStringLiteral("导出 PDF"), true,
                                     kPdfFilter, suggested);
    if (path.isEmpty())
        return false;
    const QByteArray pdf = documentPdf(*document.rtfText(), printer().pageLayout(),
                                       QFileInfo(document.caption()).fileName());
    TextFileResult written;
    if (pdf.isEmpty())
        written.error = QStringLiteral("无法生成 PDF 内容。");
    else
        written = writeFileBytes(path, pdf);
    if (!written.ok) {
        m_dialogs.critical(
            document.window(),
            QStringLiteral("无法导出 PDF 文件“%1”：\n%2\n原有文件保持不变。")
                .arg(shown(path), written.error),
            kNoticeTitle);
        return false;
    }
    return true;
}

void FileCommands::printPreview(frmDocument& document)
{
    QPrinter& target = printer();
    // The preview always shows all pages, even when the last print was of a selection.
    target.setPrintRange(QPrinter::AllPages);
    QPrintPreviewDialog preview(&target, document.window());
    preview.setObjectName(QStringLiteral("dlgPrintPreview"));
    preview.setWindowTitle(QStringLiteral("打印预览"));
    QTextEdit* text = document.rtfText();
    // Connected with the text as context, so the connection ends if the text control is destroyed.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, text,
                     [text](QPrinter* printer) { text->print(printer); });
    m_dialogs.exec(preview);
}

void FileCommands::pageSetup(QWidget* parent)
{
    m_dialogs.pageSetup(parent, printer(), QStringLiteral("页面设置"));
}

bool FileCommands::maybeSave(frmDocument& document)
{
    if (!document.isModified())
        return true;
    const SaveChangesAnswer answer = m_dialogs.askSaveChanges(
        document.window(), QStringLiteral("是否保存对“%1”的修改？").arg(document.caption()),
        kProgramTitle);
    switch (answer) {
    case SaveChangesAnswer::Save:
        // A save that fails, or whose file dialog is cancelled, returns false, so the caller stops
        // what it was doing.
        return save(document);
    case SaveChangesAnswer::Discard:
        return true;
    case SaveChangesAnswer::Cancel:
        break;
    }
    // Cancel, like any answer not listed above, keeps the document open and unsaved.
    return false;
}

} // namespace quorvane
