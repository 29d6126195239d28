#pragma once
// frmHelp: the help window. Not modal: the user reads it beside the program's
// other windows. A contents list on the left, the page on the right, Back and
// Forward over the pages visited, and a search field that narrows the
// contents list to the pages holding a word.
//
// Keys: Alt+Left / Alt+Right back and forward, Alt+Home the first page,
// Ctrl+F the search field, Enter in it opens the first page found and marks
// the word, Esc closes the window.

#include <QWidget>

class QLabel;
class QLineEdit;
class QListWidget;
class QTextBrowser;
class QToolButton;
class QUrl;

namespace quorvane::help {

class HelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget* parent = nullptr);

    // Shows a page by its file name ("design.html"); false when there is none.
    bool showPage(const QString& file);
    // The file name of the page shown.
    QString currentPage() const;

    // Narrows the contents list to the pages that hold `words` (all of them,
    // ignoring case) and returns those pages' file names; empty words show
    // every page again.
    QStringList search(const QString& words);
    // Opens the first page the search found and marks the words on it;
    // false when nothing was found.
    bool openFirstFound();

    QTextBrowser* browser() const { return m_browser; }
    QListWidget* contents() const { return m_contents; }
    QLineEdit* searchField() const { return m_search; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void pageShown(const QUrl& url);
    void contentsChosen(int row);
    void markWords();

    QToolButton* m_back = nullptr;
    QToolButton* m_forward = nullptr;
    QToolButton* m_home = nullptr;
    QLineEdit* m_search = nullptr;
    QLabel* m_found = nullptr;
    QListWidget* m_contents = nullptr;
    QTextBrowser* m_browser = nullptr;
};

} // namespace quorvane::help
