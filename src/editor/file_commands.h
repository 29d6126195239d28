#pragma once
// The File commands on a document window: Open, reading the file again in
// another encoding, Save, Save As (plain text, OpenDocument text or HTML,
// by the file name's suffix), PDF export, Print, Print Preview and Page
// Setup, the question about unsaved text, and the one printer and last file
// name that the dialogs share from one use to the next. A file that did not
// read cleanly says so when opened, and saving over it asks first.

#include "text_codec.h"

#include <QObject>
#include <QString>
#include <memory>

class QPrinter;
class QWidget;

namespace quorvane {

class Dialogs;
class frmDocument;
struct TextFileResult;

class FileCommands : public QObject {
    Q_OBJECT
public:
    static const QString kAllFilesFilter;     // "所有文件 (*.*)|*.*"
    static const QString kOpenFilter;         // all files, text files, web pages
    static const QString kSaveFilter;         // text file, OpenDocument text, web page, all
    static const QString kPdfFilter;          // "PDF 文件 (*.pdf)|*.pdf"
    static const QString kNewDocumentPrefix;  // "Quorvane "

    explicit FileCommands(Dialogs& dialogs);
    ~FileCommands() override;

    // Asks for a file and loads it into the document; true when loaded.
    bool open(frmDocument& document);
    // Loads the named file into the document, after the question about
    // unsaved text; true when loaded.
    bool openFile(frmDocument& document, const QString& path);
    // Saves to the file named by the caption, or asks for one when the
    // document has none (the caption then stays as it is). True when saved.
    bool save(frmDocument& document);
    // Asks for a file, saves there and captions the document with it.
    bool saveAs(frmDocument& document);
    // Reads the document's file again in the encoding the user chose, after
    // the question about unsaved text. True when read.
    bool reopen(frmDocument& document, EncodingChoice choice);
    // Asks for a file name and writes the document there as PDF, laid out
    // on the page set-up's paper and margins. True when written.
    bool exportPdf(frmDocument& document);
    // The print dialog, then the selection or the whole text.
    void print(frmDocument& document);
    // The whole text on the page set-up's paper, shown page by page.
    void printPreview(frmDocument& document);
    // The page set-up dialog; its choices apply to later printing.
    void pageSetup(QWidget* parent);

    // When the text changed since it was created, opened or saved, asks
    // whether to save it. False when the user cancelled (or saving failed):
    // the caller then keeps the document as it is.
    bool maybeSave(frmDocument& document);

    QPrinter& printer();
    QString lastFileName() const;
    // Where the file dialogs open until a file is chosen (a folder
    // remembered from an earlier run).
    void setLastFileName(const QString& path);

    static bool hasFile(const frmDocument& document);

signals:
    // A file was chosen in one of the file dialogs.
    void fileChosen(const QString& path);
    // A document was read from or saved to this file.
    void documentFileUsed(const QString& path);

private:
    bool writeDocument(frmDocument& document, const QString& path);
    void sayWhyNotRead(frmDocument& document, const QString& path, const TextFileResult& read);
    void load(frmDocument& document, const QString& path, const TextFileResult& read);
    bool mayLoseUnreadableBytes(frmDocument& document, const QString& path);
    QString askFileName(QWidget* parent, const QString& title, bool forSaving,
                        const QString& filter, const QString& initialPath);

    Dialogs& m_dialogs;
    std::unique_ptr<QPrinter> m_printer;
    QString m_lastFileName;
};

} // namespace quorvane
