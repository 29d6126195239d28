#pragma once
// The storage tests run on each database the library supports: SQLite always,
// PostgreSQL when QUORVANE_TEST_PG names a server the tests may create
// databases on (tools/pg_test_server.sh starts one). Each test gets a fresh
// library of its own: a file in a temporary folder, or a database created
// for it and dropped after it.

#include "database.h"
#include "library.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>

namespace quorvane::storage::testing {

inline const char* pgServer()
{
    const char* url = std::getenv("QUORVANE_TEST_PG");
    return url && *url ? url : nullptr;
}

// A library location that exists for the life of the object.
class ScratchLocation {
public:
    explicit ScratchLocation(const std::string& backend)
    {
        if (backend == "Sqlite") {
            location_.kind = Location::Kind::Sqlite;
            location_.path = dir_.filePath(QStringLiteral("库 砂石.sqlite")).toStdString();
            return;
        }
        const char* url = pgServer();
        if (!url)
            return;
        Result<Location> admin = parseLocation(url);
        if (!admin.ok())
            return;
        static std::atomic<int> counter{0};
        dbname_ = "quorvane_t" + std::to_string(::getpid()) + "_" + std::to_string(counter++);
        adminQuery(*admin, "CREATE DATABASE " + dbname_ + " ENCODING 'UTF8' TEMPLATE template0");
        admin_ = *admin;
        location_ = *admin;
        location_.dbname = dbname_;
    }
    ~ScratchLocation()
    {
        if (!dbname_.empty())
            adminQuery(admin_, "DROP DATABASE IF EXISTS " + dbname_ + " WITH (FORCE)");
    }
    // False: PostgreSQL was asked for and there is no server.
    bool available() const { return !location_.path.empty() || !dbname_.empty(); }
    const Location& location() const { return location_; }

private:
    static void adminQuery(const Location& admin, const std::string& sql)
    {
        const QString name = QStringLiteral("quorvane-test-admin");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
            db.setHostName(QString::fromStdString(admin.host));
            db.setPort(admin.port);
            db.setUserName(QString::fromStdString(admin.user));
            db.setDatabaseName(QString::fromStdString(admin.dbname));
            if (!db.open())
                ADD_FAILURE() << "cannot reach the test server: " << db.lastError().text().toStdString();
            QSqlQuery q(db);
            if (!q.exec(QString::fromStdString(sql)))
                ADD_FAILURE() << sql << ": " << q.lastError().text().toStdString();
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }

    QTemporaryDir dir_;
    Location location_, admin_;
    std::string dbname_;
};

inline std::string backendName(const ::testing::TestParamInfo<std::string>& info) { return info.param; }

// A fresh library on the backend of the test's parameter, its clock at 2026-03-18 09:00.
class LibraryTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override
    {
        scratch_ = std::make_unique<ScratchLocation>(GetParam());
        if (!scratch_->available())
            GTEST_SKIP() << "QUORVANE_TEST_PG is not set: no PostgreSQL server to test on";
        Result<std::shared_ptr<Library>> opened = Library::open(scratch_->location());
        ASSERT_TRUE(opened.ok()) << opened.error.message;
        lib = *opened;
        lib->setClock([this] { return clock; });
    }
    void TearDown() override
    {
        lib.reset();
        scratch_.reset();
    }
    const Location& location() const { return scratch_->location(); }

    QDateTime clock{QDate(2026, 3, 18), QTime(9, 0)};
    std::shared_ptr<Library> lib;

private:
    std::unique_ptr<ScratchLocation> scratch_;
};

inline const auto kBackends = ::testing::Values(std::string("Sqlite"), std::string("Postgres"));

} // namespace quorvane::storage::testing
