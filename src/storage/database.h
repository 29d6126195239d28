#pragma once
// Where the library lives and the connection to it.
//
// A location is an SQLite file path or postgresql://user[:password]@host[:port]/dbname.
// chooseLocation() takes the one the user gave (--db, the program's setting),
// else the environment variable QUORVANE_DB, else the SQLite file
// quorvane.sqlite in the user's data folder (created on first use).
//
// Database::open() connects, puts SQLite in WAL mode with a busy wait, and
// creates or migrates the schema inside a transaction. It refuses, with a
// message naming the file or server, a file that is not an SQLite database, a
// damaged one, a database of something else and one written by a newer
// program: nothing is ever created over data that is already there.
//
// Every change runs in write(): one transaction, committed whole or rolled
// back whole; SQLite takes its write lock at the start (BEGIN IMMEDIATE), so
// two programs writing at once wait for each other instead of failing.

#include "storage_result.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

namespace quorvane::storage {

inline constexpr const char* kEnvironmentVariable = "QUORVANE_DB";
inline constexpr int kSchemaVersion = 2;
// How long SQLite waits for another program's write before giving up.
inline constexpr int kBusyTimeoutMs = 10000;

struct Location {
    enum class Kind { Sqlite, Postgres };
    Kind kind = Kind::Sqlite;
    std::string path;                 // SQLite
    std::string user, password, host, dbname;
    int port = 5432;                  // PostgreSQL
    // How long a change waits for another program's lock before it is refused.
    int waitMs = kBusyTimeoutMs;

    // As messages show it: the path, or postgresql://user@host:port/dbname (never the password).
    std::string display() const;
};

// The default SQLite file: AppDataLocation of Quorvane + "/quorvane.sqlite".
std::string defaultSqlitePath();
// Reads a location the user typed; a postgresql:// text must have a user, a
// host and a database name, a port of 1–65535.
Result<Location> parseLocation(std::string_view text);
// `given` (empty: none given), else QUORVANE_DB, else the default file.
Result<Location> chooseLocation(std::string_view given);

class Database {
public:
    static Result<std::shared_ptr<Database>> open(const Location& location);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    const Location& location() const { return location_; }
    bool isPostgres() const { return location_.kind == Location::Kind::Postgres; }
    int schemaVersion() const { return schemaVersion_; }

    // Runs `work` in one transaction; a Failure thrown by it (or by query())
    // rolls everything back and is returned.
    std::optional<Error> write(const std::function<void()>& work);
    // Runs `work` in one read transaction, so it sees one state of the data.
    std::optional<Error> read(const std::function<void()>& work);

    // A prepared query with its values bound in order; executed; throws Failure.
    QSqlQuery query(const QString& sql, std::initializer_list<QVariant> values = {});
    // The same for a list of values.
    QSqlQuery query(const QString& sql, const QVariantList& values);
    // A statement prepared once and run many times with execute() (a long
    // import: SQLite compiles it once and binds a few values each time).
    QSqlQuery prepare(const QString& sql);
    void execute(QSqlQuery& prepared, const QVariantList& values);
    // The id of the row an INSERT ... RETURNING id made.
    std::int64_t insert(const QString& sql, std::initializer_list<QVariant> values);

private:
    explicit Database(Location location);
    std::optional<Error> connect();
    void prepareSchema();
    std::optional<Error> transaction(const std::function<void()>& work, bool writing);
    Error errorOf(const class QSqlError& error, const std::string& doing) const;

    Location location_;
    QString connectionName_;
    QSqlDatabase db_;
    int schemaVersion_ = 0;
    bool inTransaction_ = false;
};

} // namespace quorvane::storage
