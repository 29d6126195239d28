#include "labelled_lists.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QLineEdit>

namespace quorvane::ui {
namespace {

// A combo box as assistive technology sees it: named by its label, valued by
// its text, with the usual widget states and children.
class LabelledListAccessible final : public QAccessibleWidget {
public:
    explicit LabelledListAccessible(QComboBox* list) : QAccessibleWidget(list, QAccessible::ComboBox) {}

    QString text(QAccessible::Text t) const override
    {
        auto* list = static_cast<QComboBox*>(widget());
        switch (t) {
        case QAccessible::Name:
            return list->accessibleName().isEmpty() ? text(QAccessible::Value) : list->accessibleName();
        case QAccessible::Value:
            return list->isEditable() && list->lineEdit() ? list->lineEdit()->text() : list->currentText();
        default:
            return QAccessibleWidget::text(t);
        }
    }
};

QAccessibleInterface* labelledListFactory(const QString& className, QObject* object)
{
    if (className != QLatin1String("QComboBox") || !object)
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
    announceListsByTheirNames();
    list->setAccessibleName(label);
    if (QLineEdit* edit = list->lineEdit())
        edit->setAccessibleName(label);
    list->view()->setAccessibleName(label);
}

} // namespace quorvane::ui
