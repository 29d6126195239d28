/*
 * Builds the standard-deviation calculator dialog on top of form_, which holds the entered
 * strengths, the entry text, the count and the result. Each button runs one form_ action and then
 * calls showForm. showForm copies form_'s state back into the list, the entry field and the two
 * display fields. Every user keystroke in the entry field is passed to form_, so the widgets keep
 * no data of their own. The window gets a fixed size worked out from a designed outer size in
 * twips.
 */
#include "standard_deviation_window.h"

#include "full_width_input.h"
#include "labelled_lists.h"
#include "window_style.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace quorvane::ui {
namespace {

// Outer window size in twips, turned into a client size by clientSizeForOuterTwips in the
// constructor.
constexpr int kOuterWidthTwips = 7290;
constexpr int kOuterHeightTwips = 5520;

QPushButton* makeButton(const char* name, const char* caption, QWidget* parent)
{
    auto* button = new QPushButton(QString::fromUtf8(caption), parent);
    button->setObjectName(QString::fromUtf8(name));
    button->setAutoDefault(false);   // Enter in the entry field presses nothing
    return button;
}

QLineEdit* makeDisplay(const char* name, QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(QString::fromUtf8(name));
    // Disabled because it is output only: showForm fills it from form_.
    field->setEnabled(false);
    paintOnButtonFace(field);
    return field;
}

} // namespace

StandardDeviationWindow::StandardDeviationWindow(MessageSink& messages, QWidget* parent)
    : QDialog(parent)
    , messages_(&messages)
{
    setObjectName(QStringLiteral("StandardDeviation"));
    makeFixedToolWindow(this, QStringLiteral("计算混凝土强度标准差"));
    const QFont listFont = font();   // the list keeps the default font
    setFont(songTi(12));
    useReadableDisabledText(this);   // the count and the result are disabled fields

    // Left column: the strengths entered so far.
    auto* specimens = new QGroupBox(QStringLiteral("混凝土试件强度"), this);
    auto* header = new QLabel(QStringLiteral("试件强度(MPa)"), specimens);
    list1_ = new QListWidget(specimens);
    list1_->setObjectName(QStringLiteral("List1"));
    list1_->setFont(listFont);
    // Only one row can be selected at a time; showForm keeps the selection by changing rows in
    // place.
    list1_->setSelectionMode(QAbstractItemView::SingleSelection);
    list1_->setSortingEnabled(false);
    header->setBuddy(list1_);
    list1_->setAccessibleName(header->text());
    auto* left = new QVBoxLayout(specimens);
    left->addWidget(header);
    left->addWidget(list1_, 1);

    // Right column: entry, result, buttons.
    auto* entry = new QGroupBox(QStringLiteral("试件强度"), this);
    auto* entryLabel = new QLabel(QStringLiteral("输入试件强度 MPa"), entry);
    text1_ = new QLineEdit(entry);
    text1_->setObjectName(QStringLiteral("Text1"));
    entryLabel->setBuddy(text1_);
    auto* command1 = makeButton("Command1", "<<  增加", entry);
    auto* command2 = makeButton("Command2", "删除  >>", entry);
    auto* note = new QLabel(QStringLiteral("混凝土试件强度数据应不小于30组"), entry);
    note->setWordWrap(true);
    auto* entryGrid = new QGridLayout(entry);
    entryGrid->addWidget(entryLabel, 0, 0);
    entryGrid->addWidget(text1_, 0, 1);
    auto* addRemove = new QHBoxLayout;
    addRemove->addWidget(command1);
    addRemove->addWidget(command2);
    entryGrid->addLayout(addRemove, 1, 0, 1, 2);
    entryGrid->addWidget(note, 2, 0, 1, 2);

    auto* result = new QGroupBox(this);
    auto* countLabel = new QLabel(QStringLiteral("混凝土强度试件组数"), result);
    text2_ = makeDisplay("Text2", result);
    countLabel->setBuddy(text2_);
    auto* sigmaLabel = new QLabel(QStringLiteral("混凝土强度标准差MPa"), result);
    text3_ = makeDisplay("Text3", result);
    sigmaLabel->setBuddy(text3_);
    auto* resultGrid = new QGridLayout(result);
    resultGrid->addWidget(countLabel, 0, 0);
    resultGrid->addWidget(text2_, 0, 1);
    resultGrid->addWidget(sigmaLabel, 1, 0);
    resultGrid->addWidget(text3_, 1, 1);

    auto* command3 = makeButton("Command3", "计算标准差", this);
    auto* command4 = makeButton("Command4", "返回", this);
    auto* bottomButtons = new QHBoxLayout;
    bottomButtons->addWidget(command3);
    bottomButtons->addWidget(command4);

    auto* right = new QVBoxLayout;
    right->addWidget(entry);
    right->addWidget(result);
    right->addStretch(1);
    right->addLayout(bottomButtons);

    auto* columns = new QHBoxLayout;
    columns->addWidget(specimens, 2);
    columns->addLayout(right, 3);

    auto* footnote = new QLabel(
        QStringLiteral("注：适用条件是具有近1-3个月的同一品种、同一强度等级混凝土的强度资料，且试件组数不小于30。"),
        this);
    footnote->setWordWrap(true);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(8, 6, 8, 8);
    outer->addLayout(columns, 1);
    outer->addWidget(footnote);

    setTabOrder(list1_, text1_);
    setTabOrder(text1_, command1);
    setTabOrder(command1, command2);
    setTabOrder(command2, command3);
    setTabOrder(command3, command4);
    // The user comes to type strengths: the window opens in the entry field.
    text1_->setFocus();

    // textEdited fires for user typing only, so showForm's setText does not feed back into form_.
    connect(text1_, &QLineEdit::textEdited, this, [this] {
        form_.setEntry(foldToAsciiNumber(text1_).toStdString());
    });
    connect(command1, &QPushButton::clicked, this, [this] {
        form_.add();
        showForm();
        list1_->scrollToBottom();
    });
    connect(command2, &QPushButton::clicked, this, [this] {
        form_.removeLast();
        showForm();
    });
    connect(command3, &QPushButton::clicked, this, [this] {
        // compute reports through the message sink passed to the constructor; the window keeps
        // only a pointer to it.
        form_.compute(*messages_);
        showForm();
    });
    connect(command4, &QPushButton::clicked, this, &QDialog::reject);

    showForm();
    const QSize designed = clientSizeForOuterTwips(kOuterWidthTwips, kOuterHeightTwips);
    // The footnote wraps to the width the window gets.
    resize(designed);
    // The size is fixed at the designed size, unless the layout's minimum or the height of the
    // footnote wrapped at that width needs more.
    setFixedSize(designed.expandedTo(minimumSizeHint()).expandedTo(QSize(0, heightForWidth(designed.width()))));
}

StandardDeviationWindow::~StandardDeviationWindow() = default;

void StandardDeviationWindow::keyPressEvent(QKeyEvent* event)
{
    // Keys that handleCalculatorKey does not take go to QDialog's own handling, such as Esc to
    // close.
    if (!handleCalculatorKey(this, event))
        QDialog::keyPressEvent(event);
}

void StandardDeviationWindow::showForm()
{
    const auto& entries = form_.entries();
    // Entries only come and go at the end; the rows before keep their selection.
    while (list1_->count() > static_cast<int>(entries.size()))
        delete list1_->takeItem(list1_->count() - 1);
    for (int row = 0; row < static_cast<int>(entries.size()); ++row) {
        const QString text = QString::fromStdString(entries[static_cast<size_t>(row)]);
        if (row < list1_->count()) {
            // Rows whose text has not changed are left untouched.
            if (list1_->item(row)->text() != text)
                list1_->item(row)->setText(text);
        } else {
            list1_->addItem(text);
        }
    }
    const QString entryText = QString::fromStdString(form_.entry());
    // Compared first because setText moves the cursor to the end, which would disturb typing in
    // progress.
    if (text1_->text() != entryText)
        text1_->setText(entryText);
    text2_->setText(QString::fromStdString(form_.count()));
    text3_->setText(QString::fromStdString(form_.result()));
}

} // namespace quorvane::ui
