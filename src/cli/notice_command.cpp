// quorvane-mix notice MIX --sand-moisture a --stone-moisture b: issues a mix
// notice for an approved standard mix and prints it; notice --reprint NUMBER
// prints a stored one again; notice list [MIX] lists them. The PDF needs
// QtGui, which is started only when --pdf is asked for.

#include "file_reader.h"
#include "library_cli.h"
#include "mix_notice.h"
#include "notice_sheet.h"
#include "subcommand_list.h"
#include "typed_mix.h"

#ifdef QUORVANE_NOTICE_PDF
#include "notice_pdf.h"

#include <QGuiApplication>
#endif

#include <cstdlib>
#include <memory>

namespace quorvane::cli {

namespace {

using json = nlohmann::ordered_json;

// Implements the notice subcommand: issuing a mix notice for a standard mix with the day's sand
// and stone moisture, reprinting a stored notice, listing notices, and showing or setting the
// notice numbering rule. The runner picks the action from the first argument (list, scheme) or
// from --reprint, and refuses options that action does not take. It builds a NoticeRequest only
// when issuing, then opens the library inside runStorage. Issued and reprinted notices both go
// through print, which re-reads the stored content, writes text or JSON, then writes any PDF or
// xlsx file. readStored turns unreadable content into a StorageRefusal.
notice::MixNotice readStored(const storage::StoredNotice& stored)
{
    notice::NoticeReading reading = notice::readNotice(stored.content);
    if (!reading.notice)
        throw StorageRefusal{stored.number + "：" + reading.error};
    return std::move(*reading.notice);
}

void writePdf(const notice::MixNotice& n, const std::string& path)
{
#ifdef QUORVANE_NOTICE_PDF
    // A QGuiApplication for the fonts and the PDF writer, on the offscreen
    // platform when there is no display; the program's own when it has one.
    std::unique_ptr<QGuiApplication> app;
    // An application that already exists is reused. Only when none exists is a temporary
    // QGuiApplication created, and it is destroyed when writePdf returns.
    if (!QCoreApplication::instance()) {
        const char* display = std::getenv("DISPLAY");
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        // offscreen is forced only when the user set no platform and neither DISPLAY nor
        // WAYLAND_DISPLAY is non-empty, so a desktop session keeps its own platform.
        if (!std::getenv("QT_QPA_PLATFORM") && !(display && *display) && !(wayland && *wayland))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        // Static because Qt requires argc and argv to stay valid for as long as the application
        // object lives.
        static int argc = 1;
        static char name[] = "quorvane-mix";
        static char* argv[] = {name, nullptr};
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        throw StorageRefusal{"无法写 PDF：程序没有图形环境"};
    }
    const QByteArray bytes = notice::noticePdf(n);
    // An empty byte array is treated as a failed PDF.
    if (bytes.isEmpty())
        throw StorageRefusal{"无法生成 " + files::shortenedForMessage(path, 60) + " 的 PDF"};
    writeWholeFile(path, bytes.toStdString());
#else
    (void)n;
    throw StorageRefusal{"这个 quorvane-mix 构建时没有 QtGui，不能写 PDF（" + files::shortenedForMessage(path, 60) + "）"};
#endif
}

json storedJson(const storage::StoredNotice& stored)
{
    json j;
    j["id"] = stored.id;
    j["number"] = stored.number;
    j["mix_id"] = stored.mixId;
    j["mix_number"] = stored.mixNumber;
    j["issued_at"] = stored.issuedAt;
    // Parsed without exceptions. Damaged content gives null under notice while the stored metadata
    // is still printed.
    const json content = json::parse(stored.content, nullptr, false);
    j["notice"] = content.is_discarded() ? json() : content;   // null: damaged
    return j;
}

// Prints the notice, then writes the files asked for; `issued`: it was just
// stored, which a file that cannot be written does not undo (the message says so).
void print(const Io& io, const storage::StoredNotice& stored, bool asJson, const std::string& pdf, const std::string& xlsx,
           bool issued)
{
    // The content is read before anything is printed, so damaged content produces no partial
    // output.
    const notice::MixNotice n = readStored(stored);
    if (asJson) {
        writeJson(io.out, storedJson(stored), true);
    } else {
        for (const std::string& line : notice::noticeLines(n))
            io.out << line << "\n";
    }
    // kept prefixes file errors only for a notice just issued; for a reprint it is empty.
    const std::string kept = issued ? "通知单 " + stored.number + " 已开具并存入配合比库，但" : std::string();
    try {
        if (!pdf.empty())
            writePdf(n, pdf);
    } catch (const StorageRefusal& r) {
        throw StorageRefusal{kept + r.message};
    }
    if (!xlsx.empty())
        if (const std::optional<sheets::WriteError> e = notice::writeNoticeWorkbook(xlsx, n))
            throw StorageRefusal{kept + e->message};
}

} // namespace

Subcommand noticeCommand()
{
    Subcommand c;
    c.name = "notice";
    c.usage = "配合比编号 --sand-moisture a --stone-moisture b [选项] | --reprint 通知单编号 | list [配合比编号] | scheme [规则]";
    c.summary = "为已确定的配合比开具配合比通知单（按当天砂、石含水率），重新打印，列出";
    c.details = std::string(R"(notice 的用法：
  notice 配合比编号 --sand-moisture a --stone-moisture b [选项]
                        开具通知单：存入配合比库，按通知单编号规则给出编号，并打印
  notice --reprint 通知单编号 [--pdf 文件] [--xlsx 文件]
                        按存入时的内容重新打印（不按配合比的现状重算）
  notice list [配合比编号]
                        列出已开具的通知单（新的在前）
  notice scheme [规则]  显示或设置通知单编号规则：{yyyy}、{yy}、{mm} 和一个 {seq} 或 {seq:位数}，
                        默认 TZ-{yyyy}-{seq:3}
notice 的选项：
)") + kDbOptionHelp + R"(  --sand-moisture 数    砂含水率 a，%（0～20）
  --stone-moisture 数   石含水率 b，%（0～20）
  --admixture-solids 数 液体外加剂含固量，%（未给出时用设计文件中的）
  --batch 方量          每盘方量：0.5（m³）、0.5m3 或 500L，默认 1 m³
  --bags[=方式]         每盘水泥取整袋（50 kg）：nearest（默认）或 down
  --project 文字        工程名称
  --part 文字           浇筑部位
  --remarks 文字        备注
  --pdf 文件            同时写成 PDF（A4）
  --xlsx 文件           同时写成 Excel 文件（.xlsx）
  --json                以 JSON 输出
  只有状态为“已确定”且未标记需重新设计的配合比才能开具通知单。
  退出码 1：配合比或输入被拒绝（原因在错误输出中）。
)";
    c.define = [](CLI::App& app) -> Runner {
        struct State {
            std::vector<std::string> args;
            std::string db, sand, stone, solids, batch, bags, project, part, remarks, pdf, xlsx, reprint;
            bool json = false;
        };
        auto st = std::make_shared<State>();
        app.add_option("参数", st->args);
        for (auto [name, target] : std::initializer_list<std::pair<const char*, std::string*>>{
                 {"--db", &st->db}, {"--sand-moisture", &st->sand}, {"--stone-moisture", &st->stone},
                 {"--admixture-solids", &st->solids}, {"--batch", &st->batch}, {"--project", &st->project},
                 {"--part", &st->part}, {"--remarks", &st->remarks}, {"--pdf", &st->pdf}, {"--xlsx", &st->xlsx},
                 {"--reprint", &st->reprint}})
            app.add_option(name, *target);
        // --bags takes zero or one value. Bare --bags turns whole bags on with the default
        // rounding, and --bags=down chooses the rounding.
        CLI::Option* bags = app.add_option("--bags", st->bags)->expected(0, 1);
        app.add_flag("--json", st->json);
        return [st, bags, &app](const Io& io) {
            refuseLeftovers(app);
            // list and scheme are recognised only as the first positional argument. Anything else
            // there is taken as a mix number.
            const bool listing = !st->args.empty() && st->args[0] == "list";
            const bool scheme = !st->args.empty() && st->args[0] == "scheme";
            // Options count as given by non-empty text. --bags counts by its occurrence instead,
            // since bare --bags leaves its text empty.
            const std::vector<std::pair<const char*, bool>> given = {
                {"--sand-moisture", !st->sand.empty()}, {"--stone-moisture", !st->stone.empty()},
                {"--admixture-solids", !st->solids.empty()}, {"--batch", !st->batch.empty()},
                {"--bags", bags->count() > 0}, {"--project", !st->project.empty()}, {"--part", !st->part.empty()},
                {"--remarks", !st->remarks.empty()}, {"--pdf", !st->pdf.empty()}, {"--xlsx", !st->xlsx.empty()},
                {"--reprint", !st->reprint.empty()},
                {"--json", st->json}};
            std::string action;
            if (scheme) {
                action = "notice scheme";
                // args[0] is the word scheme itself, so a size of 2 means one rule was given.
                if (st->args.size() > 2)
                    throw UsageError{"notice scheme 最多需要一个编号规则，如 TZ-{yyyy}-{seq:3}"};
                refuseOptionsBesides(given, {}, action);
            } else if (listing) {
                action = "notice list";
                if (st->args.size() > 2)
                    throw UsageError{"notice list 最多需要一个配合比编号"};
                refuseOptionsBesides(given, {"--json"}, action);
            } else if (!st->reprint.empty()) {
                action = "notice --reprint";
                // A reprint takes no positional arguments at all.
                requireArguments(st->args, 0, action, "");
                refuseOptionsBesides(given, {"--reprint", "--pdf", "--xlsx", "--json"}, action);
            } else {
                action = "notice";
                if (st->args.empty())
                    throw UsageError{"notice 需要一个配合比编号，例如：quorvane-mix notice PB-2026-015 --sand-moisture 3 "
                                     "--stone-moisture 1（或 notice --reprint 通知单编号、notice list）"};
                requireArguments(st->args, 1, action, "一个配合比编号");
                if (st->sand.empty() || st->stone.empty())
                    throw UsageError{"notice 需要 --sand-moisture 和 --stone-moisture（今天的砂、石含水率，%）"};
            }

            notice::NoticeRequest request;
            // The request is filled only when issuing; the other actions never read it.
            if (action == "notice") {
                request.project = st->project;
                request.part = st->part;
                request.remarks = st->remarks;
                request.site.sandMoisture = readNumberOption("--sand-moisture", st->sand);
                request.site.stoneMoisture = readNumberOption("--stone-moisture", st->stone);
                if (!st->solids.empty())
                    request.site.admixtureSolids = readNumberOption("--admixture-solids", st->solids);
                if (!st->batch.empty())
                    request.site.batchM3 = readBatchVolume(st->batch);
                // Whole bags are on whenever --bags appears. A value given with it is parsed as
                // the rounding mode, and an unknown one is refused.
                if (bags->count() > 0) {
                    request.site.wholeBags = true;
                    if (!st->bags.empty()) {
                        const auto rounding = design::bagRoundingFromFileName(st->bags);
                        if (!rounding)
                            throw UsageError{"--bags 的取整方式应为 nearest（最接近的整袋数）或 down（向下取整）："
                                             + st->bags};
                        request.site.bagsRounding = *rounding;
                    }
                }
            }

            return runStorage(io, [&] {
                const std::shared_ptr<storage::Library> lib = openLibrary(st->db);
                storage::MixNotices notices(*lib);
                if (scheme) {
                    // A new rule is stored first, and then the current rule is read back and
                    // printed, so setting a rule also shows the stored result.
                    if (st->args.size() == 2)
                        if (std::optional<storage::Error> e = notices.setNumberScheme(st->args[1]))
                            throw StorageRefusal{e->message};
                    auto current = notices.numberScheme();
                    if (!current.ok())
                        throw StorageRefusal{current.error.message};
                    io.out << *current << "\n";
                    return static_cast<int>(ExitOk);
                }
                if (listing) {
                    // 0 lists the notices of every mix. A given mix number is resolved to its id
                    // first, and an unknown one is refused.
                    std::int64_t mixId = 0;
                    if (st->args.size() == 2) {
                        auto m = lib->mix(st->args[1]);
                        if (!m.ok())
                            throw StorageRefusal{m.error.message};
                        mixId = m->id;
                    }
                    auto list = notices.list(mixId);
                    if (!list.ok())
                        throw StorageRefusal{list.error.message};
                    if (st->json) {
                        json out = json::array();
                        for (const storage::StoredNotice& s : *list)
                            out.push_back(storedJson(s));
                        writeJson(io.out, out, true);
                    } else {
                        io.out << "编号\t配合比\t开具时间\t工程\t部位\n";
                        for (const storage::StoredNotice& s : *list) {
                            // One damaged notice does not hide the others.
                            const notice::NoticeReading r = notice::readNotice(s.content);
                            // When the content is readable, the mix number, project and part come
                            // from it. Otherwise the stored mix number is shown and the reading
                            // error fills the project column.
                            io.out << s.number << "\t" << (r.notice ? r.notice->mixNumber : s.mixNumber) << "\t" << s.issuedAt
                                   << "\t" << (r.notice ? r.notice->project + "\t" + r.notice->part : r.error + "\t") << "\n";
                        }
                        io.out << "共 " << list->size() << " 张通知单\n";
                    }
                    return static_cast<int>(ExitOk);
                }
                storage::Result<storage::StoredNotice> stored =
                    action == "notice" ? notice::issueNotice(*lib, st->args[0], request) : notices.notice(st->reprint);
                if (!stored.ok())
                    throw StorageRefusal{stored.error.message};
                // The issued flag is true only for a new notice, so file errors then say it was
                // already stored.
                print(io, *stored, st->json, st->pdf, st->xlsx, action == "notice");
                return static_cast<int>(ExitOk);
            });
        };
    };
    return c;
}

} // namespace quorvane::cli
