// quorvane-mix records add|import|list|export|delete|sigma: the lab's
// strength records from the command line, and σ (JGJ 55-2011 4.0.2) or σ0
// (GB/T 50107-2010) computed from them.

#include "calc_error.h"
#include "csv_file.h"
#include "file_reader.h"
#include "library_cli.h"
#include "number_text.h"
#include "records_cli.h"
#include "records_sheet.h"
#include "strength_record_csv.h"
#include "strength_text.h"
#include "subcommand_list.h"

#include <memory>

namespace quorvane::cli {

namespace {
using json = nlohmann::ordered_json;
using statistics::DeviationPurpose;
} // namespace

// Builds the JSON for one stored record field by field. The grade gets a "C" in front, so grade 30
// becomes "C30". An empty mix number becomes null rather than "". "group_value" keeps what was
// typed in, while "value" is null for a group that the three-specimen rule made invalid, so a
// consumer can tell an entered value from a usable one.
json strengthRecordJson(const storage::StrengthRecord& r)
{
    return {{"id", r.id},
            {"cast_date", r.castDate},
            {"test_date", r.testDate},
            {"age", r.ageDays},
            {"grade", "C" + std::to_string(r.grade)},
            {"mix", r.mixNumber.empty() ? json(nullptr) : json(r.mixNumber)},
            {"project", r.project},
            {"part", r.part},
            {"specimen_mm", r.specimenMm},
            {"size_factor", r.sizeFactor},
            {"cubes", r.cubes},
            {"group_value", r.enteredValue},
            {"value", r.valid() ? json(r.value()) : json(nullptr)},
            {"rule", r.rule},
            {"note", r.note},
            {"created_at", r.createdAt}};
}

// Two conditions decide which fields hold numbers. Mean, first and last cast date and period need
// at least one counted group (n > 0). Computed, used and the source sentence need a successful
// calculation (ok()). A refusal that still counted groups, such as 12 groups when 30 are needed,
// therefore reports n = 12, the mean and the period, with nulls for σ.
json recordsDeviationJson(const statistics::RecordsDeviation& d)
{
    const bool counted = d.n > 0;
    json j = {{"method", statistics::purposeId(d.purpose)},
              {"grade", "C" + std::to_string(d.grade)},
              {"n", d.n},
              {"mean", counted ? json(d.mean) : json(nullptr)},
              {"computed", d.ok() ? json(d.computed) : json(nullptr)},
              {"used", d.ok() ? json(d.used) : json(nullptr)},
              {"floor", d.floor ? json(*d.floor) : json(nullptr)},
              {"floor_applied", d.floorApplied},
              {"first_cast_date", counted ? json(d.firstCastDate) : json(nullptr)},
              {"last_cast_date", counted ? json(d.lastCastDate) : json(nullptr)},
              {"period_days", counted ? json(d.periodDays) : json(nullptr)},
              {"note", d.note},
              {"source", d.ok() ? json(statistics::recordsSourceText(d)) : json(nullptr)}};
    // "error" is added after the initializer so the key is present in every result: null on
    // success, otherwise an InvalidInput error object carrying the refusal text.
    j["error"] = d.ok() ? json(nullptr) : errorJson(InvalidInput, d.refusal);
    return j;
}

// Two kinds of failure come out differently. A storage failure is thrown as StorageRefusal. A
// statistical refusal, such as too few groups, comes back inside the RecordsDeviation for the
// caller to report and turn into an exit code.
statistics::RecordsDeviation deviationFromLibrary(const std::string& db, const storage::StrengthRecordFilter& filter,
                                                  DeviationPurpose purpose)
{
    // The library is opened for this call alone. `lib` stays alive until the function returns, so
    // the shared database that `records` uses outlives the deviation query.
    const std::shared_ptr<storage::Library> lib = openLibrary(db);
    storage::StrengthRecords records(lib->sharedDatabase());
    storage::Result<statistics::RecordsDeviation> d = records.deviation(filter, purpose);
    if (!d.ok())
        throw StorageRefusal{d.error.message};
    return *d;
}

// Builds label/value pairs in a fixed order: the grade, or "全部" when no grade is filtered; then
// mix and project only when given; the cast-date range when either end is given; and the count
// last. With only --from given, the range line shows an empty right side after "～".
std::vector<std::pair<std::string, std::string>> recordsHeading(const storage::StrengthRecordFilter& f, std::size_t count)
{
    std::vector<std::pair<std::string, std::string>> heading;
    heading.emplace_back("强度等级", f.grade.empty() ? "全部" : f.grade);
    if (!f.mix.empty())
        heading.emplace_back("配合比", f.mix);
    if (!f.project.empty())
        heading.emplace_back("工程或部位", f.project);
    if (!f.from.empty() || !f.to.empty())
        heading.emplace_back("浇筑日期", f.from + "～" + f.to);
    heading.emplace_back("组数", std::to_string(count));
    return heading;
}

// The define step registers every option into one shared State. It returns a runner that first
// checks the action, its argument count and the options that action allows, and only then touches
// storage.
Subcommand recordsCommand()
{
    Subcommand c;
    c.name = "records";
    c.usage = "add|import|list|export|delete|sigma [参数] [选项]";
    c.summary = "强度记录：加入、导入、列出、导出、删除，由记录计算 σ 或 σ0";
    c.details = std::string(R"(records 的操作：
  add --cast-date 日期 --test-date 日期 --grade 等级 (--cubes a,b,c | --value 组强度) [--age 天]
      [--mix 编号] [--project 工程] [--part 部位] [--specimen 尺寸] [--size-factor 系数]
                        加入一组强度记录（日期为 2026-01-31 的格式）
  import 文件.csv       导入 CSV（全部导入或全不导入）；列为 浇筑日期,试验日期,龄期,强度等级,
                        配合比编号,工程,部位,试件尺寸,换算系数,试件1,试件2,试件3,组强度，可有表头
  list                  列出记录（按浇筑日期）；--grade、--mix、--project、--from、--to 筛选
  export 文件.csv       把筛选出的记录写成 CSV（import 可读回）
  export --xlsx 文件.xlsx
                        写成 Excel 文件（筛选条件，给了 --grade 时还有σ和σ0）；可与 CSV 文件同时给出
  delete 编号           删除一条录错的记录
  sigma --grade 等级 [--mix 编号] [--from 日期 --to 日期] [--method jgj55|gbt50107]
                        jgj55（默认）：设计用的σ（JGJ 55-2011 第 4.0.2 条，至少 30 组，三个月内）；
                        gbt50107：验收用的σ0（GB/T 50107-2010，至少 45 组，60～90 天）
records 的选项：
)") + kDbOptionHelp + R"(  --grade 等级          如 C30 或 30
  --mix 编号            配合比编号（如 PB-2026-015）或内部编号
  --project 文字        各词都出现在工程或部位中
  --from 日期、--to 日期 浇筑日期的范围（含两端）
  --json                以 JSON 输出
  三块试件强度按三块试件规则取组强度，非 150 mm 试件先乘尺寸换算系数（GB/T 50107-2010 第 4.3.2 条）；
  按三块试件规则无效的组照样保存，但不参与计算。
  退出码 1：材料库不能打开，记录被拒绝，或记录不足以计算σ（原因在错误输出中）。
)";
    c.define = [](CLI::App& app) -> Runner {
        struct State {
            std::string action;
            std::vector<std::string> args;
            std::string db, castDate, testDate, age, grade, mix, project, part, specimen, sizeFactor, cubes, value;
            std::string from, to, method, xlsx;
            bool json = false;
        };
        // State is kept in a shared_ptr because the runner returned below outlives this lambda,
        // and CLI11 writes the parsed values into these strings.
        auto st = std::make_shared<State>();
        // The first positional is the action; every positional after it collects into args.
        app.add_option("操作", st->action);
        app.add_option("参数", st->args);
        // All string options are registered in one loop. The pointers stay valid because the State
        // they point into is never moved; it lives behind `st`.
        for (auto [name, target] : std::initializer_list<std::pair<const char*, std::string*>>{
                 {"--db", &st->db}, {"--cast-date", &st->castDate}, {"--test-date", &st->testDate}, {"--age", &st->age},
                 {"--grade", &st->grade}, {"--mix", &st->mix}, {"--project", &st->project}, {"--part", &st->part},
                 {"--specimen", &st->specimen}, {"--size-factor", &st->sizeFactor}, {"--cubes", &st->cubes},
                 {"--value", &st->value}, {"--from", &st->from}, {"--to", &st->to}, {"--method", &st->method},
                 {"--xlsx", &st->xlsx}})
            app.add_option(name, *target);
        app.add_flag("--json", st->json);
        // `app` is captured by reference, so the App must outlive the runner.
        return [st, &app](const Io& io) {
            refuseLeftovers(app);
            const std::string& a = st->action;
            // Wraps requireArguments with the action's name, e.g. "records import", so its
            // messages say which action needed the arguments.
            const auto arity = [&](std::size_t n, const char* what) { requireArguments(st->args, n, "records " + a, what); };
            // An option counts as given only when its string is non-empty, or for --json when the
            // flag is set. Any option given that is not in `allowed` for this action is refused.
            // --db is not in the table, so every action accepts it.
            const auto only = [&](std::initializer_list<const char*> allowed) {
                const std::vector<std::pair<const char*, bool>> given = {
                    {"--cast-date", !st->castDate.empty()}, {"--test-date", !st->testDate.empty()}, {"--age", !st->age.empty()},
                    {"--grade", !st->grade.empty()}, {"--mix", !st->mix.empty()}, {"--project", !st->project.empty()},
                    {"--part", !st->part.empty()}, {"--specimen", !st->specimen.empty()},
                    {"--size-factor", !st->sizeFactor.empty()}, {"--cubes", !st->cubes.empty()}, {"--value", !st->value.empty()},
                    {"--from", !st->from.empty()}, {"--to", !st->to.empty()}, {"--method", !st->method.empty()},
                    {"--xlsx", !st->xlsx.empty()}, {"--json", st->json}};
                refuseOptionsBesides(given, allowed, "records " + a);
            };
            if (a.empty())
                throw UsageError{"records 需要一个操作：add、import、list、export、delete、sigma（--help 查看用法）"};
            // Design (σ, JGJ 55) is the default; only sigma with a valid --method changes it.
            DeviationPurpose purpose = DeviationPurpose::Design;
            if (a == "add") {
                arity(0, "");
                only({"--cast-date", "--test-date", "--age", "--grade", "--mix", "--project", "--part", "--specimen",
                      "--size-factor", "--cubes", "--value", "--json"});
            } else if (a == "import") {
                arity(1, "一个 CSV 文件");
                only({"--json"});
            } else if (a == "list") {
                arity(0, "");
                only({"--grade", "--mix", "--project", "--from", "--to", "--json"});
            } else if (a == "export") {
                // With --xlsx and no positional, the count check is skipped, so an xlsx-only
                // export is allowed. Otherwise exactly one CSV name is required. For example,
                // "export --xlsx a.xlsx b.csv" has a positional, is checked for one argument and
                // writes both files.
                if (st->xlsx.empty() || !st->args.empty())
                    arity(1, "一个 CSV 文件名（或 --xlsx 文件名）");
                only({"--grade", "--mix", "--project", "--from", "--to", "--xlsx"});
            } else if (a == "delete") {
                arity(1, "一个记录编号");
                // An empty list means delete accepts no option except --db, which the table does
                // not track.
                only({});
            } else if (a == "sigma") {
                arity(0, "");
                only({"--grade", "--mix", "--project", "--from", "--to", "--method", "--json"});
                // σ is only computed from groups of one strength grade, so a missing grade is a
                // usage error before the library is opened.
                if (st->grade.empty())
                    throw UsageError{"records sigma 需要 --grade（强度等级，如 C30 或 30）：只用同一强度等级的记录"};
                if (!st->method.empty()) {
                    const std::optional<DeviationPurpose> p = statistics::purposeFromId(st->method);
                    if (!p)
                        throw UsageError{"--method 的值“" + files::shortenedForMessage(st->method, 20)
                                         + "”不可用（可用：jgj55 设计用σ、gbt50107 验收用σ0）"};
                    purpose = *p;
                }
            } else {
                throw UsageError{"records 没有操作“" + files::shortenedForMessage(a)
                                 + "”（可用：add、import、list、export、delete、sigma）"};
            }
            // The record ID is parsed before storage is opened, so a malformed ID is reported as a
            // usage problem. args[0] exists here because arity(1, ...) already passed for delete.
            const std::int64_t deleteId = a == "delete" ? idArgument(st->args[0], "记录编号") : 0;
            // The filter is built for every action. Fields an action does not use are empty,
            // because only() refused those options.
            const storage::StrengthRecordFilter filter{st->grade, st->mix, st->project, st->from, st->to};

            return runStorage(io, [&] {
                // A generic lambda that turns any failed storage Result into a StorageRefusal, so
                // each step below stops at its first refused call.
                const auto check = [](const auto& result) {
                    if (!result.ok())
                        throw StorageRefusal{result.error.message};
                };
                // sigma is handled before the shared library below is opened, because
                // deviationFromLibrary opens its own.
                if (a == "sigma") {
                    const statistics::RecordsDeviation d = deviationFromLibrary(st->db, filter, purpose);
                    // A refusal goes to the error stream while the report is still written. The
                    // exit code then signals the failure.
                    if (!d.ok())
                        io.err << "quorvane-mix: " << d.refusal << "\n";
                    if (st->json) {
                        writeJson(io.out, recordsDeviationJson(d), true);
                    } else {
                        const bool design = purpose == DeviationPurpose::Design;
                        io.out << (design ? "混凝土强度标准差σ（JGJ 55-2011 第 4.0.2 条）" : "已知标准差σ0（GB/T 50107-2010）")
                               << "：C" << d.grade << "\n";
                        // The period and mean lines appear only when some group counted, matching
                        // the nulls in the JSON.
                        if (d.n > 0) {
                            io.out << "  记录：" << d.firstCastDate << "～" << d.lastCastDate << "（" << d.periodDays
                                   << " 天），有效 " << d.n << " 组\n";
                            // The mean is shown to one decimal and σ to two, as in the
                            // JSON-independent text report.
                            io.out << "  平均值 mfcu＝" << numtext::decimalText(d.mean, 1) << " MPa\n";
                        }
                        if (d.ok()) {
                            io.out << "  " << (design ? "σ" : "σ0") << " 计算值＝" << numtext::decimalText(d.computed, 2) << " MPa\n";
                            io.out << "  " << (design ? "σ" : "σ0") << " 取值＝" << numtext::decimalText(d.used, 2) << " MPa\n";
                            if (!d.note.empty())
                                io.out << "  " << d.note << "\n";
                        } else {
                            io.out << "  不能计算：" << d.refusal << "\n";
                        }
                    }
                    // A refused σ exits with the calculation-error code even though a report was
                    // printed.
                    return static_cast<int>(d.ok() ? ExitOk : ExitCalculationError);
                }
                // All remaining actions share one opened library and one StrengthRecords over its
                // database.
                const std::shared_ptr<storage::Library> lib = openLibrary(st->db);
                storage::StrengthRecords records(lib->sharedDatabase());
                if (a == "add") {
                    storage::StrengthRecordInput in;
                    in.castDate = st->castDate;
                    in.testDate = st->testDate;
                    in.age = st->age;
                    in.grade = st->grade;
                    in.mix = st->mix;
                    in.project = st->project;
                    in.part = st->part;
                    in.specimen = st->specimen;
                    in.sizeFactor = st->sizeFactor;
                    in.groupValue = st->value;
                    // --cubes must split into exactly three fields. For example, "35.2,36.1" gives
                    // two parts and is refused before anything is stored. Both --cubes and --value
                    // may be passed; records.add receives both.
                    if (!st->cubes.empty()) {
                        const std::vector<std::string> parts = statistics::splitFields(st->cubes);
                        if (parts.size() != 3)
                            throw StorageRefusal{"--cubes 应为三块试件强度，以逗号分开，如 35.2,36.1,34.8（收到“"
                                                 + files::shortenedForMessage(st->cubes, 30) + "”）"};
                        for (std::size_t i = 0; i < 3; ++i)
                            in.cubes[i] = parts[i];
                    }
                    // An added group that the three-specimen rule makes invalid is still stored.
                    // The text message then shows its note instead of a strength.
                    auto added = records.add(in);
                    check(added);
                    if (st->json)
                        writeJson(io.out, strengthRecordJson(*added), true);
                    else
                        io.out << "已加入强度记录 " << added->id << "："
                               << (added->valid() ? "组强度 " + numtext::decimalText(added->value(), 1) + " MPa"
                                                  : "按三块试件规则无效（" + added->note + "），不参与计算")
                               << "\n";
                } else if (a == "import") {
                    // A missing text means the file could not be read; `problem` carries the
                    // reason.
                    const CsvFileText csv = readCsvFile(st->args[0]);
                    if (!csv.text)
                        throw StorageRefusal{csv.problem};
                    // The whole CSV is parsed before importMany runs, so a malformed row stops the
                    // import before the library is touched. importMany returns the number of
                    // groups stored.
                    auto rows = storage::parseRecordRows(*csv.text);
                    check(rows);
                    auto imported = records.importMany(*rows);
                    check(imported);
                    if (st->json)
                        writeJson(io.out, {{"imported", *imported}}, true);
                    else
                        io.out << "已导入 " << *imported << " 组强度记录\n";
                } else if (a == "list") {
                    auto list = records.list(filter);
                    check(list);
                    if (st->json) {
                        json out = json::array();
                        for (const storage::StrengthRecord& r : *list)
                            out.push_back(strengthRecordJson(r));
                        writeJson(io.out, out, true);
                    } else {
                        io.out << "编号\t浇筑日期\t试验日期\t龄期\t等级\t配合比\t工程\t部位\t试件\t试件强度\t组强度\n";
                        std::size_t valid = 0;
                        for (const storage::StrengthRecord& r : *list) {
                            std::string strengths;
                            // The three specimen strengths are joined by spaces. When all are
                            // empty, the entered group value is shown in that column instead.
                            for (std::size_t i = 0; i < r.cubes.size(); ++i)
                                strengths += (i ? " " : "") + r.cubes[i];
                            io.out << r.id << "\t" << r.castDate << "\t" << r.testDate << "\t" << r.ageDays << " d\tC" << r.grade
                                   << "\t" << r.mixNumber << "\t" << r.project << "\t" << r.part << "\t" << r.specimenMm
                                   << " mm\t" << (strengths.empty() ? r.enteredValue : strengths) << "\t"
                                   << (r.valid() ? numtext::decimalText(r.value(), 1) : std::string("无效")) << "\n";
                            // Invalid groups are listed but not counted as valid, so the footer
                            // can read, e.g., "共 10 组，有效 9 组".
                            valid += r.valid() ? 1 : 0;
                        }
                        io.out << "共 " << list->size() << " 组，有效 " << valid << " 组\n";
                    }
                } else if (a == "export") {
                    // One list feeds both the CSV and the workbook, so the two files hold the same
                    // records. Progress messages go to the error stream, keeping standard output
                    // empty.
                    auto list = records.list(filter);
                    check(list);
                    if (!st->args.empty()) {
                        writeWholeFile(st->args[0], storage::recordsCsvText(*list));
                        io.err << "已写入 " << list->size() << " 组强度记录：" << st->args[0] << "\n";
                    }
                    if (!st->xlsx.empty()) {
                        std::vector<std::pair<std::string, std::string>> heading = recordsHeading(filter, list->size());
                        // σ and σ0 rows are added only when a grade is filtered, since both are
                        // defined for a single grade. A refusal becomes "不能计算：…" text in the
                        // heading instead of failing the export.
                        if (!filter.grade.empty())
                            for (DeviationPurpose p : {DeviationPurpose::Design, DeviationPurpose::Acceptance}) {
                                auto d = records.deviation(filter, p);
                                check(d);
                                heading.emplace_back(p == DeviationPurpose::Design ? "σ（JGJ 55-2011 第 4.0.2 条）" : "σ0（GB/T 50107-2010）",
                                                     d->ok() ? statistics::recordsSourceText(*d) : "不能计算：" + d->refusal);
                            }
                        // The workbook writer returns an error only on failure; it is raised as a
                        // storage refusal.
                        if (const auto error = sheets::writeRecordsWorkbook(st->xlsx, *list, heading))
                            throw StorageRefusal{error->message};
                        io.err << "已写入 " << list->size() << " 组强度记录：" << st->xlsx << "\n";
                    }
                } else {
                    // Only delete reaches this branch, since unknown actions were refused before
                    // storage.
                    if (auto e = records.remove(deleteId))
                        throw StorageRefusal{e->message};
                    io.out << "已删除强度记录 " << deleteId << "\n";
                }
                return static_cast<int>(ExitOk);
            });
        };
    };
    return c;
}

} // namespace quorvane::cli
