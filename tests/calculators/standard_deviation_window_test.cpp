// The window StandardDeviation, driven as a user drives it.

#include "calculator_test_support.h"
#include "standard_deviation_window.h"

#include <QApplication>
#include <QGroupBox>
#include <QListWidget>

using namespace calculator_tests;
using quorvane::ui::StandardDeviationWindow;

namespace {

// Drives the standard deviation window through its named controls with the calculator_tests
// helpers, while RecordingMessages captures any message box instead of showing it. perform turns a
// short step script into typing, clicks on Command1 to Command3, and mouse clicks on list rows.
// commands runs each row of commands_data on a new window and compares the list, the entry field,
// the count and the deviation field, with no message box allowed. The remaining tests cover the
// window as it opens, the notice when too few entries remain, and a new window starting empty.
QStringList listed(QWidget& window)
{
    QStringList texts;
    auto* list = control<QListWidget>(window, "List1");
    for (int row = 0; row < list->count(); ++row)
        texts << list->item(row)->text();
    return texts;
}

// "+30" adds 30, "-" removes the last entry, "=" computes, "#1" selects row 1.
void perform(QWidget& window, const QStringList& steps)
{
    for (const QString& step : steps) {
        // A bare "+" types an empty entry before clicking add.
        if (step.startsWith(u'+')) {
            typeInto(window, "Text1", step.mid(1));
            click(button(window, "Command1"));
        } else if (step == QLatin1String("again")) {
            click(button(window, "Command1"));
        } else if (step == QLatin1String("-")) {
            click(button(window, "Command2"));
        } else if (step == QLatin1String("=")) {
            click(button(window, "Command3"));
        } else if (step.startsWith(u'#')) {
            auto* list = control<QListWidget>(window, "List1");
            // Clicks the centre of row n's rectangle on the viewport, as a real mouse selection;
            // row n must exist.
            const QRect row = list->visualItemRect(list->item(step.mid(1).toInt()));
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
        }
    }
}

} // namespace

class StandardDeviationWindowTest : public QObject {
    Q_OBJECT

private slots:
    void windowAsItOpens();
    void commands_data();
    void commands();
    void tooFewGroupsNotice();
    void reopeningStartsFresh();
};

// Checks focus, flags, labels, captions, group titles, initial values, fonts and that no text is
// cut off.
void StandardDeviationWindowTest::windowAsItOpens()
{
    RecordingMessages messages;
    StandardDeviationWindow window(messages);
    QVERIFY(showActive(window));

    // The window opens in the entry field: typing at once enters a strength.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("31.5"));
    QCOMPARE(field(window, "Text1")->text(), QStringLiteral("31.5"));
    // Four backspaces remove the four characters of "31.5", leaving the field empty again for the
    // checks below.
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(field(window, "Text1"), Qt::Key_Backspace);

    QCOMPARE(window.objectName(), QStringLiteral("StandardDeviation"));
    QCOMPARE(window.windowTitle(), QStringLiteral("计算混凝土强度标准差"));
    QVERIFY(window.windowFlags().testFlag(Qt::Tool));
    // Equal minimum and maximum sizes mean the window cannot be resized.
    QCOMPARE(window.minimumSize(), window.maximumSize());

    const struct { const char* name; const char* label; } labelled[] = {
        {"List1", "试件强度(MPa)"}, {"Text1", "输入试件强度 MPa"},
        {"Text2", "混凝土强度试件组数"}, {"Text3", "混凝土强度标准差MPa"},
    };
    for (const auto& entry : labelled) {
        QWidget* widget = window.findChild<QWidget*>(QString::fromUtf8(entry.name));
        QCOMPARE(labelOf(widget), QString::fromUtf8(entry.label));
        QCOMPARE(accessibleName(widget), QString::fromUtf8(entry.label));
        // Only line edits are also checked for an accessible label.
        if (qobject_cast<QLineEdit*>(widget))
            QCOMPARE(accessibleLabel(widget), QString::fromUtf8(entry.label));
    }
    const struct { const char* name; const char* caption; } buttons[] = {
        {"Command1", "<<  增加"}, {"Command2", "删除  >>"}, {"Command3", "计算标准差"}, {"Command4", "返回"},
    };
    for (const auto& entry : buttons)
        QCOMPARE(button(window, entry.name)->text(), QString::fromUtf8(entry.caption));

    QCOMPARE(qobject_cast<QGroupBox*>(control<QListWidget>(window, "List1")->parentWidget())->title(),
             QStringLiteral("混凝土试件强度"));
    QCOMPARE(qobject_cast<QGroupBox*>(field(window, "Text1")->parentWidget())->title(),
             QStringLiteral("试件强度"));
    QStringList notes;
    for (QLabel* label : window.findChildren<QLabel*>())
        notes << label->text();
    QVERIFY(notes.contains(QStringLiteral("混凝土试件强度数据应不小于30组")));
    QVERIFY(notes.contains(QStringLiteral(
        "注：适用条件是具有近1-3个月的同一品种、同一强度等级混凝土的强度资料，且试件组数不小于30。")));

    QVERIFY(listed(window).isEmpty());
    QCOMPARE(field(window, "Text1")->text(), QString());
    QCOMPARE(field(window, "Text2")->text(), QStringLiteral("0"));
    QCOMPARE(field(window, "Text3")->text(), QStringLiteral("0"));
    // The count and deviation fields are output only, shown but disabled.
    QVERIFY(!field(window, "Text2")->isEnabled());
    QVERIFY(!field(window, "Text3")->isEnabled());
    QCOMPARE(field(window, "Text1")->font().families().value(0), QStringLiteral("宋体"));
    QCOMPARE(field(window, "Text1")->font().pointSize(), 12);

    // Every text is shown whole.
    for (QLabel* label : window.findChildren<QLabel*>()) {
        // Wrapped labels need enough height for their width, and single-line labels need the width
        // of their whole text.
        if (label->wordWrap())
            QVERIFY2(label->height() >= label->heightForWidth(label->width()), qPrintable(label->text()));
        else
            QVERIFY2(label->width() >= label->fontMetrics().horizontalAdvance(label->text()),
                     qPrintable(label->text()));
    }
    for (QPushButton* each : window.findChildren<QPushButton*>())
        QVERIFY2(each->width() >= each->fontMetrics().horizontalAdvance(each->text()), qPrintable(each->text()));
}

void StandardDeviationWindowTest::commands_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("list");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("sigma");

    // The mean is 32 with deviations −2, 0 and 2, and the field shows 2.
    QTest::newRow("three strengths") << QStringList{"+30", "+32", "+34", "="}
                                     << QStringList{"30", "32", "34"} << "34" << "3" << "2";
    // With mean 28.2 the squared deviations add up to 19.28; the deviation is about 3.1 and shows
    // as 3.
    QTest::newRow("sigma 3.10 shows 3") << QStringList{"+25.0", "+28.4", "+31.2", "="}
                                        << QStringList{"25.0", "28.4", "31.2"} << "31.2" << "3" << "3";
    // Entries are listed exactly as typed, leading space and exponent included. Without "=", the
    // deviation stays 0.
    QTest::newRow("entries as typed") << QStringList{"+ 30.50", "+3e1"} << QStringList{" 30.50", "3e1"}
                                      << "3e1" << "2" << "0";
    // A non-number is not added and its text is cleared from the entry field; the earlier entry
    // stays.
    QTest::newRow("not a number clears the entry") << QStringList{"+30", "+abc"} << QStringList{"30"}
                                                   << "" << "1" << "0";
    QTest::newRow("empty entry adds nothing") << QStringList{"+"} << QStringList{} << "" << "0" << "0";
    QTest::newRow("add twice without editing") << QStringList{"+31", "again"} << QStringList{"31", "31"}
                                               << "31" << "2" << "0";
    // Removing takes the last entry even though row 0 has been clicked.
    QTest::newRow("remove takes the last although another is selected")
        << QStringList{"+30", "+32", "+34", "#0", "-"} << QStringList{"30", "32"} << "34" << "2" << "0";
    QTest::newRow("remove on an empty list") << QStringList{"-"} << QStringList{} << "" << "0" << "0";
    QTest::newRow("compute on an empty list") << QStringList{"="} << QStringList{} << "" << "0" << "0";
    QTest::newRow("equal strengths give 0") << QStringList{"+30.1", "again", "again", "="}
                                            << QStringList{"30.1", "30.1", "30.1"} << "30.1" << "3" << "0";
    // The deviation from the last "=" stays shown after a remove, while the count follows the
    // list.
    QTest::newRow("result stays after remove") << QStringList{"+30", "+32", "+34", "=", "-"}
                                               << QStringList{"30", "32"} << "34" << "2" << "2";
}

// Uses show rather than showActive, since these rows never type through the focus widget.
void StandardDeviationWindowTest::commands()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, list);
    QFETCH(QString, entry);
    QFETCH(QString, count);
    QFETCH(QString, sigma);

    RecordingMessages messages;
    StandardDeviationWindow window(messages);
    window.show();
    perform(window, steps);

    QCOMPARE(listed(window), list);
    QCOMPARE(field(window, "Text1")->text(), entry);
    QCOMPARE(field(window, "Text2")->text(), count);
    QCOMPARE(field(window, "Text3")->text(), sigma);
    QVERIFY(messages.boxes.empty());
}

void StandardDeviationWindowTest::tooFewGroupsNotice()
{
    RecordingMessages messages;
    StandardDeviationWindow window(messages);
    window.show();
    // After two removes one entry is left, so the second "=" brings up the notice instead of a
    // result.
    perform(window, {"+30", "+32", "+34", "=", "-", "-", "="});

    QCOMPARE(messages.boxes.size(), size_t(1));
    QCOMPARE(messages.boxes[0].kind, Box::Information);
    QCOMPARE(messages.boxes[0].text, QStringLiteral("试件组数少于2组，无法计算标准差"));
    QCOMPARE(messages.boxes[0].title, QStringLiteral("提示"));
    // The deviation from the first "=" is kept, while the count already shows the one entry left.
    QCOMPARE(field(window, "Text3")->text(), QStringLiteral("2"));   // kept
    QCOMPARE(field(window, "Text2")->text(), QStringLiteral("1"));
}

// Command4 hides the first window, and a second instance built afterwards has an empty list with
// both results at 0, so nothing carries over between instances.
void StandardDeviationWindowTest::reopeningStartsFresh()
{
    RecordingMessages messages;
    {
        StandardDeviationWindow window(messages);
        window.show();
        perform(window, {"+30", "+32", "+34", "="});
        QCOMPARE(field(window, "Text3")->text(), QStringLiteral("2"));
        click(button(window, "Command4"));
        QVERIFY(!window.isVisible());
    }
    StandardDeviationWindow again(messages);
    again.show();
    QVERIFY(listed(again).isEmpty());
    QCOMPARE(field(again, "Text1")->text(), QString());
    QCOMPARE(field(again, "Text2")->text(), QStringLiteral("0"));
    QCOMPARE(field(again, "Text3")->text(), QStringLiteral("0"));
}

QTEST_MAIN(StandardDeviationWindowTest)
#include "standard_deviation_window_test.moc"
