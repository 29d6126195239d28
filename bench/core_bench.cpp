// Timings of the core: the evaluator on the formulas the calculators build,
// a whole calculation with its report, and the standard deviation of a long
// series. Run: build/bench/core_bench

#include "formula_evaluator.h"
#include "mix_design_form.h"
#include "standard_deviation_form.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// One object serves as both the message sink and the report sink, so calculate can take the same
// instance twice; it counts each text's size plus two bytes and drops every message.
struct NullSinks : quorvane::MessageSink, quorvane::ReportSink {
    std::size_t bytes = 0;
    void putText(const std::string& text, bool) override { bytes += text.size() + 2; }
    void information(const std::string&, const std::string&) override {}
    void critical(const std::string&, const std::string&) override {}
};

void EvaluateWaterBinderFormula(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(quorvane::formula::EvaluateFormula("(0.53*49.3)/(38.225+0.53*0.2*49.3)"));
}
BENCHMARK(EvaluateWaterBinderFormula);

void EvaluateLongFormula(benchmark::State& state)
{
    // The formula is "1" followed by range(0) copies of "+2*3.5"; at 8 terms it is 49 characters
    // long, at 8192 terms it is 49 153.
    std::string formula = "1";
    for (int i = 0; i < state.range(0); ++i)
        formula += "+2*3.5";
    for (auto _ : state)
        benchmark::DoNotOptimize(quorvane::formula::EvaluateFormula(formula));
    state.SetComplexityN(state.range(0));
}
// Range steps by the default multiplier of 8, giving 8, 64, 512, 4096 and 8192 terms.
BENCHMARK(EvaluateLongFormula)->Range(8, 8 << 10)->Complexity();

void OpenAndCalculate(benchmark::State& state)
{
    // Argument 0 runs the mass method and 1 the volume method.
    const auto method = state.range(0) ? quorvane::mix::CalculationMethod::Volume : quorvane::mix::CalculationMethod::Mass;
    for (auto _ : state) {
        NullSinks sinks;
        // The form is built and loaded inside the loop, so each timing covers loading, selecting,
        // editing the fields and calculating, in that order.
        quorvane::mix::MixDesignForm form(method);
        form.load(sinks);
        form.select("Combo2", 4, sinks);
        form.setFieldText("Text9", "0.5");
        form.setFieldText("Text10", "180");
        form.setFieldText("Text7", "35");
        form.calculate(sinks, sinks);
        benchmark::DoNotOptimize(sinks.bytes);
    }
}
BENCHMARK(OpenAndCalculate)->Arg(0)->Arg(1);

void StandardDeviationOfSeries(benchmark::State& state)
{
    quorvane::statistics::StandardDeviationForm form;
    // The series is filled once, outside the timed loop; values cycle through 25.5 to 34.5, so
    // entry 0 is 25.5, entry 9 is 34.5 and entry 10 is 25.5 again.
    for (int i = 0; i < state.range(0); ++i) {
        form.setEntry(std::to_string(25 + i % 10) + ".5");
        form.add();
    }
    NullSinks sinks;
    for (auto _ : state) {
        form.compute(sinks);
        benchmark::DoNotOptimize(form.result());
    }
}
BENCHMARK(StandardDeviationOfSeries)->Range(30, 30000);

} // namespace
