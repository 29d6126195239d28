// Timings of the Excel writer at scale: an acceptance of N groups (half of
// them three cubes, half a group value) written as a workbook. The groups'
// rows are made as they are written, so the cost should grow linearly and
// memory stay flat. Run: build/bench/sheets_bench
//
// Peak memory is a matter of the whole process; measure it on the program:
//   /usr/bin/time -v build/src/cli/quorvane-mix evaluate --grade 30 --csv FILE --xlsx OUT.xlsx

#include "acceptance_sheet.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>

namespace {

using namespace quorvane;

statistics::AcceptanceResult batch(std::size_t groups)
{
    std::mt19937 random(7);
    std::uniform_int_distribution<int> tenths(300, 400);
    const auto text = [&] { return std::to_string(tenths(random) / 10) + "." + std::to_string(tenths(random) % 10); };
    statistics::AcceptanceInput input;
    input.grade = "C30";
    for (std::size_t i = 0; i < groups; ++i) {
        statistics::GroupEntry entry;
        entry.texts = i % 2 ? std::vector<std::string>{text(), text(), text()} : std::vector<std::string>{text()};
        input.groups.push_back(std::move(entry));
    }
    return statistics::evaluateStrength(input);
}

void BM_AcceptanceWorkbook(benchmark::State& state)
{
    const statistics::AcceptanceResult result = batch(static_cast<std::size_t>(state.range(0)));
    const std::string path = (std::filesystem::temp_directory_path() / "quorvane_sheets_bench.xlsx").string();
    for (auto _ : state) {
        const auto error = sheets::writeAcceptanceWorkbook(path, result);
        if (error)
            state.SkipWithError(error->message.c_str());
    }
    std::filesystem::remove(path);
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_AcceptanceWorkbook)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond)->Complexity();

} // namespace

BENCHMARK_MAIN();
