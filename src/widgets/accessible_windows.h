#pragma once
// Top-level windows made of a plain QWidget are announced by Qt as a generic
// pane ("client"). A window marked here is announced as a window, named by
// its title, so a screen reader says where the user is when it opens.

class QWidget;

namespace quorvane::ui {

// Call in the window's constructor, before anything asks for its accessible
// interface.
void announceAsWindow(QWidget* window);

} // namespace quorvane::ui
