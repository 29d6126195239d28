// Editing in the document windows: the formatting buttons following the
// selection, bold/italic/underline and alignment, undo and redo, the
// clipboard between documents, the font dialog and the window layout.

#include "document_font.h"
#include "help_window.h"
#include "shell_harness.h"

#include <QActionGroup>
#include <QClipboard>
#include <QFontDatabase>
#include <QMimeData>
#include <QTextBlock>

using namespace quorvane;
using namespace quorvane::testing;

namespace {

// The order here is the order pressed() reports keys in, so every expected list in the tests must
// follow it.
const QStringList kFormatKeys{"粗体", "斜体", "下划线", "左对齐", "置中", "右对齐"};

// QTextCursor::charFormat gives the format of the character before the cursor, so the cursor goes
// to position + 1; for example, position 0 puts the cursor at 1 and reads the first character.
QTextCharFormat formatAt(QTextEdit* text, int position)
{
    QTextCursor c(text->document());
    c.setPosition(position + 1);
    return c.charFormat();
}

} // namespace

// Every test starts a fresh Program in init and closes it in cleanup, so documents,
// clipboard-driven state and dialogs do not carry over between tests; settings live in one
// temporary folder for the whole run.
class DocumentEditingTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_settings;
    std::unique_ptr<Program> p;

    // Reports which of the six formatting buttons are down, as the toolbar shows them, not as the
    // text is formatted.
    QStringList pressed() const
    {
        QStringList result;
        for (const QString& key : kFormatKeys)
            if (p->toolbarPressed(key))
                result << key;
        return result;
    }

    // Types three paragraphs and formats them through the toolbar:
    //   "甲乙丙丁"  left, 乙丙 bold          (positions 0-3)
    //   "戊己庚"    centred                  (5-7)
    //   "辛壬"      right, italic underlined (9-10)
    void typeFormattedText()
    {
        QTextEdit* text = p->text();
        // Each "\n" takes one position, so the second paragraph starts at 5 and the third at 9;
        // select(1, 3) covers 乙丙, and select(9, 11) covers 辛壬.
        type(text, QStringLiteral("甲乙丙丁\n戊己庚\n辛壬"));
        QCOMPARE(text->toPlainText(), QStringLiteral("甲乙丙丁\n戊己庚\n辛壬"));
        select(text, 1, 3);
        p->clickToolbar("粗体");
        // A bare caret is enough, because alignment applies to the whole paragraph the caret is
        // in.
        select(text, 6, 6);
        p->clickToolbar("置中");
        select(text, 9, 11);
        p->clickToolbar("斜体");
        p->clickToolbar("下划线");
        p->clickToolbar("右对齐");
    }

private slots:
    // Points settings at a temporary folder before any Program is built, so the user's real
    // settings are neither read nor changed.
    void initTestCase() { useTemporarySettings(m_settings); }
    void init()
    {
        p = std::make_unique<Program>();
        p->start();
    }
    void cleanup()
    {
        // Discarding changes keeps a save question from blocking, and settle handles deferred
        // events before the next test builds a new Program.
        p->closeDiscardingChanges();
        p.reset();
        Program::settle();
    }

    void formattingButtonsFollowTheSelection_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QStringList>("expected");
        // A caret in unformatted text shows only the paragraph's alignment.
        QTest::newRow("caret in plain text") << 0 << 0 << QStringList{"左对齐"};
        QTest::newRow("only bold text") << 1 << 3 << QStringList{"粗体", "左对齐"};
        // Positions 0 to 2 cover 甲 (plain) and 乙 (bold), so the mixed selection leaves bold up.
        QTest::newRow("partly bold text") << 0 << 2 << QStringList{"左对齐"};
        QTest::newRow("caret in a centred paragraph") << 6 << 6 << QStringList{"置中"};
        // The selection spans a left-aligned and a centred paragraph, so no alignment button is
        // down.
        QTest::newRow("left and centred paragraphs") << 2 << 6 << QStringList{};
        QTest::newRow("italic underlined right") << 9 << 11
                                                 << QStringList{"斜体", "下划线", "右对齐"};
        // A selection made from right to left must give the same buttons as the forward one.
        QTest::newRow("backwards selection of bold") << 3 << 1 << QStringList{"粗体", "左对齐"};
    }

    void formattingButtonsFollowTheSelection()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QStringList, expected);
        typeFormattedText();
        // Moving the caret first makes the buttons update on a change of selection, not simply
        // keep the state left by the last toolbar click.
        select(p->text(), 4, 4); // somewhere else first
        select(p->text(), from, to);
        QCOMPARE(pressed(), expected);
    }

    void styleButtonsToggleTheSelection_data()
    {
        QTest::addColumn<QString>("key");
        QTest::newRow("bold") << "粗体";
        QTest::newRow("italic") << "斜体";
        QTest::newRow("underline") << "下划线";
    }

    void styleButtonsToggleTheSelection()
    {
        QFETCH(QString, key);
        // Bold counts as any weight from DemiBold up, not only exactly Bold.
        auto isSet = [&](const QTextCharFormat& f) {
            if (key == "粗体")
                return f.fontWeight() >= QFont::DemiBold;
            if (key == "斜体")
                return f.fontItalic();
            return f.fontUnderline();
        };
        QTextEdit* text = p->text();
        type(text, QStringLiteral("水泥砂石"));
        select(text, 1, 3);
        p->clickToolbar(key);
        QVERIFY(p->toolbarPressed(key));
        // Only positions 1 and 2 lie inside the selection, so the characters on either side must
        // stay unchanged.
        QVERIFY(!isSet(formatAt(text, 0)));
        QVERIFY(isSet(formatAt(text, 1)) && isSet(formatAt(text, 2)));
        QVERIFY(!isSet(formatAt(text, 3)));

        p->clickToolbar(key);
        QVERIFY(!p->toolbarPressed(key));
        QVERIFY(!isSet(formatAt(text, 1)) && !isSet(formatAt(text, 2)));

        // A mixed selection becomes all set.
        select(text, 1, 3);
        // This sets 1 and 2 again, leaving 0 and 3 plain, so the later 0-to-4 selection is mixed.
        p->clickToolbar(key);
        select(text, 0, 4);
        QVERIFY(!p->toolbarPressed(key));
        p->clickToolbar(key);
        QVERIFY(p->toolbarPressed(key));
        for (int i = 0; i < 4; ++i)
            QVERIFY(isSet(formatAt(text, i)));
        // Formatting alone counts as a change to the document.
        QVERIFY(p->active()->isModified());
    }

    void alignmentButtonsAlignTheSelectedParagraphs_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("alignment");
        QTest::newRow("centre") << "置中" << int(Qt::AlignHCenter);
        QTest::newRow("right") << "右对齐" << int(Qt::AlignRight);
        QTest::newRow("left") << "左对齐" << int(Qt::AlignLeft);
    }

    void alignmentButtonsAlignTheSelectedParagraphs()
    {
        QFETCH(QString, key);
        QFETCH(int, alignment);
        QTextEdit* text = p->text();
        type(text, QStringLiteral("一\n二\n三"));
        select(text, 0, 0);
        // The caret sits in the first paragraph, so only that paragraph becomes right-aligned
        // here.
        p->clickToolbar("右对齐"); // a start different from every row's result but one
        // In "一\n二\n三", positions 0 to 3 reach into blocks 0 and 1, and block 2 keeps its default
        // left alignment.
        select(text, 0, 3);        // first two paragraphs
        p->clickToolbar(key);
        const QTextDocument* doc = text->document();
        QCOMPARE(int(doc->findBlockByNumber(0).blockFormat().alignment() & Qt::AlignHorizontal_Mask),
                 alignment);
        QCOMPARE(int(doc->findBlockByNumber(1).blockFormat().alignment() & Qt::AlignHorizontal_Mask),
                 alignment);
        QCOMPARE(int(doc->findBlockByNumber(2).blockFormat().alignment() & Qt::AlignHorizontal_Mask),
                 int(Qt::AlignLeft));
        // Both selected paragraphs now share one alignment, so only that button is down.
        QStringList shown = pressed();
        QCOMPARE(shown, QStringList{key});
    }

    void formattingWithoutADocumentDoesNothing()
    {
        // With the last document closed, every formatting click and every listed menu item must
        // change nothing and open no dialog.
        p->trigger("mnuFileClose");
        Program::settle();
        QVERIFY(p->main->documents().isEmpty());
        const QStringList before = pressed();
        for (const QString& key : kFormatKeys)
            p->clickToolbar(key);
        QCOMPARE(pressed(), before);
        for (const char* item : {"mnuEditUndo", "mnuEditRndo", "mnuEditCut", "mnuEditCopy",
                                 "mnuEditPaste", "mnuFileSave", "mnuFileSaveAs", "mnuFilePrint"})
            p->trigger(item);
        QVERIFY(p->dialogs.shown.isEmpty());
        QVERIFY(p->main->documents().isEmpty());
    }

    void undoAndRedo()
    {
        QTextEdit* text = p->text();
        // After the bold click, one undo removes only the bold; here the typed text needs two more
        // undos, and three redos restore text and bold in reverse order.
        type(text, QStringLiteral("混凝土\n"));
        select(text, 0, 3);
        p->clickToolbar("粗体");
        p->trigger("mnuEditUndo");
        QVERIFY(formatAt(text, 0).fontWeight() < QFont::DemiBold);
        QCOMPARE(text->toPlainText(), QStringLiteral("混凝土\n"));
        p->trigger("mnuEditUndo");
        p->trigger("mnuEditUndo");
        QCOMPARE(text->toPlainText(), QString());
        p->trigger("mnuEditRndo");
        p->trigger("mnuEditRndo");
        QCOMPARE(text->toPlainText(), QStringLiteral("混凝土\n"));
        p->trigger("mnuEditRndo");
        QVERIFY(formatAt(text, 0).fontWeight() >= QFont::DemiBold);
    }

    void copyAndPasteBetweenDocumentsKeepTheFormatting_data()
    {
        QTest::addColumn<bool>("byKeyboard");
        QTest::newRow("menu items") << false;
        QTest::newRow("shortcut keys") << true;
    }

    void copyAndPasteBetweenDocumentsKeepTheFormatting()
    {
        QFETCH(bool, byKeyboard);
        // Runs a command either as Ctrl plus a key on the active text or through its menu item,
        // depending on the data row.
        auto command = [&](const char* item, Qt::Key key) {
            if (byKeyboard)
                QTest::keyClick(p->text(), key, Qt::ControlModifier);
            else
                p->trigger(item);
        };
        QTextEdit* source = p->text();
        type(source, QStringLiteral("水胶比0.45"));
        select(source, 0, 3);
        p->clickToolbar("粗体");
        select(source, 0, 7);
        command("mnuEditCopy", Qt::Key_C);

        // The clipboard carries HTML for pasting with formatting, alongside the plain text.
        const QMimeData* data = QApplication::clipboard()->mimeData();
        QCOMPARE(data->text(), QStringLiteral("水胶比0.45")); // plain text for other programs
        QVERIFY(data->hasHtml());

        p->trigger("mnuFileNew");
        QTextEdit* target = p->text();
        QVERIFY(target != source);
        // With 前 typed first, the pasted text starts at 1: 水胶比 at 1 to 3 is bold, and 0.45 from 4
        // on is not.
        type(target, QStringLiteral("前"));
        command("mnuEditPaste", Qt::Key_V);
        QCOMPARE(target->toPlainText(), QStringLiteral("前水胶比0.45"));
        QVERIFY(formatAt(target, 0).fontWeight() < QFont::DemiBold);
        QVERIFY(formatAt(target, 1).fontWeight() >= QFont::DemiBold);
        QVERIFY(formatAt(target, 3).fontWeight() >= QFont::DemiBold);
        QVERIFY(formatAt(target, 4).fontWeight() < QFont::DemiBold);

        // Cut takes the selection away and leaves it on the clipboard.
        select(target, 1, 4);
        // Positions 1 to 4 select 水胶比; cutting it and pasting at 0 must bring the bold back too.
        command("mnuEditCut", Qt::Key_X);
        QCOMPARE(target->toPlainText(), QStringLiteral("前0.45"));
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("水胶比"));
        select(target, 0, 0);
        command("mnuEditPaste", Qt::Key_V);
        QCOMPARE(target->toPlainText(), QStringLiteral("水胶比前0.45"));
        QVERIFY(formatAt(target, 0).fontWeight() >= QFont::DemiBold);
    }

    void pasteFromAnotherProgramTakesPlainText()
    {
        // setMimeData hands ownership of this object to the clipboard, so it is not deleted here.
        auto* data = new QMimeData;
        data->setHtml(QStringLiteral("<b><span style=\"font-size:30pt\">外部</span></b>"));
        data->setText(QStringLiteral("外部"));
        QApplication::clipboard()->setMimeData(data);
        // Only the plain text of outside HTML is taken: no bold and no point size set on the
        // character.
        p->trigger("mnuEditPaste");
        QTextEdit* text = p->text();
        QCOMPARE(text->toPlainText(), QStringLiteral("外部"));
        QVERIFY(formatAt(text, 0).fontWeight() < QFont::DemiBold);
        QVERIFY(!formatAt(text, 0).hasProperty(QTextFormat::FontPointSize));
    }

    void initialFontIsSongti()
    {
        const QFont font = p->text()->font();
        QCOMPARE(font.pointSizeF(), 10.5);
        QCOMPARE(font.weight(), QFont::Normal);
        QVERIFY(!font.italic() && !font.underline() && !font.strikeOut());
        // Songti is expected when installed; otherwise any installed family that supports
        // Simplified Chinese is accepted.
        const QStringList families = QFontDatabase::families();
        if (families.contains(QStringLiteral("宋体")))
            QCOMPARE(font.family(), QStringLiteral("宋体"));
        else
            QVERIFY2(families.contains(font.family())
                         && QFontDatabase::writingSystems(font.family())
                                .contains(QFontDatabase::SimplifiedChinese),
                     qPrintable(font.family()));
    }

    void fontDialogRoundTrip()
    {
        QTextEdit* text = p->text();
        type(text, QStringLiteral("配合比 设计"));
        QFont chosen(QStringLiteral("DejaVu Sans"));
        chosen.setPointSize(16);
        chosen.setBold(true);
        chosen.setItalic(true);
        // The stub stands in for the font dialog and answers with the chosen font.
        p->dialogs.onChooseFont = [&](const QFont&) { return std::optional<QFont>(chosen); };

        // A double-click inside the text opens the font dialog, as the dialog count shows.
        QTest::mouseDClick(text->viewport(), Qt::LeftButton, {}, QPoint(10, 8));
        QCOMPARE(p->dialogs.count("chooseFont"), 1);
        const QFont offered = p->dialogs.last("chooseFont")->font;
        QCOMPARE(offered.pointSize(), 10); // 10.5 rounded half to even
        QCOMPARE(offered.family(), initialDocumentFont().family());
        QVERIFY(text->textCursor().hasSelection()); // the double-click selected a word

        // The chosen font is set on the whole control, not only on the selected word.
        QCOMPARE(text->font().family(), QStringLiteral("DejaVu Sans"));
        QCOMPARE(text->font().pointSize(), 16);
        QVERIFY(text->font().bold() && text->font().italic());

        // View, Font: the same dialog for the last activated document, opened
        // with the font now set, then the short pause.
        p->dialogs.onChooseFont = [](const QFont&) { return std::nullopt; };
        // This opens the same dialog from the menu; the clock records a 100 ms pause after it.
        p->trigger("SetFont");
        QCOMPARE(p->dialogs.count("chooseFont"), 2);
        QCOMPARE(p->dialogs.last("chooseFont")->font.family(), QStringLiteral("DejaVu Sans"));
        QCOMPARE(p->dialogs.last("chooseFont")->font.pointSize(), 16);
        QCOMPARE(p->clock.pauses.last(), 100);
        QCOMPARE(text->font().pointSize(), 16); // cancelled: unchanged
    }

    void fontSizesAreWholePointsFrom8To72_data()
    {
        QTest::addColumn<double>("chosen");
        QTest::addColumn<int>("set");
        // Chosen sizes are cut to whole points and held between 8 and 72: 10.5 becomes 10, 6
        // becomes 8 and 96 becomes 72.
        QTest::newRow("8") << 8.0 << 8;
        QTest::newRow("10.5") << 10.5 << 10;
        QTest::newRow("11") << 11.0 << 11;
        QTest::newRow("12") << 12.0 << 12;
        QTest::newRow("below 8") << 6.0 << 8;
        QTest::newRow("72") << 72.0 << 72;
        QTest::newRow("above 72") << 96.0 << 72;
    }

    void fontSizesAreWholePointsFrom8To72()
    {
        QFETCH(double, chosen);
        QFETCH(int, set);
        p->dialogs.onChooseFont = [&](const QFont& initial) {
            QFont f = initial;
            f.setPointSizeF(chosen);
            return std::optional<QFont>(f);
        };
        // Aa opens the font dialog for the active document directly, without going through the
        // menu.
        p->active()->Aa();
        QCOMPARE(p->text()->font().pointSizeF(), double(set));
    }

    void fontItemAfterTheLastDocumentClosedDoesNothing()
    {
        p->trigger("mnuFileClose");
        Program::settle();
        p->dialogs.onChooseFont = [](const QFont& f) { return std::optional<QFont>(f); };
        // With no document the item is disabled, and calling the slot directly shows no dialog,
        // though the pause is still taken.
        QVERIFY(!p->main->action("SetFont")->isEnabled());
        p->trigger("SetFont");
        p->main->SetFont(); // even when reached some other way
        QCOMPARE(p->dialogs.count("chooseFont"), 0);
        QCOMPARE(p->clock.pauses.last(), 100);
        QVERIFY(p->main->activeTextWindow().isNull());
    }

    void textKeepsItsBorderAndWrapWidth()
    {
        frmDocument* doc = p->active();
        QTextEdit* text = doc->rtfText();
        auto check = [&] {
            // 100 twips = 7 pixels on every side; wraps 400 twips (27 pixels) early.
            QCOMPARE(text->geometry(), doc->rect().adjusted(7, 7, -7, -7));
            QCOMPARE(text->lineWrapMode(), QTextEdit::FixedPixelWidth);
            // The wrap width follows the control's width, so it must be checked again after each
            // resize.
            QCOMPARE(text->lineWrapColumnOrWidth(), text->width() - 27);
        };
        check();
        QMdiSubWindow* window = subWindowOf(doc);
        window->showNormal();
        window->resize(300, 220);
        check();
        window->resize(420, 260);
        check();

        // A client area too small for the border leaves the control as it was.
        const QRect before = text->geometry();
        // A 10 × 10 window is smaller than the 14-pixel border, so the layout is skipped rather
        // than given a negative size.
        doc->resize(10, 10);
        QCOMPARE(text->geometry(), before);
    }

    void editCommandsFollowTheSelectionAndUndoState()
    {
        const auto enabled = [&] {
            QStringList names;
            for (const char* name : {"mnuEditUndo", "mnuEditRndo", "mnuEditCut", "mnuEditCopy",
                                     "mnuEditPaste"})
                if (p->main->action(QLatin1String(name))->isEnabled())
                    names << QLatin1String(name);
            return names;
        };
        // A fresh document has nothing to undo and no selection, so only Paste is enabled.
        QCOMPARE(enabled(), QStringList{"mnuEditPaste"});
        QTextEdit* text = p->text();
        type(text, QStringLiteral("水泥"));
        QCOMPARE(enabled(), (QStringList{"mnuEditUndo", "mnuEditPaste"}));
        select(text, 0, 1);
        QCOMPARE(enabled(), (QStringList{"mnuEditUndo", "mnuEditCut", "mnuEditCopy", "mnuEditPaste"}));
        p->trigger("mnuEditCut");
        QCOMPARE(text->toPlainText(), QStringLiteral("泥"));
        QCOMPARE(enabled(), (QStringList{"mnuEditUndo", "mnuEditPaste"}));
        // Two undos are needed: one reverses the cut and one the typing; after them Redo becomes
        // enabled and Undo is not.
        p->trigger("mnuEditUndo");
        p->trigger("mnuEditUndo");
        QCOMPARE(text->toPlainText(), QString());
        QCOMPARE(enabled(), (QStringList{"mnuEditRndo", "mnuEditPaste"}));

        // Each document has its own state.
        p->trigger("mnuFileNew");
        QCOMPARE(enabled(), QStringList{"mnuEditPaste"});
        p->main->mdiArea()->activatePreviousSubWindow();
        QCOMPARE(p->text(), text);
        QCOMPARE(enabled(), (QStringList{"mnuEditRndo", "mnuEditPaste"}));
    }

    void documentCommandsNeedADocument()
    {
        const char* const documentCommands[] = {
            "mnuFileClose", "mnuFileSave", "mnuFileSaveAs", "mnuFileExportPdf", "mnuFilePrintPreview",
            "mnuFilePrint", "SetFont", "tbBold", "tbItalic", "tbUnderline", "tbAlignLeft", "tbCenter",
            "tbAlignRight"};
        for (const char* name : documentCommands)
            QVERIFY2(p->main->action(QLatin1String(name))->isEnabled(), name);
        // Another of the program's windows in front leaves them as they are.
        p->trigger("mnuHelpContents");
        QApplication::setActiveWindow(p->main->helpWindow());
        QVERIFY(!p->main->isActiveWindow());
        for (const char* name : documentCommands)
            QVERIFY2(p->main->action(QLatin1String(name))->isEnabled(), name);
        QApplication::setActiveWindow(p->main.get());
        p->trigger("mnuFileClose");
        Program::settle();
        for (const char* name : documentCommands)
            QVERIFY2(!p->main->action(QLatin1String(name))->isEnabled(), name);
        for (const char* name : {"mnuEditUndo", "mnuEditRndo", "mnuEditCut", "mnuEditCopy", "mnuEditPaste"})
            QVERIFY2(!p->main->action(QLatin1String(name))->isEnabled(), name);
        // These commands need no document, so they stay enabled with none open.
        for (const char* name : {"mnuFileNew", "mnuFileOpen", "mnuFilePageSetup", "mnuFileExit"})
            QVERIFY2(p->main->action(QLatin1String(name))->isEnabled(), name);
        p->trigger("mnuFileNew");
        for (const char* name : documentCommands)
            QVERIFY2(p->main->action(QLatin1String(name))->isEnabled(), name);
    }

    void alignmentButtonsAreOneGroup()
    {
        // The three alignment actions share an exclusive group, so only one can be checked; Bold
        // belongs to no group.
        QActionGroup* group = p->main->action("tbAlignLeft")->actionGroup();
        QVERIFY(group);
        QCOMPARE(p->main->action("tbCenter")->actionGroup(), group);
        QCOMPARE(p->main->action("tbAlignRight")->actionGroup(), group);
        QVERIFY(!p->main->action("tbBold")->actionGroup());
        // Pressing one releases the other.
        type(p->text(), QStringLiteral("一"));
        p->clickToolbar("置中");
        p->clickToolbar("右对齐");
        QCOMPARE(pressed(), QStringList{"右对齐"});
        QCOMPARE(group->checkedAction(), p->main->action("tbAlignRight"));
    }

    void controlF4AndControlWCloseTheActiveDocument_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Ctrl+F4") << int(Qt::Key_F4);
        QTest::newRow("Ctrl+W") << int(Qt::Key_W);
    }

    void controlF4AndControlWCloseTheActiveDocument()
    {
        QFETCH(int, key);
        p->trigger("mnuFileNew");
        // Unchanged documents close without a question; captions are numbered in the order
        // documents were created.
        QCOMPARE(p->captions(), (QStringList{"Quorvane 1", "Quorvane 2"}));
        QTest::keyClick(p->text(), Qt::Key(key), Qt::ControlModifier);
        Program::settle();
        QCOMPARE(p->captions(), QStringList{"Quorvane 1"});

        // Unsaved text asks first; cancelled, the document stays.
        type(p->text(), QStringLiteral("草稿"));
        // The queued Cancel answers the save question, so the document must stay open after the
        // dialog is shown once.
        p->dialogs.saveAnswers = {SaveChangesAnswer::Cancel};
        QTest::keyClick(p->text(), Qt::Key(key), Qt::ControlModifier);
        Program::settle();
        QCOMPARE(p->dialogs.count("askSaveChanges"), 1);
        QCOMPARE(p->captions(), QStringList{"Quorvane 1"});
    }

    void captionMarksUnsavedChanges()
    {
        frmDocument* doc = p->active();
        QMdiSubWindow* window = subWindowOf(doc);
        window->showNormal();
        // The title holds Qt's "[*]" placeholder, which shows as modified only while there are
        // unsaved changes; undoing back to the saved state clears it.
        QVERIFY(!doc->isWindowModified());
        QVERIFY(!window->isWindowModified());
        type(p->text(), QStringLiteral("甲"));
        QVERIFY(doc->isWindowModified());
        QVERIFY(window->isWindowModified());
        QCOMPARE(doc->caption(), QStringLiteral("Quorvane 1"));
        QCOMPARE(doc->windowTitle(), QStringLiteral("Quorvane 1[*]"));
        p->trigger("mnuEditUndo");
        QVERIFY(!window->isWindowModified());

        // A "[*]" in a file name is part of the name, not the mark.
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("报告[*].txt"));
        type(p->text(), QStringLiteral("乙"));
        p->dialogs.fileNames = {path};
        p->trigger("mnuFileSaveAs");
        QCOMPARE(doc->caption(), path);
        QVERIFY(!window->isWindowModified());
        // Qt shows a literal "[*]" when it is written "[*][*]", so the file name's "[*]" is
        // doubled and the placeholder is added at the end.
        QCOMPARE(doc->windowTitle(), QString(path).replace("[*]", "[*][*]") + "[*]");
    }
};

// QTEST_MAIN creates the application and runs every private slot in order; the moc include is
// needed because Q_OBJECT is declared in this .cpp.
QTEST_MAIN(DocumentEditingTest)
#include "tst_document_editing.moc"
