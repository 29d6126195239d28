// Strength records on each database: adding (checked), importing all or
// nothing, listing with filters, deleting, σ and σ0 by SQL aggregates, the
// CSV rows, the library's JSON export, and a version-1 library migrated.

#include "design_file.h"
#include "number_text.h"
#include "storage_backends.h"
#include "strength_record_csv.h"
#include "strength_records.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

namespace quorvane::storage {
namespace {

using json = nlohmann::ordered_json;
using statistics::DeviationPurpose;

// Adds a StrengthRecords store on the library's shared database, driven by the same clock as the
// library so that created times match.
class StrengthRecordsTest : public testing::LibraryTest {
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        // The base SetUp skipped or failed without opening a library. records stays null, and
        // gtest then does not run the test body.
        if (!lib)
            return;
        // The store shares the library's database object, so records and mixes live in the same
        // database.
        records = std::make_unique<StrengthRecords>(lib->sharedDatabase());
        records->setClock([this] { return clock; });
    }
    void TearDown() override
    {
        // The store is released before the base drops the library and the scratch database under
        // it.
        records.reset();
        LibraryTest::TearDown();
    }
    // A standard mix of the grade, numbered PB-2026-001, -002, ...
    std::string addMix(double grade)
    {
        // Only grade and slump are set. The mix name carries the grade, and the first call in a
        // test gets the first number of the mix scheme.
        design::DesignInput input;
        input.grade = grade;
        input.slump = 180;
        Result<Mix> m = lib->addMix({"C" + numtext::general(grade) + " 泵送 砂石", "", MixStatus::Approved,
                                     design::writeDesignJson(input), {}});
        EXPECT_TRUE(m.ok()) << m.error.message;
        // On failure an empty number is returned after the EXPECT has logged the message.
        return m.ok() ? m->number : "";
    }
    std::unique_ptr<StrengthRecords> records;
};

// The test date equals the cast date. The project and part hold spaces, commas and Chinese text,
// which the CSV tests must carry through quoting.
StrengthRecordInput cubes(const std::string& cast, const std::string& grade, std::array<std::string, 3> c,
                          const std::string& specimen = "", const std::string& factor = "")
{
    StrengthRecordInput in;
    in.castDate = cast;
    in.testDate = cast;
    in.grade = grade;
    in.project = "滨江花园 砂石";
    in.part = "3# 楼 细砂, 水泥";
    in.specimen = specimen;
    in.sizeFactor = factor;
    in.cubes = std::move(c);
    return in;
}

// All three cubes are empty, so the group strength comes only from the typed value.
StrengthRecordInput value(const std::string& cast, const std::string& grade, const std::string& v,
                          const std::string& specimen = "", const std::string& factor = "")
{
    StrengthRecordInput in = cubes(cast, grade, {"", "", ""}, specimen, factor);
    in.groupValue = v;
    return in;
}

// The group values, worked by hand with the acceptance's own rules:
// - 35.2, 36.1, 34.8: middle 35.2, differences 0.4 and 0.9 within 5.28: the
//   mean 106.1 / 3 = 35.367 → 35.4.
// - 30.0, 36.0, 40.0: 36.0 − 30.0 = 6.0 > 0.15 × 36.0 = 5.4, 4.0 is not:
//   the middle 36.0.
// - 20, 30, 40: both 10 > 4.5: set aside, no value, not counted.
// - 100 mm at C30: 40.0, 40.0, 41.0 × 0.95 = 38.0, 38.0, 38.95, mean 38.317 → 38.3.
// - a typed 35.25 at 150 mm: to 0.1, halves to even → 35.2.
// - 200 mm at C40, a typed 40.0 × 1.05 = 42.0.
// - C60 at 100 mm with the lab's factor 0.92: 70.0 × 0.92 = 64.4.
TEST_P(StrengthRecordsTest, AddKeepsWhatWasTypedAndTheGroupValueTheAcceptanceGives)
{
    // tenths is the group value in tenths of MPa, empty when the group is set aside; rule names
    // which acceptance rule gave the value.
    struct Case {
        const char* name;
        StrengthRecordInput input;
        std::optional<int> tenths;
        const char* rule;
    };
    const Case cases[] = {
        {"mean", cubes("2026-03-01", "C30", {"35.2", "36.1", "34.8"}), 354, "mean"},
        {"middle", cubes("2026-03-02", "30", {"30.0", "36.0", "40.0"}), 360, "middle"},
        {"set aside", cubes("2026-03-03", "C30", {"20", "30", "40"}), std::nullopt, "invalid"},
        {"100 mm", cubes("2026-03-04", "C30", {"40.0", "40.0", "41.0"}, "100"), 383, "mean"},
        {"typed value", value("2026-03-05", "C30", "35.25"), 352, "value"},
        {"200 mm value", value("2026-03-06", "C40", "40.0", "200"), 420, "value"},
        {"C60 typed factor", value("2026-03-07", "C60", "70.0", "100", "0.92"), 644, "value"},
    };
    // Every case has its own cast date, so a list filtered to that date finds only that case's
    // record.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Result<StrengthRecord> added = records->add(c.input);
        ASSERT_TRUE(added.ok()) << added.error.message;
        // The fourth and fifth filter fields are the start and end of a cast-date range; both set
        // to one date pick that single day.
        Result<std::vector<StrengthRecord>> back = records->list({"", "", "", c.input.castDate, c.input.castDate});
        ASSERT_TRUE(back.ok()) << back.error.message;
        ASSERT_EQ(back->size(), 1u);
        const StrengthRecord& r = back->front();
        EXPECT_EQ(r.id, added->id);
        // The value stored is the group value in tenths, worked out as in the comment above the
        // test.
        EXPECT_EQ(r.valueTenths, c.tenths);
        EXPECT_EQ(r.rule, c.rule);
        EXPECT_EQ(r.project, "滨江花园 砂石");
        EXPECT_EQ(r.part, "3# 楼 细砂, 水泥");
        // With no age given, the record takes 28 days.
        EXPECT_EQ(r.ageDays, 28);
        // The created time is the fixture's clock, passed through setClock.
        EXPECT_EQ(r.createdAt, "2026-03-18T09:00:00");
        // recordInput turns the stored record back into input. The cubes, typed value and factor
        // must come back exactly as they were typed, not as derived numbers.
        const StrengthRecordInput again = recordInput(r);
        EXPECT_EQ(again.cubes, c.input.cubes);
        EXPECT_EQ(again.groupValue, c.input.groupValue);
        EXPECT_EQ(again.sizeFactor, c.input.sizeFactor);
    }
}

TEST_P(StrengthRecordsTest, RefusalsNameTheLineAndTheFieldAndStoreNothing)
{
    // A C35 mix, used by the last case to clash with a C30 record.
    const std::string c35 = addMix(35);
    struct Case {
        const char* name;
        StrengthRecordInput input;
        const char* message;
    };
    // at sets the row's line number, which the message then names, as an imported row would.
    const auto at = [](StrengthRecordInput in, int line) {
        in.line = line;
        return in;
    };
    // with replaces one string field of a copy through a pointer to member, so each case changes
    // exactly one thing.
    const auto with = [](StrengthRecordInput in, std::string StrengthRecordInput::*field, std::string text) {
        in.*field = std::move(text);
        return in;
    };
    // good is the accepted mean case of the test above, so each case fails only on its own change.
    const StrengthRecordInput good = cubes("2026-03-01", "C30", {"35.2", "36.1", "34.8"});
    const Case cases[] = {
        {"cast date", at(with(good, &StrengthRecordInput::castDate, "2026-13-01"), 3),
         "第3行“浇筑日期”“2026-13-01”不是日期：请按 2026-01-31 的格式填写"},
        {"test date empty", with(good, &StrengthRecordInput::testDate, ""), "“试验日期”为空：请按 2026-01-31 的格式填写"},
        {"test before cast", with(good, &StrengthRecordInput::testDate, "2026-02-27"), "“试验日期”“2026-02-27”早于浇筑日期 2026-03-01"},
        {"age", with(good, &StrengthRecordInput::age, "28.5"), "“龄期”“28.5”不可用：应为 1～365 的整数天数"},
        {"grade", with(good, &StrengthRecordInput::grade, "C32.5"), "“强度等级”“C32.5”不可用：应为 C10～C100 的整数等级"},
        {"specimen", with(good, &StrengthRecordInput::specimen, "120"), "“试件尺寸”“120”不可用：应为 100、150 或 200（mm）"},
        {"factor below C60", with(with(good, &StrengthRecordInput::specimen, "100"), &StrengthRecordInput::sizeFactor, "0.9"),
         "“换算系数”：C60 以下的尺寸换算系数由标准规定"},
        {"factor missing from C60", value("2026-03-01", "C60", "70", "100"), "请填写尺寸换算系数"},
        {"both forms", with(good, &StrengthRecordInput::groupValue, "35.0"), "既填了试件强度又填了“组强度”"},
        {"no strength", value("2026-03-01", "C30", " "), "没有强度：请填三块试件强度"},
        {"two cubes", cubes("2026-03-01", "C30", {"35", "", "36"}), "“试件2”为空：应为大于0且不大于200的数（MPa）"},
        {"not a number", cubes("2026-03-01", "C30", {"35", "abc", "36"}), "“试件2”“abc”不是数字"},
        {"out of range", value("2026-03-01", "C30", "352"), "“组强度”“352”超出范围"},
        {"project line break", with(good, &StrengthRecordInput::project, "滨江\n花园"), "“工程”“滨江\n花园”含有换行等控制字符"},
        {"unknown mix", at(with(good, &StrengthRecordInput::mix, "PB-2026-999"), 7),
         "第7行“配合比编号”“PB-2026-999”在配合比库中没有"},
        {"mix of another grade", with(good, &StrengthRecordInput::mix, c35), "是 C35，与“强度等级”C30不符"},
    };
    // Each case is refused with code Invalid and a message that contains the expected text.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Result<StrengthRecord> added = records->add(c.input);
        ASSERT_FALSE(added.ok());
        EXPECT_EQ(added.error.code, ErrorCode::Invalid);
        EXPECT_NE(added.error.message.find(c.message), std::string::npos) << added.error.message;
    }
    // After every refusal the store is still empty: a refused add stores nothing.
    EXPECT_TRUE(records->list()->empty());
}

TEST_P(StrengthRecordsTest, ImportIsAllOrNothingAndListFiltersSortByCastDate)
{
    const std::string c30 = addMix(30);
    // The rows are given out of cast-date order, so the sorting below is tested.
    std::vector<StrengthRecordInput> rows = {
        value("2026-03-05", "C30", "35.0"),
        cubes("2026-03-01", "C30", {"35.2", "36.1", "34.8"}),
        value("2026-03-03", "C35", "41.0"),
    };
    // Only the second row is tied to a mix; the third row later gets another project, another part
    // and grade C35.
    rows[1].mix = c30;
    rows[2].project = "城南学校";
    rows[2].part = "基础";
    rows.push_back(value("2026-03-04", "C30", "abc"));
    rows.back().line = 5;
    Result<int> refused = records->importMany(rows);
    ASSERT_FALSE(refused.ok());
    EXPECT_NE(refused.error.message.find("第5行“组强度”“abc”不是数字"), std::string::npos) << refused.error.message;
    // The three valid rows were not stored either.
    EXPECT_TRUE(records->list()->empty());

    // Without the bad row, all three rows go in and the count returned is 3.
    rows.pop_back();
    Result<int> imported = records->importMany(rows);
    ASSERT_TRUE(imported.ok()) << imported.error.message;
    EXPECT_EQ(*imported, 3);

    // Collects the cast dates in list order. A failed list records a test failure and gives an
    // empty vector.
    const auto dates = [&](const StrengthRecordFilter& f) {
        std::vector<std::string> out;
        Result<std::vector<StrengthRecord>> list = records->list(f);
        EXPECT_TRUE(list.ok()) << list.error.message;
        if (list.ok())
            for (const StrengthRecord& r : *list)
                out.push_back(r.castDate);
        return out;
    };
    using V = std::vector<std::string>;
    // The list is sorted by cast date, earliest first, whatever the order of import.
    EXPECT_EQ(dates({}), (V{"2026-03-01", "2026-03-03", "2026-03-05"}));
    // The first filter field is the grade.
    EXPECT_EQ(dates({"C30"}), (V{"2026-03-01", "2026-03-05"}));
    // The second filter field is a mix number.
    EXPECT_EQ(dates({"", c30}), (V{"2026-03-01"}));
    // The third filter field is a text search. Its words are matched separately, here one in the
    // project and one in the part.
    EXPECT_EQ(dates({"", "", "城南 基础"}), (V{"2026-03-03"}));
    // The default project text matches both records that kept it.
    EXPECT_EQ(dates({"", "", "砂石"}), (V{"2026-03-01", "2026-03-05"}));
    // Both ends of the date range are included: the record cast on the end day is listed.
    EXPECT_EQ(dates({"", "", "", "2026-03-02", "2026-03-05"}), (V{"2026-03-03", "2026-03-05"}));
    // With every filter empty all records are listed; the earliest by cast date is the one tied to
    // the mix.
    EXPECT_EQ(records->list({"", "", "", "", ""})->front().mixNumber, c30);

    // An unknown mix number in the filter is an error with code NotFound, not an empty list.
    Result<std::vector<StrengthRecord>> refusedFilter = records->list({"", "PB-1999-001"});
    EXPECT_EQ(refusedFilter.error.code, ErrorCode::NotFound);
    // An impossible start date is refused, and the message names it as the start date.
    refusedFilter = records->list({"", "", "", "2026-02-30"});
    EXPECT_NE(refusedFilter.error.message.find("起始日期“2026-02-30”不是日期"), std::string::npos);

    // remove returns no error on success. Removing the same id again gives NotFound.
    const std::int64_t first = records->list()->front().id;
    EXPECT_FALSE(records->remove(first).has_value());
    EXPECT_EQ(dates({}), (V{"2026-03-03", "2026-03-05"}));
    const std::optional<Error> again = records->remove(first);
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->code, ErrorCode::NotFound);
}

// The σ of the engine's worked case, from the database's sums: 10 groups each
// of 30.0, 36.0 and 42.0 cast 2026-09-14 to 2026-12-10 → n 30, mean 36.0,
// σ 4.98. A group set aside and a C35 group are not counted; with one
// group fewer it is refused. σ0 over 45 groups, 15 of each, within 60 to 90
// days: 4.95 (see records_deviation_test).
TEST_P(StrengthRecordsTest, SigmaAndSigma0ComeFromTheSelectedValidGroups)
{
    std::vector<StrengthRecordInput> rows;
    const char* values[] = {"30.0", "36.0", "42.0"};
    // 87 / 29 is 3, so group i is cast 3·i days after the first and the last one 87 days later.
    // The values cycle, so each appears 10 times.
    for (int i = 0; i < 30; ++i)
        rows.push_back(value(statistics::addDays("2026-09-14", i * 87 / 29), "C30", values[i % 3]));
    // The set-aside group (20, 30, 40) and the C35 group go into the same import, but the C30
    // statistic below must skip both.
    rows.push_back(cubes("2026-10-01", "C30", {"20", "30", "40"}));
    rows.push_back(value("2026-10-01", "C35", "60.0"));
    ASSERT_TRUE(records->importMany(rows).ok());

    // The deviation is asked for with only the grade in the filter, for a design.
    Result<statistics::RecordsDeviation> sigma = records->deviation({"C30"}, DeviationPurpose::Design);
    ASSERT_TRUE(sigma.ok()) << sigma.error.message;
    // The outer ok is the query itself; the inner ok is whether the statistic could be given, with
    // refusal holding the reason when not.
    ASSERT_TRUE(sigma->ok()) << sigma->refusal;
    EXPECT_EQ(sigma->n, 30);
    EXPECT_DOUBLE_EQ(sigma->mean, 36.0);
    EXPECT_DOUBLE_EQ(sigma->computed, 4.98);
    EXPECT_DOUBLE_EQ(sigma->used, 4.98);
    EXPECT_EQ(sigma->firstCastDate, "2026-09-14");
    EXPECT_EQ(sigma->lastCastDate, "2026-12-10");

    // A start date one day later drops the first group, leaving 29, under the 30 needed. This is a
    // refusal inside a successful result, not an error.
    sigma = records->deviation({"C30", "", "", "2026-09-15"}, DeviationPurpose::Design);
    ASSERT_TRUE(sigma.ok());
    EXPECT_NE(sigma->refusal.find("只有 29 组，计算σ至少要 30 组"), std::string::npos) << sigma->refusal;

    // Without a grade in the filter the query itself fails.
    Result<statistics::RecordsDeviation> noGrade = records->deviation({}, DeviationPurpose::Design);
    EXPECT_FALSE(noGrade.ok());

    rows.clear();
    // Group i is cast i·89 / 44 days after the first, rounded down, so the last is 89 days later.
    // Each value appears 15 times.
    for (int i = 0; i < 45; ++i)
        rows.push_back(value(statistics::addDays("2027-01-01", i * 89 / 44), "C25", values[i % 3]));
    ASSERT_TRUE(records->importMany(rows).ok());
    // The grade is typed without its C. Acceptance selects σ0, whose period is checked below.
    Result<statistics::RecordsDeviation> sigma0 = records->deviation({"25"}, DeviationPurpose::Acceptance);
    ASSERT_TRUE(sigma0.ok() && sigma0->ok()) << sigma0->refusal;
    EXPECT_EQ(sigma0->n, 45);
    EXPECT_DOUBLE_EQ(sigma0->used, 4.95);
    EXPECT_EQ(sigma0->periodDays, 90);
}

// 250 rows go in as two full batches and a remainder: every row arrives once,
// in its place. Values 20.0, 20.1, ..., 44.9: Σ = 250·20.0 + 0.1·(0 + ... + 249)
// = 5000 + 3112.5 = 8112.5 MPa = 81125 tenths.
TEST_P(StrengthRecordsTest, ManyRowsArriveEachOnce)
{
    std::vector<StrengthRecordInput> rows;
    for (int i = 0; i < 250; ++i) {
        // i % 80 puts several rows on each cast date. The values rise by 0.1 from 20.0, as summed
        // in the comment above.
        rows.push_back(value(statistics::addDays("2026-01-01", i % 80), "C30", numtext::general((200 + i) / 10.0)));
        // Each part holds its row number, so one row can be found by a text search.
        rows.back().part = "第" + std::to_string(i) + "层 砂石";
    }
    Result<int> imported = records->importMany(rows);
    ASSERT_TRUE(imported.ok()) << imported.error.message;
    EXPECT_EQ(*imported, 250);
    // sums gives the count and the sum in tenths over the rows the filter picks.
    Result<statistics::RecordSums> sums = records->sums({"C30"});
    ASSERT_TRUE(sums.ok()) << sums.error.message;
    EXPECT_EQ(sums->n, 250);
    // The sum is kept in integer tenths, so the total is exact.
    EXPECT_EQ(sums->sumTenths, 81125);
    // Only the last row's part holds that text.
    const std::vector<StrengthRecord> list = *records->list({"", "", "第249层"});
    ASSERT_EQ(list.size(), 1u);
    // enteredValue is the value as typed: for row 249, (200 + 249) / 10 = 44.9.
    EXPECT_EQ(list[0].enteredValue, "44.9");
}

TEST_P(StrengthRecordsTest, CsvExportReadsBackAsTheSameRecords)
{
    const std::string c30 = addMix(30);
    std::vector<StrengthRecordInput> rows = {
        cubes("2026-03-01", "C30", {"35.2", "36.1", "34.8"}),
        value("2026-03-02", "C60", "70.0", "100", "0.92"),
        cubes("2026-03-03", "C30", {"20", "30", "40"}),
    };
    // The rows cover a mix number, a project with double quotes, an age other than 28 and a
    // set-aside group, which the CSV must all carry.
    rows[0].mix = c30;
    rows[1].project = "引号\"砂石\"工程";
    rows[1].age = "56";
    ASSERT_TRUE(records->importMany(rows).ok());
    const std::vector<StrengthRecord> before = *records->list();
    const std::string csv = recordsCsvText(before);
    // The text starts with the UTF-8 byte order mark and a 13-column header, with CRLF line ends.
    EXPECT_EQ(csv.rfind("\xEF\xBB\xBF浇筑日期,试验日期,龄期,强度等级,配合比编号,工程,部位,试件尺寸,换算系数,试件1,试件2,试件3,组强度\r\n", 0), 0u);

    Result<std::vector<StrengthRecordInput>> parsed = parseRecordRows(csv);
    ASSERT_TRUE(parsed.ok()) << parsed.error.message;
    ASSERT_EQ(parsed->size(), 3u);
    EXPECT_EQ((*parsed)[0].line, 2);
    // The originals are removed first; otherwise the import would double every record and the
    // index-by-index comparison below would fail.
    for (const StrengthRecord& r : before)
        ASSERT_FALSE(records->remove(r.id).has_value());
    ASSERT_TRUE(records->importMany(*parsed).ok());
    const std::vector<StrengthRecord> after = *records->list();
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i) {
        // Each record is compared through its own CSV row, which covers every column but the id.
        EXPECT_EQ(recordsCsvText({after[i]}), recordsCsvText({before[i]}));
        // The group value is worked out again on import, and must match the stored one.
        EXPECT_EQ(after[i].valueTenths, before[i].valueTenths);
        // The mix number in the CSV leads back to the same mix id.
        EXPECT_EQ(after[i].mixId, before[i].mixId);
    }
}

// The library's JSON export carries the records with their mix; importing it
// into an empty library gives them back with their ids, and a library with
// records refuses an import.
TEST_P(StrengthRecordsTest, LibraryExportCarriesTheRecords)
{
    const std::string c30 = addMix(30);
    StrengthRecordInput in = cubes("2026-03-01", "C30", {"35.2", "36.1", "34.8"});
    in.mix = c30;
    ASSERT_TRUE(records->add(in).ok());
    ASSERT_TRUE(records->add(value("2026-03-02", "C60", "70.0", "100", "0.92")).ok());
    Result<json> exported = lib->exportJson();
    ASSERT_TRUE(exported.ok()) << exported.error.message;
    // The export is at version 2.
    EXPECT_EQ((*exported)["version"], 2);
    ASSERT_EQ((*exported)["strength_records"].size(), 2u);
    // The part text, with its comma and spaces, comes through unchanged.
    EXPECT_EQ((*exported)["strength_records"][0]["part"], "3# 楼 细砂, 水泥");

    // Importing into a library that already holds records is refused, and the message gives how
    // many records it holds.
    Result<std::pair<int, int>> intoFull = lib->importJson(*exported);
    ASSERT_FALSE(intoFull.ok());
    EXPECT_NE(intoFull.error.message.find("2 条强度记录"), std::string::npos) << intoFull.error.message;

    testing::ScratchLocation other(GetParam());
    Result<std::shared_ptr<Library>> second = Library::open(other.location());
    ASSERT_TRUE(second.ok()) << second.error.message;
    Result<std::pair<int, int>> imported = (*second)->importJson(*exported);
    ASSERT_TRUE(imported.ok()) << imported.error.message;
    // A second store on the second library's database, to read what was imported.
    StrengthRecords copy((*second)->sharedDatabase());
    const std::vector<StrengthRecord> a = *records->list(), b = *copy.list();
    ASSERT_EQ(b.size(), 2u);
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Ids, mix numbers and created times all come through the import unchanged.
        EXPECT_EQ(b[i].id, a[i].id);
        EXPECT_EQ(b[i].mixNumber, a[i].mixNumber);
        EXPECT_EQ(b[i].createdAt, a[i].createdAt);
        EXPECT_EQ(recordsCsvText({b[i]}), recordsCsvText({a[i]}));
    }
    // A new record after the import takes a new id.
    Result<StrengthRecord> next = copy.add(value("2026-03-03", "C30", "35.0"));
    ASSERT_TRUE(next.ok()) << next.error.message;
    // The new id is above the largest imported one, so the id counter follows the imported ids.
    EXPECT_GT(next->id, b.back().id);

    // A file of version 1 (no records) is still read.
    json v1 = *exported;
    v1["version"] = 1;
    v1.erase("strength_records");
    // A third, empty library, since the second already holds records and would refuse the import.
    testing::ScratchLocation third(GetParam());
    Result<std::shared_ptr<Library>> old = Library::open(third.location());
    ASSERT_TRUE(old.ok());
    EXPECT_TRUE((*old)->importJson(v1).ok());
}

INSTANTIATE_TEST_SUITE_P(Backends, StrengthRecordsTest, testing::kBackends, testing::backendName);

// ---- Rows of text --------------------------------------------------------------

TEST(StrengthRecordRows, HeaderInAnyOrderQuotesAndPastedTabs)
{
    // The header lists only some columns, in another order, after a byte order mark. A blank line
    // follows, then a quoted field with a comma and doubled quotes.
    Result<std::vector<StrengthRecordInput>> rows = parseRecordRows(
        "\xEF\xBB\xBF强度等级,浇筑日期,试验日期,组强度,工程\r\n"
        "\r\n"
        "C30,2026-03-01,2026-03-29,35.2,\"滨江, \"\"一期\"\"\"\n");
    ASSERT_TRUE(rows.ok()) << rows.error.message;
    ASSERT_EQ(rows->size(), 1u);
    const StrengthRecordInput& r = rows->front();
    EXPECT_EQ(r.grade, "C30");
    EXPECT_EQ(r.castDate, "2026-03-01");
    EXPECT_EQ(r.groupValue, "35.2");
    EXPECT_EQ(r.project, "滨江, \"一期\"");
    EXPECT_EQ(r.line, 3);

    // With no header, a pasted row is split on tabs into all 13 columns in the fixed order, and
    // commas inside a field stay in it.
    rows = parseRecordRows("2026-03-01\t2026-03-29\t28\tC30\t\t城南学校\t基础, 垫层\t150\t\t35.2\t36.1\t34.8\t\n");
    ASSERT_TRUE(rows.ok()) << rows.error.message;
    EXPECT_EQ(rows->front().part, "基础, 垫层");
    EXPECT_EQ(rows->front().cubes[2], "34.8");
    EXPECT_EQ(rows->front().line, 1);
}

TEST(StrengthRecordRows, BadColumnsAreNamedByLine)
{
    struct Case {
        const char* text;
        const char* message;
    };
    // Covers an unknown column, a missing required column, no strength column, a repeated column,
    // a row shorter than the header, a headerless row not of 13 columns, and text with only
    // blanks.
    const Case cases[] = {
        {"浇筑日期,试验日期,强度等级,砂率\n", "第1行表头的“砂率”不是强度记录的列"},
        {"浇筑日期,强度等级,组强度\n", "第1行表头缺少“试验日期”列"},
        {"浇筑日期,试验日期,强度等级\n", "第1行表头缺少强度列"},
        {"浇筑日期,试验日期,强度等级,组强度,组强度\n", "“组强度”出现了两次"},
        {"浇筑日期,试验日期,强度等级,组强度\n2026-03-01,2026-03-29,C30\n", "第2行有 3 列，应为 4 列（与表头相同）"},
        {"2026-03-01,2026-03-29,C30,35\n", "第1行有 4 列，应为 13 列"},
        {"\n  \n", "没有强度记录"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Each bad text is refused as a whole, with a message that names the line.
        Result<std::vector<StrengthRecordInput>> rows = parseRecordRows(c.text);
        ASSERT_FALSE(rows.ok());
        EXPECT_NE(rows.error.message.find(c.message), std::string::npos) << rows.error.message;
    }
}

// ---- A version-1 library -----------------------------------------------------

// The statements version 1 created its schema with, as it shipped.
const char* const kVersion1[] = {
    "CREATE TABLE meta (key TEXT PRIMARY KEY, value TEXT NOT NULL)",
    "CREATE TABLE counters (name TEXT PRIMARY KEY, value BIGINT NOT NULL)",
    "CREATE TABLE materials ("
    " id {ID}, kind TEXT NOT NULL, retired INTEGER NOT NULL DEFAULT 0,"
    " retired_at TEXT NOT NULL DEFAULT '', created_at TEXT NOT NULL,"
    " latest_test BIGINT, search_text TEXT NOT NULL DEFAULT '')",
    "CREATE TABLE material_tests ("
    " id {ID}, material_id BIGINT NOT NULL REFERENCES materials(id),"
    " name TEXT NOT NULL, source TEXT NOT NULL, lot TEXT NOT NULL, test_date TEXT NOT NULL,"
    " report_no TEXT NOT NULL, notes TEXT NOT NULL, properties TEXT NOT NULL,"
    " recorded_at TEXT NOT NULL)",
    "CREATE INDEX material_tests_material ON material_tests (material_id)",
    "CREATE INDEX materials_kind ON materials (kind)",
    "CREATE TABLE mixes ("
    " id {ID}, number TEXT NOT NULL UNIQUE, name TEXT NOT NULL, grade TEXT NOT NULL,"
    " slump TEXT NOT NULL, special TEXT NOT NULL, status TEXT NOT NULL,"
    " created_at TEXT NOT NULL, updated_at TEXT NOT NULL, design TEXT NOT NULL,"
    " redesign TEXT NOT NULL DEFAULT '', search_text TEXT NOT NULL DEFAULT '')",
    "CREATE TABLE mix_materials ("
    " mix_id BIGINT NOT NULL REFERENCES mixes(id), role TEXT NOT NULL,"
    " material_id BIGINT NOT NULL REFERENCES materials(id),"
    " test_id BIGINT NOT NULL REFERENCES material_tests(id), PRIMARY KEY (mix_id, role))",
    "CREATE INDEX mix_materials_material ON mix_materials (material_id)",
    "INSERT INTO meta (key, value) VALUES ('format', 'quorvane-library')",
    "INSERT INTO meta (key, value) VALUES ('schema_version', '1')",
    "INSERT INTO meta (key, value) VALUES ('mix_number_scheme', 'PB-{yyyy}-{seq:3}')",
    "INSERT INTO materials (id, kind, created_at, latest_test, search_text) VALUES (1, 'sand', '2026-01-05T08:00:00', 1, '砂石 细砂')",
    "INSERT INTO material_tests (id, material_id, name, source, lot, test_date, report_no, notes, properties, recorded_at)"
    " VALUES (1, 1, '砂石', '赣江采砂场', 'S-9', '2026-01-05', '', '', "
    "'{\"fineness\":\"细砂\",\"fineness_modulus\":2.15,\"apparent_density\":2650}', '2026-01-05T08:00:00')",
};

// Parameterized by backend but not a LibraryTest: the old schema must be written before any
// Library opens the location.
class VersionOneTest : public ::testing::TestWithParam<std::string> {};

TEST_P(VersionOneTest, IsMigratedWithItsDataKept)
{
    testing::ScratchLocation scratch(GetParam());
    // A PostgreSQL run without a server has nothing to test on and is skipped.
    if (!scratch.available())
        GTEST_SKIP() << "QUORVANE_TEST_PG is not set: no PostgreSQL server to test on";
    const Location& loc = scratch.location();
    {
        // The connection is opened under its own name, so it does not collide with the library's
        // connections.
        const QString name = QStringLiteral("quorvane-version-one");
        {
            // The Qt driver is picked by the location's kind: QSQLITE for a file, QPSQL otherwise.
            QSqlDatabase db = QSqlDatabase::addDatabase(loc.kind == Location::Kind::Sqlite ? QStringLiteral("QSQLITE")
                                                                                          : QStringLiteral("QPSQL"),
                                                        name);
            if (loc.kind == Location::Kind::Sqlite) {
                db.setDatabaseName(QString::fromStdString(loc.path));
            } else {
                db.setHostName(QString::fromStdString(loc.host));
                db.setPort(loc.port);
                db.setUserName(QString::fromStdString(loc.user));
                db.setPassword(QString::fromStdString(loc.password));
                db.setDatabaseName(QString::fromStdString(loc.dbname));
            }
            ASSERT_TRUE(db.open());
            // Each {ID} placeholder in the statements becomes the backend's auto-increment primary
            // key type.
            const QString id = loc.kind == Location::Kind::Sqlite ? QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT")
                                                                  : QStringLiteral("BIGSERIAL PRIMARY KEY");
            QSqlQuery q(db);
            // Each statement must succeed; the one that fails is printed.
            for (const char* statement : kVersion1)
                ASSERT_TRUE(q.exec(QString::fromUtf8(statement).replace(QStringLiteral("{ID}"), id))) << statement;
            // The connection object goes out of scope before removeDatabase, since Qt expects no
            // live handle on a connection when it is removed.
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }
    // Opening the library is what migrates the schema to version 2.
    Result<std::shared_ptr<Library>> lib = Library::open(loc);
    ASSERT_TRUE(lib.ok()) << lib.error.message;
    EXPECT_EQ((*lib)->database().schemaVersion(), 2);
    // Material 1 and its test from the version-1 rows can still be read.
    Result<Material> sand = (*lib)->material(1);
    ASSERT_TRUE(sand.ok()) << sand.error.message;
    EXPECT_EQ(sand->latest.name, "砂石");
    EXPECT_EQ(sand->latest.properties["fineness"], "细砂");
    StrengthRecords records((*lib)->sharedDatabase());
    // The strength records table works after the migration.
    ASSERT_TRUE(records.add(value("2026-03-01", "C30", "35.0")).ok());
    EXPECT_EQ(records.list()->size(), 1u);
    // The library is released before the location is opened again.
    lib->reset();
    // Opened again, it is version 2 and nothing is migrated twice.
    Result<std::shared_ptr<Library>> again = Library::open(loc);
    ASSERT_TRUE(again.ok()) << again.error.message;
    // Read straight from the meta table, the stored schema version is 2 after the second open.
    QSqlQuery v = (*again)->database().query(QStringLiteral("SELECT value FROM meta WHERE key = 'schema_version'"));
    ASSERT_TRUE(v.next());
    EXPECT_EQ(v.value(0).toString(), QStringLiteral("2"));
}

INSTANTIATE_TEST_SUITE_P(Backends, VersionOneTest, testing::kBackends, testing::backendName);

} // namespace
} // namespace quorvane::storage
