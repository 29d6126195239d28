/*
 * Asks where the library lives and checks whether a location may be saved in the settings. The
 * dialog shows the location in use, an edit prefilled with the current setting, and a hint naming
 * the default SQLite path; it only returns the trimmed text. locationSettingProblem is separate so
 * that a caller can check a text before keeping it: it parses the location and refuses only a
 * PostgreSQL location that carries a password.
 */
#include "library_location_dialog.h"

#include "database.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace quorvane::ui {

LibraryLocationDialog::LibraryLocationDialog(const QString& setting, const QString& inUse, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("LibraryLocationDialog"));
    setWindowTitle(QStringLiteral("数据库位置"));
    auto* layout = new QVBoxLayout(this);

    // An empty inUse shows a not-yet-opened note instead of a blank.
    auto* current = new QLabel(QStringLiteral("正在使用：%1").arg(inUse.isEmpty() ? QStringLiteral("（尚未打开）") : inUse), this);
    current->setObjectName(QStringLiteral("inUse"));
    current->setWordWrap(true);
    current->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(current);

    auto* label = new QLabel(QStringLiteral("数据库位置(&D)："), this);
    edit_ = new QLineEdit(setting, this);
    edit_->setObjectName(QStringLiteral("libraryLocation"));
    edit_->setAccessibleName(QStringLiteral("数据库位置"));
    edit_->setPlaceholderText(QStringLiteral("postgresql://用户@主机:5432/数据库名"));
    edit_->setMinimumWidth(520);
    label->setBuddy(edit_);
    layout->addWidget(label);
    layout->addWidget(edit_);

    // The hint embeds the path that storage::defaultSqlitePath() gives, so it matches whatever
    // that call returns.
    auto* hint = new QLabel(
        QStringLiteral("SQLite 数据库文件的路径，或实验室网络中 PostgreSQL 服务器的 postgresql://用户@主机:端口/数据库名。"
                       "留空则使用环境变量 QUORVANE_DB，没有时使用默认文件 %1。\n"
                       "PostgreSQL 的密码请写在口令文件 ~/.pgpass 中，不要写在这里：这里的内容会保存在设置文件中。")
            .arg(QString::fromStdString(storage::defaultSqlitePath())),
        this);
    hint->setObjectName(QStringLiteral("hint"));
    hint->setWordWrap(true);
    layout->addWidget(hint);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

QString LibraryLocationDialog::location() const
{
    // Trimming makes a text of only spaces count as empty, which means the environment variable or
    // the default file.
    return edit_->text().trimmed();
}

QString locationSettingProblem(const QString& location)
{
    const storage::Result<storage::Location> parsed = storage::parseLocation(location.toStdString());
    // A text that fails to parse, an SQLite path, or a PostgreSQL location without a password all
    // give an empty text, so this check leaves parse errors to the opening of the location.
    if (parsed.ok() && parsed->kind == storage::Location::Kind::Postgres && !parsed->password.empty())
        return QStringLiteral("数据库位置中含有密码：密码会以明文保存在设置文件中，因此不能这样保存。"
                              "请去掉“:密码”部分，把密码写在 PostgreSQL 的口令文件 ~/.pgpass 中。");
    return {};
}

} // namespace quorvane::ui
