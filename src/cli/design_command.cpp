// quorvane-mix design FILE.qvmix: the JGJ 55-2011 design of a design file, as
// the report the design window writes, or as JSON; --xlsx also writes its
// trial sheet as an Excel workbook; --template prints a design file with
// every value at its default.

#include "design.h"
#include "design_file.h"
#include "design_json.h"
#include "design_report.h"
#include "later_steps.h"
#include "subcommand_list.h"
#include "trial_sheet.h"

#include <memory>
#include <optional>

namespace quorvane::cli {

namespace {

// The messages of the later steps that were refused or have a failed check.
std::vector<std::string> laterFailures(const design::LaterSteps& later)
{
    std::vector<std::string> lines;
    const auto refused = [&lines](const char* what, const std::vector<design::FieldError>& errors) {
        for (const design::FieldError& e : errors)
            lines.push_back(std::string(what) + "：" + e.message);
    };
    const auto failed = [&lines](const char* what, const std::vector<design::Check>& checks) {
        for (const design::Check& c : checks)
            if (c.state == design::CheckState::Fail)
                lines.push_back(std::string(what) + "：" + design::checkLine(c));
    };
    if (later.trial && !later.trial->ok())
        refused("试配", later.trial->errors);
    if (later.adjustment) {
        if (!later.adjustment->ok())
            refused("调整", later.adjustment->errors);
        else
            failed("调整", later.adjustment->adjustment->density.checks);
    }
    if (later.site) {
        refused("施工配合比", later.site->errors);
        failed("施工配合比", later.site->checks);
    }
    return lines;
}

} // namespace

Subcommand designCommand()
{
    Subcommand c;
    c.name = "design";
    c.usage = "设计文件.qvmix | --template";
    c.summary = "按 JGJ 55-2011 设计配合比";
    c.details = R"(design 的选项：
  --json                以 JSON 输出输入、计算步骤、结果和检查
  --template            输出各项均为默认值的设计文件
  --xlsx 文件           另将试配单（三个试配配合比的每立方米和每盘用量、实测结果）写入
                        Excel 文件（.xlsx）；设计不能计算或试配单不能生成时不写
  设计文件有 trial、site 时，还输出试配单、调整与实验室配合比、施工配合比与配料单。
  退出码 1：有检查不满足，或设计文件不能使用。
)";
    c.define = [](CLI::App& app) -> Runner {
        struct State {
            std::string path;
            bool json = false;
            bool templ = false;
            std::optional<std::string> xlsx;
        };
        auto state = std::make_shared<State>();
        app.add_option("设计文件", state->path);
        app.add_flag("--json", state->json);
        app.add_flag("--template", state->templ);
        app.add_option("--xlsx", state->xlsx);
        return [state, &app](const Io& io) {
            refuseLeftovers(app);
            if (state->templ) {
                if (!state->path.empty())
                    throw UsageError{"--template 不读设计文件：" + state->path};
                if (state->xlsx)
                    throw UsageError{"--xlsx 只用于设计文件，不用于 --template"};
                io.out << design::writeDesignJson(design::DesignInput{});
                return static_cast<int>(ExitOk);
            }
            if (state->path.empty())
                throw UsageError{"design 需要一个设计文件（或 --template）"};

            // A file that cannot be used and a refused design both exit 1,
            // with the message on the error stream (and as JSON with --json).
            std::vector<design::FieldError> errors;
            const design::DesignFileReading reading = design::readDesignFile(state->path);
            std::optional<design::DesignOutcome> outcome;
            if (!reading.ok()) {
                errors.push_back({"file", reading.error});
            } else {
                outcome = design::design(*reading.input);
                if (!outcome->ok())
                    errors = outcome->errors;
            }
            if (!errors.empty()) {
                io.err << "quorvane-mix: " << state->path << "：\n" << design::errorsText(errors);
                if (state->json)
                    writeJson(io.out, design::errorsToJson(errors), true);
                if (state->xlsx)
                    io.err << "quorvane-mix: 设计不能计算，未写入 Excel 文件“" << sheets::shownPath(*state->xlsx) << "”\n";
                return static_cast<int>(ExitCalculationError);
            }

            const design::DesignResult& result = *outcome->result;
            // A file with trial results or site moisture also gets its trial
            // sheet, adjustment and batching; a refused part or a failed check there exits 1.
            const design::LaterSteps later = design::laterSteps(result);
            if (state->json) {
                nlohmann::ordered_json json = design::resultToJson(result);
                design::addLaterSteps(json, later);
                writeJson(io.out, json, true);
            } else {
                io.out << design::reportText(result);
                for (const std::string& line : design::laterStepLines(later))
                    io.out << line << "\n";
            }
            // A refused or failed later step is a failure like any other: its messages go to the error stream too.
            if (later.anyFailed()) {
                io.err << "quorvane-mix: " << state->path << "：\n";
                for (const std::string& line : laterFailures(later))
                    io.err << line << "\n";
            }
            if (state->xlsx) {
                if (const auto error = sheets::writeTrialWorkbook(*state->xlsx, result)) {
                    io.err << "quorvane-mix: " << error->message << "\n";
                    return static_cast<int>(ExitCalculationError);
                }
            }
            return static_cast<int>(result.anyFailed() || later.anyFailed() ? ExitCalculationError : ExitOk);
        };
    };
    return c;
}

} // namespace quorvane::cli
