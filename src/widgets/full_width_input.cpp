/*
 * Replaces full-width digits, full stops and minus with ASCII one character for one, so a numeric
 * field's text keeps its length.
 */
#include "full_width_input.h"

#include <QLineEdit>

namespace quorvane::ui {

QString asciiNumberText(const QString& text)
{
    QString result = text;
    for (QChar& c : result) {
        const char16_t u = c.unicode();
        // The full-width digits are contiguous from ０, so ７ maps to '0' + 7.
        if (u >= u'０' && u <= u'９')
            c = QChar(u'0' + (u - u'０'));
        else if (u == u'．' || u == u'。')
            c = QLatin1Char('.');
        else if (u == u'－')
            c = QLatin1Char('-');
    }
    return result;
}

QString foldToAsciiNumber(QLineEdit* field)
{
    const QString ascii = asciiNumberText(field->text());
    if (ascii != field->text()) {
        // Each replacement is one UTF-16 unit for one, so the caret index still points at the same
        // place.
        const int caret = field->cursorPosition();   // one character for one
        field->setText(ascii);
        field->setCursorPosition(caret);
    }
    return ascii;
}

} // namespace quorvane::ui
