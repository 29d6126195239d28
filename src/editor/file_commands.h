#pragma once
// The File commands on a document window: Open, reading the file again in
// another encoding, Save, Save As, Print and Page Setup, the question about
// unsaved text, and the one printer and last file name that the dialogs
// share from one use to the next. A file that did not read cleanly says so
// when opened, and saving over it asks first.

#include "text_codec.h"

#include <QString>
#include <memory>

class QPrinter;
class QWidget;

namespace quorvane {

class Dialogs;
class frmDocument;
struct TextFileResult;

class FileCommands {
public:
    static const QString kAllFilesFilter;     // "所有文件 (*.*)|*.*"
    static const QString kNewDocumentPrefix;  // "Quorvane "

    explicit FileCommands(Dialogs& dialogs);
    ~FileCommands();

    // Asks for a file and loads it into the document; true when loaded.
    bool open(frmDocument& document);
    // Saves to the file named by the caption, or asks for one when the
    // document has none (the caption then stays as it is). True when saved.
    bool save(frmDocument& document);
    // Asks for a file, saves there and captions the document with it.
    bool saveAs(frmDocument& document);
    // Reads the document's file again in the encoding the user chose, after
    // the question about unsaved text. True when read.
    bool reopen(frmDocument& document, EncodingChoice choice);
    // The print dialog, then the selection or the whole text.
    void print(frmDocument& document);
    // The page set-up dialog; its choices apply to later printing.
    void pageSetup(QWidget* parent);

    // When the text changed since it was created, opened or saved, asks
    // whether to save it. False when the user cancelled (or saving failed):
    // the caller then keeps the document as it is.
    bool maybeSave(frmDocument& document);

    QPrinter& printer();
    QString lastFileName() const;

    static bool hasFile(const frmDocument& document);

private:
    bool writeDocument(frmDocument& document, const QString& path);
    void sayWhyNotRead(frmDocument& document, const QString& path, const TextFileResult& read);
    void load(frmDocument& document, const QString& path, const TextFileResult& read);
    bool mayLoseUnreadableBytes(frmDocument& document, const QString& path);
    QString askFileName(QWidget* parent, const QString& title, bool forSaving);

    Dialogs& m_dialogs;
    std::unique_ptr<QPrinter> m_printer;
    QString m_lastFileName;
};

} // namespace quorvane
