// Tools → 原材料库 over a library of 10 000 cements (all in the one table the
// window opens on): opening the window with its table filled and painted, and
// a search typed into it. The goal is 300 ms each. SQLite; PostgreSQL too
// when QUORVANE_TEST_PG names a server (tools/pg_test_server.sh).

#include "materials_window.h"

#include <QApplication>
#include <QLineEdit>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <iostream>
#include <unistd.h>

namespace {

using namespace quorvane;
using json = nlohmann::ordered_json;

constexpr int kMaterials = 10000;

json tenThousandCements()
{
    // Cements only; fce cycles from 40 to 54 and sources over 40 names.
    json materials = json::array();
    for (int i = 1; i <= kMaterials; ++i) {
        const json test = {{"id", i}, {"name", "普通硅酸盐水泥 " + std::to_string(i)}, {"source", "海螺 " + std::to_string(i % 40)},
                           {"lot", "A-" + std::to_string(i)}, {"test_date", "2026-03-18"}, {"report_no", "SN-" + std::to_string(i)},
                           {"notes", ""}, {"recorded_at", "2026-03-18T09:00:00"},
                           {"properties", {{"type", "P·O"}, {"strength_grade", "42.5"}, {"fce", 40 + i % 15}, {"density", 3100}}}};
        materials.push_back({{"id", i}, {"kind", "cement"}, {"retired", false}, {"retired_at", ""},
                             {"created_at", "2026-03-18T09:00:00"}, {"tests", json::array({test})}});
    }
    return {{"format", storage::kLibraryFormat}, {"version", storage::kLibraryFileVersion}, {"materials", materials},
            {"mixes", json::array()}};
}

// Made once per backend; let go before the application ends (the connections with it).
std::shared_ptr<storage::Library> cache[2];

std::shared_ptr<storage::Library> library(bool postgres)
{
    static QTemporaryDir dir;
    // Indexed by the bool, 0 for SQLite and 1 for PostgreSQL; once filled, the same Library is
    // returned and shared by every window.
    if (cache[postgres])
        return cache[postgres];
    storage::Location loc;
    if (postgres) {
        // Reached only when backends registered range 1, which needs QUORVANE_TEST_PG set and
        // non-empty.
        loc = *storage::parseLocation(std::getenv("QUORVANE_TEST_PG"));
        // The process id keeps the databases of concurrent runs on one server apart.
        const std::string name = "quorvane_wbench" + std::to_string(::getpid());
        {
            // Scoped so this handle is gone before removeDatabase releases the admin connection.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("admin"));
            db.setHostName(QString::fromStdString(loc.host));
            db.setPort(loc.port);
            db.setUserName(QString::fromStdString(loc.user));
            db.setDatabaseName(QString::fromStdString(loc.dbname));
            db.open();
            // template0 is used because the statement names an encoding, which may differ from
            // template1's.
            QSqlQuery(db).exec(QString::fromStdString("CREATE DATABASE " + name + " ENCODING 'UTF8' TEMPLATE template0"));
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("admin"));
        loc.dbname = name;
    } else {
        // The file sits in the static temporary directory, which lasts until the process exits.
        loc.path = dir.filePath(QStringLiteral("bench.sqlite")).toStdString();
    }
    auto lib = storage::Library::open(loc);
    // Failure ends the process, as no window could be measured without the full library.
    if (!lib.ok() || !(*lib)->importJson(tenThousandCements()).ok()) {
        std::cerr << "cannot prepare the library\n";
        std::exit(1);
    }
    cache[postgres] = *lib;
    return *lib;
}

void BM_OpenMaterialsWindow(benchmark::State& state)
{
    auto lib = library(state.range(0) == 1);
    for (auto _ : state) {
        // The window is built, shown and repainted in each iteration, so filling and painting all
        // rows are timed; it is destroyed at the end of each iteration.
        ui::MaterialsWindow window(lib);
        window.show();
        // repaint paints at once rather than scheduling an update, so the painting falls inside
        // the timing.
        window.repaint();
        // A row count other than kMaterials marks the run as failed.
        if (window.table()->rowCount() != kMaterials)
            state.SkipWithError("wrong count");
    }
}

void BM_SearchInTheWindow(benchmark::State& state)
{
    auto lib = library(state.range(0) == 1);
    // The window is opened once; only the typed search and its repaint are timed.
    ui::MaterialsWindow window(lib);
    window.show();
    auto* search = window.findChild<QLineEdit*>(QStringLiteral("search"));
    int i = 0;
    for (auto _ : state) {
        // The trailing digit cycles from 0 to 9 (iteration 12 gives 2), so each search text
        // differs from the one before it.
        search->setText(QStringLiteral("a-77 海螺 %1").arg(i++ % 10));
        window.repaint();
    }
}

void backends(benchmark::internal::Benchmark* b)
{
    b->ArgName("postgres")->Arg(0);
    if (const char* pg = std::getenv("QUORVANE_TEST_PG"); pg && *pg)
        b->Arg(1);
    b->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_OpenMaterialsWindow)->Apply(backends);
BENCHMARK(BM_SearchInTheWindow)->Apply(backends);

} // namespace

int main(int argc, char** argv)
{
    // Set before QApplication is built, so the widgets need no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // Released here while app still exists; as globals they would otherwise be destroyed after
    // main returns, after app.
    cache[0].reset();
    cache[1].reset();
    return 0;
}
