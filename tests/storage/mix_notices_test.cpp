// Mix notices in the library on each database: numbered by their own
// scheme, kept byte for byte, listed per mix, carried by the export and
// import. (What a notice says is the notice engine's: tests/notice.)

#include "design_file.h"
#include "mix_notices.h"
#include "storage_backends.h"

#include <gtest/gtest.h>

namespace quorvane::storage {
namespace {

using json = nlohmann::ordered_json;
using testing::LibraryTest;
using MixNoticesTest = LibraryTest;

// The smallest design the library takes for a mix: a default input with only the grade set,
// written as design JSON.
std::string designText()
{
    design::DesignInput input;
    input.grade = 30;
    return design::writeDesignJson(input);
}

// The content a notice engine would give: here the number, the mix and the time, with Chinese text.
NoticeContent content(const std::string& extra = "砂石 细砂 水泥")
{
    // The content encodes every argument it was given, so a stored notice shows which number, mix
    // and issue time the library passed to the engine.
    return [extra](const Mix& mix, const std::string& number, const QDateTime& at) {
        return json{{"number", number}, {"mix", mix.number}, {"at", at.toString(Qt::ISODate).toStdString()}, {"text", extra}}
            .dump();
    };
}

TEST_P(MixNoticesTest, IssuedNoticesAreNumberedKeptAndListed)
{
    // Mixes are numbered by the library's own mix scheme, which is separate from the notice
    // numbering tested below.
    const Result<Mix> a = lib->addMix({"C30 梁板", "", MixStatus::Approved, designText(), {}});
    const Result<Mix> b = lib->addMix({"C35 柱", "", MixStatus::Approved, designText(), {}});
    ASSERT_TRUE(a.ok() && b.ok());
    // MixNotices works on the library it is given and keeps no copy of it, so every test opens it
    // after its mixes are added.
    MixNotices notices(*lib);
    // A library that has never set a notice scheme reports this default.
    EXPECT_EQ(*notices.numberScheme(), "TZ-{yyyy}-{seq:3}");

    // A mix can be named by its number here, or by its id as text, as the second issue does.
    Result<StoredNotice> first = notices.issue(a->number, content());
    ASSERT_TRUE(first.ok()) << first.error.message;
    EXPECT_EQ(first->number, "TZ-2026-001");
    EXPECT_EQ(first->mixId, a->id);
    EXPECT_EQ(first->mixNumber, a->number);
    // The issue time comes from the fixture's clock, written without a time zone.
    EXPECT_EQ(first->issuedAt, "2026-03-18T09:00:00");
    // The stored content is byte for byte what the engine returns for the same mix, number and
    // time.
    EXPECT_EQ(first->content, content()(*a, "TZ-2026-001", clock));
    // Each issue is an hour after the one before, so the three notices have different issue times.
    clock = clock.addSecs(3600);
    ASSERT_TRUE(notices.issue(std::to_string(b->id), content()).ok());
    clock = clock.addSecs(3600);
    // Curly quotes and a newline check that nothing is changed on the way in or out; inside the
    // JSON dump the newline appears as an escaped \n.
    Result<StoredNotice> third = notices.issue(a->number, content("第二车 “引号”\n换行"));
    ASSERT_TRUE(third.ok());
    EXPECT_EQ(third->number, "TZ-2026-003");

    // Collects the numbers in list order. A failed list records a test failure and gives an empty
    // vector.
    const auto numbers = [](const Result<std::vector<StoredNotice>>& list) {
        std::vector<std::string> out;
        EXPECT_TRUE(list.ok()) << list.error.message;
        if (list.ok())
            for (const StoredNotice& n : *list)
                out.push_back(n.number);
        return out;
    };
    // Newest first.
    EXPECT_EQ(numbers(notices.list(a->id)), (std::vector<std::string>{"TZ-2026-003", "TZ-2026-001"}));
    // Listing by mix id returns only the notices of that mix.
    EXPECT_EQ(numbers(notices.list(b->id)), std::vector<std::string>{"TZ-2026-002"});
    // Without an id the list spans all mixes, still newest first.
    EXPECT_EQ(numbers(notices.list()), (std::vector<std::string>{"TZ-2026-003", "TZ-2026-002", "TZ-2026-001"}));
    // The lookup trims spaces at both ends of the number it is given.
    Result<StoredNotice> back = notices.notice(" TZ-2026-003 ");
    ASSERT_TRUE(back.ok()) << back.error.message;
    EXPECT_EQ(back->content, third->content);
    EXPECT_NE(back->content.find("第二车 “引号”\\n换行"), std::string::npos);

    // A number that was never issued gives NotFound with a message that names it.
    Result<StoredNotice> none = notices.notice("TZ-2026-009");
    ASSERT_FALSE(none.ok());
    EXPECT_EQ(none.error.code, ErrorCode::NotFound);
    EXPECT_EQ(none.error.message, "配合比库中没有编号为“TZ-2026-009”的通知单");
}

TEST_P(MixNoticesTest, ARefusalStoresNothingAndUsesNoNumber)
{
    const Result<Mix> a = lib->addMix({"C30 梁板", "", MixStatus::Approved, designText(), {}});
    MixNotices notices(*lib);
    // The engine refuses by throwing Failure; issue turns that into its returned error, with the
    // code and message unchanged.
    Result<StoredNotice> refused = notices.issue(a->number, [](const Mix&, const std::string&, const QDateTime&) -> std::string {
        throw Failure{{ErrorCode::Invalid, "配合比 PB-2026-001 状态为草稿"}};
    });
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error.code, ErrorCode::Invalid);
    EXPECT_EQ(refused.error.message, "配合比 PB-2026-001 状态为草稿");
    // The refused issue stored no notice.
    EXPECT_TRUE(notices.list()->empty());
    // An unknown mix number is NotFound.
    Result<StoredNotice> missing = notices.issue("PB-1999-001", content());
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error.code, ErrorCode::NotFound);
    // After two refusals the first stored notice still takes sequence 1, so a number is used up
    // only when a notice is stored.
    EXPECT_EQ(notices.issue(a->number, content())->number, "TZ-2026-001");
}

TEST_P(MixNoticesTest, TheNoticeSchemeIsItsOwnAndChecked)
{
    const Result<Mix> a = lib->addMix({"C30 梁板", "", MixStatus::Approved, designText(), {}});
    MixNotices notices(*lib);
    // setNumberScheme returns an optional error, so an empty value means the scheme was accepted.
    ASSERT_FALSE(notices.setNumberScheme("通知-{yy}{mm}-{seq:2}"));
    EXPECT_EQ(*notices.numberScheme(), "通知-{yy}{mm}-{seq:2}");
    // {yy} and {mm} give the two-digit year and month from the clock, and {seq:2} pads the count
    // to two digits.
    EXPECT_EQ(notices.issue(a->number, content())->number, "通知-2603-01");
    // Setting the notice scheme leaves the mixes' scheme alone.
    EXPECT_EQ(*lib->numberScheme(), "PB-{yyyy}-{seq:3}");   // the mixes keep theirs

    // The same text as the mix scheme: a counter of its own all the same.
    ASSERT_FALSE(notices.setNumberScheme("PB-{yyyy}-{seq:3}"));
    // The notice counter starts at 1 under the new text even though the mixes already used 1 under
    // the same text.
    EXPECT_EQ(notices.issue(a->number, content())->number, "PB-2026-001");
    // The mix counter goes on from the first mix to 2; neither counter moved the other.
    EXPECT_EQ(lib->addMix({"C30", "", MixStatus::Draft, designText(), {}})->number, "PB-2026-002");

    // A scheme without {seq} is refused. The message names the scheme and what it lacks, and
    // suggests a working example.
    std::optional<Error> bad = notices.setNumberScheme("TZ-{yyyy}");
    ASSERT_TRUE(bad);
    EXPECT_EQ(bad->code, ErrorCode::Invalid);
    EXPECT_EQ(bad->message.rfind("通知单编号规则“TZ-{yyyy}”不能使用：缺少序号 {seq}", 0), 0u) << bad->message;
    EXPECT_NE(bad->message.find("如 TZ-{yyyy}-{seq:3}"), std::string::npos) << bad->message;
    // After a refused scheme the last accepted one stays in force.
    EXPECT_EQ(*notices.numberScheme(), "PB-{yyyy}-{seq:3}");
}

TEST_P(MixNoticesTest, ExportAndImportCarryTheNotices)
{
    const Result<Mix> a = lib->addMix({"C30 梁板", "", MixStatus::Approved, designText(), {}});
    MixNotices notices(*lib);
    // A scheme with no separator before {yy}, so the export and the import must carry the scheme
    // text exactly.
    ASSERT_FALSE(notices.setNumberScheme("TZ{yy}-{seq:4}"));
    const std::string first = notices.issue(a->number, content())->content;
    ASSERT_TRUE(notices.issue(a->number, content("水泥 砂石")).ok());
    // Besides the mixes, the export carries a notices array and the notice scheme under settings.
    Result<json> exported = lib->exportJson();
    ASSERT_TRUE(exported.ok()) << exported.error.message;
    ASSERT_EQ((*exported)["notices"].size(), 2u);
    EXPECT_EQ((*exported)["settings"]["notice_number_scheme"], "TZ{yy}-{seq:4}");

    // A second, empty library on the same backend as this test's parameter.
    testing::ScratchLocation other(GetParam());
    Result<std::shared_ptr<Library>> target = Library::open(other.location());
    ASSERT_TRUE(target.ok()) << target.error.message;
    // The export is dumped and parsed again, so the import reads what a written file would give.
    ASSERT_TRUE((*target)->importJson(json::parse(exported->dump())).ok());
    (*target)->setClock([this] { return clock; });
    MixNotices copied(**target);
    // The first notice is found by its number in the copy: {yy} and {seq:4} as issued in the
    // source.
    Result<StoredNotice> back = copied.notice("TZ26-0001");
    ASSERT_TRUE(back.ok()) << back.error.message;
    EXPECT_EQ(back->content, first);
    EXPECT_EQ(back->issuedAt, "2026-03-18T09:00:00");
    EXPECT_EQ(back->mixNumber, a->number);
    // A round trip loses nothing: once exported_at is dropped from both, the second export equals
    // the first.
    Result<json> again = (*target)->exportJson();
    json x = *exported, y = *again;
    x.erase("exported_at");
    y.erase("exported_at");
    EXPECT_EQ(x, y);
    // The numbering goes on where the exported library left it.
    EXPECT_EQ(copied.issue(a->number, content())->number, "TZ26-0003");
}

TEST_P(MixNoticesTest, ImportReadsAFileWithoutNoticesAndRefusesAStrayOne)
{
    const Result<Mix> a = lib->addMix({"C30 梁板", "", MixStatus::Approved, designText(), {}});
    Result<json> exported = lib->exportJson();
    ASSERT_TRUE(exported.ok());
    // The copy has no notices array and no notice_number_scheme setting.
    json older = *exported;   // a file from before notices
    older.erase("notices");
    older["settings"].erase("notice_number_scheme");
    {
        testing::ScratchLocation other(GetParam());
        Result<std::shared_ptr<Library>> target = Library::open(other.location());
        ASSERT_TRUE(target.ok());
        // importJson returns a pair of counts; the second is 1 here, matching the one mix in the
        // file.
        Result<std::pair<int, int>> counts = (*target)->importJson(older);
        ASSERT_TRUE(counts.ok()) << counts.error.message;
        EXPECT_EQ(counts->second, 1);
        // With no scheme in the file, the imported library falls back to the default notice
        // scheme.
        EXPECT_EQ(*MixNotices(**target).numberScheme(), "TZ-{yyyy}-{seq:3}");
    }
    json stray = *exported;
    // The stray notice points at a mix id five past the only one, which the file does not hold.
    stray["notices"] = json::array({{{"id", 1}, {"number", "TZ-2026-001"}, {"mix", a->id + 5}, {"issued_at", ""}, {"content", "{}"}}});
    testing::ScratchLocation other(GetParam());
    Result<std::shared_ptr<Library>> target = Library::open(other.location());
    ASSERT_TRUE(target.ok());
    Result<std::pair<int, int>> refused = (*target)->importJson(stray);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error.message, "导入的材料库文件不能使用：第 1 张通知单（TZ-2026-001）指向导入文件中没有的配合比");
    // The refusal also took back the mix, although the mix itself was valid.
    EXPECT_TRUE((*target)->mixes()->empty());   // all or nothing
}

// Runs every test of the suite once per backend; PostgreSQL runs skip when no server is set.
INSTANTIATE_TEST_SUITE_P(Backends, MixNoticesTest, testing::kBackends, testing::backendName);

} // namespace
} // namespace quorvane::storage
