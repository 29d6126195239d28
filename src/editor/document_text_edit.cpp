/*
 * The document's text control. It installs a ContainedDocument so that referenced pictures and
 * style sheets are never fetched. Clipboard and drag-and-drop go through mimeDataForSelection,
 * canInsertMimeData and insertMimeData, and a double-click emits doubleClicked after the base
 * class has handled it.
 */
#include "document_text_edit.h"

#include "contained_document.h"
#include "rich_text_clipboard.h"

namespace quorvane {

DocumentTextEdit::DocumentTextEdit(QWidget* parent)
    : QTextEdit(parent)
{
    setObjectName(QStringLiteral("rtfText"));
    // A document shows what it carries and never reads what it refers to.
    setDocument(new ContainedDocument(this));
    setAcceptRichText(true);
    // With this mode the wrap width comes from setLineWrapColumnOrWidth, which the owning window
    // sets.
    setLineWrapMode(QTextEdit::FixedPixelWidth);
}

QMimeData* DocumentTextEdit::createMimeDataFromSelection() const
{
    return mimeDataForSelection(textCursor());
}

bool DocumentTextEdit::canInsertFromMimeData(const QMimeData* source) const
{
    return canInsertMimeData(source);
}

void DocumentTextEdit::insertFromMimeData(const QMimeData* source)
{
    QTextCursor cursor = textCursor();
    // The cursor is put back and scrolled into view only when insertMimeData reports that it
    // inserted something.
    if (insertMimeData(cursor, source)) {
        setTextCursor(cursor);
        ensureCursorVisible();
    }
}

void DocumentTextEdit::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTextEdit::mouseDoubleClickEvent(event); // selects the word
    emit doubleClicked();
}

} // namespace quorvane
