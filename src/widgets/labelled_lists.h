#pragma once
// Lists (combo boxes) announced by their labels. On Linux Qt reports a
// combo box's current text as its accessible name, so a screen reader would
// read "15" or "32.5" instead of "混凝土设计强度MPa"; the line edit and the
// drop-down list inside have no name at all.

class QComboBox;
class QString;

namespace quorvane::ui {

// From here on every combo box is announced by its accessible name (its
// current text is its value). Call before the first combo box is made: Qt
// keeps the description it made first.
void announceListsByTheirNames();

// Names the list, its line edit and its drop-down list after `label`.
void nameListAfterLabel(QComboBox* list, const QString& label);

} // namespace quorvane::ui
