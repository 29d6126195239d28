/*
 * Moves rich text through the clipboard or a drag as the selection's HTML under the program's own
 * MIME type, with HTML and plain text alongside for other programs. On insertion the program's own
 * type is preferred, and anything else enters only as plain text.
 */
#include "rich_text_clipboard.h"

#include <QMimeData>
#include <QTextCursor>
#include <QTextDocumentFragment>

namespace quorvane {

QMimeData* mimeDataForSelection(const QTextCursor& cursor)
{
    // Created without a parent, so whoever receives the pointer owns it.
    auto* data = new QMimeData;
    const QTextDocumentFragment fragment = cursor.selection();
    const QString html = fragment.toHtml();
    data->setData(QString::fromLatin1(kRichTextMimeType), html.toUtf8());
    data->setHtml(html);
    data->setText(fragment.toPlainText());
    return data;
}

bool canInsertMimeData(const QMimeData* data)
{
    return data && (data->hasFormat(QString::fromLatin1(kRichTextMimeType)) || data->hasText());
}

bool insertMimeData(QTextCursor& cursor, const QMimeData* data)
{
    if (!data)
        return false;
    const QString ours = QString::fromLatin1(kRichTextMimeType);
    if (data->hasFormat(ours)) {
        const QString html = QString::fromUtf8(data->data(ours));
        cursor.insertFragment(QTextDocumentFragment::fromHtml(html, cursor.document()));
        return true;
    }
    if (data->hasText()) {
        cursor.insertText(data->text());
        return true;
    }
    return false;
}

} // namespace quorvane
