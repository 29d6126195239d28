/*
 * Helpers for the calculator windows: palettes for display and disabled fields, tool-window flags,
 * on-screen placement, Enter and Esc handling, and a status line that changes colour on errors.
 */
#include "window_style.h"

#include <QLabel>

#include <QColor>
#include <QDialog>
#include <QKeyEvent>
#include <QPalette>
#include <QPushButton>
#include <QStringList>
#include <QWidget>

#include <algorithm>

namespace quorvane::ui {

void paintOnButtonFace(QWidget* field)
{
    QPalette palette = field->palette();
    // All three colour groups are set, so the field keeps the button face when the window is
    // inactive or the field is disabled.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::Base, palette.color(group, QPalette::Button));
    field->setPalette(palette);
    field->setAutoFillBackground(true);
}

void useReadableDisabledText(QWidget* window)
{
    QPalette palette = window->palette();
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(0x5e, 0x5e, 0x5e));
    window->setPalette(palette);
}

void makeFixedToolWindow(QDialog* window, const QString& caption)
{
    window->setWindowTitle(caption);
    // Tool keeps the window out of the task bar. CustomizeWindowHint with only the title and close
    // hints drops the minimise and maximise boxes.
    window->setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                           | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    window->setSizeGripEnabled(false);
}

QPoint placeWithin(const QRect& screen, const QRect& available, QPoint wanted, QSize outerSize)
{
    QPoint at = screen.topLeft() + wanted;
    // right() is left + width − 1, hence the +1. With available 0..1919 and width 400, x is
    // clamped to 0..1520. A window wider than the area stays pinned to the left edge, because max
    // is applied last.
    at.setX(std::max(available.left(), std::min(at.x(), available.right() + 1 - outerSize.width())));
    at.setY(std::max(available.top(), std::min(at.y(), available.bottom() + 1 - outerSize.height())));
    return at;
}

bool handleCalculatorKey(QDialog* window, QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Only a focused, enabled push button is clicked. The key is accepted and reported handled
        // either way.
        if (auto* button = qobject_cast<QPushButton*>(window->focusWidget()); button && button->isEnabled())
            button->click();
        event->accept();
        return true;
    case Qt::Key_Escape:
        event->accept();
        return true;
    default:
        return false;
    }
}

void showStatus(QLabel* line, const QString& text, bool error)
{
    line->setText(text);
    // The "error" property is available to style sheets and to readers of the widget's state.
    line->setProperty("error", error);
    line->setStyleSheet(error ? QStringLiteral("color: #b00020;") : QString());
    // The accessible name follows the text, so a screen reader reads the new status.
    line->setAccessibleName(text);
}

} // namespace quorvane::ui
