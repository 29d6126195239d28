// The mix-design windows hnt (mass method) and Form1 (volume method), driven
// as a user drives them: choosing list items, typing, clicking, pressing keys.

#include "calculator_test_support.h"
#include "mix_design_window.h"
#include "window_style.h"

#include <QApplication>
#include <QGroupBox>
#include <QScreen>
#include <QTextBlock>
#include <QWheelEvent>

using namespace calculator_tests;
using quorvane::mix::CalculationMethod;
using quorvane::ui::MixDesignWindow;

// Registers CalculationMethod with Qt's meta-type system so that
// QTest::addColumn<CalculationMethod> and QFETCH can store it in data rows and read it back.
Q_DECLARE_METATYPE(CalculationMethod)

namespace {

// Result fields of the mass window, in the order the tests compare them. The first six hold
// material amounts and the last six the ratio, as workedExample_data shows: 249 … 187, then 1 …
// 0.7.
const QStringList kMassResults = {"Text11", "Text12", "Text13", "Text14", "Text15", "Text16",
                                  "Text17", "Text18", "Text19", "Text20", "Text21", "Text22"};
// The volume window keeps its first five amounts in Text27 down to Text23 and shares Text16 to
// Text22 with the mass window. Listing them in this order lines them up index by index with
// kMassResults, so one expected list per method compares directly.
const QStringList kVolumeResults = {"Text27", "Text26", "Text25", "Text24", "Text23", "Text16",
                                    "Text17", "Text18", "Text19", "Text20", "Text21", "Text22"};

// Only Mass selects the mass list; any other method value gets the volume list.
const QStringList& resultNames(CalculationMethod method)
{
    return method == CalculationMethod::Mass ? kMassResults : kVolumeResults;
}

// Reads the twelve result fields in resultNames order. A freshly opened window therefore yields
// twelve empty strings, which windowAsItOpens relies on.
QStringList resultTexts(QWidget& window, CalculationMethod method)
{
    QStringList texts;
    for (const QString& name : resultNames(method))
        texts << field(window, qPrintable(name))->text();
    return texts;
}

// Lets one expectation string name either kind of input. A combo box answers with its current
// text, which includes text typed into its editor with no matching item. Any other name is looked
// up as a line edit through field().
QString text(QWidget& window, const QString& name)
{
    if (auto* list = window.findChild<QComboBox*>(name))
        return list->currentText();
    return field(window, qPrintable(name))->text();
}

// Runs user steps written as "Combo1:25" (choose the item), "Text10=187"
// (type over the field or list text; "Text10=" empties it) and "Option2"
// (click the radio button).
void perform(QWidget& window, const QStringList& steps)
{
    // Steps run in the given order, and each one fires the window's handlers before the next
    // begins, so a later step sees what earlier handlers computed.
    for (const QString& step : steps) {
        // The separator must sit past position 0, so a step without a name is never split. A colon
        // is searched for before an equals sign. "Combo1:25" splits at 6 into "Combo1" and "25",
        // while "Combo10=中砂" has no colon and so types into the list's editor instead of choosing
        // an item.
        if (const qsizetype colon = step.indexOf(u':'); colon > 0) {
            chooseItem(window, qPrintable(step.left(colon)), step.mid(colon + 1));
        } else if (const qsizetype equals = step.indexOf(u'='); equals > 0) {
            // mid() past the last character returns an empty string, which is how "Text10=" clears
            // the field.
            typeInto(window, qPrintable(step.left(equals)), step.mid(equals + 1));
        } else {
            // A step with neither separator is taken as the object name of a radio button.
            click(control<QRadioButton>(window, qPrintable(step)));
        }
    }
}

// The worked example of each method typed into a freshly opened window.
QStringList workedExampleInputs(CalculationMethod method)
{
    // The two examples differ only in water-binder ratio, water and sand ratio. Every expected
    // amount in workedExample_data follows from these values, and errorBoxes replays them to mend
    // a spoiled form. With fly ash at 20 %: 187 / 0.6 = 311.7 of binder gives 249 cement and 62
    // fly ash, and 180 / 0.5 = 360 gives 288 and 72.
    if (method == CalculationMethod::Mass)
        return {"Combo2:20", "Text9=0.6", "Text10=187", "Text7=38"};
    return {"Combo2:20", "Text9=0.5", "Text10=180", "Text7=35"};
}

// Text of the information box expected when the binder amount computed as water divided by the
// ratio is raised to 250 kg. binderMinimum compares it whole.
const QString kBinderNotice = QStringLiteral("注意胶凝材料用量小于 250 Kg 自动修正为250 Kg");

} // namespace

// Each private slot is one QTest function, and each *_data slot feeds rows to the slot of the same
// name. Every test builds its own FakeDocuments, RecordingMessages and window, so no state carries
// from one row or test to the next.
class MixDesignWindowTest : public QObject {
    Q_OBJECT

private slots:
    void windowAsItOpens_data();
    void windowAsItOpens();
    void everyInputHasItsLabelInItsGroup_data();
    void everyInputHasItsLabelInItsGroup();
    void layoutReadsCleanly_data();
    void layoutReadsCleanly();
    void tabOrderIsWindowOrder_data();
    void tabOrderIsWindowOrder();

    // Handler tests check which fields the window recomputes as inputs change, and that a failing
    // handler reports a box without closing the window.
    void handlersRefreshDerivedFields_data();
    void handlersRefreshDerivedFields();
    void wheelOverClosedListChangesNothing();
    void handlerErrorShowsBoxAndWindowStaysUsable();
    void massMethodOpensWhereDesignedWhileOnScreen_data();
    void massMethodOpensWhereDesignedWhileOnScreen();

    // Keyboard tests cover the slump field's character filter, full-width digit conversion, and
    // which keys press buttons.
    void slumpKeyFilter_data();
    void slumpKeyFilter();
    void fullWidthNumbersAreTakenAsAscii();
    void enterInSlumpMovesToNextField();
    void keysPressNoButtonFromAField();

    // Calculation tests compare result fields, the report appended to the active document, and the
    // boxes raised for bad input.
    void workedExample_data();
    void workedExample();
    void binderMinimum_data();
    void binderMinimum();
    void errorBoxes_data();
    void errorBoxes();

    // Report-placement tests check where the report is written: into an existing document's
    // formatting and undo history, or into a newly made document.
    void reportKeepsDocumentFormattingAndIsOneUndoStep();
    void reportGoesToOneNewDocumentWhenActiveIsGone_data();
    void reportGoesToOneNewDocumentWhenActiveIsGone();

    // The return button only closes the window; this test checks the dialog result it leaves.
    void returnClosesTheWindow();
};

// ---- As it opens ---------------------------------------------------------------

void MixDesignWindowTest::windowAsItOpens_data()
{
    // The field the rows call surplusField carries the same label, 水泥强度富余系数, in both windows. It
    // is Text8 in the mass window and Text2 in the volume window, and only the volume one is
    // editable.
    QTest::addColumn<CalculationMethod>("method");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("water");
    QTest::addColumn<QString>("sandType");
    QTest::addColumn<QString>("surplusField");
    QTest::addColumn<bool>("surplusEnabled");

    // The two titles differ only by the number of spaces before the last clause, and the
    // comparison is exact to the character.
    QTest::newRow("mass") << CalculationMethod::Mass << "hnt"
                          << "混凝土计算(参照 JGJ5 - 2011)  不知道的参数请保持为空" << "187"
                          << "细砂Mx1.6-2.2" << "Text8" << false;
    QTest::newRow("volume") << CalculationMethod::Volume << "Form1"
                            << "混凝土计算(参照 JGJ5 - 2011) 不知道的参数请保持为空" << "210"
                            << "中砂Mx2.3-3.0" << "Text2" << true;
}

void MixDesignWindowTest::windowAsItOpens()
{
    QFETCH(CalculationMethod, method);
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QString, water);
    QFETCH(QString, sandType);
    QFETCH(QString, surplusField);
    QFETCH(bool, surplusEnabled);

    // Opening a document first gives the window an active document, so the last check can confirm
    // that opening the window writes nothing into it.
    FakeDocuments documents;
    documents.open();
    RecordingMessages messages;
    // The window is given the method, the document host and the message recorder. Any box it
    // raises is recorded in messages.boxes for the checks below.
    MixDesignWindow window(method, documents, messages);
    window.show();

    QCOMPARE(window.objectName(), name);
    QCOMPARE(window.windowTitle(), caption);
    // A tool window with no minimise or maximise button. Equal minimum and maximum sizes mean the
    // user cannot resize it.
    QVERIFY(window.windowFlags().testFlag(Qt::Tool));
    QVERIFY(!window.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!window.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    QCOMPARE(window.minimumSize(), window.maximumSize());

    // The load handler has chosen an item in every list.
    for (QComboBox* list : window.findChildren<QComboBox*>())
        QVERIFY2(list->currentIndex() >= 0, qPrintable(list->objectName()));
    // These defaults are where the later tests start. Strength 15 is why Text3 shows sigma 4.0,
    // and Combo1 offers 18 strength grades.
    QCOMPARE(text(window, "Combo1"), QStringLiteral("15"));
    QCOMPARE(text(window, "Combo3"), QStringLiteral("碎石"));
    QCOMPARE(text(window, "Combo7"), QStringLiteral("无统计值"));
    QCOMPARE(text(window, "Combo9"), QStringLiteral("32.5"));
    QCOMPARE(text(window, "Combo10"), sandType);
    QCOMPARE(combo(window, "Combo1")->count(), 18);

    // Text3, Text4 and Text5 are computed and stay disabled until the user picks a statistics item
    // or the measured-cement option, as the handler tests show. Text9, Text7 and Text1 are
    // prefilled but editable. The default Text5 of 36.4 is 32.5 × 1.12, the grade in Combo9 times
    // the surplus factor.
    const struct { const char* name; const char* text; bool enabled; } derived[] = {
        {"Text3", "4.0", false},  {"Text4", "49.3", false}, {"Text5", "36.4", false},
        {"Text9", "0.97", true},  {"Text7", "39", true},    {"Text1", "42", true},
    };
    for (const auto& expected : derived) {
        QLineEdit* edit = field(window, expected.name);
        QCOMPARE(edit->text(), QString::fromUtf8(expected.text));
        QCOMPARE(edit->isEnabled(), expected.enabled);
    }
    // The default water differs by method: 187 for mass and 210 for volume.
    QCOMPARE(field(window, "Text10")->text(), water);
    QCOMPARE(field(window, qPrintable(surplusField))->text(), QStringLiteral("1.12"));
    QCOMPARE(field(window, qPrintable(surplusField))->isEnabled(), surplusEnabled);

    QVERIFY(control<QRadioButton>(window, "Option1")->isChecked());
    QVERIFY(!control<QRadioButton>(window, "Option2")->isChecked());
    QVERIFY(combo(window, "Combo9")->isEnabled());
    // No result is shown until the calculation button is pressed.
    QCOMPARE(resultTexts(window, method), QStringList(12, QString()));
    QCOMPARE(button(window, "Command1")->text(), QStringLiteral("计算配合比"));
    QCOMPARE(button(window, "Command2")->text(), QStringLiteral("返回"));
    QVERIFY(messages.boxes.empty());
    QVERIFY(documents.active->document()->isEmpty());
}

void MixDesignWindowTest::everyInputHasItsLabelInItsGroup_data()
{
    QTest::addColumn<CalculationMethod>("method");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("group");

    // Group titles the label rows expect. Combo1's label differs between the windows, so it is
    // added outside the shared tables.
    const QString design = QStringLiteral("设计要求");
    const QString parameters = QStringLiteral("计算参数");
    const QString results = QStringLiteral("配合比(每立方米混凝土材料质量比)");
    struct Row { const char* control; const char* label; };
    const Row shared[] = {
        {"Text1", "坍落度mm"}, {"Combo11", "粉煤灰级别"}, {"Combo2", "粉煤灰掺量%"},
        {"Combo3", "石料类型"}, {"Combo4", "石料最大粒径mm"}, {"Combo5", "粒化高炉矿渣粉级别"},
        {"Combo6", "矿渣粉掺量%"},
    };
    const Row sharedParameters[] = {
        {"Combo7", "砼强度标准差统计"}, {"Text3", "砼强度标准差MPa"}, {"Combo8", "胶凝材料强度"},
        {"Text4", "胶凝材料强度MPa"}, {"Combo9", "水泥强度等级MPa"}, {"Text5", "实测水泥强度MPa"},
        {"Combo10", "砂类型"}, {"Text7", "砂率 %"}, {"Text9", "水胶比"}, {"Text10", "用水量kg"},
    };
    // Text6 and Text8 exist in both windows with different labels, which is why the mass and
    // volume parameter tables are kept apart.
    const Row massParameters[] = {{"Text6", "砼假定质量kg/m3"}, {"Text8", "水泥强度富余系数"}};
    const Row volumeParameters[] = {
        {"Text2", "水泥强度富余系数"}, {"Text6", "水泥密度kg/m3"}, {"Text12", "水密度kg/m3"},
        {"Text8", "粉煤灰表观密度kg/m3"}, {"Text13", "矿渣粉表观密度kg/m3"},
        {"Text14", "砂表观密度kg/m3"}, {"Text11", "石料表观密度kg/m3"}, {"Text15", "砼含气量α%"},
    };
    // Row tags such as "hnt Text1" or "Form1 Combo9" make a failure name both the window and the
    // control.
    for (CalculationMethod method : {CalculationMethod::Mass, CalculationMethod::Volume}) {
        const char* tag = method == CalculationMethod::Mass ? "hnt" : "Form1";
        auto add = [&](const char* control, const char* label, const QString& group) {
            QTest::addRow("%s %s", tag, control) << method << QString::fromUtf8(control)
                                                 << QString::fromUtf8(label) << group;
        };
        add("Combo1", method == CalculationMethod::Mass ? "混凝土设计强度MPa" : "砼设计强度MPa", design);
        for (const Row& row : shared)
            add(row.control, row.label, design);
        for (const Row& row : sharedParameters)
            add(row.control, row.label, parameters);
        if (method == CalculationMethod::Mass)
            for (const Row& row : massParameters)
                add(row.control, row.label, parameters);
        else
            for (const Row& row : volumeParameters)
                add(row.control, row.label, parameters);
        // Only the first amount field and Text17 carry labels in the results group. The first
        // amount field is Text11 in the mass window and Text27 in the volume window, matching the
        // head of each result list.
        add(method == CalculationMethod::Mass ? "Text11" : "Text27", "材料用量kg", results);
        add("Text17", "配合比", results);
    }
}

void MixDesignWindowTest::everyInputHasItsLabelInItsGroup()
{
    QFETCH(CalculationMethod, method);
    QFETCH(QString, control);
    QFETCH(QString, label);
    QFETCH(QString, group);

    FakeDocuments documents;
    RecordingMessages messages;
    MixDesignWindow window(method, documents, messages);
    window.show();

    QWidget* widget = window.findChild<QWidget*>(control);
    QVERIFY(widget);
    // The accessible name may carry more after the label (startsWith), but for a combo box it must
    // equal the label exactly, as checked below.
    QCOMPARE(labelOf(widget), label);
    QCOMPARE(accessibleLabel(widget), label);
    QVERIFY(accessibleName(widget).startsWith(label));
    if (auto* list = qobject_cast<QComboBox*>(widget)) {
        // A list is announced by its label, not by its current item, and so
        // are the line edit and the drop-down list inside it; the item is its value.
        QCOMPARE(accessibleName(list), label);
        QCOMPARE(accessibleName(list->lineEdit()), label);
        QCOMPARE(accessibleName(list->view()), label);
        // The current item is reported through the Value role instead of the name.
        QCOMPARE(QAccessible::queryAccessibleInterface(list)->text(QAccessible::Value), list->currentText());
    }
    // The control's direct parent must be the group box; a control nested one level deeper fails
    // here.
    auto* box = qobject_cast<QGroupBox*>(widget->parentWidget());
    QVERIFY(box);
    QCOMPARE(box->title(), group);

    // The label stands to the left of its control, on the same line.
    QLabel* labelWidget = nullptr;
    // If more than one label names the control as its buddy, the last one found is the one
    // measured.
    for (QLabel* candidate : window.findChildren<QLabel*>())
        if (candidate->buddy() == widget)
            labelWidget = candidate;
    const QRect labelRect(labelWidget->mapTo(&window, QPoint()), labelWidget->size());
    const QRect controlRect(widget->mapTo(&window, QPoint()), widget->size());
    // The label must lie strictly left of the control, and its vertical centre must fall within
    // the control's top-to-bottom span.
    QVERIFY(labelRect.right() < controlRect.left());
    QVERIFY(labelRect.center().y() >= controlRect.top() && labelRect.center().y() <= controlRect.bottom());
}

void MixDesignWindowTest::layoutReadsCleanly_data()
{
    QTest::addColumn<CalculationMethod>("method");
    QTest::newRow("hnt") << CalculationMethod::Mass;
    QTest::newRow("Form1") << CalculationMethod::Volume;
}

void MixDesignWindowTest::layoutReadsCleanly()
{
    QFETCH(CalculationMethod, method);
    FakeDocuments documents;
    documents.open();
    RecordingMessages messages;
    MixDesignWindow window(method, documents, messages);
    window.show();
    // Filling in and calculating first puts text into the result fields, so the width checks cover
    // computed values and not just empty fields.
    perform(window, workedExampleInputs(method));
    click(button(window, "Command1"));

    const QRect inside = window.rect();
    QList<QWidget*> shown;
    // Only direct children of group boxes are measured. Group boxes themselves and separate
    // top-level windows such as popups are left out.
    for (QWidget* widget : window.findChildren<QWidget*>())
        if (widget->isVisible() && !widget->isWindow() && !qobject_cast<QGroupBox*>(widget)
            && qobject_cast<QGroupBox*>(widget->parentWidget()))
            shown << widget;
    // Requiring more than 30 widgets stops an over-narrow filter from leaving the checks below
    // with nothing to check.
    QVERIFY(shown.size() > 30);

    for (QWidget* widget : shown) {
        const QRect area(widget->mapTo(&window, QPoint()), widget->size());
        // The widget's whole rectangle, mapped into window coordinates, must lie within the
        // window's client area.
        QVERIFY2(inside.contains(area), qPrintable(widget->objectName()));
        // No text is cut off: labels get their full width, fields room for
        // what they show, lists for their longest item.
        if (auto* label = qobject_cast<QLabel*>(widget))
            QVERIFY2(label->width() >= label->fontMetrics().horizontalAdvance(label->text()),
                     qPrintable(label->text()));
        // A field must be more than 4 pixels wider than the text it currently shows.
        if (auto* edit = qobject_cast<QLineEdit*>(widget))
            QVERIFY2(edit->width() > edit->fontMetrics().horizontalAdvance(edit->text()) + 4,
                     qPrintable(edit->objectName()));
        // Every item is measured, not just the current one, against the width of the list's
        // editor.
        if (auto* list = qobject_cast<QComboBox*>(widget))
            for (int i = 0; i < list->count(); ++i)
                QVERIFY2(list->lineEdit()->width() >= list->fontMetrics().horizontalAdvance(list->itemText(i)),
                         qPrintable(list->itemText(i)));
        // Nothing overlaps anything else in its group.
        for (QWidget* other : shown) {
            // Only siblings in the same group are compared. geometry() is relative to the parent,
            // so siblings share one coordinate system.
            if (other == widget || other->parentWidget() != widget->parentWidget())
                continue;
            if (other->isAncestorOf(widget) || widget->isAncestorOf(other))
                continue;
            QVERIFY2(!widget->geometry().intersects(other->geometry()),
                     qPrintable(widget->objectName() + " / " + other->objectName()));
        }
    }

    // "宋体" 12 pt throughout; the results bold on the button face.
    QLineEdit* water = field(window, "Text10");
    QCOMPARE(water->font().families().value(0), QStringLiteral("宋体"));
    QCOMPARE(water->font().pointSize(), 12);
    // Applied to each of the method's twelve result fields: bold 12 pt, frameless, read-only, and
    // with a Base colour equal to the Button colour.
    for (const QString& name : resultNames(method)) {
        QLineEdit* result = field(window, qPrintable(name));
        QVERIFY(result->font().bold());
        QCOMPARE(result->font().pointSize(), 12);
        QVERIFY(!result->hasFrame());
        QVERIFY(result->isReadOnly());
        QCOMPARE(result->palette().color(QPalette::Base), result->palette().color(QPalette::Button));
    }
}

void MixDesignWindowTest::tabOrderIsWindowOrder_data()
{
    QTest::addColumn<CalculationMethod>("method");
    QTest::addColumn<QStringList>("order");
    // Both windows share the design-group order. After it the mass window runs Text6, Combo10,
    // Text7, Text8, Text9, Text10, while the volume window puts Text2 after Text5, lists its
    // density fields before Combo10 and ends with Text15. Then come the results in result-list
    // order, then the two buttons.
    const QStringList design = {"Combo1", "Text1", "Combo11", "Combo2", "Combo3", "Combo4", "Combo5", "Combo6"};
    QTest::newRow("hnt") << CalculationMethod::Mass
                         << design + QStringList{"Combo7", "Text3", "Combo8", "Text4", "Option1", "Combo9",
                                                 "Option2", "Text5", "Text6", "Combo10", "Text7", "Text8",
                                                 "Text9", "Text10"}
                                + kMassResults + QStringList{"Command1", "Command2"};
    QTest::newRow("Form1") << CalculationMethod::Volume
                           << design + QStringList{"Combo7", "Text3", "Combo8", "Text4", "Option1", "Combo9",
                                                   "Option2", "Text5", "Text2", "Text6", "Text12", "Text8",
                                                   "Text13", "Text14", "Text11", "Combo10", "Text7", "Text9",
                                                   "Text10", "Text15"}
                                  + kVolumeResults + QStringList{"Command1", "Command2"};
}

void MixDesignWindowTest::tabOrderIsWindowOrder()
{
    QFETCH(CalculationMethod, method);
    QFETCH(QStringList, order);
    FakeDocuments documents;
    RecordingMessages messages;
    MixDesignWindow window(method, documents, messages);

    QStringList chain;
    // The walk starts at Combo1 and follows nextInFocusChain around the whole ring until it
    // returns. The window is never shown, so the chain is read as built.
    QWidget* widget = combo(window, "Combo1");
    do {
        // Unnamed widgets, widgets that never take focus, and labels are skipped.
        if (!widget->objectName().isEmpty() && widget->focusPolicy() != Qt::NoFocus
            && !qobject_cast<QLabel*>(widget))
            chain << widget->objectName();
        widget = widget->nextInFocusChain();
    } while (widget != combo(window, "Combo1"));
    // Drops the object name Qt gives a spin box's inner editor, should one appear in the chain.
    chain.removeAll(QStringLiteral("qt_spinbox_lineedit"));
    // Keeps the first occurrence of each expected name, so repeats and controls outside the
    // expected list do not disturb the comparison. A listed control missing from the chain makes
    // the lists differ.
    QStringList named;
    for (const QString& name : chain)
        if (!named.contains(name) && order.contains(name))
            named << name;
    QCOMPARE(named, order);
}

// ---- Handlers ----------------------------------------------------------------

void MixDesignWindowTest::handlersRefreshDerivedFields_data()
{
    QTest::addColumn<CalculationMethod>("method");
    QTest::addColumn<QStringList>("steps");
    // A third form, "Combo10 shows 中砂", means the list shows that text with no item selected.
    QTest::addColumn<QStringList>("expected");   // "Text3=5.0", "Text3 enabled", "Combo9 disabled"

    for (CalculationMethod method : {CalculationMethod::Mass, CalculationMethod::Volume}) {
        const char* tag = method == CalculationMethod::Mass ? "hnt" : "Form1";
        auto row = [&](const char* name, const QStringList& steps, const QStringList& expected) {
            QTest::addRow("%s: %s", tag, name) << method << steps << expected;
        };
        // Sigma follows the strength grade: up to 20 gives 4.0, 25 to 45 gives 5.0, and 55 gives
        // 6.0.
        row("strength 20 keeps sigma 4.0", {"Combo1:20"}, {"Text3=4.0"});
        row("strength 25 gives sigma 5.0", {"Combo1:25"}, {"Text3=5.0"});
        row("strength 45 gives sigma 5.0", {"Combo1:45"}, {"Text3=5.0"});
        row("strength 55 gives sigma 6.0", {"Combo1:55"}, {"Text3=6.0"});
        // From C60 up the target strength is 1.15 x fcu,k and sigma stays as it was.
        row("strength 60 leaves sigma", {"Combo1:25", "Combo1:60"}, {"Text3=5.0"});
        // 49.3 is 42.5 × 1.16 and 57.75 is 52.5 × 1.1. The factor changes with the cement grade.
        row("cement 42.5", {"Combo9:42.5"}, {"Text5=49.3"});
        row("cement 52.5", {"Combo9:52.5"}, {"Text5=57.75"});
        // 27.3 is 36.4 × 0.75 and 30.94 is 36.4 × 0.85. Text4 is the cement strength scaled by a
        // factor picked from the fly-ash amount, and 15 % reads the same row as 10 %.
        row("fly ash 20 with slag row 0", {"Combo2:20", "Combo6:0"}, {"Text4=27.3"});
        row("fly ash 15 uses the 10 row", {"Combo2:15", "Combo6:0"}, {"Text4=30.94"});
        // With neither fly ash nor slag, Text4 equals the cement strength of 36.4 even after a
        // slag grade is chosen.
        row("S105 without fly ash or slag", {"Combo5:S105级矿渣粉"}, {"Text4=36.4"});
        // Choosing statistics unlocks Text3 but leaves its 4.0 until the user types over it.
        // Choosing the table again locks it.
        row("sigma from statistics", {"Combo7:有统计值"}, {"Text3 enabled", "Text3=4.0"});
        row("sigma back to the table", {"Combo7:有统计值", "Combo7:无统计值"}, {"Text3 disabled"});
        row("binder strength from statistics", {"Combo8:有统计值"}, {"Text4 enabled", "Text4=49.3"});
        // A typed sigma survives further steps as long as the strength grade is not changed.
        row("typed sigma kept until strength changes", {"Combo7:有统计值", "Text3=4.5"}, {"Text3=4.5"});
        row("measured cement strength", {"Option2"}, {"Combo9 disabled", "Text5 enabled"});
        row("measured cement typed", {"Option2", "Text5=40"}, {"Text5=40"});
        row("cement grade again", {"Option2", "Option1"}, {"Combo9 enabled", "Text5 disabled"});
        // Text10 is cleared first because a typed water amount is kept (see "typed water kept").
        // Only an empty field takes the table value, while the same size change also sets the sand
        // ratio to 38.
        row("size 20 with the water table", {"Text10=", "Combo4:20"}, {"Text10=195", "Text7=38"});
        // 31.5 mm gives the same sand ratio of 36 as 40 mm.
        row("size 31.5 like 40 for sand", {"Combo4:31.5"}, {"Text7=36"});
        row("typed water kept", {"Text10=190", "Combo4:20"}, {"Text10=190"});
        // Choosing pebble changes both the sand ratio and the default water-binder ratio.
        row("pebble", {"Combo3:卵石"}, {"Text7=36", "Text9=0.98"});
        row("pebble size 16 water", {"Text10=", "Combo3:卵石", "Combo4:16"}, {"Text10=200"});
        row("coarse sand", {"Combo10:粗砂Mx3.1-3.7"}, {"Text7=44"});
        // The "=" step types into the list's editor. Text with no matching item gives a sand ratio
        // of 0 and leaves currentIndex at -1.
        row("typed sand type has no item", {"Combo10=中砂", "Combo4:16"}, {"Text7=0", "Combo10 shows 中砂"});
        // A typed slump of 80 selects a different water row than the default 42 does: 215 against
        // 195.
        row("typed slump feeds the water table", {"Text10=", "Text1=80", "Combo4:20"}, {"Text10=215"});
    }
}

void MixDesignWindowTest::handlersRefreshDerivedFields()
{
    QFETCH(CalculationMethod, method);
    QFETCH(QStringList, steps);
    QFETCH(QStringList, expected);

    FakeDocuments documents;
    RecordingMessages messages;
    MixDesignWindow window(method, documents, messages);
    window.show();
    perform(window, steps);

    for (const QString& expectation : expected) {
        // With "=" the expectation is a text comparison through text(). Without it, the
        // expectation is split into "name word [value]".
        if (const qsizetype equals = expectation.indexOf(u'='); equals > 0) {
            QCOMPARE(text(window, expectation.left(equals)), expectation.mid(equals + 1));
            continue;
        }
        const QStringList words = expectation.split(u' ');
        QWidget* widget = window.findChild<QWidget*>(words[0]);
        QVERIFY(widget);
        // "shows" requires currentIndex -1, meaning the text sits in the editor without any item
        // chosen.
        if (words[1] == QLatin1String("shows")) {
            auto* list = qobject_cast<QComboBox*>(widget);
            QCOMPARE(list->currentText(), words[2]);
            QCOMPARE(list->currentIndex(), -1);
        } else {
            QCOMPARE(widget->isEnabled(), words[1] == QLatin1String("enabled"));
        }
    }
    // None of the rows may raise a box.
    QVERIFY(messages.boxes.empty());
}

// One notch down (angle delta -120) is sent straight to the closed Combo1. The value stays 15, and
// Text3 stays 4.0, which shows no handler ran.
void MixDesignWindowTest::wheelOverClosedListChangesNothing()
{
    FakeDocuments documents;
    RecordingMessages messages;
    MixDesignWindow window(CalculationMethod::Mass, documents, messages);
    window.show();
    QComboBox* strength = combo(window, "Combo1");
    const QPointF at = strength->rect().center();
    QWheelEvent wheel(at, strength->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(strength, &wheel);
    QCOMPARE(strength->currentText(), QStringLiteral("15"));
    QCOMPARE(field(window, "Text3")->text(), QStringLiteral("4.0"));
}

// With empty slump and water, choosing a stone size leaves the water-table handler without a
// number. Exactly one Critical box results, the list keeps the new choice, and the window stays
// open.
void MixDesignWindowTest::handlerErrorShowsBoxAndWindowStaysUsable()
{
    FakeDocuments documents;
    RecordingMessages messages;
    MixDesignWindow window(CalculationMethod::Mass, documents, messages);
    window.show();
    typeInto(window, "Text1", QString());
    typeInto(window, "Text10", QString());
    chooseItem(window, "Combo4", QStringLiteral("20"));

    QCOMPARE(messages.boxes.size(), size_t(1));
    QCOMPARE(messages.boxes[0].kind, Box::Critical);
    QCOMPARE(messages.boxes[0].title, QStringLiteral("错误提示"));
    QCOMPARE(messages.boxes[0].text, QStringLiteral("填写错误，请重新填写，查看是否有数据没有填写。或不是数字。"));
    QCOMPARE(combo(window, "Combo4")->currentText(), QStringLiteral("20"));
    QVERIFY(window.isVisible());

    // Choosing the same item again still runs the handler: with the slump mended, it fills 195 and
    // raises no second box.
    typeInto(window, "Text1", QStringLiteral("42"));
    chooseItem(window, "Combo4", QStringLiteral("20"));
    QCOMPARE(messages.boxes.size(), size_t(1));
    QCOMPARE(field(window, "Text10")->text(), QStringLiteral("195"));
}

void MixDesignWindowTest::massMethodOpensWhereDesignedWhileOnScreen_data()
{
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QSize>("outer");
    QTest::addColumn<QPoint>("expected");

    // 5820, 3840 twips is 388, 256 pixels.
    QTest::newRow("large screen") << QRect(0, 0, 1920, 1040) << QSize(650, 555) << QPoint(388, 256);
    QTest::newRow("short screen") << QRect(0, 0, 1366, 728) << QSize(650, 555) << QPoint(388, 173);
    QTest::newRow("small screen") << QRect(0, 0, 800, 600) << QSize(650, 555) << QPoint(150, 45);
    QTest::newRow("task bar on top") << QRect(0, 300, 1920, 780) << QSize(650, 555) << QPoint(388, 300);
}

void MixDesignWindowTest::massMethodOpensWhereDesignedWhileOnScreen()
{
    QFETCH(QRect, available);
    QFETCH(QSize, outer);
    QFETCH(QPoint, expected);
    // The full screen is rebuilt from the available area: it starts at the origin and reaches 40
    // pixels below the available bottom. For 0, 0, 1920, 1040 that gives 1920 × 1080.
    const QRect screen(0, 0, available.right() + 1, available.bottom() + 41);
    QCOMPARE(quorvane::ui::placeWithin(screen, available, QPoint(388, 256), outer), expected);

    // And the window itself lies on the screen it opens on.
    FakeDocuments documents;
    RecordingMessages messages;
    MixDesignWindow window(CalculationMethod::Mass, documents, messages);
    window.show();
    // A second check uses whatever screen the test runs on: the window's top-left must lie in that
    // screen's available area, and its right edge must not pass the area's right edge.
    const QRect shown = window.screen()->availableGeometry();
    QVERIFY(shown.contains(window.pos()));
    QVERIFY(window.pos().x() + window.width() <= shown.right() + 1);
}

// ---- Keys ------------------------------------------------------------------------

void MixDesignWindowTest::slumpKeyFilter_data()
{
    QTest::addColumn<CalculationMethod>("method");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("backspaces");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("water");

    // Crushed stone of 10 mm: 230 kg in the 75-90 mm row, 5 kg more for every
    // 20 mm above 90 in proportion: 120.5 mm gives 230 + 5 x 30.5 / 20 = 237.625,
    // 456 mm gives 230 + 5 x 366 / 20 = 321.5. "4a" is no slump: no water.
    QTest::newRow("hnt digits and point") << CalculationMethod::Mass << "120.5" << 0 << "120.5" << "237.625";
    // Only digits and the point pass, so minus, plus, comma, space and letters are all dropped,
    // leaving 456.
    QTest::newRow("hnt letters and signs ignored") << CalculationMethod::Mass << "4a5-b+ ,6" << 0 << "456" << "321.5";
    // Two backspaces remove ".5", leaving 75, which falls in the row giving 230.
    QTest::newRow("hnt backspace works") << CalculationMethod::Mass << "75.5" << 2 << "75" << "230";
    // Full-width digits and point are converted, so 80.5 is read and also falls in the 230 row.
    QTest::newRow("hnt full-width digits taken as typed") << CalculationMethod::Mass << "８0．５" << 0 << "80.5" << "230";
    QTest::newRow("Form1 has no filter") << CalculationMethod::Volume << "4a" << 0 << "4a" << "";
}

void MixDesignWindowTest::slumpKeyFilter()
{
    QFETCH(CalculationMethod, method);
    QFETCH(QString, typed);
    QFETCH(int, backspaces);
    QFETCH(QString, shown);
    QFETCH(QString, water);

    FakeDocuments documents;
    RecordingMessages messages;
    MixDesignWindow window(method, documents, messages);
    window.show();
    // typeInto delivers the text as typed, so the mass window's filter sees each character.
    typeInto(window, "Text1", typed);
    for (int i = 0; i < backspaces; ++i)
        QTest::keyClick(field(window, "Text1"), Qt::Key_Backspace);
    QCOMPARE(field(window, "Text1")->text(), shown);

    // What the field shows is what the form reads: the water table row.
    typeInto(window, "Text10", QString());
    chooseItem(window, "Combo4", QStringLiteral("10"));
    QCOMPARE(field(window, "Text10")->text(), water);
}

void MixDesignWindowTest::fullWidthNumbersAreTakenAsAscii()
{
    // A Chinese input method in full-width mode types "０．６" and "３０".
    FakeDocuments documents;
    RecordingMessages messages;
    MixDesignWindow window(CalculationMethod::Mass, documents, messages);
    window.show();
    // The full-width ratio is stored in ASCII at once, as the next comparison shows.
    typeInto(window, "Text9", QStringLiteral("０．６"));
    QCOMPARE(field(window, "Text9")->text(), QStringLiteral("0.6"));
    typeInto(window, "Text10", QStringLiteral("１８７"));
    typeInto(window, "Text7", QStringLiteral("３８"));
    chooseItem(window, "Combo2", QStringLiteral("20"));
    // Typing into Combo1's editor converts as well. The strength is then chosen back to 15, the
    // example's default, so the results can be compared with the worked example.
    typeInto(window, "Combo1", QStringLiteral("３０"));
    QCOMPARE(combo(window, "Combo1")->currentText(), QStringLiteral("30"));
    chooseItem(window, "Combo1", QStringLiteral("15"));
    click(button(window, "Command1"));
    // The mass-method worked example, typed in full width, calculates as typed in ASCII.
    QVERIFY(messages.boxes.empty());
    QCOMPARE(resultTexts(window, CalculationMethod::Mass).mid(0, 6),
             (QStringList{"249", "62", "0", "723", "1178", "187"}));
}

// showActive gives the window real focus, which both the key events and QApplication::focusWidget
// need.
void MixDesignWindowTest::enterInSlumpMovesToNextField()
{
    FakeDocuments documents;
    documents.open();
    RecordingMessages messages;
    MixDesignWindow window(CalculationMethod::Mass, documents, messages);
    QVERIFY(showActive(window));

    QLineEdit* slump = field(window, "Text1");
    typeInto(slump, QStringLiteral("50"));
    QTest::keyClick(slump, Qt::Key_Return);

    QComboBox* next = combo(window, "Combo11");
    QWidget* focused = QApplication::focusWidget();
    // Either the next list or its inner editor may hold focus. Nothing is calculated and the
    // window stays open.
    QVERIFY2(focused == next || focused == next->lineEdit(),
             qPrintable(focused ? focused->objectName() : QStringLiteral("none")));
    QCOMPARE(slump->text(), QStringLiteral("50"));
    QVERIFY(documents.active->document()->isEmpty());
    QVERIFY(window.isVisible());
}

void MixDesignWindowTest::keysPressNoButtonFromAField()
{
    FakeDocuments documents;
    documents.open();
    RecordingMessages messages;
    MixDesignWindow window(CalculationMethod::Mass, documents, messages);
    QVERIFY(showActive(window));

    // Enter in an ordinary field and Escape neither calculate nor close.
    QLineEdit* ratio = field(window, "Text9");
    typeInto(ratio, QStringLiteral("0.6"));
    QTest::keyClick(ratio, Qt::Key_Return);
    QTest::keyClick(ratio, Qt::Key_Escape);
    QVERIFY(window.isVisible());
    QVERIFY(documents.active->document()->isEmpty());
    QCOMPARE(field(window, "Text11")->text(), QString());

    // Enter on the focused button presses it.
    QPushButton* calculate = button(window, "Command1");
    // Only once the button has focus does Return press it, writing the report and filling the
    // results.
    calculate->setFocus(Qt::TabFocusReason);
    QTest::keyClick(calculate, Qt::Key_Return);
    QVERIFY(!documents.active->document()->isEmpty());
    QVERIFY(!field(window, "Text11")->text().isEmpty());
}

// ---- Calculations ----------------------------------------------------------------

void MixDesignWindowTest::workedExample_data()
{
    QTest::addColumn<CalculationMethod>("method");
    QTest::addColumn<QStringList>("results");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("ratioLineEnd");
    QTest::addColumn<QString>("lastLine");

    // The amounts sum to 249 + 62 + 0 + 723 + 1178 + 187 = 2399, the density in the last line. The
    // mass ratio line uses ASCII "=" while the volume one uses "＝", and both are compared exactly.
    QTest::newRow("hnt") << CalculationMethod::Mass
                         << QStringList{"249", "62", "0", "723", "1178", "187", "1", "0.2", "0", "2.9", "4.7", "0.7"}
                         << "——————————水泥混凝土配合比设计（质量法）————————"
                         << "249∶62∶0∶723∶1178∶187=1∶0.2∶0∶2.9∶4.7∶0.7"
                         << "　　四、混凝土表观密度计算值＝水泥＋粉煤灰＋粒化高炉矿渣粉＋砂＋石子＋水＝2399（kg/m3）";
    // 288 + 72 + 0 + 653 + 1213 + 180 = 2406, the volume method's density line.
    QTest::newRow("Form1") << CalculationMethod::Volume
                           << QStringList{"288", "72", "0", "653", "1213", "180", "1", "0.2", "0", "2.3", "4.2", "0.6"}
                           << "——————————水泥混凝土配合比设计（体积法）————————"
                           << "288∶72∶0∶653∶1213∶180＝1∶0.2∶0∶2.3∶4.2∶0.6"
                           << "　四、混凝土表观密度计算值＝水泥＋粉煤灰＋粒化高炉矿渣粉＋砂＋石子＋水＝2406（kg/m3）";
}

void MixDesignWindowTest::workedExample()
{
    QFETCH(CalculationMethod, method);
    QFETCH(QStringList, results);
    QFETCH(QString, title);
    QFETCH(QString, ratioLineEnd);
    QFETCH(QString, lastLine);

    FakeDocuments documents;
    // Two documents are opened. The window writes into the one opened last, and the other must
    // come out unchanged.
    QTextEdit* other = documents.open();
    other->setPlainText(QStringLiteral("别的文档"));
    QTextEdit* document = documents.open();
    document->setPlainText(QStringLiteral("工程：一号楼"));
    RecordingMessages messages;
    MixDesignWindow window(method, documents, messages);
    window.show();
    perform(window, workedExampleInputs(method));
    click(button(window, "Command1"));

    QCOMPARE(resultTexts(window, method), results);
    QVERIFY(messages.boxes.empty());

    // The report follows what the document held, one paragraph per line,
    // with no stray line-break characters.
    const QStringList lines = paragraphs(document);
    QCOMPARE(lines.value(0), QStringLiteral("工程：一号楼"));
    QCOMPARE(lines.value(1), title);
    QCOMPARE(lines.value(2), QStringLiteral("一、设计要求："));
    QCOMPARE(lines.value(3), QStringLiteral("混凝土设计强度 fcu,k＝15（MPa）"));
    QVERIFY(lines.contains(QStringLiteral("粉煤灰掺量 βf＝20（%）")));
    QVERIFY(!document->document()->toPlainText().contains(QChar(u'\r')));
    // The ratio line is the second-to-last paragraph, just before the density line.
    QCOMPARE(lines.size() > 2 ? lines[lines.size() - 2].endsWith(ratioLineEnd) : false, true);
    QCOMPARE(lines.last(), lastLine);
    QCOMPARE(other->toPlainText(), QStringLiteral("别的文档"));
    QVERIFY(document->document()->isModified() || document->document()->isUndoAvailable());

    // Pressing again appends a second, identical report to the same document.
    click(button(window, "Command1"));
    const QStringList twice = paragraphs(document);
    // The second report adds lines.size() − 1 paragraphs, because the prior text is not repeated.
    // With 50 lines that gives 1 + 2 × 49 = 99, and the tail from index 50 equals the first report
    // from index 1.
    QCOMPARE(twice.size(), 1 + 2 * (lines.size() - 1));
    QCOMPARE(twice.mid(lines.size()), lines.mid(1));
    QCOMPARE(resultTexts(window, method), results);
}

void MixDesignWindowTest::binderMinimum_data()
{
    QTest::addColumn<CalculationMethod>("method");
    QTest::addColumn<QStringList>("inputs");
    QTest::addColumn<bool>("notice");
    QTest::addColumn<QString>("binderLine");
    QTest::addColumn<QString>("flyAshField");
    QTest::addColumn<QString>("flyAsh");

    // 187 / 0.8 = 233.75 is under 250, so the binder is raised to 250 with a notice. Fly ash is 20
    // % of 250 = 50, shown in the second amount field.
    QTest::newRow("hnt 187 / 0.8") << CalculationMethod::Mass
                                   << QStringList{"Combo2:20", "Text9=0.8", "Text10=187", "Text7=38"} << true
                                   << "　　胶凝材料用量 Mbo＝Mwo／(W/B)＝250（kg）" << "Text12" << "50";
    // 200 / 0.8 is exactly 250, which is not raised and gives no notice.
    QTest::newRow("hnt 200 / 0.8 is 250 exactly") << CalculationMethod::Mass
                                   << QStringList{"Combo2:20", "Text9=0.8", "Text10=200", "Text7=38"} << false
                                   << "　　胶凝材料用量 Mbo＝Mwo／(W/B)＝250（kg）" << "Text12" << "50";
    // 180 / 0.8 = 225 is raised to 250. Text26 is the volume window's second amount field.
    QTest::newRow("Form1 180 / 0.8") << CalculationMethod::Volume
                                     << QStringList{"Combo2:20", "Text9=0.8", "Text10=180", "Text7=35"} << true
                                     << "　　胶凝材料用量 Mbo＝Mwo／(W/B)＝250（kg）" << "Text26" << "50";
}

void MixDesignWindowTest::binderMinimum()
{
    QFETCH(CalculationMethod, method);
    QFETCH(QStringList, inputs);
    QFETCH(bool, notice);
    QFETCH(QString, binderLine);
    QFETCH(QString, flyAshField);
    QFETCH(QString, flyAsh);

    FakeDocuments documents;
    QTextEdit* document = documents.open();
    RecordingMessages messages;
    MixDesignWindow window(method, documents, messages);
    window.show();
    perform(window, inputs);
    click(button(window, "Command1"));

    if (notice) {
        QCOMPARE(messages.boxes.size(), size_t(1));
        QCOMPARE(messages.boxes[0].kind, Box::Information);
        QCOMPARE(messages.boxes[0].text, kBinderNotice);
        QCOMPARE(messages.boxes[0].title, QStringLiteral("提示"));
    } else {
        QVERIFY(messages.boxes.empty());
    }
    // The report line shows the raised 250 in either case.
    QVERIFY(paragraphs(document).contains(binderLine));
    QCOMPARE(field(window, qPrintable(flyAshField))->text(), flyAsh);
}

void MixDesignWindowTest::errorBoxes_data()
{
    QTest::addColumn<CalculationMethod>("method");
    QTest::addColumn<QStringList>("spoil");
    QTest::addColumn<QString>("boxText");
    QTest::addColumn<QString>("lastLine");

    const QString notANumber = QStringLiteral("填写错误，请重新填写，查看是否有数据没有填写。或不是数字。");
    const QString outOfRange = QStringLiteral("数据计算范围出错。请截图发送给作者修改！");
    const QString gammaLine = QStringLiteral("　　胶凝材料28d胶砂抗压强度 fb＝γf×γs×fce＝27.3（MPa）");
    // An unreadable ratio stops the calculation after the binder-strength line, which becomes the
    // last one written.
    QTest::newRow("Form1 empty W/B") << CalculationMethod::Volume << QStringList{"Text9="} << notANumber << gammaLine;
    QTest::newRow("Form1 W/B letters") << CalculationMethod::Volume << QStringList{"Text9=abc"} << notANumber << gammaLine;
    // Inputs no concrete can have are refused before a line is written (an
    // empty last line: the report stays as it was).
    QTest::newRow("Form1 W/B zero") << CalculationMethod::Volume << QStringList{"Text9=0"}
                                    << QStringLiteral("“水胶比”必须大于 0，请重新填写。") << QString();
    QTest::newRow("Form1 slag density zero") << CalculationMethod::Volume << QStringList{"Text13=0"}
                                             << QStringLiteral("“矿渣粉表观密度kg/m3”必须大于 0，请重新填写。")
                                             << QString();
    // A sand ratio of 0 writes a sand amount of 0 and then stops with the out-of-range box.
    QTest::newRow("Form1 sand ratio zero") << CalculationMethod::Volume << QStringList{"Text7=0"} << outOfRange
                                           << QStringLiteral("　　　砂用量　Mso＝0（kg）");
    // Fly ash of density 100 leaves V = 1 − 288/2900 − 72/100 − 180/1000 − 0.01
    // = −0.0093 (0 to one decimal) for sand and stone: stopped, not a mix of
    // sand 0 and stone 0.
    QTest::newRow("Form1 no room for aggregates")
        << CalculationMethod::Volume << QStringList{"Text8=100"}
        << QStringLiteral("计算出的砂石体积 V＝1－Mco／ρc－Mfo／ρf－Mko／ρk－Mwo／ρw－0.01α＝-0.0093（m3），取一位小数为 "
                          "0，不是正数：没有留给砂和石子的体积，配合比不成立。请检查填写的密度、含气量、用水量和掺量。")
        << QStringLiteral("　   和砂率公式 βs = Mso / (Mso + Mgo)");
    QTest::newRow("hnt empty W/B") << CalculationMethod::Mass << QStringList{"Text9="} << notANumber
                                   << QStringLiteral("　　水胶比公式系数 αa＝0.53，αb＝0.2");
}

void MixDesignWindowTest::errorBoxes()
{
    QFETCH(CalculationMethod, method);
    QFETCH(QStringList, spoil);
    QFETCH(QString, boxText);
    QFETCH(QString, lastLine);

    FakeDocuments documents;
    QTextEdit* document = documents.open();
    RecordingMessages messages;
    MixDesignWindow window(method, documents, messages);
    window.show();
    perform(window, workedExampleInputs(method));
    click(button(window, "Command1"));
    // A good calculation first gives the results and line count that the spoiled run must leave in
    // place.
    const QStringList good = resultTexts(window, method);
    const qsizetype goodLines = paragraphs(document).size();
    QVERIFY(messages.boxes.empty());

    perform(window, spoil);
    click(button(window, "Command1"));

    QCOMPARE(messages.boxes.size(), size_t(1));
    QCOMPARE(messages.boxes[0].kind, Box::Critical);
    QCOMPARE(messages.boxes[0].title, QStringLiteral("错误提示"));
    QCOMPARE(messages.boxes[0].text, boxText);
    // The lines written before the error stay; the results stay as they were.
    const QStringList lines = paragraphs(document);
    // An empty lastLine means the input was refused before any line was written, so the paragraph
    // count is unchanged. Otherwise some lines are written, ending with lastLine.
    if (lastLine.isEmpty()) {
        QCOMPARE(lines.size(), goodLines);
    } else {
        QVERIFY(lines.size() > goodLines);
        QCOMPARE(lines.last(), lastLine);
    }
    QCOMPARE(resultTexts(window, method), good);
    QVERIFY(window.isVisible());

    // The window stays usable: mended, the same click calculates again.
    perform(window, workedExampleInputs(method));
    if (spoil.first().startsWith(QLatin1String("Text13")))
        typeInto(window, "Text13", QStringLiteral("2900"));
    if (spoil.first().startsWith(QLatin1String("Text8")))
        typeInto(window, "Text8", QStringLiteral("2400"));
    click(button(window, "Command1"));
    QCOMPARE(messages.boxes.size(), size_t(1));
    QCOMPARE(resultTexts(window, method), good);
}

// ---- Where the report goes ----------------------------------------------------

void MixDesignWindowTest::reportKeepsDocumentFormattingAndIsOneUndoStep()
{
    FakeDocuments documents;
    QTextEdit* document = documents.open();
    insertBoldCentredHeading(document, QStringLiteral("混凝土配合比设计报告"));
    const QString before = document->toPlainText();
    const QString beforeHtml = document->toHtml();

    RecordingMessages messages;
    MixDesignWindow window(CalculationMethod::Mass, documents, messages);
    window.show();
    perform(window, workedExampleInputs(CalculationMethod::Mass));
    click(button(window, "Command1"));

    // The heading keeps its centring and bold weight, while every report block after it is neither
    // centred nor bold, so the report does not take on the heading's formats.
    QTextBlock heading = document->document()->firstBlock();
    QCOMPARE(heading.text(), QStringLiteral("混凝土配合比设计报告"));
    QCOMPARE(heading.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    QCOMPARE(heading.begin().fragment().charFormat().fontWeight(), int(QFont::Bold));
    int reportBlocks = 0;
    // reportBlocks is incremented in the loop's step, so it counts every block after the heading.
    for (QTextBlock block = heading.next(); block.isValid(); block = block.next(), ++reportBlocks) {
        QVERIFY(!(block.blockFormat().alignment() & Qt::AlignHCenter));
        for (auto it = block.begin(); !it.atEnd(); ++it)
            QVERIFY2(it.fragment().charFormat().fontWeight() != QFont::Bold, qPrintable(block.text()));
    }
    QVERIFY(reportBlocks > 40);

    // One Undo takes the whole report away, formatting intact.
    QVERIFY(document->document()->isUndoAvailable());
    document->undo();
    QCOMPARE(document->toPlainText(), before);
    QCOMPARE(document->toHtml(), beforeHtml);
}

void MixDesignWindowTest::reportGoesToOneNewDocumentWhenActiveIsGone_data()
{
    QTest::addColumn<bool>("hadDocuments");
    QTest::newRow("active document closed") << true;
    QTest::newRow("no document ever activated") << false;
}

void MixDesignWindowTest::reportGoesToOneNewDocumentWhenActiveIsGone()
{
    QFETCH(bool, hadDocuments);

    FakeDocuments documents;
    // QPointer reads null if the kept editor is deleted.
    QPointer<QTextEdit> kept;
    if (hadDocuments) {
        kept = documents.open();
        kept->setPlainText(QStringLiteral("保留的文档"));
        // The document just opened is active, and closing it leaves no active text window while
        // kept remains open.
        documents.close(documents.open());   // the last activated one goes away
        QVERIFY(!documents.activeTextWindow());
    }
    RecordingMessages messages;
    MixDesignWindow window(CalculationMethod::Volume, documents, messages);
    window.show();
    perform(window, workedExampleInputs(CalculationMethod::Volume));
    click(button(window, "Command1"));

    // Exactly one document is made; it becomes active and receives the report from its second
    // paragraph on.
    QCOMPARE(documents.made, 1);
    QTextEdit* made = documents.active;
    QVERIFY(made);
    QCOMPARE(paragraphs(made).value(1), QStringLiteral("——————————水泥混凝土配合比设计（体积法）————————"));
    if (hadDocuments)
        QCOMPARE(kept->toPlainText(), QStringLiteral("保留的文档"));

    // The next calculation goes on into that same document.
    const qsizetype first = paragraphs(made).size();
    click(button(window, "Command1"));
    QCOMPARE(documents.made, 1);
    // The second report adds first − 1 paragraphs to the same document, with no second document
    // made.
    QCOMPARE(paragraphs(made).size(), 2 * first - 1);
    QVERIFY(messages.boxes.empty());
}

void MixDesignWindowTest::returnClosesTheWindow()
{
    FakeDocuments documents;
    RecordingMessages messages;
    MixDesignWindow window(CalculationMethod::Mass, documents, messages);
    window.show();
    QVERIFY(window.isVisible());
    // The return button hides the window and leaves the dialog result Rejected.
    click(button(window, "Command2"));
    QVERIFY(!window.isVisible());
    QCOMPARE(window.result(), int(QDialog::Rejected));
}

// QTEST_MAIN creates the application object the widgets need and runs every slot. The moc include
// supplies the Q_OBJECT code for a class defined in this .cpp file.
QTEST_MAIN(MixDesignWindowTest)
#include "mix_design_window_test.moc"
