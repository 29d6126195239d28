#include "file_commands.h"

#include "dialogs.h"
#include "document_window.h"
#include "text_file.h"

#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <QTextEdit>

namespace quorvane {

const QString FileCommands::kAllFilesFilter = QStringLiteral("所有文件 (*.*)|*.*");
const QString FileCommands::kNewDocumentPrefix = QStringLiteral("Quorvane ");

namespace {

const QString kNoticeTitle = QStringLiteral("提示");
const QString kProgramTitle = QStringLiteral("Quorvane");

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

FileCommands::FileCommands(Dialogs& dialogs)
    : m_dialogs(dialogs)
{
}

FileCommands::~FileCommands() = default;

QPrinter& FileCommands::printer()
{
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

QString FileCommands::askFileName(QWidget* parent, const QString& title, bool forSaving)
{
    const FileDialogRequest request{title, kAllFilesFilter, m_lastFileName};
    const QString chosen = forSaving ? m_dialogs.saveFileName(parent, request)
                                     : m_dialogs.openFileName(parent, request);
    if (chosen.isEmpty())
        return {};
    m_lastFileName = QFileInfo(chosen).absoluteFilePath();
    return m_lastFileName;
}

bool FileCommands::open(frmDocument& document)
{
    const QString path = askFileName(document.window(), QStringLiteral("打开"), false);
    if (path.isEmpty())
        return false;
    const auto readOrSayWhy = [&] {
        TextFileResult read = readTextFile(path);
        if (!read.ok)
            m_dialogs.critical(document.window(),
                               QStringLiteral("无法打开文件“%1”：\n%2").arg(shown(path), read.error),
                               kNoticeTitle);
        return read;
    };
    TextFileResult read = readOrSayWhy();
    if (!read.ok)
        return false;
    if (document.isModified()) {
        if (!maybeSave(document))
            return false;
        // Saving the changes may have written this very file.
        read = readOrSayWhy();
        if (!read.ok)
            return false;
    }
    document.setPlainText(read.text);
    document.setCaption(path);
    return true;
}

bool FileCommands::writeDocument(frmDocument& document, const QString& path)
{
    const TextFileResult written = writeTextFile(path, document.plainText());
    if (!written.ok) {
        m_dialogs.critical(
            document.window(),
            QStringLiteral("无法保存文件“%1”：\n%2\n文档未保存，原有文件保持不变。")
                .arg(shown(path), written.error),
            kNoticeTitle);
        return false;
    }
    document.setModified(false);
    return true;
}

bool FileCommands::save(frmDocument& document)
{
    if (hasFile(document))
        return writeDocument(document, document.caption());
    const QString path = askFileName(document.window(), QStringLiteral("保存"), true);
    if (path.isEmpty())
        return false;
    return writeDocument(document, path);
}

bool FileCommands::saveAs(frmDocument& document)
{
    const QString path = askFileName(document.window(), QStringLiteral("另存为"), true);
    if (path.isEmpty())
        return false;
    if (!writeDocument(document, path))
        return false;
    document.setCaption(path);
    return true;
}

void FileCommands::print(frmDocument& document)
{
    QPrinter& target = printer();
    const bool selection = document.rtfText()->textCursor().hasSelection();
    target.setPrintRange(selection ? QPrinter::Selection : QPrinter::AllPages);
    if (!m_dialogs.print(document.window(), target, QStringLiteral("Print"), selection))
        return;
    document.rtfText()->print(&target);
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
        return save(document);
    case SaveChangesAnswer::Discard:
        return true;
    case SaveChangesAnswer::Cancel:
        break;
    }
    return false;
}

} // namespace quorvane
