// Strength records at the size of years of production: importing a CSV file
// of 100 000 groups (read, decoded, parsed, checked and stored in one
// transaction; goal 5 s) and σ over 100 000 stored groups (goal 100 ms).
// SQLite always; PostgreSQL when QUORVANE_TEST_PG names a server
// (tools/pg_test_server.sh build/bench/records_bench).

#include "csv_file.h"
#include "library.h"
#include "strength_record_csv.h"
#include "strength_records.h"

#include <QDate>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <unistd.h>

namespace {

using namespace quorvane;
using namespace quorvane::storage;

// Sets the CSV's row count, the exact count each import must report and, at nine tenths, the least
// n σ must rest on: 90 000.
constexpr int kGroups = 100000;

QTemporaryDir& scratch()
{
    // Function-local static, made on first call and removed at exit; holds both the CSV and the
    // SQLite files.
    static QTemporaryDir dir;
    return dir;
}

// 100 000 C30 groups cast over the three months from 2026-09-14, three cubes
// each (a few set aside by the three-cube rule), with a project and a part.
const std::string& csvPath()
{
    // The file is written only on the first call; later calls return the same path.
    static std::string path;
    if (!path.empty())
        return path;
    path = scratch().filePath(QStringLiteral("强度记录 砂石.csv")).toStdString();
    std::ofstream out(path, std::ios::binary);
    out << "浇筑日期,试验日期,龄期,强度等级,配合比编号,工程,部位,试件尺寸,换算系数,试件1,试件2,试件3,组强度\n";
    const QDate first(2026, 9, 14);
    for (int i = 0; i < kGroups; ++i) {
        // Cast dates cycle over 88 days and each test falls 28 days after its cast, matching the
        // age column.
        const QDate cast = first.addDays(i % 88);
        // base runs from 300 to 419 tenths; for i = 1 it is 337 and the cubes read 33.7, 34.4 and
        // 34.0, while the mix, factor and group-strength columns stay empty.
        const int base = 300 + (i * 37) % 120;
        // For each i divisible by 97, 1 031 rows, the third cube's whole part takes base + 200
        // while its decimal keeps (base + 3) % 10: at i = 0 the cubes read 30.0, 30.7 and 50.3.
        out << cast.toString(Qt::ISODate).toStdString() << ',' << cast.addDays(28).toString(Qt::ISODate).toStdString()
            << ",28,C30,,滨江花园 " << i % 50 << "期,细砂 水泥 " << i % 7 << "层,150,," << base / 10 << '.' << base % 10 << ','
            << (base + 7) / 10 << '.' << (base + 7) % 10 << ',' << (base + (i % 97 == 0 ? 200 : 3)) / 10 << '.'
            << (base + 3) % 10 << ",\n";
    }
    return path;
}

void adminQuery(const Location& admin, const std::string& sql)
{
    {
        // Scoped so the handle is destroyed before removeDatabase drops the connection.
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

// An empty library for the backend, made once.
Location emptyLibrary(bool postgres, const std::string& name)
{
    Location loc;
    if (postgres) {
        // Only reached with range 1, which backends registers only when QUORVANE_TEST_PG is set
        // and non-empty.
        Location admin = *parseLocation(std::getenv("QUORVANE_TEST_PG"));
        // The name and the process id keep each benchmark's database apart, also between
        // concurrent runs; SQLite uses name.sqlite in the scratch directory.
        const std::string db = "quorvane_" + name + std::to_string(::getpid());
        adminQuery(admin, "CREATE DATABASE " + db + " ENCODING 'UTF8' TEMPLATE template0");
        loc = admin;
        loc.dbname = db;
    } else {
        loc.path = scratch().filePath(QString::fromStdString(name + ".sqlite")).toStdString();
    }
    return loc;
}

// Reads, decodes and parses the whole CSV; any failure ends the process, since no run could go on
// without its rows.
std::vector<StrengthRecordInput> readRows()
{
    const CsvFileText csv = readCsvFile(csvPath());
    if (!csv.text) {
        std::cerr << csv.problem << "\n";
        std::exit(1);
    }
    Result<std::vector<StrengthRecordInput>> rows = parseRecordRows(*csv.text);
    if (!rows.ok()) {
        std::cerr << rows.error.message << "\n";
        std::exit(1);
    }
    return std::move(*rows);
}

void BM_ImportCsv(benchmark::State& state)
{
    const bool postgres = state.range(0) == 1;
    // Static per backend, so the database is created once however often the function runs.
    static std::optional<Location> locations[2];
    if (!locations[postgres])
        locations[postgres] = emptyLibrary(postgres, "records_import");
    // Writes the CSV before the loop, so its creation never lands in the first timed iteration.
    csvPath();
    auto lib = Library::open(*locations[postgres]);
    if (!lib.ok()) {
        state.SkipWithError(lib.error.message.c_str());
        return;
    }
    StrengthRecords records((*lib)->sharedDatabase());
    for (auto _ : state) {
        // Emptying the table is left out of the timing; it makes each import start empty, so the
        // count must come out at exactly kGroups.
        state.PauseTiming();
        (*lib)->database().write([&] { (*lib)->database().query(QStringLiteral("DELETE FROM strength_records")); });
        state.ResumeTiming();
        // readRows runs inside the timing, so reading, decoding and parsing count along with
        // storing.
        Result<int> imported = records.importMany(readRows());
        if (!imported.ok() || *imported != kGroups)
            state.SkipWithError(imported.ok() ? "wrong count" : imported.error.message.c_str());
    }
}

void BM_Sigma(benchmark::State& state)
{
    const bool postgres = state.range(0) == 1;
    static std::optional<Location> locations[2];
    // Filled once per backend with the same rows; only the σ query below is timed.
    if (!locations[postgres]) {
        locations[postgres] = emptyLibrary(postgres, "records_sigma");
        auto lib = Library::open(*locations[postgres]);
        if (!lib.ok() || !StrengthRecords((*lib)->sharedDatabase()).importMany(readRows()).ok()) {
            std::cerr << "cannot prepare the records\n";
            std::exit(1);
        }
    }
    auto lib = Library::open(*locations[postgres]);
    StrengthRecords records((*lib)->sharedDatabase());
    for (auto _ : state) {
        // Only C30 groups, over a span of 90 days from the CSV's first cast date; the cast dates
        // fill its first 88 days.
        auto sigma = records.deviation({"C30", "", "", "2026-09-14", "2026-12-13"}, statistics::DeviationPurpose::Design);
        // Both the storage result and the statistics result inside it must succeed, and σ must
        // rest on at least 90 000 groups.
        if (!sigma.ok() || !sigma->ok() || sigma->n < kGroups * 9 / 10)
            state.SkipWithError("no σ");
        benchmark::DoNotOptimize(sigma);
    }
}

void backends(benchmark::internal::Benchmark* b)
{
    b->ArgName("postgres")->Arg(0);
    if (const char* pg = std::getenv("QUORVANE_TEST_PG"); pg && *pg)
        b->Arg(1);
    b->Unit(benchmark::kMillisecond);
}

// Two iterations only, as each one imports all 100 000 rows.
BENCHMARK(BM_ImportCsv)->Apply(backends)->Iterations(2);
BENCHMARK(BM_Sigma)->Apply(backends);

} // namespace

BENCHMARK_MAIN();
