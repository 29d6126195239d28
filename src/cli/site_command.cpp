// quorvane-mix site --mix ... --sand-moisture a --stone-moisture b: the
// construction mix of a mix for the moisture of its sand and stone, and the
// masses per batch (optionally in whole bags of cement).

#include "adjustment.h"
#include "design_json.h"
#include "design_report.h"
#include "site_mix.h"
#include "subcommand_list.h"
#include "typed_mix.h"

#include <memory>

namespace quorvane::cli {

Subcommand siteCommand()
{
    Subcommand c;
    c.name = "site";
    c.usage = "--mix 水泥,粉煤灰,矿渣粉,砂,石,水[,外加剂] --sand-moisture a --stone-moisture b";
    c.summary = "按砂、石含水率换算施工配合比和每盘用量";
    c.details = R"(site 的选项：
  --mix 列表            每立方米用量 kg：水泥,粉煤灰,矿渣粉,砂,石,水[,外加剂]
  --sand-moisture 数    砂含水率 a，%（0～20）
  --stone-moisture 数   石含水率 b，%（0～20）
  --admixture-solids 数 液体外加剂含固量，%；给出时其中的水从用水量中扣除
  --batch 方量          每盘方量：0.5（m³）、0.5m3 或 500L，默认 1 m³
  --bags[=方式]         每盘水泥取整袋（50 kg），其余材料和每盘方量同比例换算；
                        nearest（默认）取最接近的整袋数（至少一袋），down 向下取整（搅拌机已满时）
  --json                以 JSON 输出
  退出码 1：施工用水量小于零、不足一袋水泥，或输入不能使用。
)";
    c.define = [](CLI::App& app) -> Runner {
        struct State {
            std::string mix, sand, stone, solids, batch, bags;
            bool json = false;
        };
        auto state = std::make_shared<State>();
        app.add_option("--mix", state->mix);
        app.add_option("--sand-moisture", state->sand);
        app.add_option("--stone-moisture", state->stone);
        app.add_option("--admixture-solids", state->solids);
        app.add_option("--batch", state->batch);
        // expected(0, 1) lets --bags appear bare or with a value. A bare --bags leaves the string
        // empty, so presence is read from count(): bare means whole bags with default rounding,
        // and "--bags=down" also picks the rounding.
        CLI::Option* bags = app.add_option("--bags", state->bags)->expected(0, 1);
        app.add_flag("--json", state->json);
        return [state, bags, &app](const Io& io) {
            refuseLeftovers(app);
            // Both required inputs are checked before any parsing, so the usage message comes
            // before number errors.
            if (state->mix.empty())
                throw UsageError{"site 需要 --mix，例如：quorvane-mix site --mix 340,0,0,627,1208,189 "
                                 "--sand-moisture 3 --stone-moisture 1"};
            if (state->sand.empty() || state->stone.empty())
                throw UsageError{"site 需要 --sand-moisture 和 --stone-moisture（砂、石含水率，%）"};
            const design::Masses mix = readTypedMix(state->mix);
            design::SiteInput input;
            if (bags->count() > 0) {
                input.wholeBags = true;
                if (!state->bags.empty()) {
                    // Only "nearest" or "down" parse; any other value is a usage error naming the
                    // text given.
                    const auto rounding = design::bagRoundingFromFileName(state->bags);
                    if (!rounding)
                        throw UsageError{"--bags 的取整方式应为 nearest（最接近的整袋数）或 down（向下取整）："
                                         + state->bags};
                    input.bagsRounding = *rounding;
                }
            }
            input.sandMoisture = readNumberOption("--sand-moisture", state->sand);
            input.stoneMoisture = readNumberOption("--stone-moisture", state->stone);
            if (!state->solids.empty())
                input.admixtureSolids = readNumberOption("--admixture-solids", state->solids);
            // Without --batch, batchM3 keeps SiteInput's default, which the help gives as 1 m³.
            if (!state->batch.empty())
                input.batchM3 = readBatchVolume(state->batch);

            // A typed mix must be concrete: cement and the total checked before the site's corrections.
            design::SiteOutcome out;
            // siteMix runs only for a typed mix that passes validation. Both kinds of error are
            // reported through the same out.errors path below.
            out.errors = design::validateTypedMix(mix);
            if (out.errors.empty())
                out = design::siteMix(mix, input);
            if (!out.errors.empty()) {
                // Errors always go to the error stream as text; with --json, the same errors are
                // also written as JSON to standard output.
                io.err << "quorvane-mix: site：\n" << design::errorsText(out.errors);
                if (state->json)
                    writeJson(io.out, design::errorsToJson(out.errors), true);
                return static_cast<int>(ExitCalculationError);
            }
            if (state->json) {
                writeJson(io.out, design::siteToJson(out, "given"), true);
            } else {
                for (const std::string& line : design::batchingLines(out, false))
                    io.out << line << "\n";
            }
            // The batching output is printed even when out.failed() is set without errors. In that
            // case the exit code alone reports the failed calculation.
            return static_cast<int>(out.failed() ? ExitCalculationError : ExitOk);
        };
    };
    return c;
}

} // namespace quorvane::cli
