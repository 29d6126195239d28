#pragma once
// What the later pages of the design window share: their base (a view of
// the window's design model), labelled number fields read through the
// engine's field checks, the mark of a refused field, and mass tables.

#include "design.h"
#include "later_steps.h"

#include <QString>
#include <QWidget>
#include <QStringList>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QGridLayout;
class QLabel;
class QLineEdit;
class QTableWidget;
class QWidget;

namespace quorvane::ui {

class DesignWindow;

// A number field at (row, column) of the grid, with its label as buddy and
// accessible name; full-width digits are folded as typed.
QLineEdit* addNumberField(QGridLayout* grid, int row, int column, const QString& label, const QString& name);

// Reads a field with the engine's check of `fieldId`; an error goes to
// `errors` (its field and message prefixed when given) and marks the field.
std::optional<double> readNumberField(QLineEdit* edit, std::string_view fieldId, std::vector<design::FieldError>& errors,
                                      const std::string& errorField = {}, const std::string& prefix = {});
// Marks an input as refused with the message (an empty message clears the
// mark): a red frame and the message as its accessible description; a
// typed field's tool tip is the message, or `quietTip` while not refused.
void markField(QWidget* input, const QString& message, const QString& quietTip = {});
// Sets a field's text from a value (blank for none) without marking it.
void showNumber(QLineEdit* edit, const std::optional<double>& value);

// A read-only table with the seven masses as columns after `leading` ones.
QTableWidget* makeMassTable(QWidget* parent, const char* name, const QString& accessibleName,
                            const QStringList& leading, const QStringList& rows);
// The silica fume column, counted from the table's first mass column; hidden
// until showSilicaFume() shows it for a mix that has silica fume.
inline constexpr int kSilicaFumeOffset = 3;
void showSilicaFume(QTableWidget* table, int column, bool shown);
// Writes the masses into a row from `column` on; `decimals` as massesLine.
void setMassRow(QTableWidget* table, int row, int column, const design::Masses& masses, int decimals);
void setCellText(QTableWidget* table, int row, int column, const QString& text);
void clearRows(QTableWidget* table, int fromColumn = 0);

// Error messages, one a line, for a page's message label.
QString messagesText(const std::vector<design::FieldError>& errors);

// A page after the calculated mix: a view of the window's design model. It
// puts what the user types into the model's trial or site part, and shows
// the later steps the model computed (no page recomputes them).
class LaterPage : public QWidget {
    Q_OBJECT

public:
    explicit LaterPage(DesignWindow& window);

public slots:
    // Shows what the model computed; after every change of the design.
    virtual void refresh() = 0;
    // Shows the model's trial or site part in the fields; after a file is opened.
    virtual void load() = 0;
    // 写入报告: the page's sheet at the end of the document activated last.
    virtual void writeReport() = 0;

protected:
    // Follows the window's design from now on and shows it: the last step of
    // a page's constructor.
    void follow();
    // The later steps as the pages show them (trial and site parts at their
    // defaults until typed); nullptr while the design is refused.
    const design::LaterSteps* steps() const;

    DesignWindow& window_;
};

} // namespace quorvane::ui
