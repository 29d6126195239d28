/*
 * Keeps a toolbar's flat state as a dynamic property on the toolbar and mirrors it onto the
 * auto-raise of its direct button children.
 */
#include "toolbar_flattening.h"

#include <QToolBar>
#include <QToolButton>

namespace quorvane {

namespace {
const char kFlatProperty[] = "flat";
}

bool isToolbarFlat(const QToolBar* toolbar)
{
    return toolbar && toolbar->property(kFlatProperty).toBool();
}

void setToolbarFlat(QToolBar* toolbar, bool flat)
{
    if (!toolbar)
        return;
    toolbar->setProperty(kFlatProperty, flat);
    // Only direct children are set; buttons inside nested widgets keep their own look.
    for (QToolButton* button : toolbar->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
        button->setAutoRaise(flat);
    toolbar->update();
}

void FlattenToolbar(QToolBar* toolbar)
{
    setToolbarFlat(toolbar, !isToolbarFlat(toolbar));
}

} // namespace quorvane
