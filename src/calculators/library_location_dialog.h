#pragma once
// Where the laboratory's library lives: an SQLite file, or a PostgreSQL
// server that every machine of a lab network points at. The dialog only asks;
// the launcher opens the location before it keeps it.

#include <QDialog>

class QLineEdit;

namespace quorvane::ui {

class LibraryLocationDialog : public QDialog {
    Q_OBJECT

public:
    // `setting`: what the settings hold now (empty: none); `inUse`: the
    // library open now, as messages show it.
    LibraryLocationDialog(const QString& setting, const QString& inUse, QWidget* parent = nullptr);

    // The location typed, trimmed; empty: QUORVANE_DB or the default file.
    QString location() const;
    QLineEdit* edit() const { return edit_; }

private:
    QLineEdit* edit_ = nullptr;
};

// Why a location may not be kept in the settings, or an empty text: a
// password would be stored in the clear there.
QString locationSettingProblem(const QString& location);

} // namespace quorvane::ui
