/*
 * Gives top-level widgets that announceAsWindow has marked an accessibility interface with the
 * Window role. announceAsWindow installs the factory once, then sets a dynamic property on the
 * widget. On each query, the factory checks that property and that the widget is still a window.
 * The interface uses the window title as the name whenever no accessible name has been set.
 */
#include "accessible_windows.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

namespace quorvane::ui {
namespace {

const char* const kAnnouncedAsWindow = "quorvaneAnnouncedAsWindow";

class WindowAccessible final : public QAccessibleWidget {
public:
    explicit WindowAccessible(QWidget* window) : QAccessibleWidget(window, QAccessible::Window) {}

    QString text(QAccessible::Text t) const override
    {
        // An explicit accessible name wins over the title.
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return widget()->windowTitle();
        return QAccessibleWidget::text(t);
    }
};

// Asked with the most derived class name first, so the mark is seen before
// Qt's own factory answers for "QWidget".
QAccessibleInterface* windowFactory(const QString&, QObject* object)
{
    // Returning null lets Qt's other factories, and its own default, answer.
    if (!object || !object->isWidgetType() || !object->property(kAnnouncedAsWindow).toBool())
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    return widget->isWindow() ? new WindowAccessible(widget) : nullptr;
}

} // namespace

void announceAsWindow(QWidget* window)
{
    // A function-local static runs its initialiser once, so repeated calls never install the
    // factory twice.
    static const bool installed = [] {
        QAccessible::installFactory(windowFactory);
        return true;
    }();
    Q_UNUSED(installed);
    window->setProperty(kAnnouncedAsWindow, true);
}

} // namespace quorvane::ui
