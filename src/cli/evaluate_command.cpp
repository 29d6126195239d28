// quorvane-mix evaluate --grade 30 [--method M] [--sigma0 S] VALUE... | --csv FILE:
// acceptance of a batch of concrete by its strength (GB/T 50107-2010), as the
// report the strength acceptance window writes, or as JSON.

#include "acceptance_report.h"
#include "calc_error.h"
#include "strength_acceptance.h"
#include "subcommand_list.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>

namespace quorvane::cli {
namespace {

using Json = nlohmann::ordered_json;
using namespace statistics;

Json floored(const std::optional<FlooredValue>& value)
{
    if (!value)
        return nullptr;
    return {{"computed", value->computed}, {"used", value->used}, {"floor_applied", value->floorApplied}};
}

Json toJson(const AcceptanceResult& r, const std::optional<std::string>& header)
{
    Json groups = Json::array();
    for (const GroupOutcome& g : r.groups) {
        Json group = {{"number", g.number}};
        if (g.sourceLine > 0)
            group["line"] = g.sourceLine;
        group["cubes"] = g.cubes;
        group["value"] = g.state == GroupState::Valid ? Json(g.value) : Json(nullptr);
        group["state"] = groupStateId(g.state);
        group["rule"] = g.rule ? Json(cubeRuleId(*g.rule)) : Json(nullptr);
        group["note"] = g.note;
        groups.push_back(std::move(group));
    }

    const AcceptanceStatistics& s = r.statistics;
    const bool counted = s.n > 0;
    Json lambdas = Json::array();
    for (const Coefficient& c : s.lambdas)
        lambdas.push_back({{"name", c.name}, {"value", c.value}});
    const Json statisticsJson = {
        {"n", s.n},
        {"mean", counted ? Json(s.mean) : Json(nullptr)},
        {"deviation", s.deviation ? Json(*s.deviation) : Json(nullptr)},
        {"deviation_used", floored(s.deviationUsed)},
        {"sigma0", floored(s.sigma0)},
        {"minimum", counted ? Json(s.minimum) : Json(nullptr)},
        {"lambdas", lambdas},
    };

    Json criteria = Json::array();
    for (const Criterion& c : r.criteria)
        criteria.push_back({{"id", c.id},
                            {"text", c.text},
                            {"formula", c.rightFormula},
                            {"left", c.left},
                            {"right", c.right},
                            {"left_text", c.leftText},
                            {"right_text", c.rightText},
                            {"state", criterionStateId(c.state)}});

    Json problems = Json::array();
    for (const InputProblem& p : r.problems)
        problems.push_back(p.message);

    Json json = {
        {"grade", r.grade ? Json(*r.grade) : Json(nullptr)},
        {"method", {{"requested", methodId(r.requested)}, {"applied", methodId(r.applied)}, {"note", r.methodNote}}},
        {"header", header ? Json(*header) : Json(nullptr)},
        {"groups", groups},
        {"invalid_groups", r.invalidGroups},
        {"statistics", statisticsJson},
        {"criteria", criteria},
        {"notes", r.notes},
        {"verdict", r.refused() ? Json(nullptr) : Json(verdictText(r.verdict))},
        {"problems", problems},
    };
    json["error"] = r.refused() ? errorJson(InvalidInput, r.refusalText()) : Json(nullptr);
    return json;
}

std::optional<std::string> readFile(const std::string& path)
{
    std::ifstream file(std::filesystem::u8path(path), std::ios::binary);
    if (!file)
        return std::nullopt;
    std::ostringstream text;
    text << file.rdbuf();
    if (file.bad())
        return std::nullopt;
    return text.str();
}

} // namespace

Subcommand evaluateCommand()
{
    Subcommand c;
    c.name = "evaluate";
    c.usage = "--grade 等级 [选项] 强度值...";
    c.summary = "强度检验评定（GB/T 50107-2010）";
    c.details = R"(evaluate 的选项：
  --grade 等级          设计强度等级，30 或 C30（必填）
  --method 方法         auto（默认：10组及以上用统计方法，以下用非统计方法）、
                        known-sigma（标准差已知，3组）、statistical、non-statistical
  --sigma0 σ0           已知标准差 MPa（只用于 known-sigma）
  --csv 文件            从 CSV 文件读入各组，代替强度值：UTF-8，每行一组（一个组强度值
                        或三块试件强度），第一行没有数字时是表头
  --json                以 JSON 输出各组、统计量、评定条件和结论
  强度值：每个参数一组，35.2 为组强度值，35.2,36.1,34.8 为三块试件强度。
  退出码 0：合格；1：不合格，或输入不能评定（原因写到标准错误）。
)";
    c.define = [](CLI::App& app) -> Runner {
        struct State {
            std::optional<std::string> grade;
            std::string method = "auto";
            std::optional<std::string> sigma0;
            std::optional<std::string> csv;
            std::vector<std::string> values;
            bool json = false;
        };
        auto state = std::make_shared<State>();
        app.add_option("--grade", state->grade);
        app.add_option("--method", state->method);
        app.add_option("--sigma0", state->sigma0);
        app.add_option("--csv", state->csv);
        app.add_flag("--json", state->json);
        app.add_option("强度值", state->values);
        return [state, &app](const Io& io) {
            refuseLeftovers(app);
            if (!state->grade)
                throw UsageError{"evaluate 需要 --grade（设计强度等级，如 30 或 C30）"};
            const std::optional<AcceptanceMethod> method = methodFromId(state->method);
            if (!method)
                throw UsageError{"--method 的值“" + state->method
                                 + "”不可用（可用：auto、known-sigma、statistical、non-statistical）"};
            if (state->sigma0 && *method != AcceptanceMethod::KnownSigma)
                throw UsageError{"--sigma0 只用于 --method known-sigma"};
            if (*method == AcceptanceMethod::KnownSigma && !state->sigma0)
                throw UsageError{"--method known-sigma 需要 --sigma0（已知标准差 MPa）"};
            if (state->csv && !state->values.empty())
                throw UsageError{"强度值和 --csv 只能用一种"};
            if (!state->csv && state->values.empty())
                throw UsageError{"evaluate 需要强度值或 --csv 文件"};

            AcceptanceInput input;
            input.grade = *state->grade;
            input.method = *method;
            input.sigma0 = state->sigma0.value_or("");
            std::optional<std::string> header;
            if (state->csv) {
                const std::optional<std::string> text = readFile(*state->csv);
                if (!text) {
                    io.err << "quorvane-mix: 无法读取文件：" << *state->csv << "\n";
                    if (state->json)
                        writeJson(io.out, {{"error", errorJson(InvalidInput, "无法读取文件：" + *state->csv)}}, true);
                    return static_cast<int>(ExitCalculationError);
                }
                ParsedGroups parsed = parseGroupText(*text);
                input.groups = std::move(parsed.groups);
                header = std::move(parsed.header);
                if (header && !state->json)
                    io.err << "提示：第" << parsed.headerLine << "行“" << *header << "”是表头，未作为数据\n";
            } else {
                input.groups = groupsFromArguments(state->values);
            }

            const AcceptanceResult result = evaluateStrength(input);
            if (result.refused())
                for (const InputProblem& problem : result.problems)
                    io.err << "quorvane-mix: " << problem.message << "\n";
            if (state->json) {
                writeJson(io.out, toJson(result, header), true);
            } else {
                for (const std::string& line : acceptanceReportLines(input, result))
                    io.out << line << "\n";
            }
            return static_cast<int>(result.verdict == Verdict::Accepted ? ExitOk : ExitCalculationError);
        };
    };
    return c;
}

} // namespace quorvane::cli
