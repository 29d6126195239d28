// Timings of the design engine: one full design recomputation, the work a
// design window does for every typed character (the design, its report
// lines; the design model's design and later steps), the JSON result built
// from it, and reading a design file. Run: build/bench/design_bench

#include "design.h"
#include "design_file.h"
#include "design_json.h"
#include "design_model.h"
#include "design_report.h"

#include <benchmark/benchmark.h>

namespace {

using namespace quorvane::design;

DesignInput pumpedC30()
{
    DesignInput in;
    in.exposure = Exposure::IIa;
    in.cement.fce = 48.6;
    in.flyAsh = {FlyAshClass::II, 20};
    in.slag = {SlagGrade::S95, 20};
    in.admixture = {25, 1.8};
    return in;
}

void FullDesign(benchmark::State& state)
{
    DesignInput in = pumpedC30();
    in.method = state.range(0) == 0 ? Method::Mass : Method::Volume;
    for (auto _ : state)
        benchmark::DoNotOptimize(design(in));
}
BENCHMARK(FullDesign)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A typed slump changes from keystroke to keystroke: 1, 18, 180.
void DesignPerKeystroke(benchmark::State& state)
{
    DesignInput in = pumpedC30();
    const double slumps[] = {10, 18, 180};
    std::size_t i = 0;
    for (auto _ : state) {
        in.slump = slumps[i++ % 3];
        const DesignOutcome out = design(in);
        benchmark::DoNotOptimize(reportLines(*out.result));
    }
}
BENCHMARK(DesignPerKeystroke)->Unit(benchmark::kMicrosecond);

// The design model's work for one change of a field: the design and the
// later steps (trial sheet, site mix), once, for every page of the window.
void ModelPerChange(benchmark::State& state)
{
    DesignModel model;
    DesignInput in = pumpedC30();
    model.setInput(in);
    const double dosages[] = {1.8, 1.85};
    std::size_t i = 0;
    for (auto _ : state) {
        in.admixture.dosage = dosages[i++ % 2];
        model.setDesignFields(in, {});
        benchmark::DoNotOptimize(model.laterSteps());
    }
}
BENCHMARK(ModelPerChange)->Unit(benchmark::kMicrosecond);

void DesignToJsonText(benchmark::State& state)
{
    const DesignResult result = *design(pumpedC30()).result;
    for (auto _ : state)
        benchmark::DoNotOptimize(resultJsonText(result));
}
BENCHMARK(DesignToJsonText)->Unit(benchmark::kMicrosecond);

void ReadDesignFile(benchmark::State& state)
{
    const std::string text = writeDesignJson(pumpedC30());
    for (auto _ : state)
        benchmark::DoNotOptimize(readDesignJson(text));
}
BENCHMARK(ReadDesignFile)->Unit(benchmark::kMicrosecond);

} // namespace
