/*
 * Computes even strips of a rectangle and places the visible, non-minimised sub-windows of an MDI
 * area on them in creation order. It also lines the minimised sub-windows up from the bottom-left
 * corner, row by row upwards. The strip split is shared by the pure layout functions and by the
 * tiling functions, which restore the previously active sub-window afterwards.
 */
#include "window_arrangement.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include <algorithm>

namespace quorvane {

namespace {

QList<QRect> split(const QRect& area, int count, bool vertical)
{
    QList<QRect> rects;
    if (count <= 0)
        return rects;
    const int total = vertical ? area.height() : area.width();
    int start = 0;
    for (int i = 0; i < count; ++i) {
        // Each edge is computed from the total rather than by adding a fixed step, so rounding
        // spreads over the strips: 100 split in 3 gives edges 33, 66 and 100, and sizes 33, 33 and
        // 34.
        const int end = total * (i + 1) / count;
        if (vertical)
            rects << QRect(area.left(), area.top() + start, area.width(), end - start);
        else
            rects << QRect(area.left() + start, area.top(), end - start, area.height());
        start = end;
    }
    return rects;
}

QList<QMdiSubWindow*> openWindows(QMdiArea& area)
{
    QList<QMdiSubWindow*> windows;
    for (QMdiSubWindow* w : area.subWindowList(QMdiArea::CreationOrder))
        if (w->isVisible() && !w->isMinimized())
            windows << w;
    return windows;
}

void apply(QMdiArea& area, bool vertical)
{
    const QList<QMdiSubWindow*> windows = openWindows(area);
    const QList<QRect> rects = split(area.viewport()->rect(), int(windows.size()), vertical);
    QMdiSubWindow* active = area.activeSubWindow();
    for (int i = 0; i < windows.size(); ++i) {
        if (windows[i]->isMaximized())
            windows[i]->showNormal();
        windows[i]->setGeometry(rects[i]);
    }
    if (active)
        area.setActiveSubWindow(active);
}

} // namespace

QList<QRect> stackedFromTopToBottom(const QRect& area, int count)
{
    return split(area, count, true);
}

QList<QRect> sideBySide(const QRect& area, int count)
{
    return split(area, count, false);
}

void tileHorizontally(QMdiArea& area)
{
    apply(area, true);
}

void tileVertically(QMdiArea& area)
{
    apply(area, false);
}

void arrangeIcons(QMdiArea& area)
{
    const QRect bounds = area.viewport()->rect();
    int x = bounds.left();
    int y = bounds.bottom() + 1;
    int rowHeight = 0;
    for (QMdiSubWindow* w : area.subWindowList(QMdiArea::CreationOrder)) {
        if (!w->isVisible() || !w->isMinimized())
            continue;
        const QSize size = w->size();
        // A window wraps to a new row above only when the row already holds one and it would pass
        // the right edge, so an over-wide window still gets a row of its own.
        if (x > bounds.left() && x + size.width() > bounds.right() + 1) {
            x = bounds.left();
            y -= rowHeight;
            rowHeight = 0;
        }
        rowHeight = std::max(rowHeight, size.height());
        w->move(x, y - size.height());
        x += size.width();
    }
}

} // namespace quorvane
