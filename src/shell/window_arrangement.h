#pragma once
// Arrangements of the document windows that QMdiArea does not offer itself.

#include <QList>
#include <QRect>

class QMdiArea;

namespace quorvane {

// Windows stacked from top to bottom, each as wide as the area.
QList<QRect> stackedFromTopToBottom(const QRect& area, int count);
// Windows side by side, each as high as the area.
QList<QRect> sideBySide(const QRect& area, int count);

void tileHorizontally(QMdiArea& area);
void tileVertically(QMdiArea& area);
// Lines the minimised sub-windows up along the bottom of the area.
void arrangeIcons(QMdiArea& area);

} // namespace quorvane
