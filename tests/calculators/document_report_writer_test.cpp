// Report lines appended to a document: paragraphs, formatting, undo, and the
// document the lines go to.

#include "calculator_test_support.h"
#include "document_report_writer.h"

#include <QTextBlock>

using namespace calculator_tests;
using quorvane::ui::DocumentReportWriter;

// Checks that a DocumentReportWriter on FakeDocuments writes the text given to putText into the
// document already open, without making a new one. Each case writes through one writer, ends it by
// scope or finish(), then compares the document's paragraphs. Undo and caret position are checked
// too. Line holds one putText call: the text and whether it starts a new paragraph.
struct Line {
    QString text;
    bool newLine;
};
// Lets QList<Line> be used as a QTest data column in appendsLines_data.
Q_DECLARE_METATYPE(QList<Line>)

class DocumentReportWriterTest : public QObject {
    Q_OBJECT

private slots:
    void appendsLines_data();
    void appendsLines();
    void nothingWrittenMakesNoDocument();
    void reportGoesOnInTheDocumentItStartedIn();
};

void DocumentReportWriterTest::appendsLines_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QList<Line>>("lines");
    QTest::addColumn<QStringList>("after");

    // Even an empty document gains a leading empty paragraph, because the line break comes before
    // "A".
    QTest::newRow("empty document, line break first") << QString() << QList<Line>{{"A", true}}
                                                      << QStringList{"", "A"};
    QTest::newRow("without line break joins") << "X" << QList<Line>{{"Y", false}} << QStringList{"XY"};
    QTest::newRow("with line break") << "X" << QList<Line>{{"Y", true}} << QStringList{"X", "Y"};
    QTest::newRow("CR LF inside a line is a paragraph break")
        << "X" << QList<Line>{{"标题\r\n一、设计要求：", true}, {"下一行", true}}
        << QStringList{"X", "标题", "一、设计要求：", "下一行"};
    // Only 丙 breaks, opening a paragraph after 乙; 丁 has no break and joins it as 丙丁.
    QTest::newRow("several paragraphs before") << "甲\n乙" << QList<Line>{{"丙", true}, {"丁", false}}
                                               << QStringList{"甲", "乙", "丙丁"};
}

void DocumentReportWriterTest::appendsLines()
{
    QFETCH(QString, before);
    QFETCH(QList<Line>, lines);
    QFETCH(QStringList, after);

    FakeDocuments documents;
    QTextEdit* document = documents.open();
    document->setPlainText(before);
    // Clearing the undo stack after setPlainText means the single undo below returns exactly to
    // before, with nothing left to undo.
    document->document()->clearUndoRedoStacks();
    {
        // The inner scope ends the writer before any check, so all of its lines are in place and
        // form one undo step.
        DocumentReportWriter writer(documents);
        for (const Line& line : lines)
            writer.putText(line.text.toStdString(), line.newLine);
    }
    QCOMPARE(paragraphs(document), after);
    QVERIFY(!document->toPlainText().contains(QChar(u'\r')));
    QCOMPARE(documents.made, 0);
    // The caret ends after the report.
    QCOMPARE(document->textCursor().position(), document->document()->characterCount() - 1);

    // All the lines of one writer are one undo step.
    document->undo();
    QCOMPARE(document->toPlainText(), before);
    QVERIFY(!document->document()->isUndoAvailable());
}

void DocumentReportWriterTest::nothingWrittenMakesNoDocument()
{
    FakeDocuments documents;
    { DocumentReportWriter writer(documents); }
    QCOMPARE(documents.made, 0);
    QVERIFY(documents.all.isEmpty());
}

void DocumentReportWriterTest::reportGoesOnInTheDocumentItStartedIn()
{
    FakeDocuments documents;
    QTextEdit* first = documents.open();
    DocumentReportWriter writer(documents);
    writer.putText("一", true);
    // Even though second now opens after the first line, 二 must still land in first and second
    // must stay empty.
    QTextEdit* second = documents.open();   // another document becomes active
    writer.putText("二", true);
    writer.finish();
    QCOMPARE(paragraphs(first), (QStringList{"", "一", "二"}));
    QVERIFY(second->document()->isEmpty());
}

QTEST_MAIN(DocumentReportWriterTest)
#include "document_report_writer_test.moc"
