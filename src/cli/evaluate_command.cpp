// quorvane-mix evaluate --grade 30 [--method M] [--sigma0 S] [--specimen MM
// [--size-factor F]] [--xlsx FILE] VALUE... | --csv FILE:
// acceptance of a batch of concrete by its strength (GB/T 50107-2010), as the
// report the strength acceptance window writes, or as JSON; --xlsx also
// writes it as an Excel workbook.

#include "acceptance_report.h"
#include "acceptance_sheet.h"
#include "calc_error.h"
#include "file_reader.h"
#include "records_cli.h"
#include "strength_acceptance.h"
#include "subcommand_list.h"
#include "csv_file.h"

#include <memory>
#include <optional>

namespace quorvane::cli {
namespace {

using Json = nlohmann::ordered_json;
using namespace statistics;

// Null when the value is absent. Otherwise the computed value, the value actually used and the
// floorApplied flag are written side by side.
Json floored(const std::optional<FlooredValue>& value)
{
    if (!value)
        return nullptr;
    return {{"computed", value->computed}, {"used", value->used}, {"floor_applied", value->floorApplied}};
}

// A group as one JSON object. "line" appears only when sourceLine is positive, "converted_cubes"
// only when the size factor is not 1.0 and cube values exist, and "entered_value" only when it is
// positive. "value" is null unless the group is Valid, so an invalid group never shows a number.
Json groupJson(const GroupOutcome& g, double sizeFactor)
{
    Json group = {{"number", g.number}};
    if (g.sourceLine > 0)
        group["line"] = g.sourceLine;
    group["cubes"] = g.cubes;
    if (sizeFactor != 1.0 && !g.cubes.empty())
        group["converted_cubes"] = convertedCubes(g, sizeFactor);
    if (g.enteredValue > 0)
        group["entered_value"] = g.enteredValue;
    group["value"] = g.state == GroupState::Valid ? Json(g.value) : Json(nullptr);
    group["state"] = groupStateId(g.state);
    group["rule"] = g.rule ? Json(cubeRuleId(*g.rule)) : Json(nullptr);
    group["note"] = g.note;
    return group;
}

// Stands for the groups in the document until they are written one by one;
// no text a user gives can come out of the serializer in this form.
constexpr const char* kGroupsMark = "\x01groups\x01";

// Everything but the groups, which stand as kGroupsMark.
Json toJson(const AcceptanceResult& r, const std::optional<std::string>& header, const std::string& sigma0Source)
{
    // The "groups" key holds only the marker string here. writeResultJson later finds the marker's
    // dumped form in the text and splices the real array in its place.
    const Json groups = kGroupsMark;

    const AcceptanceStatistics& s = r.statistics;
    // An n of zero means no group was counted, so "mean" and "minimum" are written as null rather
    // than as whatever the statistics hold.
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
        {"sigma0_source", sigma0Source.empty() ? Json(nullptr) : Json(sigma0Source)},
        {"specimen_mm", r.specimenMillimetres},
        {"size_factor", r.sizeFactor},
        {"size_factor_typed", r.sizeFactorTyped},
        {"size_note", r.sizeNote},
        {"header", header ? Json(*header) : Json(nullptr)},
        {"groups", groups},
        {"invalid_groups", r.invalidGroups},
        {"statistics", statisticsJson},
        {"criteria", criteria},
        {"notes", r.notes},
        {"verdict", r.refused() ? Json(nullptr) : Json(verdictText(r.verdict))},
        {"problems", problems},
    };
    // "error" is an InvalidInput error object carrying the refusal text when the evaluation is
    // refused, and null otherwise. Together with the null "verdict", this lets a reader test
    // either key.
    json["error"] = r.refused() ? errorJson(InvalidInput, r.refusalText()) : Json(nullptr);
    return json;
}

// The result as indented JSON. The groups are written one at a time, so a
// batch of a million groups never stands in memory as one JSON document.
void writeResultJson(std::ostream& out, const AcceptanceResult& r, const std::optional<std::string>& header,
                     const std::string& sigma0Source)
{
    // The document, with the marker in it, is dumped with an indent of 2. Invalid UTF-8 is
    // replaced instead of making the dump throw.
    const std::string document = toJson(r, header, sigma0Source).dump(2, ' ', false, Json::error_handler_t::replace);
    // The marker as the serializer writes it, quotes included. This is the exact text that find
    // looks for in the document.
    const std::string mark = Json(kGroupsMark).dump();
    const std::size_t at = document.find(mark);
    // Writes everything up to the marker, which ends with the text of the "groups" key and its
    // colon.
    out.write(document.data(), static_cast<std::streamsize>(at));
    // No groups gives "[]", the same text the pretty printer writes for an empty array.
    if (r.groups.empty()) {
        out << "[]";
    } else {
        // Written through a buffer: the stream takes large pieces.
        std::string buffer;
        // A single serializer appends every group to the buffer. Pretty printing with an indent
        // step of 2 and a current indent of 4 puts each group's members at 6 spaces and its
        // closing brace at 4, matching an array element inside the top-level object.
        nlohmann::detail::serializer<Json> serializer(nlohmann::detail::output_adapter<char>(buffer), ' ',
                                                      Json::error_handler_t::replace);
        out << '[';
        for (std::size_t i = 0; i < r.groups.size(); ++i) {
            // Each element starts on its own line, indented four spaces, with commas between
            // elements, the same layout the pretty printer gives an array one level deep.
            buffer += i == 0 ? "\n    " : ",\n    ";
            serializer.dump(groupJson(r.groups[i], r.sizeFactor), true, false, 2, 4);
            // The buffer is flushed once it passes 65 536 bytes, so memory holds about one chunk
            // plus one group at a time.
            if (buffer.size() > (1 << 16)) {
                out.write(buffer.data(), static_cast<std::streamsize>(buffer.size()));
                buffer.clear();
            }
        }
        // Writes out the remainder of the buffer, then closes the array on a new line at the
        // two-space indent of the "groups" key.
        out.write(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        out << "\n  ]";
    }
    // Skips past the marker, so the rest of the document follows the array: "invalid_groups"
    // onward and the closing brace.
    const std::size_t rest = at + mark.size();
    out.write(document.data() + rest, static_cast<std::streamsize>(document.size() - rest));
    // The dump ends without a newline, so one is added here.
    out << '\n';
}

} // namespace

// The runner checks the options in a fixed order, all before anything is read. Then, if asked, it
// takes σ0 from the records, reads the groups, evaluates, writes the report or JSON, and writes
// the workbook last.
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
  --sigma0-from-records 由材料库中该强度等级的强度记录计算σ0（GB/T 50107-2010：前一检验期
                        至少 45 组、60～90 天），采用 known-sigma；--from、--to 为浇筑日期范围，
                        --db 为材料库（未给出时用 QUORVANE_DB 或默认的材料库）
  --specimen 尺寸       试件尺寸 mm：150（默认）、100 或 200；强度先乘以尺寸换算系数
                        （C60 以下 100 mm 为 0.95，200 mm 为 1.05）再按三块试件规则取组强度
  --size-factor 系数    C60 及以上采用 100 或 200 mm 试件时由试验确定的尺寸换算系数
  --csv 文件            从 CSV 文件读入各组，代替强度值：GB18030、UTF-8 或带 BOM 的
                        UTF-16，每行一组（一个组强度值或三块试件强度），第一行没有数字时是表头
  --json                以 JSON 输出各组、统计量、评定条件和结论
  --xlsx 文件           另将评定结果和各组强度写入 Excel 文件（.xlsx）；不能评定时不写
  强度值：每个参数一组，35.2 为组强度值，35.2,36.1,34.8 为三块试件强度。
  退出码 0：合格；1：不合格，或输入不能评定（原因写到标准错误）。
)";
    c.define = [](CLI::App& app) -> Runner {
        struct State {
            std::optional<std::string> grade;
            std::string method = "auto";
            std::optional<std::string> sigma0;
            std::optional<std::string> csv;
            std::optional<std::string> specimen;
            std::optional<std::string> sizeFactor;
            std::optional<std::string> xlsx;
            std::vector<std::string> values;
            bool json = false;
            bool sigma0FromRecords = false;
            std::optional<std::string> from, to, db;
        };
        auto state = std::make_shared<State>();
        app.add_option("--grade", state->grade);
        app.add_option("--method", state->method);
        app.add_option("--sigma0", state->sigma0);
        app.add_option("--csv", state->csv);
        app.add_option("--specimen", state->specimen);
        app.add_option("--size-factor", state->sizeFactor);
        app.add_flag("--json", state->json);
        app.add_flag("--sigma0-from-records", state->sigma0FromRecords);
        app.add_option("--from", state->from);
        app.add_option("--to", state->to);
        app.add_option("--db", state->db);
        app.add_option("--xlsx", state->xlsx);
        app.add_option("强度值", state->values);
        return [state, &app](const Io& io) {
            refuseLeftovers(app);
            if (!state->grade)
                throw UsageError{"evaluate 需要 --grade（设计强度等级，如 30 或 C30）"};
            // --sigma0-from-records forces known-sigma. An explicit --method with any other value
            // is refused. app.count is used so that the default "auto" does not count as given.
            if (state->sigma0FromRecords) {
                if (state->sigma0)
                    throw UsageError{"--sigma0 和 --sigma0-from-records 只能用一种"};
                if (app.count("--method") > 0 && state->method != "known-sigma")
                    throw UsageError{"--sigma0-from-records 只用于 --method known-sigma"};
                state->method = "known-sigma";
            } else {
                // Without records, --from, --to and --db are refused, because only the records
                // lookup reads them.
                for (const auto& [name, given] : {std::pair{"--from", state->from.has_value()},
                                                  std::pair{"--to", state->to.has_value()}, std::pair{"--db", state->db.has_value()}})
                    if (given)
                        throw UsageError{std::string(name) + " 只用于 --sigma0-from-records"};
            }
            // The method is resolved after the forcing above, so a records run always resolves to
            // KnownSigma.
            const std::optional<AcceptanceMethod> method = methodFromId(state->method);
            if (!method)
                throw UsageError{"--method 的值“" + state->method
                                 + "”不可用（可用：auto、known-sigma、statistical、non-statistical）"};
            if (state->sigma0 && *method != AcceptanceMethod::KnownSigma)
                throw UsageError{"--sigma0 只用于 --method known-sigma"};
            // known-sigma needs σ0 from one of two sources: --sigma0, or the records.
            if (*method == AcceptanceMethod::KnownSigma && !state->sigma0 && !state->sigma0FromRecords)
                throw UsageError{"--method known-sigma 需要 --sigma0（已知标准差 MPa）"};
            if (state->csv && !state->values.empty())
                throw UsageError{"强度值和 --csv 只能用一种"};
            if (!state->csv && state->values.empty())
                throw UsageError{"evaluate 需要强度值或 --csv 文件"};
            // Only the exact texts "100", "150" and "200" are accepted, so "100.0" or " 100" is a
            // usage error, and std::stoi always succeeds on the accepted texts.
            int specimen = kStandardCube;
            if (state->specimen) {
                const std::string& text = *state->specimen;
                if (text == "100" || text == "150" || text == "200")
                    specimen = std::stoi(text);
                else
                    throw UsageError{"--specimen 的值“" + files::shortenedForMessage(text)
                                     + "”不可用（可用：100、150、200，单位 mm）"};
            }
            if (state->sizeFactor && specimen == kStandardCube)
                throw UsageError{"--size-factor 只用于 --specimen 100 或 200（C60 及以上由试验确定的尺寸换算系数）"};

            AcceptanceInput input;
            input.grade = *state->grade;
            input.method = *method;
            // An empty string stands for "not given". σ0 and the size factor are passed on as text
            // for the evaluator to parse.
            input.sigma0 = state->sigma0.value_or("");
            input.specimenMillimetres = specimen;
            input.sizeFactor = state->sizeFactor.value_or("");
            // The lookup filters by the evaluated grade and the pour date range, with empty
            // strings for anything not given.
            if (state->sigma0FromRecords) {
                // σ0 of the evaluated grade from the previous period's records.
                std::string refusal;
                try {
                    const statistics::RecordsDeviation d = deviationFromLibrary(
                        state->db.value_or(""), {*state->grade, "", "", state->from.value_or(""), state->to.value_or("")},
                        statistics::DeviationPurpose::Acceptance);
                    if (d.ok()) {
                        // The σ0 used is written as text with two decimals, as if it had been
                        // typed. Its source description goes into the JSON field "sigma0_source".
                        input.sigma0 = decimalText(d.used, 2);
                        input.sigma0Source = statistics::recordsSourceText(d);
                    } else {
                        refusal = "不能由强度记录取σ0：" + d.refusal;
                    }
                } catch (const StorageRefusal& r) {
                    refusal = r.message;
                }
                if (!refusal.empty()) {
                    io.err << "quorvane-mix: " << refusal << "\n";
                    if (state->json)
                        writeJson(io.out, {{"error", errorJson(InvalidInput, refusal)}}, true);
                    return static_cast<int>(ExitCalculationError);
                }
            }
            std::optional<std::string> header;
            if (state->csv) {
                // An unreadable CSV file exits 1 in the same shape: the message on the error
                // stream, plus a JSON "error" object under --json.
                const CsvFileText csv = readCsvFile(*state->csv);
                if (!csv.text) {
                    io.err << "quorvane-mix: " << csv.problem << "\n";
                    if (state->json)
                        writeJson(io.out, {{"error", errorJson(InvalidInput, csv.problem)}}, true);
                    return static_cast<int>(ExitCalculationError);
                }
                const std::optional<std::string>& text = csv.text;
                ParsedGroups parsed = parseGroupText(*text);
                input.groups = std::move(parsed.groups);
                header = std::move(parsed.header);
                // The header notice goes to the error stream only without --json. With --json the
                // header is carried in the document's "header" field instead.
                if (header && !state->json)
                    io.err << "提示：第" << parsed.headerLine << "行“" << *header << "”是表头，未作为数据\n";
            } else {
                input.groups = groupsFromArguments(state->values);
            }

            // For a refused result, each problem is printed to the error stream. The report or
            // JSON is still written afterwards, and the JSON then carries a null verdict and an
            // "error" object.
            const AcceptanceResult result = evaluateStrengthReleasingTexts(input);
            if (result.refused())
                for (const InputProblem& problem : result.problems)
                    io.err << "quorvane-mix: " << problem.message << "\n";
            if (state->json)
                writeResultJson(io.out, result, header, input.sigma0Source);
            else
                writeAcceptanceReport(input, result, [&](const std::string& line) { io.out << line << '\n'; });
            // A refused evaluation has said why above; it writes no workbook.
            if (state->xlsx && result.refused()) {
                io.err << "quorvane-mix: 强度不能评定，未写入 Excel 文件“" << sheets::shownPath(*state->xlsx)
                       << "”\n";
            } else if (state->xlsx) {
                // The workbook's heading lines name the data source and the CSV header, and only
                // when a CSV file was read.
                sheets::HeadingLines source;
                if (state->csv)
                    source.push_back({"数据来源", *state->csv});
                if (header)
                    source.push_back({"CSV 表头", *header});
                // A workbook that cannot be written exits 1 even when the batch was accepted.
                if (const auto error = sheets::writeAcceptanceWorkbook(*state->xlsx, result, source)) {
                    io.err << "quorvane-mix: " << error->message << "\n";
                    return static_cast<int>(ExitCalculationError);
                }
            }
            // Only an Accepted verdict exits 0. A rejected batch and a refused evaluation both
            // exit 1.
            return static_cast<int>(result.verdict == Verdict::Accepted ? ExitOk : ExitCalculationError);
        };
    };
    return c;
}

} // namespace quorvane::cli
