// quorvane-mix library list|show|add|retire|export|import: the materials
// library from the command line, JSON in and out.

#include "file_reader.h"
#include "library_cli.h"
#include "number_text.h"
#include "subcommand_list.h"

#include <memory>

namespace quorvane::cli {

namespace {

using json = nlohmann::ordered_json;

// Library exports larger than the settings limit are normal (10 000 materials are a few MB).
constexpr std::uint64_t kLibraryFileLimit = 512ull * 1024 * 1024;

// A tab-separated row: id, kind label, name, source, lot and test date, then the latest record's
// properties in the kind's defined order, with a trailing column for a retired material. A
// property absent from the record is skipped. Each property shows its label, its value (strings as
// they are, numbers through numtext::general) and its unit, joined by "，".
std::string listLine(const storage::Material& m)
{
    std::string props;
    for (const storage::PropertyDef& p : m.kind->properties)
        if (m.latest.properties.contains(p.key)) {
            const json& v = m.latest.properties[p.key];
            props += (props.empty() ? "" : "，") + std::string(p.label) + " "
                     + (v.is_string() ? v.get<std::string>() : numtext::general(v.get<double>()))
                     + (*p.unit ? std::string(" ") + p.unit : std::string());
        }
    return std::to_string(m.id) + "\t" + m.kind->label + "\t" + m.latest.name + "\t" + m.latest.source + "\t"
           + m.latest.lot + "\t" + m.latest.testDate + "\t" + props + (m.retired ? "\t（已停用）" : "");
}

} // namespace

Subcommand libraryCommand()
{
    Subcommand c;
    c.name = "library";
    c.usage = "list|show|add|retire|export|import [参数] [选项]";
    c.summary = "原材料库：列出、查看、添加（新的检测记录）、停用、导出、导入";
    c.details = std::string(R"(library 的操作：
  list                  列出材料（每种材料的最新检测记录）；--kind 种类、--search 文字、--all 含已停用的
  show 编号             一种材料的 JSON，含全部检测记录
  add 记录.json         添加材料：{"kind": "cement", "name": ..., "source": ..., "lot": ...,
                        "test_date": "2026-03-18", "report_no": ..., "notes": ..., "properties": {...}}
  add 记录.json --material 编号
                        给已有材料添加一次新的检测记录（旧记录保留）；性能变化超过
                        JGJ 55-2011 第 6.2.6 条的界限时，用它的配合比标记“需重新设计”
  retire 编号           停用一种材料（记录保留）
  export [文件.json]    导出整个材料库（未给文件时输出到标准输出）
  import 文件.json      把导出的材料库导入一个空的材料库
library 的选项：
)") + kDbOptionHelp + R"(  --kind 种类           cement、fly_ash、slag、silica_fume、sand、stone、admixture（或中文名）
  --search 文字         各词都出现在名称、来源、批号、报告编号、品种等级或备注中
  --all                 list 也列出已停用的材料
  --material 编号       add 给这种材料添加检测记录
  --json                list 以 JSON 输出
  退出码 1：材料库不能打开，或记录被拒绝（原因在错误输出中）。
)";
    c.define = [](CLI::App& app) -> Runner {
        struct State {
            std::string action;
            std::vector<std::string> args;
            std::string db, kind, search, material;
            bool all = false, json = false;
        };
        auto st = std::make_shared<State>();
        app.add_option("操作", st->action);
        app.add_option("参数", st->args);
        app.add_option("--db", st->db);
        app.add_option("--kind", st->kind);
        app.add_option("--search", st->search);
        app.add_option("--material", st->material);
        app.add_flag("--all", st->all);
        app.add_flag("--json", st->json);
        return [st, &app](const Io& io) {
            refuseLeftovers(app);
            const std::string& a = st->action;
            // arity checks how many positional arguments the action was given. only refuses any
            // option that was given but is not in the allowed list, and names the action in the
            // message.
            const auto arity = [&](std::size_t n, const char* what) {
                requireArguments(st->args, n, "library " + a, what);
            };
            const auto only = [&](std::initializer_list<const char*> allowed) {
                // An option counts as given only when its value is non-empty or true, so an empty
                // --kind "" is treated as if it had not been given.
                const std::vector<std::pair<const char*, bool>> given = {
                    {"--kind", !st->kind.empty()}, {"--search", !st->search.empty()}, {"--material", !st->material.empty()},
                    {"--all", st->all}, {"--json", st->json}};
                refuseOptionsBesides(given, allowed, "library " + a);
            };
            if (a.empty())
                throw UsageError{"library 需要一个操作：list、show、add、retire、export、import（--help 查看用法）"};
            if (a == "list") {
                arity(0, "");
                only({"--kind", "--search", "--all", "--json"});
            } else if (a == "show" || a == "retire") {
                arity(1, "一个材料编号");
                only({"--json"});
            } else if (a == "add") {
                arity(1, "一个记录文件（JSON）");
                only({"--material", "--json"});
            } else if (a == "export") {
                // export takes zero or one file. A second argument is refused, and the message
                // names it.
                if (st->args.size() > 1)
                    throw UsageError{"多余的参数：" + files::shortenedForMessage(st->args[1]) + "（--help 查看用法）"};
                only({"--json"});
            } else if (a == "import") {
                arity(1, "一个导出的材料库文件（JSON）");
                only({"--json"});
            } else {
                throw UsageError{"library 没有操作“" + files::shortenedForMessage(a) + "”（可用：list、show、add、retire、export、import）"};
            }
            // Ids are parsed before the library is opened, so a malformed id is a usage error that
            // never touches storage. A materialId of 0 means --material was not given.
            const std::int64_t materialId = st->material.empty() ? 0 : idArgument(st->material, "--material ");
            const std::int64_t argId = (a == "show" || a == "retire") ? idArgument(st->args[0], "材料编号") : 0;

            // All storage work runs inside runStorage, so any StorageRefusal thrown in here,
            // including those from check on a failed Result, ends as a message on the error stream
            // and exit 1.
            return runStorage(io, [&] {
                const std::shared_ptr<storage::Library> lib = openLibrary(st->db);
                const auto check = [](const auto& result) {
                    if (!result.ok())
                        throw StorageRefusal{result.error.message};
                };
                if (a == "list") {
                    // The filter is the kind, the search words and whether retired materials are
                    // included.
                    auto list = lib->materials({st->kind, st->search, st->all});
                    check(list);
                    if (st->json) {
                        json out = json::array();
                        for (const storage::Material& m : *list)
                            out.push_back(materialJson(m, false));
                        writeJson(io.out, out, true);
                    } else {
                        io.out << "编号\t种类\t名称\t来源\t批号\t检测日期\t性能\n";
                        for (const storage::Material& m : *list)
                            io.out << listLine(m) << "\n";
                        io.out << "共 " << list->size() << " 种材料\n";
                    }
                } else if (a == "show") {
                    auto m = lib->material(argId);
                    check(m);
                    writeJson(io.out, materialJson(*m, true), true);
                } else if (a == "add") {
                    // A single record is held to the settings file size limit, while import
                    // accepts the far larger kLibraryFileLimit.
                    const json record = readJsonFile(st->args[0], files::fileSizeLimit(files::FileKind::Settings));
                    if (!record.is_object())
                        throw StorageRefusal{st->args[0] + " 应为一个 JSON 对象（一条检测记录）"};
                    json out;
                    // With --material, "kind" is erased from the copy so the file cannot change an
                    // existing material's kind. The output reports the changes and the numbers of
                    // the mixes marked for redesign, and each marked mix is also noted on the
                    // error stream.
                    if (materialId) {
                        json r = record;
                        r.erase("kind");
                        auto added = lib->addTest(materialId, r);
                        check(added);
                        out = {{"material", materialId}, {"test", added->testId}, {"changes", added->changes},
                               {"marked", added->marked}};
                        for (const std::string& number : added->marked)
                            io.err << "quorvane-mix: 配合比 " << number << " " << storage::kRedesignMark << "\n";
                    } else {
                        // A new material needs a string "kind". It is passed to addMaterial
                        // separately and removed from the record body.
                        if (!record.contains("kind") || !record["kind"].is_string())
                            throw StorageRefusal{"记录缺少材料种类 kind（可用：" + storage::kindKeysText() + "）"};
                        json r = record;
                        r.erase("kind");
                        auto id = lib->addMaterial(record["kind"].get<std::string>(), r);
                        check(id);
                        // The material is read back to report the id of its first test record. For
                        // a new material, "changes" and "marked" are always empty arrays.
                        auto m = lib->material(*id);
                        check(m);
                        out = {{"material", *id}, {"test", m->latest.id}, {"changes", json::array()}, {"marked", json::array()}};
                    }
                    writeJson(io.out, out, true);
                } else if (a == "retire") {
                    // retireMaterial returns an optional error rather than a Result, so check
                    // cannot be used for it.
                    if (auto e = lib->retireMaterial(argId))
                        throw StorageRefusal{e->message};
                    writeJson(io.out, {{"material", argId}, {"retired", true}}, true);
                } else if (a == "export") {
                    auto exported = lib->exportJson();
                    check(exported);
                    // The export is indented by 2, with invalid UTF-8 replaced, and ends with a
                    // newline. With no file given it goes to standard output; otherwise it is
                    // written whole through writeWholeFile.
                    const std::string text = exported->dump(2, ' ', false, json::error_handler_t::replace) + "\n";
                    if (st->args.empty())
                        io.out << text;
                    else
                        writeWholeFile(st->args[0], text);
                } else {
                    // import is the only action left after the checks above. The counts come back
                    // as a pair of materials and mixes.
                    const json in = readJsonFile(st->args[0], kLibraryFileLimit);
                    auto counts = lib->importJson(in);
                    check(counts);
                    writeJson(io.out, {{"materials", counts->first}, {"mixes", counts->second}}, true);
                }
                return static_cast<int>(ExitOk);
            });
        };
    };
    return c;
}

} // namespace quorvane::cli
