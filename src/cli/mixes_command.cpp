// quorvane-mix mixes list|show|export|add: the standard mixes from the
// command line. export writes the stored design as a .qvmix file that
// `quorvane-mix design` reads.

#include "design_file.h"
#include "file_reader.h"
#include "library_cli.h"
#include "subcommand_list.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace quorvane::cli {

namespace {
using json = nlohmann::ordered_json;
} // namespace

// Defines the mixes subcommand over the standard-mix library. The defining lambda binds a
// positional action, its arguments and string options into a shared State. The returned runner
// checks each action's argument count and permitted options, and parses --status, --material and
// --use before opening anything. It then opens the library inside runStorage and lists, shows,
// exports or adds a mix. An option counts as given only when its text is non-empty, and every
// failed storage result becomes a StorageRefusal carrying the library's message.
Subcommand mixesCommand()
{
    Subcommand c;
    c.name = "mixes";
    c.usage = "list|show|export|add [参数] [选项]";
    c.summary = "配合比库：列出、查看、导出为设计文件、加入";
    c.details = std::string(R"(mixes 的操作：
  list                  列出配合比；--search、--grade、--slump、--status、--material 筛选
  show 编号             一个配合比的 JSON（编号如 PB-2026-015，或内部编号）
  export 编号 文件.qvmix
                        把配合比的设计写成设计文件（quorvane-mix design 可读）
  add 设计.qvmix --name 名称 [--special 文字] [--status 状态] [--use 用途=材料编号,...]
                        把设计文件加入配合比库，按编号规则给出编号
mixes 的选项：
)") + kDbOptionHelp + R"(  --search 文字         各词都出现在编号、名称、特殊要求、状态或所用材料中
  --grade 等级          如 C30 或 30
  --slump 坍落度        mm，如 180
  --status 状态         草稿、试配中、已确定、停用
  --material 编号       用了这种材料的配合比
  --name 名称、--special 文字、--use cement=1,sand=4
                        add 的名称、特殊要求和所用材料（用途为材料种类）
  --json                list 以 JSON 输出
  设计过后材料的新检测超过 JGJ 55-2011 第 6.2.6 条界限的配合比，显示“需重新设计”。
  退出码 1：材料库不能打开，或配合比被拒绝（原因在错误输出中）。
)";
    c.define = [](CLI::App& app) -> Runner {
        struct State {
            std::string action;
            std::vector<std::string> args;
            std::string db, search, grade, slump, status, material, name, special, use;
            bool json = false;
        };
        auto st = std::make_shared<State>();
        app.add_option("操作", st->action);
        app.add_option("参数", st->args);
        for (auto [name, target] : std::initializer_list<std::pair<const char*, std::string*>>{
                 {"--db", &st->db}, {"--search", &st->search}, {"--grade", &st->grade}, {"--slump", &st->slump},
                 {"--status", &st->status}, {"--material", &st->material}, {"--name", &st->name},
                 {"--special", &st->special}, {"--use", &st->use}})
            app.add_option(name, *target);
        app.add_flag("--json", st->json);
        return [st, &app](const Io& io) {
            refuseLeftovers(app);
            const std::string& a = st->action;
            // Requires exactly n positional arguments after the action; what names them in the
            // error.
            const auto arity = [&](std::size_t n, const char* what) {
                requireArguments(st->args, n, "mixes " + a, what);
            };
            // Each option counts as given when its string is non-empty, or when the --json flag is
            // set. Any given option missing from allowed is refused for this action.
            const auto only = [&](std::initializer_list<const char*> allowed) {
                const std::vector<std::pair<const char*, bool>> given = {
                    {"--search", !st->search.empty()}, {"--grade", !st->grade.empty()}, {"--slump", !st->slump.empty()},
                    {"--status", !st->status.empty()}, {"--material", !st->material.empty()}, {"--name", !st->name.empty()},
                    {"--special", !st->special.empty()}, {"--use", !st->use.empty()}, {"--json", st->json}};
                refuseOptionsBesides(given, allowed, "mixes " + a);
            };
            if (a.empty())
                throw UsageError{"mixes 需要一个操作：list、show、export、add（--help 查看用法）"};
            if (a == "list") {
                arity(0, "");
                only({"--search", "--grade", "--slump", "--status", "--material", "--json"});
            } else if (a == "show") {
                arity(1, "一个配合比编号");
                only({"--json"});
            } else if (a == "export") {
                arity(2, "配合比编号和设计文件名");
                only({});
            } else if (a == "add") {
                arity(1, "一个设计文件（.qvmix）");
                only({"--name", "--special", "--status", "--use", "--json"});
                if (st->name.empty())
                    throw UsageError{"mixes add 需要 --name 名称"};
            } else {
                throw UsageError{"mixes 没有操作“" + files::shortenedForMessage(a) + "”（可用：list、show、export、add）"};
            }
            // The status text is converted once. list uses it as a filter, and add uses it as the
            // new mix's status, defaulting to Draft. An unknown text is refused together with the
            // valid choices.
            std::optional<storage::MixStatus> status;
            if (!st->status.empty()) {
                status = storage::statusFromText(st->status);
                if (!status)
                    throw UsageError{"--status 应为 " + storage::statusChoicesText() + " 之一（收到“"
                                     + files::shortenedForMessage(st->status, 20) + "”）"};
            }
            // 0 means no material filter. A given text must parse as an id.
            const std::int64_t materialId = st->material.empty() ? 0 : idArgument(st->material, "--material ");
            std::vector<std::pair<std::string, std::int64_t>> used;
            // --use is split on commas with empty pieces skipped, so "cement=1,,sand=4" yields two
            // pairs. Each piece needs exactly one '='. Only the purpose is trimmed, so " sand =4"
            // becomes ("sand", 4).
            for (const QString& part : QString::fromStdString(st->use).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                const QStringList kv = part.split(QLatin1Char('='));
                if (kv.size() != 2)
                    throw UsageError{"--use 应为 用途=材料编号，以逗号分开，如 cement=1,sand=4（收到“"
                                     + files::shortenedForMessage(part.toStdString(), 20) + "”）"};
                used.emplace_back(kv[0].trimmed().toStdString(), idArgument(kv[1].toStdString(), "--use 的材料编号"));
            }

            return runStorage(io, [&] {
                const std::shared_ptr<storage::Library> lib = openLibrary(st->db);
                // Turns any failed library result into a StorageRefusal with the library's
                // message, which runStorage reports.
                const auto check = [](const auto& result) {
                    if (!result.ok())
                        throw StorageRefusal{result.error.message};
                };
                if (a == "list") {
                    auto list = lib->mixes({st->search, st->grade, st->slump, status, materialId});
                    check(list);
                    if (st->json) {
                        json out = json::array();
                        for (const storage::Mix& m : *list) {
                            json j = mixJson(m);
                            // The stored design is dropped from each list entry; show keeps it.
                            j.erase("design");
                            out.push_back(j);
                        }
                        writeJson(io.out, out, true);
                    } else {
                        io.out << "编号\t名称\t等级\t坍落度\t状态\t特殊要求\n";
                        for (const storage::Mix& m : *list) {
                            // Newlines in the special requirements become spaces, so each mix
                            // stays on one tab-separated row. A non-empty redesign reason adds the
                            // mark as an extra column.
                            io.out << m.number << "\t" << m.name << "\tC" << m.grade << "\t" << m.slump << " mm\t"
                                   << storage::statusText(m.status) << "\t"
                                   << QString::fromStdString(m.special).replace(QLatin1Char('\n'), QLatin1Char(' ')).toStdString();
                            if (!m.redesign.empty())
                                io.out << "\t" << storage::kRedesignMark;
                            io.out << "\n";
                        }
                        io.out << "共 " << list->size() << " 个配合比\n";
                    }
                } else if (a == "show") {
                    auto m = lib->mix(st->args[0]);
                    check(m);
                    writeJson(io.out, mixJson(*m), true);
                    if (!m->redesign.empty())
                        io.err << "quorvane-mix: " << m->number << "：" << m->redesign << "\n";
                } else if (a == "export") {
                    auto m = lib->mix(st->args[0]);
                    check(m);
                    // Writes the mix's design field as the whole file. On success nothing goes to
                    // stdout; only a redesign note may go to stderr.
                    writeWholeFile(st->args[1], m->design);
                    if (!m->redesign.empty())
                        io.err << "quorvane-mix: " << m->number << "：" << m->redesign << "\n";
                } else {
                    // The design file is read whole and passed to addMix as bytes. It is not
                    // interpreted here.
                    const files::FileRead read = files::readRegularFile(st->args[0], files::FileKind::DesignFile);
                    if (!read.ok())
                        throw StorageRefusal{"无法读取 " + files::shortenedForMessage(st->args[0], 60) + "：" + read.reason};
                    auto m = lib->addMix({st->name, st->special, status.value_or(storage::MixStatus::Draft), read.bytes, used});
                    check(m);
                    json j = mixJson(*m);
                    j.erase("design");
                    writeJson(io.out, j, true);
                }
                return static_cast<int>(ExitOk);
            });
        };
    };
    return c;
}

} // namespace quorvane::cli
