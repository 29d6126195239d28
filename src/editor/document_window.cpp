#include "document_window.h"

#include "dialogs.h"
#include "document_font.h"
#include "document_text_edit.h"
#include "file_commands.h"
#include "twips.h"

#include <QCloseEvent>
#include <QTextBlock>

namespace quorvane {

namespace {

constexpr int kBorderTwips = 100;
constexpr int kWrapInsetTwips = 400;

// Characters the text control turns into a paragraph end, as a line feed is.
bool endsParagraph(QChar c)
{
    return c == QLatin1Char('\n') || c == QChar::ParagraphSeparator || c == QChar(0xFDD0)
        || c == QChar(0xFDD1);
}

// Kept on a paragraph that began at one of those characters other than a
// line feed. A paragraph split in two keeps it on its first part, as the
// character stays before that part; joined paragraphs lose it with the end.
class ParagraphBreak final : public QTextBlockUserData {
public:
    explicit ParagraphBreak(QChar character)
        : character(character)
    {
    }
    const QChar character;
};

} // namespace

frmDocument::frmDocument(Dialogs& dialogs, FileCommands& files, QWidget* parent)
    : QWidget(parent)
    , m_dialogs(dialogs)
    , m_files(files)
    , m_text(new DocumentTextEdit(this))
{
    setObjectName(QStringLiteral("frmDocument"));
    m_text->setFont(initialDocumentFont());
    m_text->document()->setModified(false);

    connect(m_text, &QTextEdit::cursorPositionChanged, this, &frmDocument::reportSelectionFormat);
    connect(m_text, &QTextEdit::selectionChanged, this, &frmDocument::reportSelectionFormat);
    connect(m_text, &QTextEdit::currentCharFormatChanged, this,
            &frmDocument::reportSelectionFormat);
    connect(m_text, &DocumentTextEdit::doubleClicked, this, &frmDocument::Aa);
    connect(m_text->document(), &QTextDocument::modificationChanged, this,
            &QWidget::setWindowModified);

    setFocusProxy(m_text);
    resize(400, 300);
    layOutText();
}

QTextEdit* frmDocument::rtfText() const
{
    return m_text;
}

QString frmDocument::caption() const
{
    return m_caption;
}

void frmDocument::setCaption(const QString& caption)
{
    m_caption = caption;
    // "[*]" marks where the unsaved-change mark goes; one in a file name is
    // written twice to show as it is.
    QString title = caption;
    title.replace(QLatin1String("[*]"), QLatin1String("[*][*]"));
    setWindowTitle(title + QLatin1String("[*]"));
}

bool frmDocument::isModified() const
{
    return m_text->document()->isModified();
}

void frmDocument::setModified(bool modified)
{
    m_text->document()->setModified(modified);
}

void frmDocument::setPlainText(const QString& text)
{
    QString lines = text;
    lines.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QList<QChar> breaks;
    for (QChar& c : lines) {
        if (endsParagraph(c)) {
            breaks.append(c);
            c = QLatin1Char('\n');
        }
    }
    m_text->setPlainText(lines);
    QTextBlock block = m_text->document()->firstBlock();
    for (QChar character : breaks) {
        block = block.next();
        if (!block.isValid())
            break;
        if (character != QLatin1Char('\n'))
            block.setUserData(new ParagraphBreak(character));
    }
    m_text->document()->setModified(false);
}

void frmDocument::setHtml(const QString& html)
{
    m_text->setHtml(html);
    m_text->document()->setModified(false);
}

QString frmDocument::plainText() const
{
    // Each paragraph's own text is what was typed or read; toPlainText()
    // would turn no-break spaces into spaces and U+2028 into a line feed.
    QString text;
    for (QTextBlock block = m_text->document()->firstBlock(); block.isValid();
         block = block.next()) {
        if (block != m_text->document()->firstBlock()) {
            const auto* mark = dynamic_cast<const ParagraphBreak*>(block.userData());
            text += mark ? mark->character : QLatin1Char('\n');
        }
        text += block.text();
    }
    return text;
}

TextEncoding frmDocument::encoding() const
{
    return m_encoding;
}

void frmDocument::setEncoding(TextEncoding encoding)
{
    m_encoding = encoding;
}

QString frmDocument::fileWithUnreadableBytes() const
{
    return m_fileWithUnreadableBytes;
}

void frmDocument::setFileWithUnreadableBytes(const QString& path)
{
    m_fileWithUnreadableBytes = path;
}

SelectionFormat frmDocument::selectionFormat() const
{
    return readSelectionFormat(m_text->textCursor());
}

bool frmDocument::isClosed() const
{
    return m_closed;
}

void frmDocument::Aa()
{
    const auto chosen = m_dialogs.chooseFont(this, fontForDialog(m_text->font()));
    if (!chosen)
        return;
    m_text->setFont(fontFromDialog(*chosen));
}

void frmDocument::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layOutText();
}

void frmDocument::layOutText()
{
    // The control keeps a 100-twip border on every side; too small a client
    // area leaves it at its last size.
    const int border = twipsToPixels(kBorderTwips);
    const int width = this->width() - 2 * border;
    const int height = this->height() - 2 * border;
    if (width >= 0 && height >= 0)
        m_text->setGeometry(border, border, width, height);
    // Lines wrap 400 twips before the control's right edge.
    const int wrap = m_text->width() - twipsToPixels(kWrapInsetTwips);
    if (wrap > 0)
        m_text->setLineWrapColumnOrWidth(wrap);
}

void frmDocument::closeEvent(QCloseEvent* event)
{
    if (!m_files.maybeSave(*this)) {
        event->ignore();
        return;
    }
    m_closed = true;
    event->accept();
}

void frmDocument::reportSelectionFormat()
{
    emit selectionFormatChanged(selectionFormat());
}

} // namespace quorvane
