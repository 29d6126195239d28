/*
 * A top-level help window made of a contents list, a page browser and a search field. Choosing a
 * row opens its page in the QTextBrowser. Every page change, whether from the list, a link or back
 * and forward, comes back through sourceChanged to pageShown, which selects the matching row and
 * sets the title. Typing in the search field hides rows whose title and text lack any of the
 * words. Enter opens a matching page and finds the first word in it.
 */
#include "help_window.h"

#include "accessible_windows.h"
#include "help_pages.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTextBrowser>
#include <QTextCursor>
#include <QToolButton>
#include <QVBoxLayout>

namespace quorvane::help {

namespace {

constexpr int kFileRole = Qt::UserRole;

// A navigation command: an action of the window (its key acts at once,
// wherever the focus is inside the window) shown as a text button.
QToolButton* navigationButton(QWidget* window, const char* name, const QString& text,
                              const QKeySequence& keys, const QString& keyName)
{
    // The action belongs to the window, so its shortcut works wherever the focus is inside it. The
    // button shows the action's text and follows its enabled state.
    auto* action = new QAction(text, window);
    action->setShortcut(keys);
    action->setToolTip(QStringLiteral("%1（%2）").arg(text, keyName));
    window->addAction(action);
    auto* button = new QToolButton(window);
    button->setObjectName(QLatin1String(name));
    button->setDefaultAction(action);
    button->setAccessibleName(text);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setAutoRaise(true);
    return button;
}

QStringList wordsOf(const QString& text)
{
    // Splits on runs of whitespace and drops empty pieces: "  mix  design " gives "mix" and
    // "design".
    return text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

} // namespace

HelpWindow::HelpWindow(QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    ui::announceAsWindow(this);
    setObjectName(QStringLiteral("frmHelp"));
    setWindowTitle(QStringLiteral("Quorvane 帮助"));
    setAccessibleName(QStringLiteral("Quorvane 帮助"));

    m_back = navigationButton(this, "helpBack", QStringLiteral("后退"),
                              QKeySequence(Qt::ALT | Qt::Key_Left), QStringLiteral("Alt+←"));
    m_forward = navigationButton(this, "helpForward", QStringLiteral("前进"),
                                 QKeySequence(Qt::ALT | Qt::Key_Right), QStringLiteral("Alt+→"));
    m_home = navigationButton(this, "helpHome", QStringLiteral("入门"),
                              QKeySequence(Qt::ALT | Qt::Key_Home), QStringLiteral("Alt+Home"));

    auto* searchLabel = new QLabel(QStringLiteral("查找(&S)："), this);
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("helpSearch"));
    m_search->setAccessibleName(QStringLiteral("查找"));
    m_search->setPlaceholderText(QStringLiteral("输入词语，按回车打开"));
    m_search->setClearButtonEnabled(true);
    searchLabel->setBuddy(m_search);
    m_found = new QLabel(this);
    m_found->setObjectName(QStringLiteral("helpFound"));

    m_contents = new QListWidget(this);
    m_contents->setObjectName(QStringLiteral("helpContents"));
    m_contents->setAccessibleName(QStringLiteral("目录"));
    for (const HelpPage& page : helpPages()) {
        auto* item = new QListWidgetItem(page.title, m_contents);
        // Each row keeps its page's file name under kFileRole. Search and pageShown find pages by
        // that role, not by the title.
        item->setData(kFileRole, page.file);
    }
    m_contents->setMinimumWidth(m_contents->sizeHintForColumn(0) + 24);

    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("helpPage"));
    m_browser->setAccessibleName(QStringLiteral("帮助内容"));
    m_browser->setOpenExternalLinks(true);
    m_browser->setSearchPaths({QStringLiteral(":/help")});

    auto* bar = new QHBoxLayout;
    bar->addWidget(m_back);
    bar->addWidget(m_forward);
    bar->addWidget(m_home);
    bar->addSpacing(16);
    bar->addWidget(searchLabel);
    bar->addWidget(m_search, 1);
    bar->addWidget(m_found);
    auto* close = new QPushButton(QStringLiteral("关闭(&C)"), this);
    close->setObjectName(QStringLiteral("helpClose"));
    close->setAccessibleName(QStringLiteral("关闭"));
    close->setToolTip(QStringLiteral("关闭帮助（Esc）"));
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    bar->addSpacing(16);
    bar->addWidget(close);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(m_contents);
    splitter->addWidget(m_browser);
    splitter->setStretchFactor(1, 1);
    splitter->setChildrenCollapsible(false);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(splitter, 1);

    auto* findKey = new QAction(this);
    findKey->setShortcut(QKeySequence::Find);
    addAction(findKey);
    // The platform's Find key moves the focus to the search field and selects its text, so typing
    // replaces it.
    connect(findKey, &QAction::triggered, this, [this] {
        m_search->setFocus(Qt::ShortcutFocusReason);
        m_search->selectAll();
    });

    QAction* back = m_back->defaultAction();
    QAction* forward = m_forward->defaultAction();
    connect(back, &QAction::triggered, m_browser, &QTextBrowser::backward);
    connect(forward, &QAction::triggered, m_browser, &QTextBrowser::forward);
    connect(m_home->defaultAction(), &QAction::triggered, this,
            [this] { showPage(firstHelpPage().file); });
    // The browser reports whether history exists in each direction, which keeps back and forward
    // enabled only when they can act. Both start disabled below.
    connect(m_browser, &QTextBrowser::backwardAvailable, back, &QAction::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, forward, &QAction::setEnabled);
    connect(m_browser, &QTextBrowser::sourceChanged, this, &HelpWindow::pageShown);
    connect(m_contents, &QListWidget::currentRowChanged, this, &HelpWindow::contentsChosen);
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString& text) { search(text); });
    connect(m_search, &QLineEdit::returnPressed, this, [this] { openFirstFound(); });

    back->setEnabled(false);
    forward->setEnabled(false);
    setTabOrder(m_search, m_contents);
    setTabOrder(m_contents, m_browser);
    resize(900, 640);
    // Opened last, once every connection is made, so that pageShown selects the first row and sets
    // the title.
    showPage(firstHelpPage().file);
}

bool HelpWindow::showPage(const QString& file)
{
    // The page's text doubles as an existence test: a missing or empty page leaves the browser
    // where it was and returns false.
    if (helpPageText(file).isEmpty())
        return false;
    m_browser->setSource(helpPageUrl(file));
    return true;
}

QString HelpWindow::currentPage() const
{
    return helpPageFile(m_browser->source());
}

QStringList HelpWindow::search(const QString& words)
{
    const QStringList wanted = wordsOf(words);
    QStringList found;
    for (int row = 0; row < m_contents->count(); ++row) {
        QListWidgetItem* item = m_contents->item(row);
        const QString file = item->data(kFileRole).toString();
        // The title is searched along with the page text, so a word that appears only in the title
        // still matches.
        const QString text = item->text() + QLatin1Char('\n') + helpPageText(file);
        bool holdsAll = true;
        // Every word must occur, case-insensitively. With no words, every row stays visible and
        // every page counts as found.
        for (const QString& word : wanted)
            holdsAll = holdsAll && text.contains(word, Qt::CaseInsensitive);
        item->setHidden(!holdsAll);
        if (holdsAll)
            found << file;
    }
    if (wanted.isEmpty())
        m_found->clear();
    else if (found.isEmpty())
        m_found->setText(QStringLiteral("没有找到“%1”").arg(wanted.join(QLatin1Char(' '))));
    else
        m_found->setText(QStringLiteral("找到 %1 页").arg(found.size()));
    // The label's accessible name follows its text, so assistive tools announce the new count.
    m_found->setAccessibleName(m_found->text());
    return found;
}

bool HelpWindow::openFirstFound()
{
    const QStringList found = search(m_search->text());
    // Searches again to get the current list. With no words nothing opens, even though every page
    // counts as found.
    if (found.isEmpty() || wordsOf(m_search->text()).isEmpty())
        return false;
    // Stays on the current page when it matches; otherwise opens the first match in contents
    // order.
    if (!found.contains(currentPage()))
        showPage(found.front());
    markWords();
    return true;
}

void HelpWindow::markWords()
{
    const QStringList wanted = wordsOf(m_search->text());
    if (wanted.isEmpty())
        return;
    // From the top of the page, so the first place holding the word is shown.
    QTextCursor top = m_browser->textCursor();
    top.movePosition(QTextCursor::Start);
    m_browser->setTextCursor(top);
    // Only the first search word is looked for and selected; the other words are not marked.
    m_browser->find(wanted.front());
}

void HelpWindow::pageShown(const QUrl& url)
{
    const QString file = helpPageFile(url);
    for (int row = 0; row < m_contents->count(); ++row) {
        if (m_contents->item(row)->data(kFileRole).toString() == file) {
            // Blocking the list's signals keeps currentRowChanged from calling contentsChosen and
            // opening the page again. A page with no row leaves the selection as it was.
            const QSignalBlocker quiet(m_contents);
            m_contents->setCurrentRow(row);
            break;
        }
    }
    // The title comes from the page's own HTML title; without one, the plain window title is used.
    const QString title = m_browser->documentTitle();
    setWindowTitle(title.isEmpty() ? QStringLiteral("Quorvane 帮助")
                                   : QStringLiteral("%1 - Quorvane 帮助").arg(title));
}

void HelpWindow::contentsChosen(int row)
{
    // A row of -1, as when the list has no current item, gives no item, and nothing happens.
    if (QListWidgetItem* item = m_contents->item(row))
        showPage(item->data(kFileRole).toString());
}

void HelpWindow::keyPressEvent(QKeyEvent* event)
{
    // Only a plain Escape closes the window; keys with modifiers and all other keys go on to
    // QWidget's handling.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace quorvane::help
