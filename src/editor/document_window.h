#pragma once
// A document window: the widget of one MDI sub-window, holding the rich-text
// control rtfText 100 twips inside its client area.

#include "selection_format.h"
#include "text_codec.h"

#include <QWidget>

class QTextEdit;

namespace quorvane {

class Dialogs;
class DocumentTextEdit;
class FileCommands;

class frmDocument : public QWidget {
    Q_OBJECT
public:
    frmDocument(Dialogs& dialogs, FileCommands& files, QWidget* parent = nullptr);

    QTextEdit* rtfText() const;

    // The caption: "Quorvane n" for a new document, else the file's full path.
    // The window's title shows it with a mark while the text has unsaved
    // changes.
    QString caption() const;
    void setCaption(const QString& caption);

    // Whether the text changed since the window was created, opened or saved.
    bool isModified() const;
    void setModified(bool modified);

    // Replaces the whole text with plain text, as an unmodified document.
    // Lines are separated by "\n"; U+2029 (and U+FDD0, U+FDD1, which the
    // text control also takes for paragraph ends) start a paragraph as well
    // and are given back as they were by plainText().
    void setPlainText(const QString& text);
    // The text as it is stored: no-break spaces, U+2028 and the paragraph
    // ends above kept, "\n" between other paragraphs.
    QString plainText() const;
    // Replaces the whole text with formatted text read from an HTML file, as
    // an unmodified document.
    void setHtml(const QString& html);

    // The encoding the text was read in and is saved in; GB18030 for a new
    // document.
    TextEncoding encoding() const;
    void setEncoding(TextEncoding encoding);

    // The file whose unreadable bytes the text shows as U+FFFD (saving over
    // it loses them); empty when there is none.
    QString fileWithUnreadableBytes() const;
    void setFileWithUnreadableBytes(const QString& path);

    SelectionFormat selectionFormat() const;

    // True once the window has been closed (it may not be deleted yet).
    bool isClosed() const;

public slots:
    // Opens the font dialog for this window's text, as a double-click on it does.
    void Aa();

signals:
    // The selection (or caret) moved or its formatting changed.
    void selectionFormatChanged(const quorvane::SelectionFormat& format);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void layOutText();
    void reportSelectionFormat();

    Dialogs& m_dialogs;
    FileCommands& m_files;
    DocumentTextEdit* m_text;
    bool m_closed = false;
    QString m_caption;
    TextEncoding m_encoding = TextEncoding::Gb18030;
    QString m_fileWithUnreadableBytes;
};

} // namespace quorvane
