// Timings of strength acceptance at scale: quorvane-mix evaluate, run
// in-process, from a CSV file of N groups (half of them three cubes, half a
// group value, as a lab's records mix them) to the text report and to JSON.
// The cost should grow linearly. Run: build/bench/acceptance_bench
//
// Peak memory is a matter of the whole process; measure it on the program:
//   /usr/bin/time -v build/src/cli/quorvane-mix evaluate --grade 30 [--json] --csv FILE

#include "command_line.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <random>
#include <streambuf>
#include <string>

namespace {

// Counts what is written and keeps nothing.
class CountingBuffer : public std::streambuf {
public:
    std::size_t bytes = 0;

protected:
    int overflow(int c) override
    {
        ++bytes;
        return c;
    }
    std::streamsize xsputn(const char*, std::streamsize n) override
    {
        bytes += static_cast<std::size_t>(n);
        return n;
    }
};

// A CSV file of `groups` groups with a Chinese header, made once per size.
const std::string& csvFile(std::int64_t groups)
{
    static std::map<std::int64_t, std::string> files;
    std::string& path = files[groups];
    if (!path.empty())
        return path;
    path = (std::filesystem::temp_directory_path() / ("quorvane_acceptance_bench_" + std::to_string(groups) + ".csv"))
               .string();
    std::ofstream file(path, std::ios::binary);
    file << "组号,试件1,试件2,试件3\n";
    std::mt19937 random(50107);
    std::uniform_int_distribution<int> tenths(330, 370);
    char line[64];
    for (std::int64_t i = 0; i < groups; ++i) {
        if (i % 2 == 0)
            std::snprintf(line, sizeof line, "%.1f,%.1f,%.1f\n", tenths(random) / 10.0, tenths(random) / 10.0,
                          tenths(random) / 10.0);
        else
            std::snprintf(line, sizeof line, "%.1f\n", tenths(random) / 10.0);
        file << line;
    }
    return path;
}

void evaluate(benchmark::State& state, bool json)
{
    const std::string& path = csvFile(state.range(0));
    std::vector<std::string> args = {"evaluate", "--grade", "30", "--csv", path};
    if (json)
        args.push_back("--json");
    std::size_t bytes = 0;
    for (auto _ : state) {
        CountingBuffer out, err;
        std::ostream outStream(&out), errStream(&err);
        benchmark::DoNotOptimize(quorvane::cli::runCommandLine(args, outStream, errStream));
        bytes = out.bytes;
    }
    state.counters["output_MB"] = static_cast<double>(bytes) / 1e6;
    state.SetComplexityN(state.range(0));
}

void EvaluateCsvToReport(benchmark::State& state)
{
    evaluate(state, false);
}
BENCHMARK(EvaluateCsvToReport)->RangeMultiplier(10)->Range(10000, 1000000)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

void EvaluateCsvToJson(benchmark::State& state)
{
    evaluate(state, true);
}
BENCHMARK(EvaluateCsvToJson)->RangeMultiplier(10)->Range(10000, 1000000)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

} // namespace

BENCHMARK_MAIN();
