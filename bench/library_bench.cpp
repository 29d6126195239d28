// The materials library at the size of a busy lab: opening it and listing
// 10 000 materials with their latest tests, and a search over them. The
// goal is 300 ms each. SQLite always; PostgreSQL when QUORVANE_TEST_PG names
// a server (tools/pg_test_server.sh bench: it runs there in a database of its own).

#include "library.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <iostream>
#include <unistd.h>

namespace {

using namespace quorvane::storage;
using json = nlohmann::ordered_json;

// Used both to build the library and to check that a listing returns every material.
constexpr int kMaterials = 10000;

json bigLibrary()
{
    // i % 5 picks the kind, so i = 1 is sand and i = 5 is cement; each kind gets 2 000 materials,
    // each with a single test whose properties fit its kind.
    static const char* kinds[] = {"cement", "sand", "stone", "admixture", "fly_ash"};
    json materials = json::array();
    for (int i = 1; i <= kMaterials; ++i) {
        const std::string kind = kinds[i % 5];
        json props;
        if (kind == "cement") props = {{"type", "P·O"}, {"strength_grade", "42.5"}, {"fce", 45 + i % 7}, {"density", 3100}};
        if (kind == "sand") props = {{"fineness", "中砂"}, {"fineness_modulus", 2.6}, {"moisture", 3.5}};
        if (kind == "stone") props = {{"type", "碎石"}, {"max_size", 31.5}, {"apparent_density", 2700}};
        if (kind == "admixture") props = {{"water_reduction", 25}, {"solids", 20}, {"dosage", 1.2}};
        if (kind == "fly_ash") props = {{"class", "Ⅱ"}, {"density", 2300}};
        // Lots are "L-" plus the id and sources cycle over 40 names; lots beginning "L-77" are
        // L-77, L-770 to L-779 and L-7700 to L-7799, 111 in all.
        const json test = {{"id", i}, {"name", "材料 " + std::to_string(i)}, {"source", "砂石场 " + std::to_string(i % 40)},
                           {"lot", "L-" + std::to_string(i)}, {"test_date", "2026-03-18"}, {"report_no", "R-" + std::to_string(i)},
                           {"notes", "水泥、细砂、砂石"}, {"properties", props}, {"recorded_at", "2026-03-18T09:00:00"}};
        materials.push_back({{"id", i}, {"kind", kind}, {"retired", false}, {"retired_at", ""},
                             {"created_at", "2026-03-18T09:00:00"}, {"tests", json::array({test})}});
    }
    return {{"format", kLibraryFormat}, {"version", kLibraryFileVersion}, {"materials", materials}, {"mixes", json::array()}};
}

void adminQuery(const Location& admin, const std::string& sql)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("bench-admin"));
        db.setHostName(QString::fromStdString(admin.host));
        db.setPort(admin.port);
        db.setUserName(QString::fromStdString(admin.user));
        db.setDatabaseName(QString::fromStdString(admin.dbname));
        db.open();
        QSqlQuery(db).exec(QString::fromStdString(sql));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench-admin"));
}

// A library of kMaterials for the backend, made once.
Location prepared(bool postgres)
{
    // Static, so the directory and its SQLite file last for the whole process, and each backend's
    // slot keeps the import to once per run.
    static QTemporaryDir dir;
    static std::optional<Location> sqlite, pg;
    std::optional<Location>& slot = postgres ? pg : sqlite;
    if (slot)
        return *slot;
    Location loc;
    if (postgres) {
        // Only reached for range 1, which backends registers only when QUORVANE_TEST_PG is set and
        // non-empty.
        Location admin = *parseLocation(std::getenv("QUORVANE_TEST_PG"));
        // The process id in the name keeps concurrent runs against one server in separate
        // databases.
        const std::string name = "quorvane_bench" + std::to_string(::getpid());
        // PostgreSQL needs template0 when CREATE DATABASE names an encoding that may differ from
        // template1's.
        adminQuery(admin, "CREATE DATABASE " + name + " ENCODING 'UTF8' TEMPLATE template0");
        // The new location keeps the admin host, port and user and changes only the database name.
        loc = admin;
        loc.dbname = name;
    } else {
        loc.path = dir.filePath(QStringLiteral("bench.sqlite")).toStdString();
    }
    auto lib = Library::open(loc);
    // Any failure to open or import ends the process, since no benchmark could run on a partial
    // library.
    if (!lib.ok() || !(*lib)->importJson(bigLibrary()).ok()) {
        std::cerr << "cannot prepare the library: " << lib.error.message << "\n";
        std::exit(1);
    }
    // The slot is filled only after a successful import, so a later call never returns an
    // unprepared location.
    slot = loc;
    return loc;
}

void BM_OpenAndList(benchmark::State& state)
{
    const Location loc = prepared(state.range(0) == 1);
    for (auto _ : state) {
        // The library is opened anew in every iteration, so connection setup is part of each
        // timing.
        auto lib = Library::open(loc);
        auto list = (*lib)->materials();
        if (!list.ok() || list->size() != kMaterials)
            state.SkipWithError("wrong count");
        benchmark::DoNotOptimize(list);
    }
}

void BM_Search(benchmark::State& state)
{
    const Location loc = prepared(state.range(0) == 1);
    // Opened once outside the loop, so only the search query is timed.
    auto lib = Library::open(loc);
    for (auto _ : state) {
        auto found = (*lib)->materials({"", "l-77 砂石场", false});
        if (!found.ok() || found->empty())
            state.SkipWithError("nothing found");
        benchmark::DoNotOptimize(found);
    }
}

void backends(benchmark::internal::Benchmark* b)
{
    // SQLite runs always; ArgName labels the runs postgres:0 and postgres:1.
    b->ArgName("postgres")->Arg(0);
    if (const char* pg = std::getenv("QUORVANE_TEST_PG"); pg && *pg)
        b->Arg(1);
    b->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_OpenAndList)->Apply(backends);
BENCHMARK(BM_Search)->Apply(backends);

} // namespace

BENCHMARK_MAIN();
