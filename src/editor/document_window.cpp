#include "document_window.h"

#include "dialogs.h"
#include "document_font.h"
#include "document_text_edit.h"
#include "file_commands.h"
#include "twips.h"

#include <QCloseEvent>

namespace quorvane {

namespace {

constexpr int kBorderTwips = 100;
constexpr int kWrapInsetTwips = 400;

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
    return windowTitle();
}

void frmDocument::setCaption(const QString& caption)
{
    setWindowTitle(caption);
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
    m_text->setPlainText(text);
    m_text->document()->setModified(false);
}

QString frmDocument::plainText() const
{
    return m_text->toPlainText();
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
