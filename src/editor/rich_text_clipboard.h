#pragma once
// What a document puts on the clipboard and takes from it: the selection as
// rich text (marked as this program's own) and as plain text; a paste takes
// the rich text when it came from this program and plain text otherwise.

class QMimeData;
class QTextCursor;

namespace quorvane {

inline constexpr char kRichTextMimeType[] = "application/x-quorvane-rich-text";

QMimeData* mimeDataForSelection(const QTextCursor& cursor);
bool canInsertMimeData(const QMimeData* data);
// Replaces the cursor's selection with the content; false when there was none to insert.
bool insertMimeData(QTextCursor& cursor, const QMimeData* data);

} // namespace quorvane
