#pragma once
// What the later pages of the design window share: labelled number fields,
// reading them through the engine's field checks, mass tables, and the later
// steps of the window's design with the trial and site parts at their
// defaults when the user has not touched them yet.

#include "design.h"
#include "later_steps.h"

#include <QString>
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
// Marks a field as refused with the message (an empty message clears it).
void markField(QLineEdit* edit, const QString& message);
// Sets a field's text from a value (blank for none) without marking it.
void showNumber(QLineEdit* edit, const std::optional<double>& value);

// A read-only table with the seven masses as columns after `leading` ones.
QTableWidget* makeMassTable(QWidget* parent, const char* name, const QString& accessibleName,
                            const QStringList& leading, const QStringList& rows);
// Writes the masses into a row from `column` on; `decimals` as massesLine.
void setMassRow(QTableWidget* table, int row, int column, const design::Masses& masses, int decimals);
void setCellText(QTableWidget* table, int row, int column, const QString& text);
void clearRows(QTableWidget* table, int fromColumn = 0);

// The design's later steps as the pages show them: the trial sheet and the
// site mix always (at their defaults until typed), the adjustment once a
// strength has been entered. Nothing while the design itself is refused.
std::optional<design::LaterSteps> shownLaterSteps(const DesignWindow& window);

// Error messages, one a line, for a page's message label.
QString messagesText(const std::vector<design::FieldError>& errors);

} // namespace quorvane::ui
