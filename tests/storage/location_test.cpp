// Where the library is, and what opening a location does with what is there:
// a new file is created, a file that is not a library is refused untouched.

#include "storage_backends.h"

#include <QFile>
#include <QSqlError>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace quorvane::storage {
namespace {

struct ParseCase {
    const char* text;
    bool ok;
    const char* expect;   // display() when ok, a part of the message otherwise
};

TEST(LocationTest, ReadsPathsAndPostgresAddresses)
{
    const std::vector<ParseCase> cases = {
        {"/home/实验室/材料库.sqlite", true, "/home/实验室/材料库.sqlite"},
        {"relative.db", true, "relative.db"},
        {"postgresql://lab@db.example.cn:5433/quorvane", true, "postgresql://lab@db.example.cn:5433/quorvane"},
        {"postgresql://lab:secret@10.0.0.5/quorvane", true, "postgresql://lab@10.0.0.5:5432/quorvane"},
        {"postgres://lab@host/q", true, "postgresql://lab@host:5432/q"},
        {"postgresql://db.example.cn/quorvane", false, "缺少用户名"},
        {"postgresql://lab@/quorvane", false, "缺少主机名"},
        {"postgresql://lab@host:5432/", false, "缺少库名"},
        {"postgresql://lab@host:70000/q", false, "不是有效的地址"},
        {"postgresql://lab@host/q?sslmode=require", false, "不接受 ? 或 # 之后的参数"},
        {"", false, "是空的"},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.text);
        Result<Location> r = parseLocation(c.text);
        ASSERT_EQ(r.ok(), c.ok) << r.error.message;
        if (c.ok)
            EXPECT_EQ(r->display(), c.expect);
        else
            EXPECT_NE(r.error.message.find(c.expect), std::string::npos) << r.error.message;
    }
    // The password is kept for the connection, never shown.
    EXPECT_EQ(parseLocation("postgresql://lab:secret@10.0.0.5/quorvane")->password, "secret");
}

TEST(LocationTest, TheGivenLocationThenTheEnvironmentThenTheDefault)
{
    const char* saved = std::getenv(kEnvironmentVariable);
    const std::string keep = saved ? saved : "";
    ::setenv(kEnvironmentVariable, "/srv/lab.sqlite", 1);
    EXPECT_EQ(chooseLocation("given.sqlite")->path, "given.sqlite");
    EXPECT_EQ(chooseLocation("")->path, "/srv/lab.sqlite");
    ::setenv(kEnvironmentVariable, "postgresql://nobody/x", 1);
    Result<Location> bad = chooseLocation("");
    ASSERT_FALSE(bad.ok());
    EXPECT_NE(bad.error.message.find("环境变量 QUORVANE_DB"), std::string::npos) << bad.error.message;
    ::unsetenv(kEnvironmentVariable);
    const std::string fallback = chooseLocation("")->path;
    EXPECT_EQ(fallback, defaultSqlitePath());
    EXPECT_NE(fallback.find("/Quorvane/Quorvane/quorvane.sqlite"), std::string::npos) << fallback;
    if (saved)
        ::setenv(kEnvironmentVariable, keep.c_str(), 1);
}

std::string fileBytes(const QString& path)
{
    std::ifstream in(path.toStdString(), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

Location sqliteAt(const QString& path, int waitMs = kBusyTimeoutMs)
{
    Location l;
    l.path = path.toStdString();
    l.waitMs = waitMs;
    return l;
}

TEST(SqliteOpenTest, ANewFileIsCreatedInWalModeAndKeepsItsData)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("水泥.sqlite"));
    {
        Result<std::shared_ptr<Library>> lib = Library::open(sqliteAt(path));
        ASSERT_TRUE(lib.ok()) << lib.error.message;
        EXPECT_EQ((*lib)->database().schemaVersion(), kSchemaVersion);
        QSqlQuery mode = (*lib)->database().query(QStringLiteral("PRAGMA journal_mode"));
        ASSERT_TRUE(mode.next());
        EXPECT_EQ(mode.value(0).toString(), QStringLiteral("wal"));
        mode.finish();
        Result<std::int64_t> added = (*lib)->addMaterial("sand", {{"name", "细砂"}, {"test_date", "2026-03-18"}, {"properties", {{"fineness", "细砂"}}}});
        ASSERT_TRUE(added.ok()) << added.error.message;
    }
    Result<std::shared_ptr<Library>> again = Library::open(sqliteAt(path));
    ASSERT_TRUE(again.ok()) << again.error.message;
    ASSERT_EQ((*again)->materials()->size(), 1u);
    EXPECT_EQ((*again)->materials()->front().latest.name, "细砂");
}

struct RefusalCase {
    const char* name;
    std::function<QString(QTemporaryDir&)> make;   // the path to open
    ErrorCode code;
    const char* message;
};

TEST(SqliteOpenTest, WhatIsNotALibraryIsRefusedAndLeftAsItWas)
{
    const auto writeFile = [](const QString& path, const QByteArray& bytes) {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    const auto rawSqlite = [](const QString& path, const QStringList& statements) {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw"));
            db.setDatabaseName(path);
            EXPECT_TRUE(db.open());
            for (const QString& s : statements) {
                QSqlQuery q(db);
                EXPECT_TRUE(q.exec(s)) << q.lastError().text().toStdString();
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("raw"));
    };
    const std::vector<RefusalCase> cases = {
        {"a text file", [&](QTemporaryDir& d) { const QString p = d.filePath("notes.txt"); writeFile(p, "砂石 细砂 水泥 42.5\n"
                                                                                                        "这不是数据库，只是一段足够长的文字，用来占满 SQLite 文件头的一百个字节。这不是数据库。\n"); return p; },
         ErrorCode::Corrupt, "不是 SQLite 数据库"},
        {"a damaged header", [&](QTemporaryDir& d) { const QString p = d.filePath("bad.sqlite"); writeFile(p, QByteArray("SQLite format 3\0", 16) + QByteArray(4080, '\x5a')); return p; },
         ErrorCode::Corrupt, "程序没有改动它"},
        {"another program's database", [&](QTemporaryDir& d) { const QString p = d.filePath("other.sqlite");
             rawSqlite(p, {"CREATE TABLE orders (id INTEGER)", "INSERT INTO orders VALUES (7)"}); return p; },
         ErrorCode::NotLibrary, "不是 Quorvane 的材料库"},
        {"a newer library", [&](QTemporaryDir& d) { const QString p = d.filePath("newer.sqlite");
             rawSqlite(p, {"CREATE TABLE meta (key TEXT PRIMARY KEY, value TEXT NOT NULL)",
                           "INSERT INTO meta VALUES ('format', 'quorvane-library')", "INSERT INTO meta VALUES ('schema_version', '99')"}); return p; },
         ErrorCode::NewerSchema, "库版本 99"},
        {"a folder", [&](QTemporaryDir& d) { QDir(d.path()).mkdir("库"); return d.filePath("库"); },
         ErrorCode::CannotOpen, "不是普通文件"},
        {"a missing folder", [&](QTemporaryDir& d) { return d.filePath("没有/lib.sqlite"); },
         ErrorCode::CannotOpen, "不存在"},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = c.make(dir);
        const std::string before = fileBytes(path);
        Result<std::shared_ptr<Library>> lib = Library::open(sqliteAt(path));
        ASSERT_FALSE(lib.ok());
        EXPECT_EQ(lib.error.code, c.code) << lib.error.message;
        EXPECT_NE(lib.error.message.find(c.message), std::string::npos) << lib.error.message;
        EXPECT_NE(lib.error.message.find(path.toStdString()), std::string::npos) << lib.error.message;
        EXPECT_EQ(fileBytes(path), before);
        EXPECT_FALSE(QFile::exists(path + "-wal"));
    }
}

TEST(SqliteOpenTest, AWriteThatWaitsTooLongIsRefusedWithAMessage)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lib.sqlite"));
    Result<std::shared_ptr<Library>> holder = Library::open(sqliteAt(path));
    ASSERT_TRUE(holder.ok());
    Result<std::shared_ptr<Library>> waiter = Library::open(sqliteAt(path, 100));
    ASSERT_TRUE(waiter.ok());
    Result<std::int64_t> added;
    std::optional<Error> outer = (*holder)->database().write([&] {
        // The holder keeps its write transaction open while the other tries to write.
        added = (*waiter)->addMaterial("sand", {{"name", "细砂"}, {"test_date", "2026-03-18"}, {"properties", {{"fineness", "细砂"}}}});
    });
    EXPECT_FALSE(outer);
    ASSERT_FALSE(added.ok());
    EXPECT_EQ(added.error.code, ErrorCode::Locked);
    EXPECT_NE(added.error.message.find("被另一个程序占用，等了 100 毫秒仍未释放"), std::string::npos) << added.error.message;
    // Once the holder is done, the write goes through.
    EXPECT_TRUE((*waiter)->addMaterial("sand", {{"name", "细砂"}, {"test_date", "2026-03-18"}, {"properties", {{"fineness", "细砂"}}}}).ok());
}

} // namespace
} // namespace quorvane::storage
