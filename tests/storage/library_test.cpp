// The library on each database: materials and their test records, the
// standard mixes, the JGJ 55-2011 6.2.6 mark, export and import.

#include "design_file.h"
#include "storage_backends.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

namespace quorvane::storage {
namespace {

using json = nlohmann::ordered_json;
using testing::LibraryTest;

json cement(const std::string& lot = "A-1", double fce = 45.0, const std::string& type = "P·O")
{
    return {{"name", "水泥"}, {"source", "海螺 芜湖厂"}, {"lot", lot}, {"test_date", "2026-03-01"},
            {"report_no", "SN-2026-007"}, {"notes", "袋装\n复检合格"},
            {"properties", {{"type", type}, {"strength_grade", "42.5"}, {"fce", fce}, {"density", 3100}}}};
}

json sand()
{
    return {{"name", "砂石"}, {"source", "赣江采砂场"}, {"lot", "S-9"}, {"test_date", "2026-02-28"},
            {"properties", {{"fineness", "细砂"}, {"fineness_modulus", "2.15"}, {"apparent_density", 2650}, {"moisture", 3.5}}}};
}

json admixture(double reduction = 25)
{
    return {{"name", "聚羧酸高性能减水剂"}, {"source", "苏博特"}, {"lot", "PC-3"}, {"test_date", "2026-03-02"},
            {"properties", {{"water_reduction", reduction}, {"solids", 20}, {"dosage", 1.2}}}};
}

std::string designText(double grade = 30)
{
    design::DesignInput input;
    input.grade = grade;
    input.slump = 180;
    return design::writeDesignJson(input);
}

// ---- Materials ---------------------------------------------------------------

TEST_P(LibraryTest, EveryKindReadsBackAsWritten)
{
    const std::vector<std::pair<std::string, json>> entries = {
        {"cement", cement()},
        {"fly_ash", {{"name", "粉煤灰"}, {"source", "华能电厂"}, {"test_date", "2026-01-05"}, {"properties", {{"class", "Ⅱ"}, {"density", 2300}}}}},
        {"slag", {{"name", "矿粉"}, {"test_date", "2026-01-06"}, {"properties", {{"grade", "S95"}, {"density", 2880}}}}},
        {"silica_fume", {{"name", "硅灰"}, {"test_date", "2026-01-07"}, {"properties", {{"density", 2200}}}}},
        {"sand", sand()},
        {"stone", {{"name", "碎石 5-25"}, {"test_date", "2026-01-08"},
                   {"properties", {{"type", "碎石"}, {"max_size", 31.5}, {"apparent_density", 2700}, {"moisture", 0.5}}}}},
        {"admixture", admixture()},
    };
    for (const auto& [kind, record] : entries) {
        SCOPED_TRACE(kind);
        Result<std::int64_t> id = lib->addMaterial(kind, record);
        ASSERT_TRUE(id.ok()) << id.error.message;
        Result<Material> m = lib->material(*id);
        ASSERT_TRUE(m.ok()) << m.error.message;
        EXPECT_EQ(m->kind->key, kind);
        EXPECT_EQ(m->createdAt, "2026-03-18T09:00:00");
        json back = testRecordToJson(m->latest);
        back.erase("id");
        back.erase("recorded_at");
        json expected = record;
        for (const char* key : {"source", "lot", "report_no", "notes"})
            if (!expected.contains(key))
                expected[key] = "";
        // Number texts are kept as numbers: "2.15" reads back as 2.15.
        if (kind == "sand")
            expected["properties"]["fineness_modulus"] = 2.15;
        for (auto it = expected.begin(); it != expected.end(); ++it)
            EXPECT_EQ(back[it.key()], it.value()) << it.key();
    }
    Result<std::vector<Material>> all = lib->materials();
    ASSERT_TRUE(all.ok()) << all.error.message;
    EXPECT_EQ(all->size(), entries.size());
    Result<Material> c = lib->material(1);
    ASSERT_TRUE(c.ok());
    EXPECT_EQ(c->latest.properties["strength_grade"], "42.5");
    EXPECT_EQ(c->latest.properties["fce"].get<double>(), 45.0);
}

TEST_P(LibraryTest, ANewTestKeepsTheOldOneAndBecomesTheLatest)
{
    const std::int64_t id = *lib->addMaterial("cement", cement("A-1", 45.0));
    clock = clock.addDays(30);
    Result<TestAdded> added = lib->addTest(id, cement("A-2", 46.0));
    ASSERT_TRUE(added.ok()) << added.error.message;
    Result<Material> m = lib->material(id);
    ASSERT_TRUE(m.ok());
    ASSERT_EQ(m->history.size(), 2u);
    EXPECT_EQ(m->history[0].lot, "A-1");
    EXPECT_EQ(m->history[0].properties["fce"].get<double>(), 45.0);
    EXPECT_EQ(m->history[1].lot, "A-2");
    EXPECT_EQ(m->history[1].recordedAt, "2026-04-17T09:00:00");
    EXPECT_EQ(m->latest.id, added->testId);
    EXPECT_EQ(m->latest.lot, "A-2");
    // The list shows one row per material, with its latest test.
    Result<std::vector<Material>> list = lib->materials({"cement", "", false});
    ASSERT_TRUE(list.ok());
    ASSERT_EQ(list->size(), 1u);
    EXPECT_EQ(list->front().latest.lot, "A-2");
}

TEST_P(LibraryTest, SearchFindsEveryWordInTheLatestRecordAndHidesRetired)
{
    const std::int64_t c = *lib->addMaterial("cement", cement());
    const std::int64_t s = *lib->addMaterial("sand", sand());
    *lib->addMaterial("admixture", admixture());
    const auto ids = [&](const MaterialFilter& f) {
        std::vector<std::int64_t> out;
        Result<std::vector<Material>> r = lib->materials(f);
        EXPECT_TRUE(r.ok()) << r.error.message;
        if (r.ok())
            for (const Material& m : *r)
                out.push_back(m.id);
        return out;
    };
    EXPECT_EQ(ids({"", "细砂", false}), std::vector<std::int64_t>{s});
    EXPECT_EQ(ids({"", "海螺 42.5", false}), std::vector<std::int64_t>{c});
    EXPECT_EQ(ids({"", "sn-2026", false}), std::vector<std::int64_t>{c});   // report number, any case
    EXPECT_EQ(ids({"", "海螺 细砂", false}), std::vector<std::int64_t>{});   // every word must match
    EXPECT_EQ(ids({"", "%", false}), std::vector<std::int64_t>{});           // taken literally
    EXPECT_EQ(ids({"sand", "", false}), std::vector<std::int64_t>{s});
    EXPECT_EQ(ids({"砂", "", false}), std::vector<std::int64_t>{s});         // by label too
    ASSERT_FALSE(lib->retireMaterial(s));
    EXPECT_EQ(ids({"sand", "", false}), std::vector<std::int64_t>{});
    EXPECT_EQ(ids({"sand", "", true}), std::vector<std::int64_t>{s});
    Result<Material> m = lib->material(s);
    ASSERT_TRUE(m.ok());
    EXPECT_TRUE(m->retired);
    EXPECT_EQ(m->retiredAt, "2026-03-18T09:00:00");
    // A retired material takes no new tests.
    Result<TestAdded> late = lib->addTest(s, sand());
    ASSERT_FALSE(late.ok());
    EXPECT_NE(late.error.message.find("已停用"), std::string::npos) << late.error.message;
    Result<std::vector<Material>> badKind = lib->materials({"gravel", "", false});
    ASSERT_FALSE(badKind.ok());
    EXPECT_NE(badKind.error.message.find("gravel"), std::string::npos);
}

TEST_P(LibraryTest, UnknownMaterialsAreNamedNotFound)
{
    EXPECT_EQ(lib->material(99).error.code, ErrorCode::NotFound);
    EXPECT_EQ(lib->addTest(99, cement()).error.code, ErrorCode::NotFound);
    EXPECT_EQ(lib->retireMaterial(99)->code, ErrorCode::NotFound);
    EXPECT_EQ(lib->mix("PB-2026-404").error.code, ErrorCode::NotFound);
}

// ---- JGJ 55-2011 6.2.6 ----------------------------------------------------------

struct RuleCase {
    const char* name;
    const char* kind;
    json before, after;
    bool marked;
};

TEST_P(LibraryTest, MarkedChangesFollowSixTwoSix)
{
    // Worked by hand: a change is "more than 5 %" when |new − old| / old > 0.05.
    //   fce 45 → 47.25: 2.25 / 45 = 5.000 %, not more than 5 %: no mark.
    //   fce 45 → 47.3: 2.3 / 45 = 5.11 %: mark.  45 → 42.7: 5.11 % down: mark.
    //   density 3100 → 3000: 100 / 3100 = 3.23 %: no mark.
    //   water reduction 25 → 23.6: 1.4 / 25 = 5.6 %: mark; solids 20 → 30 is not named: no mark.
    //   Sand and stone are not among the materials 6.2.6 names: no mark.
    const std::vector<RuleCase> cases = {
        {"fce exactly 5 %", "cement", cement("A", 45), cement("B", 47.25), false},
        {"fce up 5.11 %", "cement", cement("A", 45), cement("B", 47.3), true},
        {"fce down 5.11 %", "cement", cement("A", 45), cement("B", 42.7), true},
        {"cement type", "cement", cement("A", 45, "P·O"), cement("B", 45, "P·Ⅱ"), true},
        {"lot only", "cement", cement("A", 45), cement("B", 45), false},
        {"density 3.2 %", "cement", cement(), [] { json c = cement(); c["properties"]["density"] = 3000; return c; }(), false},
        {"strength grade", "cement", cement(), [] { json c = cement(); c["properties"]["strength_grade"] = "42.5R"; return c; }(), true},
        {"fce first measured", "cement", [] { json c = cement(); c["properties"].erase("fce"); return c; }(), cement("B", 50), false},
        {"water reduction 5.6 %", "admixture", admixture(25), admixture(23.6), true},
        {"solids only", "admixture", admixture(), [] { json a = admixture(); a["properties"]["solids"] = 30; return a; }(), false},
        {"fly ash class", "fly_ash",
         {{"name", "粉煤灰"}, {"test_date", "2026-01-05"}, {"properties", {{"class", "Ⅱ"}}}},
         {{"name", "粉煤灰"}, {"test_date", "2026-02-05"}, {"properties", {{"class", "Ⅰ"}}}}, true},
        {"sand moisture", "sand", sand(), [] { json s = sand(); s["properties"]["moisture"] = 7; return s; }(), false},
    };
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::int64_t material = *lib->addMaterial(c.kind, c.before);
        NewMix mix{"C30 泵送", "", MixStatus::Approved, designText(), {{c.kind, material}}};
        Result<Mix> used = lib->addMix(mix);
        ASSERT_TRUE(used.ok()) << used.error.message;
        mix.status = MixStatus::Withdrawn;
        Result<Mix> withdrawn = lib->addMix(mix);
        ASSERT_TRUE(withdrawn.ok());
        Result<TestAdded> added = lib->addTest(material, c.after);
        ASSERT_TRUE(added.ok()) << added.error.message;
        EXPECT_EQ(!added->changes.empty(), c.marked);
        EXPECT_EQ(added->marked, c.marked ? std::vector<std::string>{used->number} : std::vector<std::string>{});
        Result<Mix> after = lib->mix(used->number);
        ASSERT_TRUE(after.ok());
        EXPECT_EQ(after->redesign.rfind(kRedesignMark, 0) == 0, c.marked) << after->redesign;
        EXPECT_TRUE(lib->mix(withdrawn->number)->redesign.empty());   // 停用 mixes are left alone
    }
}

TEST_P(LibraryTest, TheMarkNamesTheChangeAndANewDesignClearsIt)
{
    const std::int64_t c = *lib->addMaterial("cement", cement("A-1", 45));
    const std::int64_t s = *lib->addMaterial("sand", sand());
    Result<Mix> mix = lib->addMix({"C30 泵送", "抗渗 P8", MixStatus::Approved, designText(), {{"cement", c}, {"sand", s}}});
    ASSERT_TRUE(mix.ok()) << mix.error.message;
    Result<Mix> other = lib->addMix({"只用砂", "", MixStatus::Approved, designText(), {{"sand", s}}});
    ASSERT_TRUE(other.ok());
    ASSERT_TRUE(lib->addTest(c, cement("A-2", 48)).ok());
    Result<Mix> marked = lib->mix(mix->number);
    ASSERT_TRUE(marked.ok());
    // 45 → 48: 3 / 45 = 6.67 %, shown to one decimal.
    EXPECT_EQ(marked->redesign, std::string(kRedesignMark) + "：水泥 海螺 芜湖厂 水泥 P·O 42.5 批号 A-2（编号 1）2026-03-01 的检测："
                                    "28 d 胶砂抗压强度 fce 由 45 变为 48 MPa（变化 6.7 %，超过 5 %）");
    EXPECT_TRUE(lib->mix(other->number)->redesign.empty());
    // The mix still names the test it was designed with, not the new one.
    EXPECT_NE(marked->materials.front().summary.find("A-1"), std::string::npos);
    ASSERT_FALSE(lib->updateMixDesign(mix->id, {"C30 泵送", "抗渗 P8", MixStatus::Trial, designText(), {{"cement", c}, {"sand", s}}}));
    Result<Mix> redesigned = lib->mix(mix->number);
    EXPECT_TRUE(redesigned->redesign.empty());
    EXPECT_NE(redesigned->materials.front().summary.find("A-2"), std::string::npos);
    EXPECT_EQ(redesigned->status, MixStatus::Trial);
}

// ---- Standard mixes ------------------------------------------------------------

TEST_P(LibraryTest, MixesReadBackAsWrittenWithTheirMaterials)
{
    const std::int64_t c = *lib->addMaterial("cement", cement());
    const std::int64_t s = *lib->addMaterial("sand", sand());
    const std::string text = designText(35);
    Result<Mix> added = lib->addMix({"  C35 水下桩基  ", "水下灌注\n坍落度 180～220", MixStatus::Trial, text,
                                     {{"sand", s}, {"cement", c}}});
    ASSERT_TRUE(added.ok()) << added.error.message;
    EXPECT_EQ(added->number, "PB-2026-001");
    EXPECT_EQ(added->name, "C35 水下桩基");
    EXPECT_EQ(added->grade, "35");
    EXPECT_EQ(added->slump, "180");
    EXPECT_EQ(added->special, "水下灌注\n坍落度 180～220");
    EXPECT_EQ(added->status, MixStatus::Trial);
    EXPECT_EQ(added->design, text);   // byte for byte
    EXPECT_EQ(added->createdAt, "2026-03-18T09:00:00");
    ASSERT_EQ(added->materials.size(), 2u);
    EXPECT_EQ(added->materials[0].role, "cement");   // in the order of the kinds
    EXPECT_EQ(added->materials[0].summary, "海螺 芜湖厂 水泥 P·O 42.5 批号 A-1");
    EXPECT_EQ(added->materials[1].summary, "赣江采砂场 砂石 细砂 批号 S-9");
    EXPECT_TRUE(design::readDesignJson(added->design).ok());
    // By number and by id.
    EXPECT_EQ(lib->mix("PB-2026-001")->id, added->id);
    EXPECT_EQ(lib->mix(std::to_string(added->id))->number, "PB-2026-001");
}

TEST_P(LibraryTest, MixesAreFoundByGradeSlumpStatusMaterialAndText)
{
    const std::int64_t c = *lib->addMaterial("cement", cement());
    const std::int64_t s = *lib->addMaterial("sand", sand());
    ASSERT_TRUE(lib->addMix({"C30 泵送", "抗渗 P8", MixStatus::Approved, designText(30), {{"cement", c}}}).ok());
    ASSERT_TRUE(lib->addMix({"C35 梁板", "早强", MixStatus::Draft, designText(35), {{"sand", s}}}).ok());
    ASSERT_TRUE(lib->addMix({"C30 垫层", "", MixStatus::Withdrawn, designText(30), {}}).ok());
    const auto numbers = [&](const MixFilter& f) {
        std::vector<std::string> out;
        Result<std::vector<Mix>> r = lib->mixes(f);
        EXPECT_TRUE(r.ok()) << r.error.message;
        if (r.ok())
            for (const Mix& m : *r)
                out.push_back(m.number);
        return out;
    };
    using V = std::vector<std::string>;
    EXPECT_EQ(numbers({}), (V{"PB-2026-001", "PB-2026-002", "PB-2026-003"}));
    EXPECT_EQ(numbers({"", "C30", "", std::nullopt, 0}), (V{"PB-2026-001", "PB-2026-003"}));
    EXPECT_EQ(numbers({"", "35", "", std::nullopt, 0}), (V{"PB-2026-002"}));
    EXPECT_EQ(numbers({"", "", "180", std::nullopt, 0}).size(), 3u);
    EXPECT_EQ(numbers({"", "", "200", std::nullopt, 0}), V{});
    EXPECT_EQ(numbers({"", "", "", MixStatus::Withdrawn, 0}), (V{"PB-2026-003"}));
    EXPECT_EQ(numbers({"", "", "", std::nullopt, s}), (V{"PB-2026-002"}));
    EXPECT_EQ(numbers({"抗渗", "", "", std::nullopt, 0}), (V{"PB-2026-001"}));
    EXPECT_EQ(numbers({"海螺", "", "", std::nullopt, 0}), (V{"PB-2026-001"}));   // by material
    EXPECT_EQ(numbers({"细砂 早强", "", "", std::nullopt, 0}), (V{"PB-2026-002"}));
    EXPECT_EQ(numbers({"已确定", "", "", std::nullopt, 0}), (V{"PB-2026-001"}));
}

TEST_P(LibraryTest, NumbersFollowTheSchemeAndStartAgainEachYear)
{
    const auto add = [&] {
        Result<Mix> m = lib->addMix({"C30", "", MixStatus::Draft, designText(), {}});
        EXPECT_TRUE(m.ok()) << m.error.message;
        return m.ok() ? m->number : std::string();
    };
    EXPECT_EQ(add(), "PB-2026-001");
    EXPECT_EQ(add(), "PB-2026-002");
    clock = QDateTime(QDate(2027, 1, 2), QTime(8, 0));
    EXPECT_EQ(add(), "PB-2027-001");
    ASSERT_FALSE(lib->setNumberScheme("配比{yy}{mm}-{seq:2}"));
    EXPECT_EQ(*lib->numberScheme(), "配比{yy}{mm}-{seq:2}");
    EXPECT_EQ(add(), "配比2701-01");
    std::optional<Error> bad = lib->setNumberScheme("PB-{yyyy}");
    ASSERT_TRUE(bad);
    EXPECT_NE(bad->message.find("缺少序号 {seq}"), std::string::npos) << bad->message;
    EXPECT_EQ(*lib->numberScheme(), "配比{yy}{mm}-{seq:2}");
    // A duplicate is a new draft with a new number and no mark.
    Result<Mix> copy = lib->duplicateMix(lib->mix("PB-2026-001")->id);
    ASSERT_TRUE(copy.ok()) << copy.error.message;
    EXPECT_EQ(copy->number, "配比2701-02");
    EXPECT_EQ(copy->status, MixStatus::Draft);
    EXPECT_EQ(copy->design, designText());
}

TEST_P(LibraryTest, ARefusedMixChangesNothing)
{
    const std::int64_t s = *lib->addMaterial("sand", sand());
    struct Case {
        const char* name;
        NewMix mix;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"no name", {" ", "", MixStatus::Draft, designText(), {}}, "名称（name）必须填写"},
        {"bad design", {"C30", "", MixStatus::Draft, "{\"format\": \"x\"}", {}}, "配合比的设计不能使用"},
        {"no such material", {"C30", "", MixStatus::Draft, designText(), {{"cement", 42}}}, "没有编号为 42 的材料"},
        {"wrong kind", {"C30", "", MixStatus::Draft, designText(), {{"cement", s}}}, "是砂，不是水泥"},
        {"unknown role", {"C30", "", MixStatus::Draft, designText(), {{"mortar", s}}}, "用途“mortar”不认识"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Result<Mix> r = lib->addMix(c.mix);
        ASSERT_FALSE(r.ok());
        EXPECT_NE(r.error.message.find(c.message), std::string::npos) << r.error.message;
    }
    EXPECT_TRUE(lib->mixes()->empty());
    // The refused mixes took no numbers.
    EXPECT_EQ(lib->addMix({"C30", "", MixStatus::Draft, designText(), {}})->number, "PB-2026-001");
}

// ---- Export and import -----------------------------------------------------------

TEST_P(LibraryTest, ExportThenImportGivesTheSameLibrary)
{
    const std::int64_t c = *lib->addMaterial("cement", cement("A-1", 45));
    const std::int64_t s = *lib->addMaterial("sand", sand());
    ASSERT_TRUE(lib->addTest(c, cement("A-2", 46)).ok());
    Result<Mix> m = lib->addMix({"C30 泵送", "抗渗 P8", MixStatus::Approved, designText(), {{"cement", c}, {"sand", s}}});
    ASSERT_TRUE(m.ok());
    ASSERT_TRUE(lib->addTest(c, cement("A-3", 50)).ok());   // marks the mix
    ASSERT_FALSE(lib->retireMaterial(s));
    Result<json> exported = lib->exportJson();
    ASSERT_TRUE(exported.ok()) << exported.error.message;

    testing::ScratchLocation other(GetParam());
    Result<std::shared_ptr<Library>> target = Library::open(other.location());
    ASSERT_TRUE(target.ok()) << target.error.message;
    // Through text, as a backup file would go.
    Result<std::pair<int, int>> counts = (*target)->importJson(json::parse(exported->dump()));
    ASSERT_TRUE(counts.ok()) << counts.error.message;
    EXPECT_EQ(*counts, std::make_pair(2, 1));

    Result<json> again = (*target)->exportJson();
    ASSERT_TRUE(again.ok());
    json a = *exported, b = *again;
    a.erase("exported_at");
    b.erase("exported_at");
    EXPECT_EQ(a, b);   // ids too: the import kept the order of the records
    const Result<Mix> copied = (*target)->mix(m->number);
    ASSERT_TRUE(copied.ok());
    EXPECT_EQ(copied->redesign, lib->mix(m->number)->redesign);
    EXPECT_EQ(copied->materials.front().summary, "海螺 芜湖厂 水泥 P·O 42.5 批号 A-2");
    // The numbering goes on where the exported library left it.
    (*target)->setClock([this] { return clock; });
    EXPECT_EQ((*target)->addMix({"C30", "", MixStatus::Draft, designText(), {}})->number, "PB-2026-002");
}

TEST_P(LibraryTest, ImportIsAllOrNothingAndOnlyIntoAnEmptyLibrary)
{
    *lib->addMaterial("sand", sand());
    Result<json> exported = lib->exportJson();
    ASSERT_TRUE(exported.ok());
    // Not into a library that has data.
    Result<std::pair<int, int>> busy = lib->importJson(*exported);
    ASSERT_FALSE(busy.ok());
    EXPECT_NE(busy.error.message.find("已有 1 种材料"), std::string::npos) << busy.error.message;
    EXPECT_EQ(lib->materials()->size(), 1u);

    struct Case {
        const char* name;
        std::function<void(json&)> spoil;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"bad record last", [](json& j) { j["materials"].push_back({{"id", 9}, {"kind", "cement"}, {"tests", {{{"id", 9}, {"name", "水泥"}, {"test_date", "2026-13-01"}, {"properties", {{"type", "P·O"}, {"strength_grade", "42.5"}}}}}}}); }, "检测日期"},
        {"other format", [](json& j) { j["format"] = "quorvane-mix-design"; }, "不是 Quorvane 材料库的导出文件"},
        {"newer", [](json& j) { j["version"] = kLibraryFileVersion + 1; }, "较新的 Quorvane"},
        {"wrong type", [](json& j) { j["materials"][0]["retired"] = "yes"; }, "类型不对"},
        {"bad mix", [](json& j) { j["mixes"].push_back({{"id", 5}, {"number", "PB-1"}, {"name", "C30"}, {"status", "已确定"}, {"design", designText()}, {"materials", {{{"role", "sand"}, {"material", 77}, {"test", 1}}}}}); }, "没有的材料"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::ScratchLocation other(GetParam());
        Result<std::shared_ptr<Library>> target = Library::open(other.location());
        ASSERT_TRUE(target.ok());
        json spoiled = *exported;
        c.spoil(spoiled);
        Result<std::pair<int, int>> r = (*target)->importJson(spoiled);
        ASSERT_FALSE(r.ok());
        EXPECT_NE(r.error.message.find(c.message), std::string::npos) << r.error.message;
        EXPECT_TRUE((*target)->materials({"", "", true})->empty());
        EXPECT_TRUE((*target)->mixes()->empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, LibraryTest, testing::kBackends, testing::backendName);

} // namespace
} // namespace quorvane::storage
