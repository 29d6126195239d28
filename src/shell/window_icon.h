#pragma once
// The program icon (a 64 x 64 and a 32 x 32 image, embedded as a resource)
// for every window of the program.

#include <QIcon>

class QWidget;

namespace quorvane {

QIcon programIcon();
void SetFormIcon(QWidget* window);

} // namespace quorvane
