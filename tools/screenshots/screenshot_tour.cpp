// Runs the program's start-up on a real display and photographs it for
// tools/screenshots.sh: DIR/splash.png halfway through the start-up pause,
// and DIR/main.png once a few lines of a report (one word bold) are typed.

#include "clock.h"
#include "document_window.h"
#include "file_viewer.h"
#include "main_window.h"
#include "qt_dialogs.h"
#include "splash_window.h"
#include "startup.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QScreen>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <cstdio>

namespace {

using namespace quorvane;

// Photographs the screen area under the window's frame rather than rendering the widget, so the
// decorations the window manager adds appear in the picture; false when the grab is empty or
// cannot be saved.
bool grab(QWidget* window, const QString& path)
{
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    const QRect frame = window->frameGeometry();
    const QPixmap shot = screen->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
    return !shot.isNull() && shot.save(path);
}

void wait(int milliseconds)
{
    // Runs a local event loop for the given time, so painting and timers keep working while the
    // tour waits.
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// The real pause, with the splash photographed partway through it.
class PhotographingClock final : public Clock {
public:
    explicit PhotographingClock(QString path) : m_path(std::move(path)) {}
    bool taken = false;

    QDateTime now() const override { return m_clock.now(); }
    // Pauses the full requested time but, partway through, photographs any visible splash window.
    void pause(int milliseconds) override
    {
        // Only the first pause of at least a second is photographed; shorter ones, and every one
        // after a successful shot, pass straight to the real clock.
        if (taken || milliseconds < 1000) {
            m_clock.pause(milliseconds);
            return;
        }
        m_clock.pause(milliseconds / 2);
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* splash = qobject_cast<frmSplash*>(w); splash && splash->isVisible())
                taken = grab(splash, m_path);
        // The second half is what remains, so odd counts still add up: 1501 ms gives 750 then 751.
        m_clock.pause(milliseconds - milliseconds / 2);
    }

private:
    SystemClock m_clock;
    QString m_path;
};

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: quorvane_screenshots DIR\n");
        return 2;
    }
    configureApplication();
    const QDir out(QString::fromLocal8Bit(argv[1]));

    QtDialogs dialogs;
    PhotographingClock clock(out.filePath(QStringLiteral("splash.png")));
    DesktopFileViewer viewer;
    const auto main = startQuorvane({dialogs, clock, viewer, {}});
    // Lets start-up events run so the document window exists and is shown before it is asked for.
    wait(500);

    QTextEdit* text = main->activeTextWindow();
    if (!text) {
        std::fprintf(stderr, "no document window after start-up\n");
        return 1;
    }
    text->setFocus();
    text->insertPlainText(QStringLiteral(
        "普通混凝土配合比设计报告（质量法）\n"
        "参照 JGJ 55-2011\n"
        "设计强度等级 C30，坍落度 35～50 mm\n"
        "水胶比 W/B = 0.45，砂率 βs = 35%\n"));
    // "水胶比" in bold through the toolbar, as a user would.
    QTextCursor cursor(text->document()->findBlockByNumber(3));
    // Block 3 is the fourth typed line; keeping the anchor at its start while moving three
    // characters selects exactly its first word.
    cursor.setPosition(cursor.position() + 3, QTextCursor::KeepAnchor);
    text->setTextCursor(cursor);
    main->action(QStringLiteral("tbBold"))->trigger();
    // Collapses the selection at the end, so the highlight does not show in the picture.
    cursor.movePosition(QTextCursor::End);
    text->setTextCursor(cursor);
    wait(700);

    const bool mainTaken = grab(main.get(), out.filePath(QStringLiteral("main.png")));
    std::printf("splash.png: %s\nmain.png: %s\n", clock.taken ? "written" : "NOT written",
                mainTaken ? "written" : "NOT written");
    const auto docs = main->documents();
    // Marks the typed documents unmodified before closing the main window.
    for (frmDocument* d : docs)
        d->setModified(false);
    main->close();
    // Succeeds only when both pictures were written.
    return clock.taken && mainTaken ? 0 : 1;
}
