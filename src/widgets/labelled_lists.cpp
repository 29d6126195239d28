/*
 * Replaces Qt's combo-box accessibility so that a box is named by its accessible name and valued
 * by its current or typed text. announceListsByTheirNames installs the factory once through a
 * static initialiser. nameListAfterLabel installs it too, then names the box, its line edit and
 * its drop-down view. The interface gives the view as child 0 and, for an editable box with a line
 * edit, that edit as child 1. Its open and press actions toggle the popup.
 */
#include "labelled_lists.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QLineEdit>

namespace quorvane::ui {
namespace {

// A combo box as assistive technology sees it: named by its label, valued by
// its current choice, with the drop-down list of its items (and, when it can
// be typed into, its line edit) as children, and the actions that open and
// close the drop-down.
class LabelledListAccessible final : public QAccessibleWidget {
public:
    explicit LabelledListAccessible(QComboBox* list) : QAccessibleWidget(list, QAccessible::ComboBox) {}

    QComboBox* list() const { return static_cast<QComboBox*>(widget()); }

    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        case QAccessible::Name:
            // With no name set, the value stands in, so the box is never announced without a name.
            return list()->accessibleName().isEmpty() ? text(QAccessible::Value) : list()->accessibleName();
        case QAccessible::Value:
            // An editable box reports what is in its line edit rather than the current item's
            // text.
            return list()->isEditable() && list()->lineEdit() ? list()->lineEdit()->text() : list()->currentText();
        default:
            return QAccessibleWidget::text(t);
        }
    }

    void setText(QAccessible::Text t, const QString& text) override
    {
        if (t != QAccessible::Value) {
            QAccessibleWidget::setText(t, text);
            return;
        }
        // Editable boxes take the text as typed. Otherwise only text matching an item selects it,
        // and findText returning -1 leaves the choice unchanged.
        if (list()->isEditable() && list()->lineEdit()) {
            list()->lineEdit()->setText(text);
        } else if (const int index = list()->findText(text); index >= 0) {
            list()->setCurrentIndex(index);
        }
    }

    // 0: the drop-down list (its children are the items), 1: the line edit.
    int childCount() const override { return list()->isEditable() && list()->lineEdit() ? 2 : 1; }

    QAccessibleInterface* child(int index) const override
    {
        // Child 0 is always the drop-down view, matching childCount's minimum of 1.
        if (index == 0)
            return QAccessible::queryAccessibleInterface(list()->view());
        if (index == 1 && list()->isEditable() && list()->lineEdit())
            return QAccessible::queryAccessibleInterface(list()->lineEdit());
        return nullptr;
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (!child)
            return -1;
        // Must mirror child(), so that index and interface round-trip.
        if (child->object() == list()->view())
            return 0;
        if (list()->isEditable() && child->object() == list()->lineEdit())
            return 1;
        return -1;
    }

    QAccessibleInterface* childAt(int x, int y) const override
    {
        // Only the line edit is hit-tested, after mapping the screen point into its coordinates.
        // Anywhere else yields null, meaning the box itself.
        if (list()->isEditable() && list()->lineEdit()
            && list()->lineEdit()->rect().contains(list()->lineEdit()->mapFromGlobal(QPoint(x, y))))
            return child(1);
        return nullptr;
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        // Expanded and collapsed are derived from whether the popup view is visible, so they
        // always disagree with each other.
        const bool open = list()->view()->isVisible();
        s.expandable = true;
        s.expanded = open;
        s.collapsed = !open;
        s.editable = list()->isEditable();
        return s;
    }

    QStringList actionNames() const override
    {
        // The combo-box actions are listed before the widget's inherited ones.
        return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& name) override
    {
        // Both actions toggle, so pressing an open box closes it.
        if (name == showMenuAction() || name == pressAction()) {
            if (list()->view()->isVisible())
                list()->hidePopup();
            else
                list()->showPopup();
            return;
        }
        QAccessibleWidget::doAction(name);
    }

    QStringList keyBindingsForAction(const QString&) const override { return {}; }
};

QAccessibleInterface* labelledListFactory(const QString& className, QObject* object)
{
    // Any other class name returns null, leaving that object to Qt's other factories.
    if (className != QLatin1String("QComboBox") || !object || !object->isWidgetType())
        return nullptr;
    return new LabelledListAccessible(static_cast<QComboBox*>(object));
}

} // namespace

void announceListsByTheirNames()
{
    static const bool installed = [] {
        QAccessible::installFactory(labelledListFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

void nameListAfterLabel(QComboBox* list, const QString& label)
{
    // The factory must be in place before the list's interface is first created.
    announceListsByTheirNames();
    list->setAccessibleName(label);
    if (QLineEdit* edit = list->lineEdit())
        edit->setAccessibleName(label);
    // The drop-down view is named too, so its item list is announced under the label.
    list->view()->setAccessibleName(label);
}

} // namespace quorvane::ui
