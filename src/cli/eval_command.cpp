// quorvane-mix eval FORMULA: what the formula evaluator returns.

#include "calc_error.h"
#include "formula_evaluator.h"
#include "subcommand_list.h"

#include <memory>

namespace quorvane::cli {

// The runner takes exactly one formula, so giving none or several positional values is a usage
// error; the values are never joined into one formula.
Subcommand evalCommand()
{
    Subcommand c;
    c.name = "eval";
    c.usage = "公式";
    c.summary = "计算公式的值";
    c.details = kPlainCommandHelp;
    c.define = [](CLI::App& app) -> Runner {
        struct State {
            std::vector<std::string> formulas;
            bool json = false;
        };
        auto state = std::make_shared<State>();
        app.add_option("公式", state->formulas);
        app.add_flag("--json", state->json);
        return [state, &app](const Io& io) {
            refuseLeftovers(app);
            if (state->formulas.size() != 1)
                throw UsageError{"eval 需要一个公式，例如：quorvane-mix eval \"30+1.645*5\""};
            // A CalcError exits 1. With --json, its code and message go to standard output as an
            // "error" object; without it they go to the error stream. A successful result is
            // printed as the evaluator's string.
            try {
                const std::string result = formula::EvaluateFormula(state->formulas[0]);
                if (state->json)
                    writeJson(io.out, {{"result", result}}, false);
                else
                    io.out << result << "\n";
                return static_cast<int>(ExitOk);
            } catch (const CalcError& e) {
                if (state->json)
                    writeJson(io.out, {{"error", errorJson(e.code(), e.what())}}, false);
                else
                    io.err << "错误 " << e.code() << "：" << e.what() << "\n";
                return static_cast<int>(ExitCalculationError);
            }
        };
    };
    return c;
}

} // namespace quorvane::cli
