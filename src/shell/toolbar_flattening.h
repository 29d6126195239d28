#pragma once
// Flat toolbar buttons: drawn without raised edges until the pointer is over
// them. The main toolbar is built raised and flattened once at load.

class QToolBar;

namespace quorvane {

// Toggles the toolbar between flat and raised buttons.
void FlattenToolbar(QToolBar* toolbar);
bool isToolbarFlat(const QToolBar* toolbar);
void setToolbarFlat(QToolBar* toolbar, bool flat);

} // namespace quorvane
