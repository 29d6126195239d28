// The whole library as one JSON document, and back.
//
// {"format": "quorvane-library", "version": 1, "exported_at": ...,
//  "settings": {"mix_number_scheme": ...}, "counters": [{"name", "value"}],
//  "materials": [{"id", "kind", "retired", "retired_at", "created_at", "tests": [record...]}],
//  "mixes": [{"id", "number", "name", "special", "status", "created_at", "updated_at",
//             "redesign", "materials": [{"role", "material", "test"}], "design": "<design file text>"}],
//  "notices": [{"id", "number", "mix", "issued_at", "content": "<the notice as issued>"}],
//  "strength_records": [{"id", "cast_date", "test_date", "age", "grade", "mix", "project", "part",
//                        "specimen_mm", "size_factor", "cubes": [3 texts], "group_value", "created_at"}]}
// "notices" and settings.notice_number_scheme may be missing (a library without notices);
// strength_records come from version 2 on (a file of version 1 has none).
// Ids are those of the library written; an import gives new ones and keeps
// the references between them.

#include "design_file.h"
#include "file_reader.h"
#include "library.h"
#include "mix_notices.h"
#include "strength_records.h"

#include <QSqlQuery>

#include <map>
#include <set>

namespace quorvane::storage {

namespace {
QString q(const std::string& s) { return QString::fromStdString(s); }
std::string s(const QVariant& v) { return v.toString().toStdString(); }
} // namespace

// Reads every table inside one read, ordered by id, and attaches child rows (tests, mix materials)
// to their owners through id-to-position maps; any read error discards the partial document and
// returns the failure.
Result<nlohmann::ordered_json> Library::exportJson()
{
    using json = nlohmann::ordered_json;
    // The document is built in a local value and handed out only when the whole read has
    // succeeded.
    json out;
    out["format"] = kLibraryFormat;
    // The written version is kLibraryFileVersion, so a file from this build carries
    // strength_records and is refused by a build with a lower version.
    out["version"] = kLibraryFileVersion;
    out["exported_at"] = now();
    if (auto e = db_->read([&] {
            QSqlQuery scheme = db_->query(QStringLiteral("SELECT value FROM meta WHERE key = 'mix_number_scheme'"));
            // A missing mix scheme row exports as an empty string. finish() releases the result
            // before the next query is run.
            out["settings"] = {{"mix_number_scheme", scheme.next() ? s(scheme.value(0)) : std::string()}};
            scheme.finish();
            QSqlQuery noticeScheme = db_->query(QStringLiteral("SELECT value FROM meta WHERE key = 'notice_number_scheme'"));
            // Unlike the mix scheme, a missing notice scheme exports as kDefaultNoticeScheme, so
            // the file always carries a usable value.
            out["settings"]["notice_number_scheme"] = noticeScheme.next() ? s(noticeScheme.value(0)) : std::string(kDefaultNoticeScheme);
            noticeScheme.finish();
            // Counters go out sorted by name with their values, so an import can go on numbering
            // from where this library stopped.
            json counters = json::array();
            QSqlQuery c = db_->query(QStringLiteral("SELECT name, value FROM counters ORDER BY name"));
            while (c.next())
                counters.push_back({{"name", s(c.value(0))}, {"value", c.value(1).toLongLong()}});
            out["counters"] = counters;

            json materials = json::array();
            // Maps a material's id to its position in the materials array, so tests read by a
            // separate query can be appended to their owner.
            std::map<qlonglong, std::size_t> index;
            QSqlQuery m = db_->query(QStringLiteral("SELECT id, kind, retired, retired_at, created_at FROM materials ORDER BY id"));
            while (m.next()) {
                // The position is taken before push_back, so it equals the index the new element
                // gets.
                index[m.value(0).toLongLong()] = materials.size();
                materials.push_back({{"id", m.value(0).toLongLong()}, {"kind", s(m.value(1))},
                                     {"retired", m.value(2).toLongLong() != 0}, {"retired_at", s(m.value(3))},
                                     {"created_at", s(m.value(4))}, {"tests", json::array()}});
            }
            // Ordered by id, so each material's tests appear in id order; importJson treats the
            // last one in that order as the latest.
            QSqlQuery t = db_->query(QStringLiteral("SELECT material_id, id, name, source, lot, test_date, report_no, notes,"
                                                    " properties, recorded_at FROM material_tests ORDER BY id"));
            while (t.next()) {
                TestRecord r;
                r.id = t.value(1).toLongLong();
                r.name = s(t.value(2));
                r.source = s(t.value(3));
                r.lot = s(t.value(4));
                r.testDate = s(t.value(5));
                r.reportNo = s(t.value(6));
                r.notes = s(t.value(7));
                // Parsed without exceptions: a stored text that is not valid JSON becomes a
                // discarded value instead of aborting the export.
                r.properties = json::parse(s(t.value(8)), nullptr, false);
                r.recordedAt = s(t.value(9));
                const auto it = index.find(t.value(0).toLongLong());
                // A test whose material id is not among the exported materials is silently left
                // out.
                if (it != index.end())
                    materials[it->second]["tests"].push_back(testRecordToJson(r));
            }
            out["materials"] = materials;

            json mixes = json::array();
            std::map<qlonglong, std::size_t> mixIndex;
            QSqlQuery x = db_->query(QStringLiteral("SELECT id, number, name, special, status, created_at, updated_at,"
                                                    " redesign, design FROM mixes ORDER BY id"));
            while (x.next()) {
                // Same scheme as the material index: mix id to array position, taken before the
                // push.
                mixIndex[x.value(0).toLongLong()] = mixes.size();
                mixes.push_back({{"id", x.value(0).toLongLong()}, {"number", s(x.value(1))}, {"name", s(x.value(2))},
                                 {"special", s(x.value(3))}, {"status", s(x.value(4))}, {"created_at", s(x.value(5))},
                                 {"updated_at", s(x.value(6))}, {"redesign", s(x.value(7))},
                                 {"materials", json::array()}, {"design", s(x.value(8))}});
            }
            // Rows are grouped per mix and sorted by role, so each mix's materials list comes out
            // in a stable order.
            QSqlQuery u = db_->query(QStringLiteral("SELECT mix_id, role, material_id, test_id FROM mix_materials ORDER BY mix_id, role"));
            while (u.next()) {
                const auto it = mixIndex.find(u.value(0).toLongLong());
                if (it != mixIndex.end())
                    mixes[it->second]["materials"].push_back(
                        {{"role", s(u.value(1))}, {"material", u.value(2).toLongLong()}, {"test", u.value(3).toLongLong()}});
            }
            out["mixes"] = mixes;
            // Strength records are written by their own module on the same connection, inside the
            // same read.
            out["strength_records"] = exportStrengthRecords(*db_);

            json notices = json::array();
            // Notices keep their issued content as raw text and refer to their mix by its exported
            // id.
            QSqlQuery n = db_->query(QStringLiteral("SELECT id, number, mix_id, issued_at, content FROM mix_notices ORDER BY id"));
            while (n.next())
                notices.push_back({{"id", n.value(0).toLongLong()}, {"number", s(n.value(1))}, {"mix", n.value(2).toLongLong()},
                                   {"issued_at", s(n.value(3))}, {"content", s(n.value(4))}});
            out["notices"] = notices;
        }))
        return Result<json>::failure(*e);
    return Result<json>::success(std::move(out));
}

// All work runs inside one db_->write; every check throws a Failure, so one bad item refuses the
// whole file. Ids from the file are inserted as they stand, which is why the target must be empty.
Result<std::pair<int, int>> Library::importJson(const nlohmann::ordered_json& in)
{
    using R = Result<std::pair<int, int>>;
    using json = nlohmann::ordered_json;
    // Builds an Invalid error whose message starts with the common prefix, e.g.
    // bad("缺少版本号（version）") is reported as "导入的材料库文件不能使用：缺少版本号（version）".
    const auto bad = [](const std::string& why) { return Failure{{ErrorCode::Invalid, "导入的材料库文件不能使用：" + why}}; };
    int materialCount = 0, mixCount = 0;
    if (auto e = db_->write([&] {
          try {
            // A missing format key yields null, which never equals the expected string, so a file
            // without it is refused.
            if (!in.is_object() || in.value("format", json()) != kLibraryFormat)
                throw bad("不是 Quorvane 材料库的导出文件（format 应为 quorvane-library）");
            if (!in.contains("version") || !in["version"].is_number_integer())
                throw bad("缺少版本号（version）");
            // Only newer versions are refused; a version 1 file is accepted and simply lacks
            // strength_records.
            if (in["version"].get<long long>() > kLibraryFileVersion)
                throw bad("由较新的 Quorvane 导出（版本 " + in["version"].dump() + "），请升级 Quorvane");
            // Both lists must be present as arrays, though either may be empty.
            for (const char* key : {"materials", "mixes"})
                if (!in.contains(key) || !in[key].is_array())
                    throw bad(std::string("缺少 ") + key + " 列表");
            // Materials, mixes and strength records are counted in one query; any nonzero count
            // refuses the import with Conflict, because the kept ids would collide with existing
            // rows.
            QSqlQuery count = db_->query(QStringLiteral("SELECT (SELECT count(*) FROM materials), (SELECT count(*) FROM mixes),"
                                                        " (SELECT count(*) FROM strength_records)"));
            count.next();
            const qlonglong haveMaterials = count.value(0).toLongLong(), haveMixes = count.value(1).toLongLong(),
                            haveRecords = count.value(2).toLongLong();
            count.finish();
            if (haveMaterials || haveMixes || haveRecords)
                throw Failure{{ErrorCode::Conflict, "材料库 " + db_->location().display() + " 已有 " + std::to_string(haveMaterials)
                                                        + " 种材料、" + std::to_string(haveMixes) + " 个配合比、"
                                                        + std::to_string(haveRecords)
                                                        + " 条强度记录：导入只进入空的材料库，以免重复或覆盖"}};
            // The scheme is tried on a fixed sample date with serial 1; any error from
            // formatMixNumber refuses the file before the scheme is stored.
            if (in.contains("settings") && in["settings"].is_object() && in["settings"].contains("mix_number_scheme")) {
                const json& scheme = in["settings"]["mix_number_scheme"];
                if (!scheme.is_string() || !formatMixNumber(scheme.get<std::string>(), QDate(2026, 1, 1), 1).ok())
                    throw bad("配合比编号规则（settings.mix_number_scheme）不能使用");
                db_->query(QStringLiteral("UPDATE meta SET value = ? WHERE key = 'mix_number_scheme'"), {q(scheme.get<std::string>())});
            }
            if (in.contains("settings") && in["settings"].is_object() && in["settings"].contains("notice_number_scheme")) {
                const json& scheme = in["settings"]["notice_number_scheme"];
                // The notice scheme is checked with the same formatter, so it must follow the mix
                // number placeholder rules.
                if (!scheme.is_string() || !formatMixNumber(scheme.get<std::string>(), QDate(2026, 1, 1), 1).ok())
                    throw bad("通知单编号规则（settings.notice_number_scheme）不能使用");
                // Stored with an upsert, since the meta row may not exist yet.
                db_->query(QStringLiteral("INSERT INTO meta (key, value) VALUES ('notice_number_scheme', ?)"
                                          " ON CONFLICT (key) DO UPDATE SET value = excluded.value"),
                           {q(scheme.get<std::string>())});
            }
            // Counters are optional; an item without a string name and an integer value refuses
            // the whole import.
            if (in.contains("counters") && in["counters"].is_array())
                for (const json& c : in["counters"]) {
                    if (!c.is_object() || !c.value("name", json()).is_string() || !c.value("value", json()).is_number_integer())
                        throw bad("counters 的一项应为 {name, value}");
                    db_->query(QStringLiteral("INSERT INTO counters (name, value) VALUES (?, ?)"),
                               {q(c["name"].get<std::string>()), QVariant::fromValue<qlonglong>(c["value"].get<long long>())});
                }

            // The ids are kept (the library is empty), so a backup restored is the library it was.
            std::map<long long, std::vector<long long>> testsOf;   // material id: its test ids
            // A missing or non-string field reads as an empty string, so optional texts such as
            // retired_at default quietly.
            const auto text = [](const json& o, const char* key) {
                return o.contains(key) && o[key].is_string() ? o[key].get<std::string>() : std::string();
            };
            // Requires an object whose id is an integer of at least 1: an id of 0, -3 or "5" is
            // refused with the position named in `where`.
            const auto positiveId = [&](const json& o, const std::string& where) {
                if (!o.is_object() || !o.contains("id") || !o["id"].is_number_integer() || o["id"].get<long long>() < 1)
                    throw bad(where + "缺少编号（id，正整数）");
                return o["id"].get<long long>();
            };
            for (const json& m : in["materials"]) {
                // Positions count from 1: the third material is reported as "第 3 种材料".
                const std::string where = "第 " + std::to_string(materialCount + 1) + " 种材料";
                const long long id = positiveId(m, where);
                const KindDef* kind = findKind(text(m, "kind"));
                if (!kind)
                    throw bad(where + "的种类“" + files::shortenedForMessage(text(m, "kind"), 20) + "”不认识");
                // At least one test is required, because the last test becomes the material's
                // latest record for its search text.
                if (!m.contains("tests") || !m["tests"].is_array() || m["tests"].empty())
                    throw bad(where + "没有检测记录");
                // Every accepted material has an entry in testsOf, since empty test lists are
                // refused above, so this catches repeated material ids.
                if (testsOf.count(id))
                    throw bad(where + "的编号 " + std::to_string(id) + " 重复");
                db_->query(QStringLiteral("INSERT INTO materials (id, kind, retired, retired_at, created_at) VALUES (?, ?, ?, ?, ?)"),
                           {QVariant::fromValue<qlonglong>(id), kind->key, m.value("retired", false) ? 1 : 0,
                            q(text(m, "retired_at")), q(text(m, "created_at"))});
                TestRecord last;
                for (const json& t : m["tests"]) {
                    const long long testId = positiveId(t, where + "的检测记录");
                    // id and recorded_at are removed before validation so readTestRecord sees only
                    // record fields; recorded_at is still stored from the original item.
                    json record = t;
                    for (const char* key : {"id", "recorded_at"})
                        record.erase(key);
                    // Validates the record against the material's kind; the reader's own message
                    // is appended to the position.
                    Result<TestRecord> r = readTestRecord(*kind, record);
                    if (!r.ok())
                        throw bad(where + "：" + r.error.message);
                    db_->query(QStringLiteral("INSERT INTO material_tests (id, material_id, name, source, lot, test_date,"
                                              " report_no, notes, properties, recorded_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                               {QVariant::fromValue<qlonglong>(testId), QVariant::fromValue<qlonglong>(id), q(r->name),
                                q(r->source), q(r->lot), q(r->testDate), q(r->reportNo), q(r->notes),
                                q(r->properties.dump()), q(text(t, "recorded_at"))});
                    // The stored id is set on the record so `last` matches the row just inserted.
                    r->id = testId;
                    testsOf[id].push_back(testId);
                    last = *r;
                }
                // The search text is built from the last test in file order.
                updateSearchText(id, *kind, last);
                ++materialCount;
            }
            // Collects the imported mix ids so notices can be checked against them.
            std::set<long long> mixIds;
            for (const json& x : in["mixes"]) {
                const std::string where = "第 " + std::to_string(mixCount + 1) + " 个配合比";
                const long long id = positiveId(x, where);
                mixIds.insert(id);
                const std::string number = text(x, "number");
                // The number is required but is taken as written, not regenerated from the scheme.
                if (number.empty())
                    throw bad(where + "缺少编号（number）");
                NewMix mix;
                mix.name = text(x, "name");
                mix.special = text(x, "special");
                mix.design = text(x, "design");
                const std::optional<MixStatus> status = statusFromText(text(x, "status"));
                if (!status)
                    throw bad(where + "的状态应为 " + statusChoicesText());
                // Both checks throw Failure on refusal; grade and slump are derived from the
                // design text rather than read from the file.
                checkMixTexts(mix);
                const auto [grade, slump] = checkMixDesign(mix);
                db_->query(QStringLiteral("INSERT INTO mixes (id, number, name, grade, slump, special, status, created_at,"
                                          " updated_at, design, redesign) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                           {QVariant::fromValue<qlonglong>(id), q(number), q(mix.name), q(grade), q(slump), q(mix.special),
                            QString::fromUtf8(statusText(*status)), q(text(x, "created_at")), q(text(x, "updated_at")),
                            q(mix.design), q(text(x, "redesign"))});
                if (x.contains("materials") && x["materials"].is_array())
                    for (const json& u : x["materials"]) {
                        // A missing reference defaults to -1, which matches no imported id because
                        // all ids are at least 1. The test must belong to that same material, and
                        // the role must be a known kind.
                        const long long material = u.value("material", -1LL), test = u.value("test", -1LL);
                        const auto tests = testsOf.find(material);
                        if (tests == testsOf.end() || std::find(tests->second.begin(), tests->second.end(), test) == tests->second.end()
                            || !findKind(text(u, "role")))
                            throw bad(where + "（" + number + "）所用材料指向导入文件中没有的材料或检测记录");
                        db_->query(QStringLiteral("INSERT INTO mix_materials (mix_id, role, material_id, test_id) VALUES (?, ?, ?, ?)"),
                                   {QVariant::fromValue<qlonglong>(id), q(text(u, "role")),
                                    QVariant::fromValue<qlonglong>(material), QVariant::fromValue<qlonglong>(test)});
                    }
                // Runs after the mix's materials are inserted, since mix search covers the
                // materials as well.
                updateMixSearchText(id);
                ++mixCount;
            }
            // Notices come in as they were issued: their content is not read, only kept.
            if (in.contains("notices")) {
                // Notices are optional, but when the key is present it must be a list.
                if (!in["notices"].is_array())
                    throw bad("notices 应为列表");
                int noticeCount = 0;
                for (const json& n : in["notices"]) {
                    // The counter is incremented before use, so the first notice is reported as 1.
                    const std::string where = "第 " + std::to_string(++noticeCount) + " 张通知单";
                    const long long id = positiveId(n, where);
                    const std::string number = text(n, "number");
                    if (number.empty())
                        throw bad(where + "缺少编号（number）");
                    if (!n.contains("content") || !n["content"].is_string())
                        throw bad(where + "（" + number + "）缺少内容（content）");
                    // The notice's mix must be one imported above; a missing mix reads as -1 and
                    // is refused.
                    if (!mixIds.count(n.value("mix", -1LL)))
                        throw bad(where + "（" + number + "）指向导入文件中没有的配合比");
                    db_->query(QStringLiteral("INSERT INTO mix_notices (id, number, mix_id, issued_at, content) VALUES (?, ?, ?, ?, ?)"),
                               {QVariant::fromValue<qlonglong>(id), q(number), QVariant::fromValue<qlonglong>(n["mix"].get<long long>()),
                                q(text(n, "issued_at")), q(n["content"].get<std::string>())});
                }
            }
            // Only files that carry strength_records import them; a version 1 file skips this
            // step.
            if (in.contains("strength_records"))
                importStrengthRecords(*db_, in["strength_records"]);
            // PostgreSQL's sequences go on after the ids that came in (SQLite's AUTOINCREMENT does so itself).
            if (db_->isPostgres())
                for (const char* table : {"materials", "material_tests", "mixes", "mix_notices", "strength_records"})
                    db_->query(QStringLiteral("SELECT setval(pg_get_serial_sequence('%1', 'id'),"
                                              " (SELECT COALESCE(MAX(id), 0) + 1 FROM %1), false)").arg(QLatin1String(table)));
          } catch (const nlohmann::ordered_json::exception& e) {
            // JSON type errors from get() or value() become an Invalid error naming the failure.
            // Failure objects thrown by the checks are a different type and pass through
            // unchanged.
            throw bad(std::string("有一项的类型不对（") + e.what() + "）");
          }
        }))
        return R::failure(*e);
    // Only materials and mixes are counted; notices, counters and strength records are not part of
    // the returned pair.
    return R::success({materialCount, mixCount});
}

} // namespace quorvane::storage
