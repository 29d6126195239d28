/*
 * Builds the mass-method or volume-method mix-design dialog from the form's control names: two
 * input groups laid out in grids from per-method name lists, a results group of twelve read-only
 * fields, and two buttons. Every user action goes to form_ through select, setListText,
 * setFieldText, clickOption1 or clickOption2, or calculate, and showForm then copies each list's
 * selection, text and enabled state and each field's text back into the widgets. The constructor
 * needs its order: it builds the widgets, calls showForm, runs form_.load, calls showForm again,
 * and only then fixes the size and places the window. An event filter passes keys in the slump
 * field through mix::filterSlumpKey and keeps the mouse wheel from changing a closed list.
 */
#include "mix_design_window.h"

#include "document_report_writer.h"
#include "full_width_input.h"
#include "labelled_lists.h"
#include "window_style.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QVBoxLayout>

#include <algorithm>

namespace quorvane::ui {

using mix::CalculationMethod;

namespace {

// Minimum width of grid column 2, the empty column between the left pair (label in column 0,
// control in 1) and the right pair (label in 3, control in 4).
constexpr int kColumnGap = 18;       // between the left and the right column
// Passed to twipsToPixels in placeWindow, which uses them only for the mass method.
constexpr int kMassLeftTwips = 5820; // where the mass-method window opens
constexpr int kMassTopTwips = 3840;

struct Size { int width; int height; };
// Passed to clientSizeForOuterTwips in the constructor; the window is then fixed at the larger of
// that size and its own sizeHint.
constexpr Size kMassOuterTwips{9045, 7095};
constexpr Size kVolumeOuterTwips{9225, 8010};

// Frame of a tool window around its client area, in pixels, for placing it.

} // namespace

// The method's own table is searched first and common second, so a name in both would get the
// method's text; an unknown name gives an empty QString, which leaves its label blank.
QString MixDesignWindow::labelFor(CalculationMethod method, const std::string& control)
{
    // Built once, on the first call, and shared by every window after that.
    static const std::map<std::string, const char*> common = {
        {"Text1", "坍落度mm"},
        {"Combo11", "粉煤灰级别"},
        {"Combo2", "粉煤灰掺量%"},
        {"Combo3", "石料类型"},
        {"Combo4", "石料最大粒径mm"},
        {"Combo5", "粒化高炉矿渣粉级别"},
        {"Combo6", "矿渣粉掺量%"},
        {"Combo7", "砼强度标准差统计"},
        {"Text3", "砼强度标准差MPa"},
        {"Combo8", "胶凝材料强度"},
        {"Text4", "胶凝材料强度MPa"},
        {"Combo9", "水泥强度等级MPa"},
        {"Text5", "实测水泥强度MPa"},
        {"Combo10", "砂类型"},
        {"Text7", "砂率 %"},
        {"Text9", "水胶比"},
        {"Text10", "用水量kg"},
    };
    static const std::map<std::string, const char*> mass = {
        {"Combo1", "混凝土设计强度MPa"},
        {"Text6", "砼假定质量kg/m3"},
        {"Text8", "水泥强度富余系数"},
    };
    static const std::map<std::string, const char*> volume = {
        {"Combo1", "砼设计强度MPa"},
        {"Text2", "水泥强度富余系数"},
        {"Text6", "水泥密度kg/m3"},
        {"Text12", "水密度kg/m3"},
        {"Text8", "粉煤灰表观密度kg/m3"},
        {"Text13", "矿渣粉表观密度kg/m3"},
        {"Text14", "砂表观密度kg/m3"},
        {"Text11", "石料表观密度kg/m3"},
        {"Text15", "砼含气量α%"},
    };
    const auto& own = method == CalculationMethod::Mass ? mass : volume;
    if (auto found = own.find(control); found != own.end())
        return QString::fromUtf8(found->second);
    if (auto found = common.find(control); found != common.end())
        return QString::fromUtf8(found->second);
    return {};
}

namespace {

// Control names of each group, left column then right column, top to bottom.
struct GroupLayout {
    // Filled into grid columns 0 and 1 (left) and 3 and 4 (right), one name per row.
    std::vector<const char*> left;
    std::vector<const char*> right;
};

GroupLayout designGroup()
{
    // Both methods use this same design group.
    return {{"Combo1", "Text1", "Combo11", "Combo2"}, {"Combo3", "Combo4", "Combo5", "Combo6"}};
}

// The mass method has six rows per column and the volume method nine. makeControl gives any name
// that is not a form list a QLineEdit.
GroupLayout parameterGroup(CalculationMethod method)
{
    if (method == CalculationMethod::Mass)
        return {{"Combo7", "Text3", "Combo8", "Text4", "Combo9", "Text5"},
                {"Text6", "Combo10", "Text7", "Text8", "Text9", "Text10"}};
    return {{"Combo7", "Text3", "Combo8", "Text4", "Combo9", "Text5", "Text2", "Text6", "Text12"},
            {"Text8", "Text13", "Text14", "Text11", "Combo10", "Text7", "Text9", "Text10", "Text15"}};
}

// Only Combo9 and Text5 get a radio button beside their label. Both names appear in parameterGroup
// for both methods, so option1_ and option2_ are always set before they are connected.
const char* radioFor(const std::string& control)
{
    if (control == "Combo9")
        return "Option1";
    if (control == "Text5")
        return "Option2";
    return nullptr;
}

} // namespace

MixDesignWindow::MixDesignWindow(CalculationMethod method, ReportDocuments& documents,
                                 MessageSink& messages, QWidget* parent)
    : QDialog(parent)
    , form_(method)
    , documents_(documents)
    , messages_(&messages)
{
    announceListsByTheirNames();
    setObjectName(QString::fromUtf8(mix::MixDesignForm::windowName(method)));
    makeFixedToolWindow(this, QString::fromUtf8(mix::MixDesignForm::caption(method)));
    setFont(songTi(12));

    // Collects the widgets in creation order (design left then right, parameters left then right,
    // results, buttons); the order is chained at the end and also drives the width fixing.
    std::vector<QWidget*> tabOrder;
    auto build = [&](const QString& heading, const GroupLayout& layout) {
        auto* group = new QGroupBox(heading, this);
        auto* grid = new QGridLayout(group);
        grid->setHorizontalSpacing(6);
        grid->setVerticalSpacing(4);
        grid->setColumnMinimumWidth(2, kColumnGap);
        auto column = [&](const std::vector<const char*>& names, int at) {
            for (int row = 0; row < static_cast<int>(names.size()); ++row) {
                const std::string name = names[row];
                QWidget* control = makeControl(name);
                // makeControl creates a widget without a parent, so it is reparented to the group
                // here.
                control->setParent(group);
                auto* label = new QLabel(labelFor(method, name), group);
                label->setBuddy(control);
                // A list would otherwise be read out by its current item.
                if (auto* list = qobject_cast<QComboBox*>(control))
                    nameListAfterLabel(list, label->text());
                else
                    control->setAccessibleName(label->text());
                // The radio shares the label's cell in a horizontal box and comes before the
                // control in the tab order.
                if (const char* radioName = radioFor(name)) {
                    auto* radio = new QRadioButton(group);
                    radio->setObjectName(QString::fromUtf8(radioName));
                    radio->setAccessibleName(label->text());
                    (radioName == std::string("Option1") ? option1_ : option2_) = radio;
                    auto* cell = new QHBoxLayout;
                    cell->setSpacing(4);
                    cell->addWidget(radio);
                    cell->addWidget(label, 1);
                    grid->addLayout(cell, row, at);
                    tabOrder.push_back(radio);
                } else {
                    grid->addWidget(label, row, at);
                }
                // The control goes one column right of its label: column 1 for the left pair and 4
                // for the right pair.
                grid->addWidget(control, row, at + 1);
                tabOrder.push_back(control);
            }
        };
        column(layout.left, 0);
        column(layout.right, 3);
        // Only the control columns take extra width; the label columns and the gap keep their
        // minimums.
        grid->setColumnStretch(1, 1);
        grid->setColumnStretch(4, 1);
        return group;
    };

    auto* design = build(QStringLiteral("设计要求"), designGroup());
    auto* parameters = build(QStringLiteral("计算参数"), parameterGroup(method));
    // The two input groups share their column lines.
    for (int column : {0, 3}) {
        int width = 0;
        for (QGroupBox* group : {design, parameters}) {
            auto* grid = static_cast<QGridLayout*>(group->layout());
            for (int row = 0; row < grid->rowCount(); ++row)
                if (QLayoutItem* cell = grid->itemAtPosition(row, column))
                    width = std::max(width, cell->sizeHint().width());
        }
        for (QGroupBox* group : {design, parameters})
            static_cast<QGridLayout*>(group->layout())->setColumnMinimumWidth(column, width);
    }

    // Results: column heads over two rows of six display fields.
    auto* results = new QGroupBox(QStringLiteral("配合比(每立方米混凝土材料质量比)"), this);
    {
        auto* grid = new QGridLayout(results);
        grid->setHorizontalSpacing(2);
        grid->setVerticalSpacing(4);
        // Heads go in odd columns 1 to 11 and colons in the even columns 2 to 10 between them;
        // column 0 holds the row labels.
        static const char* const heads[] = {"水泥", "粉煤灰", "矿渣粉", "砂", "石子", "水"};
        for (int c = 0; c < 6; ++c) {
            auto* head = new QLabel(QString::fromUtf8(heads[c]), results);
            head->setAlignment(Qt::AlignCenter);
            grid->addWidget(head, 0, 1 + 2 * c);
            if (c < 5) {
                auto* colon = new QLabel(QStringLiteral(":"), results);
                colon->setAlignment(Qt::AlignCenter);
                grid->addWidget(colon, 0, 2 + 2 * c);
            }
        }
        // Row r, material c uses name index 6r+c, so the second row's third material is index 8;
        // .at throws if the form lists fewer than twelve names.
        const auto& names = form_.resultFieldNames();
        static const char* const rowLabels[] = {"材料用量kg", "配合比"};
        QFont bold = songTi(12, true);
        // Room for "00000.0" in the bold font plus 8 px.
        const int fieldWidth = QFontMetrics(bold).horizontalAdvance(QStringLiteral("00000.0")) + 8;
        for (int r = 0; r < 2; ++r) {
            auto* label = new QLabel(QString::fromUtf8(rowLabels[r]), results);
            grid->addWidget(label, 1 + r, 0);
            for (int c = 0; c < 6; ++c) {
                const std::string& name = names.at(static_cast<size_t>(6 * r + c));
                auto* field = new QLineEdit(results);
                field->setObjectName(QString::fromStdString(name));
                field->setReadOnly(true);
                field->setFrame(false);
                field->setFont(bold);
                field->setAlignment(Qt::AlignCenter);
                field->setFixedWidth(fieldWidth);
                field->setAccessibleName(label->text() + QLatin1Char(' ')
                                         + QString::fromUtf8(heads[c]));
                paintOnButtonFace(field);
                if (c == 0)
                    label->setBuddy(field);
                // Result fields go into fields_ too, so showForm fills them. Because they are
                // read-only, they are left out of the width fixing and the textEdited connections.
                fields_[name] = field;
                grid->addWidget(field, 1 + r, 1 + 2 * c);
                tabOrder.push_back(field);
            }
        }
        for (int c = 1; c <= 11; c += 2)
            grid->setColumnStretch(c, 1);
    }

    command1_ = new QPushButton(QStringLiteral("计算配合比"), this);
    command1_->setObjectName(QStringLiteral("Command1"));
    command2_ = new QPushButton(QStringLiteral("返回"), this);
    command2_->setObjectName(QStringLiteral("Command2"));
    for (QPushButton* button : {command1_, command2_}) {
        button->setAutoDefault(false);   // no button is pressed by Enter in a field
        tabOrder.push_back(button);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(command1_);
    buttons->addWidget(command2_);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(8, 6, 8, 8);
    outer->setSpacing(6);
    outer->addWidget(design);
    outer->addWidget(parameters);
    outer->addWidget(results);
    outer->addLayout(buttons);

    // All inputs the same width: that of a list showing its longest item.
    int fieldWidth = 0;
    for (const auto& [name, combo] : lists_) {
        const QFontMetrics metrics(combo->font());
        int textWidth = metrics.horizontalAdvance(QStringLiteral("0000.00"));
        for (int i = 0; i < combo->count(); ++i)
            textWidth = std::max(textWidth, metrics.horizontalAdvance(combo->itemText(i)));
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.editable = true;
        const QSize size = combo->style()->sizeFromContents(
            QStyle::CT_ComboBox, &option, QSize(textWidth + 8, metrics.height()), combo);
        fieldWidth = std::max(fieldWidth, size.width());
    }
    // Only lists and editable line edits get the common width; read-only result fields keep the
    // width set above.
    for (QWidget* control : tabOrder)
        if (qobject_cast<QComboBox*>(control)
            || (qobject_cast<QLineEdit*>(control) && !static_cast<QLineEdit*>(control)->isReadOnly()))
            control->setFixedWidth(fieldWidth);

    // sigma, fb and fce are shown disabled while the window derives them.
    useReadableDisabledText(this);

    // Chains each widget to the next, so Tab follows the order collected during construction.
    for (size_t i = 1; i < tabOrder.size(); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);

    // What the user does goes to the form.
    for (const auto& [name, combo] : lists_) {
        // Copied into the lambda so the connection does not keep a reference to the map entry.
        const std::string list = name;
        // Qt emits activated and textEdited only for user actions, not for setCurrentIndex or
        // setText, so showForm's writes do not loop back into the form.
        connect(combo, &QComboBox::activated, this, [this, list](int index) { userSelected(list, index); });
        QLineEdit* edit = combo->lineEdit();
        connect(edit, &QLineEdit::textEdited, this,
                [this, list, edit] { userTypedInList(list, foldToAsciiNumber(edit)); });
    }
    for (const auto& [name, field] : fields_) {
        // Result fields are read-only and take no input.
        if (field->isReadOnly())
            continue;
        const std::string fieldName = name;
        connect(field, &QLineEdit::textEdited, this,
                [this, fieldName, field] { userTypedInField(fieldName, foldToAsciiNumber(field)); });
    }
    // Both radios exist here; see radioFor.
    connect(option1_, &QRadioButton::clicked, this, [this] { userClickedOption(true); });
    connect(option2_, &QRadioButton::clicked, this, [this] { userClickedOption(false); });
    connect(command1_, &QPushButton::clicked, this, &MixDesignWindow::userCalculates);
    // 返回 closes the dialog through reject.
    connect(command2_, &QPushButton::clicked, this, &QDialog::reject);

    // Only the mass window filters the slump field. In the volume window slump_ stays null, so
    // eventFilter's slump check never matches.
    if (method == CalculationMethod::Mass) {
        slump_ = fields_.at("Text1");
        slump_->installEventFilter(this);
        // Characters composed by an input method would bypass the key filter.
        slump_->setAttribute(Qt::WA_InputMethodEnabled, false);
    }

    // The first showForm puts the form's initial state on screen before load, which may send
    // messages to messages_; the second shows what load changed.
    showForm();
    form_.load(*messages_);
    showForm();

    const Size outerTwips = method == CalculationMethod::Mass ? kMassOuterTwips : kVolumeOuterTwips;
    const QSize designed = clientSizeForOuterTwips(outerTwips.width, outerTwips.height);
    // The width and the height are each the larger of the layout's hint and the designed client
    // size.
    setFixedSize(sizeHint().expandedTo(designed));
    placeWindow();
}

MixDesignWindow::~MixDesignWindow() = default;

// Makes a list if the form has one under this name, otherwise a field, and registers it in lists_
// or fields_ so that showForm and the connections can find it.
QWidget* MixDesignWindow::makeControl(const std::string& name)
{
    if (form_.hasList(name)) {
        const mix::ListControl& list = form_.list(name);
        auto* combo = new QComboBox;
        combo->setObjectName(QString::fromStdString(name));
        combo->setEditable(true);
        // Typed text stays in the edit line and never becomes a new item.
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->setCompleter(nullptr);
        combo->setFocusPolicy(Qt::StrongFocus);
        combo->setMaxVisibleItems(20);
        for (const std::string& item : list.items)
            combo->addItem(QString::fromStdString(item));
        // Starts with no selection; showForm then applies the form's selected index.
        combo->setCurrentIndex(-1);
        // Lets eventFilter swallow wheel events while the list is closed.
        combo->installEventFilter(this);
        lists_[name] = combo;
        return combo;
    }
    auto* field = new QLineEdit;
    field->setObjectName(QString::fromStdString(name));
    fields_[name] = field;
    // The surplus coefficient of the mass method is a display on the button face.
    if (form_.method() == CalculationMethod::Mass && name == "Text8")
        paintOnButtonFace(field);
    return field;
}

// Only the mass window moves itself: to the twips position converted to pixels, on the parent's
// screen or else the primary screen, with the frame-inclusive size passed to placeWithin.
void MixDesignWindow::placeWindow()
{
    if (form_.method() != CalculationMethod::Mass)
        return;   // the volume method opens where the system puts new windows
    QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QPoint wanted(twipsToPixels(kMassLeftTwips), twipsToPixels(kMassTopTwips));
    const QSize outer = outerSizeOf(size());
    move(placeWithin(screen->geometry(), screen->availableGeometry(), wanted, outer));
}

// ---- What the user does ------------------------------------------------------

void MixDesignWindow::userSelected(const std::string& list, int index)
{
    // The form may answer a selection with messages, so the sink is passed along.
    form_.select(list, index, *messages_);
    showForm();
}

void MixDesignWindow::userTypedInList(const std::string& list, const QString& text)
{
    form_.setListText(list, text.toStdString());
    showForm();
}

void MixDesignWindow::userTypedInField(const std::string& field, const QString& text)
{
    form_.setFieldText(field, text.toStdString());
    showForm();
}

void MixDesignWindow::userClickedOption(bool first)
{
    if (first)
        form_.clickOption1(*messages_);
    else
        form_.clickOption2(*messages_);
    showForm();
}

void MixDesignWindow::userCalculates()
{
    {
        // The writer is scoped so that its lifetime ends before the widgets are refreshed.
        DocumentReportWriter report(documents_);
        form_.calculate(report, *messages_);
    }
    showForm();
}

void MixDesignWindow::keyPressEvent(QKeyEvent* event)
{
    // Keys that handleCalculatorKey does not take get the dialog's default handling.
    if (!handleCalculatorKey(this, event))
        QDialog::keyPressEvent(event);
}

bool MixDesignWindow::eventFilter(QObject* watched, QEvent* event)
{
    // The return value of filterSlumpKey decides whether the slump field sees the key.
    if (event->type() == QEvent::KeyPress && watched == slump_)
        return filterSlumpKey(static_cast<QKeyEvent*>(event));
    if (event->type() == QEvent::Wheel) {
        // Turning the wheel over a closed list would silently change a design
        // input; only an open list scrolls.
        if (auto* combo = qobject_cast<QComboBox*>(watched); combo && !combo->view()->isVisible())
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Turns the key into codes: Return or Enter becomes 13, Backspace becomes 8, and anything else
// becomes the printable characters of its folded text (32 or above, not 127). Each code goes to
// mix::filterSlumpKey. Drop marks the event consumed but keeps checking the rest, and MoveFocus
// moves focus and swallows at once. If one key yields two characters and the second is dropped,
// the whole event is swallowed, so the first is not typed either. Only when every code is accepted
// does the field get the key.
bool MixDesignWindow::filterSlumpKey(QKeyEvent* key)
{
    std::vector<char32_t> typed;
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        typed.push_back(13);
        break;
    case Qt::Key_Backspace:
        typed.push_back(8);
        break;
    default: {
        // Shortcuts and keys that type nothing (arrows, Home, Delete) pass.
        if (key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))
            return false;
        for (char32_t code : asciiNumberText(key->text()).toUcs4())
            if (code >= 32 && code != 127)
                typed.push_back(code);
        // Keys with no printable text, such as arrows, are left to the field.
        if (typed.empty())
            return false;
    }
    }
    bool consumed = false;
    for (char32_t code : typed) {
        switch (mix::filterSlumpKey(code)) {
        case mix::SlumpKey::Accept:
            break;
        case mix::SlumpKey::Drop:
            consumed = true;
            break;
        case mix::SlumpKey::MoveFocus:
            focusNextChild();
            return true;
        }
    }
    return consumed;
}

// ---- What the user sees ------------------------------------------------------

void MixDesignWindow::showForm()
{
    // Signals are blocked so that setting the index does not emit activated. Setting the index
    // rewrites the edit line, so the form's text is written after it. When the text was already
    // the form's, the cursor saved beforehand is put back, so typing in the middle of the text is
    // not disturbed.
    for (const auto& [name, combo] : lists_) {
        const mix::ListControl& list = form_.list(name);
        const QSignalBlocker blocker(combo);
        QLineEdit* edit = combo->lineEdit();
        const QString text = QString::fromStdString(list.text);
        const QString before = edit->text();
        const int cursor = edit->cursorPosition();
        if (combo->currentIndex() != list.selected)
            combo->setCurrentIndex(list.selected);
        if (edit->text() != text)
            edit->setText(text);
        if (before == text)
            edit->setCursorPosition(cursor);   // the user is typing here
        combo->setEnabled(list.enabled);
    }
    for (const auto& [name, field] : fields_) {
        // Only names that the form knows as text controls are updated.
        if (!form_.hasField(name))
            continue;
        const mix::TextControl& control = form_.field(name);
        const QString text = QString::fromStdString(control.text);
        if (field->text() != text)
            field->setText(text);
        // Read-only result fields stay enabled whatever the form says.
        if (!field->isReadOnly())
            field->setEnabled(control.enabled);
    }
    // Both radios share the parameters group, so checking one unchecks the other, and exactly one
    // ends up checked.
    if (form_.option1Selected())
        option1_->setChecked(true);
    else
        option2_->setChecked(true);
}

} // namespace quorvane::ui
