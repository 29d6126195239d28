// quorvane-mix correct --mix C,F,K,S,G,W[,A] --density ρ: the density
// correction of a mix alone (ρc,c, δ, the 2 % rule, the corrected mix).

#include "adjustment.h"
#include "design_json.h"
#include "design_report.h"
#include "subcommand_list.h"
#include "typed_mix.h"

#include <memory>

namespace quorvane::cli {

// Builds the correct subcommand. define adds the options to the command's parser and returns the
// runner that is called after parsing.
Subcommand correctCommand()
{
    Subcommand c;
    c.name = "correct";
    c.usage = "--mix 水泥,粉煤灰,矿渣粉,砂,石,水[,外加剂] --density 实测表观密度";
    c.summary = "按实测表观密度校正配合比（JGJ 55-2011 第 6.2 节）";
    c.details = R"(correct 的选项：
  --mix 列表            每立方米用量 kg：水泥,粉煤灰,矿渣粉,砂,石,水[,外加剂]
  --density 数          拌合物表观密度实测值 ρc,t，kg/m³
  --json                以 JSON 输出
  每立方米水泥不少于 50 kg，水泥、掺合料、砂、石和水合计 2000～2800 kg；实测表观密度 2000～2800 kg/m³。
  退出码 1：用量或密度不能使用，或校正系数 δ 超出 0.90～1.10（请核对实测值）。
)";
    c.define = [](CLI::App& app) -> Runner {
        struct State {
            std::string mix, density;
            bool json = false;
        };
        // Shared so the options can keep writing into it during parsing and the runner can still
        // read it later.
        auto state = std::make_shared<State>();
        app.add_option("--mix", state->mix);
        app.add_option("--density", state->density);
        app.add_flag("--json", state->json);
        // The runner holds the parser by reference, so the CLI::App must outlive it.
        return [state, &app](const Io& io) {
            refuseLeftovers(app);
            // A missing option, or one given as empty text, is a usage error (exit 2), not a
            // calculation error.
            if (state->mix.empty())
                throw UsageError{"correct 需要 --mix，例如：quorvane-mix correct --mix 347,0,0,640,1233,193 --density 2362"};
            if (state->density.empty())
                throw UsageError{"correct 需要 --density（拌合物表观密度实测值，kg/m³）"};
            const design::Masses mix = readTypedMix(state->mix);
            const double density = readNumberOption("--density", state->density);
            const design::CorrectionOutcome out = design::correctTypedMix(mix, density);
            // When the mix or density cannot be used, the messages go to err. With --json the
            // errors also go to out as JSON. Status 1.
            if (!out.ok()) {
                io.err << "quorvane-mix: correct：\n" << design::errorsText(out.errors);
                if (state->json)
                    writeJson(io.out, design::errorsToJson(out.errors), true);
                return static_cast<int>(ExitCalculationError);
            }
            if (state->json) {
                writeJson(io.out, design::correctionToJson(*out.correction), true);
            } else {
                io.out << "配合比的表观密度校正（JGJ 55-2011 第 6.2 节）\n";
                for (const std::string& line : design::correctionLines(*out.correction))
                    io.out << line << "\n";
            }
            // Failed checks, for example δ outside 0.90 to 1.10, are reported only after the
            // corrected mix has been printed. So the output appears and the status is still 1.
            bool failed = false;
            for (const design::Check& check : out.correction->checks)
                if (check.state == design::CheckState::Fail) {
                    io.err << "quorvane-mix: correct：" << design::checkLine(check) << "\n";
                    failed = true;
                }
            return static_cast<int>(failed ? ExitCalculationError : ExitOk);
        };
    };
    return c;
}

} // namespace quorvane::cli
