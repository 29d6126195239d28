/*
 * Builds the widgets that the later pages of the design window share, and connects LaterPage to
 * its window. Number fields are made by addNumberField and read by readNumberField through the
 * engine's design::readField. Each read and each showNumber also calls markField, so a field's
 * refused look follows its last read or set. Mass tables come from makeMassTable and are filled
 * cell by cell through setCellText, which both setMassRow and clearRows use. A LaterPage subclass
 * calls follow() as the last step of its constructor, so load and refresh run once at that point
 * and then again on each signal from the window.
 */
#include "later_page_support.h"

#include "design_input.h"
#include "design_parts.h"
#include "design_window.h"
#include "full_width_input.h"
#include "number_text.h"
#include "window_style.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QTableWidget>

namespace quorvane::ui {

// The label and field are parented to the grid's parent widget, so the grid must already be
// installed on a widget. The accessible name drops every '&', e.g. "强度(&S)" becomes "强度(S)".
QLineEdit* addNumberField(QGridLayout* grid, int row, int column, const QString& label, const QString& name)
{
    QWidget* box = grid->parentWidget();
    auto* l = new QLabel(label, box);
    auto* edit = new QLineEdit(box);
    edit->setObjectName(name);
    l->setBuddy(edit);
    QString plain = label;
    plain.remove(QLatin1Char('&'));
    edit->setAccessibleName(plain);
    edit->setMaximumWidth(110);
    // Folding runs on textEdited only, so text set by code (showNumber, a page's load) is left as
    // it was given.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit] { foldToAsciiNumber(edit); });
    grid->addWidget(l, row, column);
    grid->addWidget(edit, row, column + 1);
    return edit;
}

void markField(QWidget* input, const QString& message, const QString& quietTip)
{
    const bool refused = !message.isEmpty();
    // The style is re-polished only when the refused state flips, because a style sheet that
    // selects on a dynamic property does not see the change until the widget is polished again;
    // repeated calls with the same state cost nothing.
    if (input->property("refused").toBool() != refused) {
        input->setProperty("refused", refused);
        input->style()->unpolish(input);
        input->style()->polish(input);
    }
    if (input->accessibleDescription() != message)
        input->setAccessibleDescription(message);
    // A typed field tells its message when pointed at too.
    if (!qobject_cast<QLineEdit*>(input))
        return;
    // For a line edit the refused message wins over quietTip; combo boxes and other inputs keep
    // whatever tool tip they had.
    const QString tip = refused ? message : quietTip;
    if (input->toolTip() != tip)
        input->setToolTip(tip);
}

std::optional<double> readNumberField(QLineEdit* edit, std::string_view fieldId, std::vector<design::FieldError>& errors,
                                      const std::string& errorField, const std::string& prefix)
{
    // The text is folded to ASCII and kept in a named QByteArray, so the string_view handed to
    // readField points at live bytes for the whole call.
    const QByteArray text = asciiNumberText(edit->text()).toUtf8();
    const design::FieldReading reading = design::readField(fieldId, std::string_view(text.constData(), text.size()));
    if (reading.error) {
        design::FieldError e = *reading.error;
        // errorField replaces the engine's field id so the error names the page's own input; the
        // prefix is always prepended, e.g. prefix "Batch 2: " and message "out of range" give
        // "Batch 2: out of range".
        if (!errorField.empty())
            e.field = errorField;
        e.message = prefix + e.message;
        // The field is marked with the same prefixed message that goes into errors.
        markField(edit, qs(e.message));
        errors.push_back(std::move(e));
        return std::nullopt;
    }
    markField(edit, {});
    return reading.value;
}

void showNumber(QLineEdit* edit, const std::optional<double>& value)
{
    // No value gives a blank field, and any refused mark left from an earlier read is cleared.
    edit->setText(value ? qs(numtext::general(*value)) : QString());
    markField(edit, {});
}

// The columns are the leading headers plus the eight mass headers; with one leading column there
// are nine, and silica fume sits at index 1 + 3 = 4.
QTableWidget* makeMassTable(QWidget* parent, const char* name, const QString& accessibleName,
                            const QStringList& leading, const QStringList& rows)
{
    QStringList headers = leading;
    headers << QStringLiteral("水泥") << QStringLiteral("粉煤灰") << QStringLiteral("矿渣粉") << QStringLiteral("硅灰")
            << QStringLiteral("砂") << QStringLiteral("石") << QStringLiteral("水") << QStringLiteral("外加剂");
    auto* table = new QTableWidget(static_cast<int>(rows.size()), static_cast<int>(headers.size()), parent);
    table->setObjectName(QLatin1String(name));
    table->setAccessibleName(accessibleName);
    table->setHorizontalHeaderLabels(headers);
    table->setVerticalHeaderLabels(rows);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setTabKeyNavigation(false);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // Rows of one line each, and the table exactly as tall as its header and rows.
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Each row is the font's line height plus 8 pixels, and Fixed keeps it there so that the fixed
    // height computed below stays right.
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 8);
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The height is the header hint plus the rows times the row height plus the frame on both
    // sides: a 30-pixel header, 3 rows of 24 and a 1-pixel frame give 30 + 72 + 2 = 104; with the
    // scroll bars off, none takes room from that.
    table->setFixedHeight(table->horizontalHeader()->sizeHint().height()
                          + static_cast<int>(rows.size()) * table->verticalHeader()->defaultSectionSize()
                          + 2 * table->frameWidth());
    // The silica fume column shows only for a mix that has silica fume.
    table->setColumnHidden(static_cast<int>(leading.size()) + kSilicaFumeOffset, true);
    return table;
}

// column is the table's first mass column (the leading column count used in makeMassTable), not
// the silica fume column itself.
void showSilicaFume(QTableWidget* table, int column, bool shown)
{
    table->setColumnHidden(column + kSilicaFumeOffset, !shown);
}

void setCellText(QTableWidget* table, int row, int column, const QString& text)
{
    // An item is created on the first write to a cell, right-aligned; later writes change only its
    // text.
    QTableWidgetItem* item = table->item(row, column);
    if (!item) {
        item = new QTableWidgetItem;
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        table->setItem(row, column, item);
    }
    item->setText(text);
}

void setMassRow(QTableWidget* table, int row, int column, const design::Masses& m, int decimals)
{
    // The order must match the header order in makeMassTable. With decimals 0 the admixture (index
    // 7) still gets 2 decimals, while every other mass gets none.
    const double values[8] = {m.cement, m.flyAsh, m.slag, m.silicaFume, m.sand, m.stone, m.water, m.admixture};
    for (int i = 0; i < 8; ++i)
        setCellText(table, row, column + i, qs(design::fixedText(values[i], i == 7 && decimals == 0 ? 2 : decimals)));
}

void clearRows(QTableWidget* table, int fromColumn)
{
    // Each cell from fromColumn to the last column gets a dash, so leading columns before
    // fromColumn keep their text.
    for (int r = 0; r < table->rowCount(); ++r)
        for (int c = fromColumn; c < table->columnCount(); ++c)
            setCellText(table, r, c, QStringLiteral("—"));
}

// Only keeps the window. Connecting waits for follow(), because load and refresh are pure virtual
// and need the subclass's widgets to exist.
LaterPage::LaterPage(DesignWindow& window)
    : window_(window)
{
}

void LaterPage::follow()
{
    // A design change redraws the computed results; a newly set input (an opened file) refills the
    // typed fields.
    connect(&window_, &DesignWindow::designChanged, this, &LaterPage::refresh);
    connect(&window_, &DesignWindow::inputSet, this, &LaterPage::load);
    // load runs before refresh, so the fields hold the model's trial or site part before the
    // computed results are shown.
    load();
    refresh();
}

// Only reads what the model holds and recomputes nothing; callers must handle nullptr.
const design::LaterSteps* LaterPage::steps() const { return window_.model().laterSteps(); }

// The messages keep the order of errors and are joined with newlines, with no trailing one; an
// empty list gives an empty text.
QString messagesText(const std::vector<design::FieldError>& errors)
{
    QStringList lines;
    for (const design::FieldError& e : errors)
        lines << qs(e.message);
    return lines.join(QLatin1Char('\n'));
}

} // namespace quorvane::ui
