/*
 * Opens the lab's library, an SQLite file or a PostgreSQL database, and keeps its schema current.
 * chooseLocation takes a given text first, then an environment variable, then the default file,
 * with parseLocation reading the text. Database::open connects, sets the options each engine needs
 * and runs prepareSchema, which refuses foreign or newer databases and applies migrations inside
 * one write transaction. Statements then go through query, prepare/execute or insert, which throw
 * Failure carrying an Error built by errorOf. write and read wrap work in transactions that nest
 * and, on PostgreSQL, retry lock errors.
 */
#include "database.h"

#include "file_reader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QStandardPaths>
#include <QUrl>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

namespace quorvane::storage {

namespace {

// Qt strings and std::string are converted as UTF-8 both ways; toQ passes the view's length, so
// the view needs no terminating null.
std::string toStd(const QString& s) { return s.toStdString(); }
QString toQ(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// The schema, one step per version: step i brings version i to i + 1. {ID} is
// the auto-numbered key of the database at hand.
const std::vector<std::vector<const char*>>& migrations()
{
    // The outer list is indexed by the version being upgraded from: prepareSchema runs list i for
    // every stored version i below kSchemaVersion, so kSchemaVersion must never exceed the number
    // of lists, and a new step needs kSchemaVersion raised with it.
    static const std::vector<std::vector<const char*>> steps = {
        {
            "CREATE TABLE meta (key TEXT PRIMARY KEY, value TEXT NOT NULL)",
            // Serial numbers (mix numbers per prefix), raised inside the transaction that uses them.
            "CREATE TABLE counters (name TEXT PRIMARY KEY, value BIGINT NOT NULL)",
            "CREATE TABLE materials ("
            " id {ID}, kind TEXT NOT NULL, retired INTEGER NOT NULL DEFAULT 0,"
            " retired_at TEXT NOT NULL DEFAULT '', created_at TEXT NOT NULL,"
            " latest_test BIGINT, search_text TEXT NOT NULL DEFAULT '')",
            // Each test of a material is a record of its own; a change is a new record.
            "CREATE TABLE material_tests ("
            " id {ID}, material_id BIGINT NOT NULL REFERENCES materials(id),"
            " name TEXT NOT NULL, source TEXT NOT NULL, lot TEXT NOT NULL, test_date TEXT NOT NULL,"
            " report_no TEXT NOT NULL, notes TEXT NOT NULL, properties TEXT NOT NULL,"
            " recorded_at TEXT NOT NULL)",
            "CREATE INDEX material_tests_material ON material_tests (material_id)",
            "CREATE INDEX materials_kind ON materials (kind)",
            // Standard mixes: the design file's text, and what the lab knows about it.
            "CREATE TABLE mixes ("
            " id {ID}, number TEXT NOT NULL UNIQUE, name TEXT NOT NULL, grade TEXT NOT NULL,"
            " slump TEXT NOT NULL, special TEXT NOT NULL, status TEXT NOT NULL,"
            " created_at TEXT NOT NULL, updated_at TEXT NOT NULL, design TEXT NOT NULL,"
            " redesign TEXT NOT NULL DEFAULT '', search_text TEXT NOT NULL DEFAULT '')",
            // Which library entry, and which of its test records, a mix was designed with.
            "CREATE TABLE mix_materials ("
            " mix_id BIGINT NOT NULL REFERENCES mixes(id), role TEXT NOT NULL,"
            " material_id BIGINT NOT NULL REFERENCES materials(id),"
            " test_id BIGINT NOT NULL REFERENCES material_tests(id), PRIMARY KEY (mix_id, role))",
            "CREATE INDEX mix_materials_material ON mix_materials (material_id)",
        },
        {
            // Strength records: one row per group of cubes cast in production.
            // The cubes and a typed group value are kept as typed; the group
            // value the three-cube rule gives is kept in tenths of a MPa, so
            // sums over it are exact (NULL: the group gives no result), with
            // what the rule did (rule, note).
            "CREATE TABLE strength_records ("
            " id {ID}, cast_date TEXT NOT NULL, test_date TEXT NOT NULL, age_days INTEGER NOT NULL,"
            " grade INTEGER NOT NULL, mix_id BIGINT REFERENCES mixes(id),"
            " project TEXT NOT NULL, part TEXT NOT NULL, specimen_mm INTEGER NOT NULL,"
            " size_factor TEXT NOT NULL, cubes TEXT NOT NULL, entered_value TEXT NOT NULL,"
            " value_tenths INTEGER, rule TEXT NOT NULL, note TEXT NOT NULL DEFAULT '', created_at TEXT NOT NULL)",
            // σ of a grade over a period reads this index alone.
            "CREATE INDEX strength_records_grade ON strength_records (grade, cast_date, value_tenths)",
            "CREATE INDEX strength_records_mix ON strength_records (mix_id)",

            // Mix notices as issued: the notice is kept as it was issued and
            // printed again from what is kept, never recomputed.
            "CREATE TABLE mix_notices ("
            " id {ID}, number TEXT NOT NULL UNIQUE, mix_id BIGINT NOT NULL REFERENCES mixes(id),"
            " issued_at TEXT NOT NULL, content TEXT NOT NULL)",
            "CREATE INDEX mix_notices_mix ON mix_notices (mix_id)",
        },
    };
    return steps;
}

// Gives every Database a connection name of its own, since Qt keys its connections by name.
std::atomic<int> connectionCounter{0};

} // namespace

// The password is never part of this text, so the text can go into any message; the port is always
// shown, even when it is 5432.
std::string Location::display() const
{
    if (kind == Kind::Sqlite)
        return path;
    return "postgresql://" + user + "@" + host + ":" + std::to_string(port) + "/" + dbname;
}

// QStandardPaths builds AppDataLocation from the organization and application names, so both are
// set when still empty; names that a window already set are kept.
std::string defaultSqlitePath()
{
    // The command line has no application object: give the names the program uses.
    if (QCoreApplication::organizationName().isEmpty())
        QCoreApplication::setOrganizationName(QStringLiteral("Quorvane"));
    if (QCoreApplication::applicationName().isEmpty())
        QCoreApplication::setApplicationName(QStringLiteral("Quorvane"));
    return toStd(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/quorvane.sqlite");
}

Result<Location> parseLocation(std::string_view text)
{
    using R = Result<Location>;
    // Each refusal quotes the given text, shortened to 60, followed by the reason.
    const auto invalid = [&](const std::string& why) {
        return R::failure({ErrorCode::Invalid, "数据库位置“" + files::shortenedForMessage(text, 60) + "”不能使用：" + why});
    };
    if (text.empty())
        return invalid("是空的（应为 SQLite 文件路径或 postgresql://用户@主机:端口/库名）");
    Location loc;
    const std::string_view scheme1 = "postgresql://", scheme2 = "postgres://";
    // Anything that starts with neither scheme is an SQLite path, taken as it is, relative or
    // absolute; whether it can be used is checked only in connect.
    if (text.rfind(scheme1, 0) != 0 && text.rfind(scheme2, 0) != 0) {
        loc.kind = Location::Kind::Sqlite;
        loc.path = std::string(text);
        return R::success(loc);
    }
    const QUrl url(toQ(text), QUrl::StrictMode);
    if (!url.isValid())
        return invalid("不是有效的地址（应为 postgresql://用户@主机:端口/库名）");
    loc.kind = Location::Kind::Postgres;
    loc.user = toStd(url.userName(QUrl::FullyDecoded));
    loc.password = toStd(url.password(QUrl::FullyDecoded));
    loc.host = toStd(url.host(QUrl::FullyDecoded));
    // The URL path loses its leading "/": "/lab" gives "lab"; the min guards an empty path, which
    // gives an empty name that is refused below.
    loc.dbname = toStd(url.path(QUrl::FullyDecoded)).substr(std::min<std::size_t>(1, url.path().size()));
    if (url.hasQuery() || url.hasFragment())
        return invalid("不接受 ? 或 # 之后的参数");
    if (loc.user.empty())
        return invalid("缺少用户名（postgresql://用户@主机:端口/库名）");
    if (loc.host.empty())
        return invalid("缺少主机名");
    if (loc.dbname.empty() || loc.dbname.find('/') != std::string::npos)
        return invalid("缺少库名，或库名含“/”");
    // A URL without a port gets 5432, PostgreSQL's default port.
    const int port = url.port(5432);
    if (port < 1 || port > 65535)
        return invalid("端口应为 1～65535");
    loc.port = port;
    return R::success(loc);
}

// A given text wins even when the environment variable is set; an unset or empty variable falls
// through to the default SQLite file.
Result<Location> chooseLocation(std::string_view given)
{
    if (!given.empty())
        return parseLocation(given);
    if (const char* env = std::getenv(kEnvironmentVariable); env && *env) {
        Result<Location> r = parseLocation(env);
        // The variable's name goes in front of the message so that the user can see the text came
        // from the environment.
        if (!r.ok())
            r.error.message = std::string("环境变量 ") + kEnvironmentVariable + " 的" + r.error.message;
        return r;
    }
    Location loc;
    loc.path = defaultSqlitePath();
    return Result<Location>::success(loc);
}

Database::Database(Location location)
    : location_(std::move(location)),
      connectionName_(QStringLiteral("quorvane-library-%1").arg(connectionCounter.fetch_add(1)))
{
}

Database::~Database()
{
    if (db_.isValid()) {
        db_.close();
        // The handle is released before removeDatabase so that no QSqlDatabase still refers to the
        // connection when Qt removes it.
        db_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName_);
    }
}

Result<std::shared_ptr<Database>> Database::open(const Location& location)
{
    using R = Result<std::shared_ptr<Database>>;
    std::shared_ptr<Database> db(new Database(location));
    // connect, prepareSchema and the WAL switch run in this order; a failure at any step returns
    // its Error, and the destructor closes and removes the connection already made.
    if (std::optional<Error> e = db->connect())
        return R::failure(*e);
    try {
        db->prepareSchema();
        // WAL only once the file is known to be a library: switching writes the file's header.
        if (!db->isPostgres())
            db->query(QStringLiteral("PRAGMA journal_mode=WAL"));
    } catch (const Failure& f) {
        return R::failure(f.error);
    }
    return R::success(db);
}

std::optional<Error> Database::connect()
{
    const std::string where = location_.display();
    if (location_.kind == Location::Kind::Sqlite) {
        if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE")))
            return Error{ErrorCode::CannotOpen, "缺少 Qt 的 SQLite 驱动（Debian 软件包 libqt6sql6-sqlite），无法打开材料库"};
        namespace fs = std::filesystem;
        std::error_code ec;
        const fs::path path(location_.path);
        // A path that exists but is a folder or another non-file is refused before SQLite can
        // touch it.
        const fs::file_status status = fs::status(path, ec);
        if (fs::exists(status) && !fs::is_regular_file(status))
            return Error{ErrorCode::CannotOpen, "无法打开材料库 " + where + "：不是普通文件"};
        if (!fs::exists(status)) {
            const fs::path parent = path.has_parent_path() ? path.parent_path() : fs::path(".");
            // Only the default path gets its folder created, so a first run works; a path the user
            // gave must name an existing folder, otherwise connect refuses instead of creating
            // folders.
            if (location_.path == defaultSqlitePath())
                QDir().mkpath(QString::fromStdString(parent.string()));
            if (!fs::is_directory(parent, ec))
                return Error{ErrorCode::CannotOpen, "无法创建材料库 " + where + "：文件夹 " + parent.string() + " 不存在"};
        }
        db_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName_);
        db_.setDatabaseName(QString::fromStdString(location_.path));
        // The busy timeout makes SQLite wait up to waitMs for another program's lock before a
        // statement fails with BUSY, which errorOf reports as Locked with that wait.
        db_.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(location_.waitMs));
        if (!db_.open())
            return errorOf(db_.lastError(), "打开");
        try {
            // Reading the header first: a file that is not SQLite is refused here, untouched.
            query(QStringLiteral("SELECT count(*) FROM sqlite_master"));
            // SQLite checks foreign keys only on connections that turn them on, so the schema's
            // REFERENCES are enforced only because of this statement.
            query(QStringLiteral("PRAGMA foreign_keys=ON"));
            query(QStringLiteral("PRAGMA synchronous=NORMAL"));
        } catch (const Failure& f) {
            return f.error;
        }
        return std::nullopt;
    }
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL")))
        return Error{ErrorCode::CannotOpen, "缺少 Qt 的 PostgreSQL 驱动（Debian 软件包 libqt6sql6-psql），无法连接 " + where};
    db_ = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName_);
    db_.setHostName(QString::fromStdString(location_.host));
    db_.setPort(location_.port);
    db_.setUserName(QString::fromStdString(location_.user));
    db_.setPassword(QString::fromStdString(location_.password));
    db_.setDatabaseName(QString::fromStdString(location_.dbname));
    // A connection attempt gives up after ten seconds instead of hanging on an unreachable host.
    db_.setConnectOptions(QStringLiteral("connect_timeout=10;application_name=quorvane"));
    if (!db_.open())
        return errorOf(db_.lastError(), "连接");
    try {
        // lock_timeout makes a statement stop waiting for a lock after waitMs, which errorOf maps
        // to Locked; client_encoding keeps all texts in UTF-8 both ways.
        query(QStringLiteral("SET lock_timeout = '%1ms'").arg(location_.waitMs));
        query(QStringLiteral("SET client_encoding = 'UTF8'"));
    } catch (const Failure& f) {
        return f.error;
    }
    return std::nullopt;
}

void Database::prepareSchema()
{
    // The check and all migration steps run in one write transaction, so a failing statement rolls
    // every step back and the stored version never runs ahead of the tables.
    const std::optional<Error> error = write([this] {
        const QString idType = isPostgres() ? QStringLiteral("BIGSERIAL PRIMARY KEY")
                                            : QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
        // The transaction-scoped advisory lock holds a fixed key until this transaction ends, so a
        // second program blocks here and, once the first commits, finds meta already at the new
        // version.
        if (isPostgres())   // two programs creating the schema at once take turns
            query(QStringLiteral("SELECT pg_advisory_xact_lock(4711055)"));
        // On PostgreSQL only the current schema counts, so tables in other schemas do not make the
        // database look foreign; SQLite's own sqlite_ tables are left out.
        QSqlQuery tables = query(isPostgres()
            ? QStringLiteral("SELECT table_name FROM information_schema.tables WHERE table_schema = current_schema()")
            : QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'"));
        QStringList names;
        while (tables.next())
            names << tables.value(0).toString();
        int version = 0;
        // With meta present, the format marker and a readable version from 1 to kSchemaVersion are
        // required; any other state throws before anything is written.
        if (names.contains(QStringLiteral("meta"))) {
            QSqlQuery format = query(QStringLiteral("SELECT value FROM meta WHERE key = 'format'"));
            if (!format.next() || format.value(0).toString() != QStringLiteral("quorvane-library"))
                throw Failure{{ErrorCode::NotLibrary, "数据库 " + location_.display()
                               + " 不是 Quorvane 的材料库（表 meta 没有 Quorvane 的标记），程序不会改动它"}};
            QSqlQuery v = query(QStringLiteral("SELECT value FROM meta WHERE key = 'schema_version'"));
            bool ok = false;
            // A missing row leaves ok false, and a text such as "x" fails toInt, so both count as
            // Corrupt rather than as version 0.
            version = v.next() ? v.value(0).toString().toInt(&ok) : 0;
            if (!ok || version < 1)
                throw Failure{{ErrorCode::Corrupt, "材料库 " + location_.display() + " 的版本号缺失或无法读取，程序不会改动它"}};
            if (version > kSchemaVersion)
                throw Failure{{ErrorCode::NewerSchema, "材料库 " + location_.display() + " 由较新的 Quorvane 写入（库版本 "
                               + std::to_string(version) + "，本程序只认到版本 " + std::to_string(kSchemaVersion)
                               + "）。请升级 Quorvane；程序不会改动它"}};
        } else if (!names.isEmpty()) {
            throw Failure{{ErrorCode::NotLibrary, "数据库 " + location_.display() + " 已有别的表（"
                           + files::shortenedForMessage(toStd(names.join(QStringLiteral("、"))), 40)
                           + "），不是 Quorvane 的材料库，程序不会改动它"}};
        }
        // An empty database (version 0) runs every list; with kSchemaVersion 2, a library at
        // version 1 runs only the second; {ID} becomes the engine's auto-numbered key type in each
        // statement.
        for (int step = version; step < kSchemaVersion; ++step)
            for (const char* statement : migrations()[static_cast<std::size_t>(step)])
                query(QString::fromUtf8(statement).replace(QStringLiteral("{ID}"), idType));
        // A new library gets its format marker, its version and the default mix number scheme; an
        // older one only has its version raised, and its other meta rows are kept.
        if (version == 0) {
            query(QStringLiteral("INSERT INTO meta (key, value) VALUES ('format', 'quorvane-library')"));
            query(QStringLiteral("INSERT INTO meta (key, value) VALUES ('schema_version', ?)"), {QString::number(kSchemaVersion)});
            query(QStringLiteral("INSERT INTO meta (key, value) VALUES ('mix_number_scheme', 'PB-{yyyy}-{seq:3}')"));
        } else if (version < kSchemaVersion) {
            query(QStringLiteral("UPDATE meta SET value = ? WHERE key = 'schema_version'"), {QString::number(kSchemaVersion)});
        }
        schemaVersion_ = kSchemaVersion;
    });
    // transaction has already rolled back and turned the Failure into an Error; it is thrown again
    // so that open can return it.
    if (error)
        throw Failure{*error};
}

std::optional<Error> Database::write(const std::function<void()>& work) { return transaction(work, true); }
std::optional<Error> Database::read(const std::function<void()>& work) { return transaction(work, false); }

std::optional<Error> Database::transaction(const std::function<void()>& work, bool writing)
{
    // Nested work neither begins nor commits: a Failure it throws comes back as an Error, and the
    // outer transaction stays open.
    if (inTransaction_) {   // nested: part of the outer transaction
        try {
            work();
        } catch (const Failure& f) {
            return f.error;
        }
        return std::nullopt;
    }
    // PostgreSQL may end a transaction that met another's lock in a deadlock: it is tried again.
    for (int attempt = 0;; ++attempt) {
        try {
            // For SQLite writes BEGIN IMMEDIATE takes the write lock at the start, so waiting for
            // another writer happens here under the busy timeout rather than partway through the
            // work.
            query(isPostgres() ? QStringLiteral("BEGIN")
                               : (writing ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN")));
        } catch (const Failure& f) {
            return f.error;
        }
        // inTransaction_ is cleared on every way out, commit or rollback, so the next call starts
        // a transaction of its own.
        inTransaction_ = true;
        try {
            work();
            query(QStringLiteral("COMMIT"));
            inTransaction_ = false;
            return std::nullopt;
        } catch (const Failure& f) {
            inTransaction_ = false;
            // ROLLBACK runs on a bare QSqlQuery so that its own failure is ignored instead of
            // throwing out of this catch.
            QSqlQuery rollback(db_);
            rollback.exec(QStringLiteral("ROLLBACK"));
            // Only PostgreSQL lock errors are retried, and only while attempt is below 3, so the
            // work runs at most four times and must give the same result when run again from the
            // start.
            const bool retry = isPostgres() && f.error.code == ErrorCode::Locked && attempt < 3;
            if (!retry)
                return f.error;
        }
    }
}

QSqlQuery Database::query(const QString& sql, std::initializer_list<QVariant> values)
{
    return query(sql, QVariantList(values));
}

QSqlQuery Database::query(const QString& sql, const QVariantList& values)
{
    // Forward-only results cannot scroll back, so each result is read once, in order, with next.
    QSqlQuery q(db_);
    q.setForwardOnly(true);
    // Without values the text runs as it is; with values it is prepared and each value is bound by
    // position to the next "?".
    if (values.isEmpty()) {
        if (!q.exec(sql))
            throw Failure{errorOf(q.lastError(), "读写")};
        return q;
    }
    if (!q.prepare(sql))
        throw Failure{errorOf(q.lastError(), "读写")};
    for (const QVariant& v : values)
        q.addBindValue(v);
    if (!q.exec())
        throw Failure{errorOf(q.lastError(), "读写")};
    return q;
}

// prepare and execute let one statement run many times: prepare once, then each execute binds its
// values by index, replacing the previous run's, and runs it.
QSqlQuery Database::prepare(const QString& sql)
{
    QSqlQuery q(db_);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw Failure{errorOf(q.lastError(), "读写")};
    return q;
}

void Database::execute(QSqlQuery& prepared, const QVariantList& values)
{
    for (qsizetype i = 0; i < values.size(); ++i)
        prepared.bindValue(static_cast<int>(i), values[i]);
    if (!prepared.exec())
        throw Failure{errorOf(prepared.lastError(), "读写")};
}

std::int64_t Database::insert(const QString& sql, std::initializer_list<QVariant> values)
{
    // The statement must be an INSERT to which " RETURNING id" can be appended; the new key then
    // comes back as the first column of one row.
    QSqlQuery q = query(sql + QStringLiteral(" RETURNING id"), values);
    if (!q.next())
        throw Failure{{ErrorCode::Failed, "数据库没有给出新记录的编号：" + location_.display()}};
    return q.value(0).toLongLong();
}

Error Database::errorOf(const QSqlError& error, const std::string& doing) const
{
    const std::string where = location_.display();
    // Whole seconds are shown when waitMs divides by 1000: 5000 gives "5 秒", 2500 gives "2500 毫秒".
    const auto waitText = [this] {
        return location_.waitMs % 1000 == 0 ? std::to_string(location_.waitMs / 1000) + " 秒"
                                            : std::to_string(location_.waitMs) + " 毫秒";
    };
    // The server's text is preferred and the driver's used when it has none, shortened to 120 for
    // the message.
    const std::string said = files::shortenedForMessage(
        toStd(error.databaseText().isEmpty() ? error.driverText() : error.databaseText()), 120);
    const QString native = error.nativeErrorCode();
    if (location_.kind == Location::Kind::Sqlite) {
        // SQLite's extended result codes keep the primary code in their low byte, so masking with
        // 0xff makes any code whose low byte is 5 or 6 count as Locked.
        const int code = native.toInt() & 0xff;
        switch (code) {
        case 5:   // SQLITE_BUSY
        case 6:   // SQLITE_LOCKED
            return {ErrorCode::Locked, "材料库 " + where + " 被另一个程序占用，等了 " + waitText()
                                       + "仍未释放。请稍后再试，或关闭正在写入它的程序"};
        case 11:  // SQLITE_CORRUPT
            return {ErrorCode::Corrupt, "材料库 " + where + " 已损坏（" + said
                                        + "）。程序没有改动它；请从备份或导出的 JSON 恢复"};
        case 26:  // SQLITE_NOTADB
            return {ErrorCode::Corrupt, "文件 " + where + " 不是 SQLite 数据库，不能作为材料库。程序没有改动它；请用 --db 指定另一个文件"};
        case 8:   // SQLITE_READONLY
            return {ErrorCode::CannotOpen, "材料库 " + where + " 是只读的，不能写入（" + said + "）"};
        case 13:  // SQLITE_FULL
            return {ErrorCode::Failed, "磁盘已满，材料库 " + where + " 没有写入（" + said + "）"};
        case 14:  // SQLITE_CANTOPEN
            return {ErrorCode::CannotOpen, "无法打开材料库 " + where + "（" + said + "）"};
        default:
            break;
        }
        // Codes not listed become CannotOpen for connection errors and Failed otherwise, with the
        // message naming what was being done.
        return {error.type() == QSqlError::ConnectionError ? ErrorCode::CannotOpen : ErrorCode::Failed,
                "材料库 " + where + doing + "失败：" + said};
    }
    // These PostgreSQL states become Locked, the only code that transaction retries; the wait
    // named is the lock_timeout set in connect.
    if (native == QStringLiteral("55P03") || native == QStringLiteral("40P01") || native == QStringLiteral("40001"))
        return {ErrorCode::Locked, "材料库 " + where + " 被另一个程序占用，等了 " + waitText()
                                   + "仍未释放。请稍后再试"};
    // This state becomes Conflict so that callers can tell a duplicate number apart from other
    // failures.
    if (native == QStringLiteral("23505"))
        return {ErrorCode::Conflict, "材料库 " + where + " 中已有相同编号的记录（" + said + "）"};
    // A connection lost during work counts as CannotOpen even when the error's type is not a
    // connection error, because the handle is no longer open.
    if (error.type() == QSqlError::ConnectionError || !db_.isOpen())
        return {ErrorCode::CannotOpen, "无法连接 PostgreSQL 材料库 " + where + "：" + said};
    return {ErrorCode::Failed, "材料库 " + where + doing + "失败：" + said};
}

} // namespace quorvane::storage
