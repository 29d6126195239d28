// Notices issued into the library on each database: stored as issued and
// never made again from the mix, refused mixes and input storing nothing,
// two programs issuing at once.

#include "design_file.h"
#include "mix_notice.h"
#include "storage_backends.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <set>

namespace quorvane::notice {
namespace {

using json = nlohmann::ordered_json;
using storage::testing::LibraryTest;

json cement(const std::string& lot, double fce)
{
    // The lot and fce vary per call. Adding a test with fce below the one the mix was designed
    // with is what marks the mix below.
    return {{"name", "水泥"}, {"source", "海螺 芜湖厂"}, {"lot", lot}, {"test_date", "2026-03-01"}, {"report_no", "SN-2026-007"},
            {"properties", {{"type", "P·O"}, {"strength_grade", "42.5"}, {"fce", fce}, {"density", 3100}}}};
}

json sand()
{
    return {{"name", "细砂"}, {"source", "赣江采砂场"}, {"lot", "S-9"}, {"test_date", "2026-02-28"},
            {"properties", {{"fineness", "细砂"}, {"fineness_modulus", 2.15}, {"apparent_density", 2650}}}};
}

class NoticeIssueTest : public LibraryTest {
protected:
    void SetUp() override
    {
        // The base setup may skip the test for an unavailable backend. Nothing is added in that
        // case.
        LibraryTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        cementId = *lib->addMaterial("cement", cement("A-1", 45));
        sandId = *lib->addMaterial("sand", sand());
        // One approved mix uses both materials. Its number and id are kept so tests can address it
        // either way.
        storage::Result<storage::Mix> m = lib->addMix(newMix(30, storage::MixStatus::Approved));
        ASSERT_TRUE(m.ok()) << m.error.message;
        mixNumber = m->number;
        mixId = m->id;
    }
    storage::NewMix newMix(double grade, storage::MixStatus status)
    {
        design::DesignInput input;
        input.grade = grade;
        // Designs differ only in grade, so the grade 35 redesign later gives notices that read
        // C35.
        return {"C30 梁板", "泵送", status, design::writeDesignJson(input), {{"cement", cementId}, {"sand", sandId}}};
    }
    static NoticeRequest request(double sand = 3.5)
    {
        NoticeRequest r;
        r.project = "砂石大厦";
        r.part = "三层梁板";
        r.site.sandMoisture = sand;
        r.site.stoneMoisture = 1;
        return r;
    }
    std::size_t stored()
    {
        // This counts stored notices across all mixes. An error fails the test and counts as zero.
        storage::Result<std::vector<storage::StoredNotice>> all = storage::MixNotices(*lib).list();
        EXPECT_TRUE(all.ok()) << all.error.message;
        return all.ok() ? all->size() : 0;
    }

    std::int64_t cementId = 0, sandId = 0, mixId = 0;
    std::string mixNumber;
};

TEST_P(NoticeIssueTest, AnIssuedNoticeIsPrintedFromWhatWasStoredNotFromTheMix)
{
    // The number and issue time come from the library's clock, and the first serial is 001.
    storage::Result<storage::StoredNotice> first = issueNotice(*lib, mixNumber, request());
    ASSERT_TRUE(first.ok()) << first.error.message;
    EXPECT_EQ(first->number, "TZ-2026-001");
    EXPECT_EQ(first->issuedAt, "2026-03-18T09:00:00");
    EXPECT_EQ(first->mixId, mixId);
    // What is stored is exactly the notice built from the mix as it was.
    const storage::Mix mix = *lib->mix(mixNumber);
    // Rebuilding with the same inputs and the number received must give identical JSON, so what is
    // stored is buildNotice's output.
    const NoticeBuild built = buildNotice(mix, noticeMaterials(*lib, mix), request(), "TZ-2026-001", QDate(2026, 3, 18));
    ASSERT_TRUE(built.ok());
    EXPECT_EQ(first->content, noticeJson(*built.notice));
    EXPECT_EQ(built.notice->materials[0].lot, "A-1");
    const std::vector<std::string> printed = noticeLines(*readNotice(first->content).notice);

    // A later test of the cement (fce 45 → 40 MPa marks the mix) and a new design of the mix.
    clock = clock.addDays(5);
    storage::Result<storage::TestAdded> retest = lib->addTest(cementId, cement("A-2", 40));
    ASSERT_TRUE(retest.ok()) << retest.error.message;
    // The fce 40 retest marks exactly this mix. issueNotice then refuses it as Invalid with the
    // redesign message.
    ASSERT_EQ(retest->marked, std::vector<std::string>{mixNumber});
    storage::Result<storage::StoredNotice> marked = issueNotice(*lib, mixNumber, request());
    ASSERT_FALSE(marked.ok());
    EXPECT_EQ(marked.error.code, storage::ErrorCode::Invalid);
    EXPECT_EQ(marked.error.message, "配合比 " + mixNumber + " 标记为需重新设计（JGJ 55-2011 第 6.2.6 条），不能开具通知单");
    // The grade 35 redesign is expected to give no error, and the second issue below succeeds
    // after it.
    ASSERT_FALSE(lib->updateMixDesign(mixId, newMix(35, storage::MixStatus::Approved)));

    storage::Result<storage::StoredNotice> again = storage::MixNotices(*lib).notice("TZ-2026-001");
    ASSERT_TRUE(again.ok()) << again.error.message;
    // Fetched by number, the first notice still holds its original content and prints the same
    // lines after the mix changed.
    EXPECT_EQ(again->content, first->content);
    EXPECT_EQ(noticeLines(*readNotice(again->content).notice), printed);

    // A notice issued now says what the mix is now; the refused one used no number.
    storage::Result<storage::StoredNotice> second = issueNotice(*lib, std::to_string(mixId), request());
    ASSERT_TRUE(second.ok()) << second.error.message;
    EXPECT_EQ(second->number, "TZ-2026-002");
    const MixNotice now = *readNotice(second->content).notice;
    EXPECT_EQ(now.grade, "C35");
    EXPECT_EQ(now.materials[0].lot, "A-2");
    EXPECT_EQ(now.date, "2026-03-23");
    EXPECT_EQ(readNotice(first->content).notice->grade, "C30");
}

TEST_P(NoticeIssueTest, RefusedMixesAndInputStoreNothing)
{
    // Moisture 25 fails the request check, and the message names sand moisture.
    storage::Result<storage::StoredNotice> wet = issueNotice(*lib, mixNumber, request(25));
    ASSERT_FALSE(wet.ok());
    EXPECT_EQ(wet.error.code, storage::ErrorCode::Invalid);
    EXPECT_NE(wet.error.message.find("砂含水率"), std::string::npos) << wet.error.message;

    storage::Result<storage::Mix> draft = lib->addMix(newMix(30, storage::MixStatus::Draft));
    ASSERT_TRUE(draft.ok());
    storage::Result<storage::StoredNotice> refused = issueNotice(*lib, draft->number, request());
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error.message, "配合比 " + draft->number + " 状态为草稿，只有已确定的配合比才能开具通知单");

    storage::Result<storage::StoredNotice> missing = issueNotice(*lib, "PB-1999-999", request());
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error.code, storage::ErrorCode::NotFound);
    // None of the three refusals stored anything, and the next success still gets serial 001.
    EXPECT_EQ(stored(), 0u);
    EXPECT_EQ(issueNotice(*lib, mixNumber, request())->number, "TZ-2026-001");
}

TEST_P(NoticeIssueTest, TwoProgramsIssuingAtOnceGetDifferentNumbersAndLoseNone)
{
    // Two separate processes each issue 60 notices for the same mix, so numbering must hold across
    // processes sharing one library.
    constexpr int kEach = 60;
    const QString where = QString::fromStdString(location().display());
    QProcess a, b;
    a.start(QStringLiteral(QUORVANE_NOTICE_ISSUER), {where, QString::fromStdString(mixNumber), QString::number(kEach)});
    b.start(QStringLiteral(QUORVANE_NOTICE_ISSUER), {where, QString::fromStdString(mixNumber), QString::number(kEach)});
    std::set<std::string> printed;
    for (QProcess* p : {&a, &b}) {
        // Each process gets up to five minutes. A failing child's stderr is shown alongside its
        // exit code.
        ASSERT_TRUE(p->waitForFinished(300000));
        EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
        for (const QByteArray& line : p->readAllStandardOutput().split('\n'))
            if (!line.isEmpty())
                printed.insert(line.toStdString());
    }
    // 120 distinct printed numbers means no two issues received the same number.
    EXPECT_EQ(printed.size(), 2u * kEach);
    storage::Result<std::vector<storage::StoredNotice>> all = storage::MixNotices(*lib).list(mixId);
    ASSERT_TRUE(all.ok()) << all.error.message;
    std::set<std::string> numbers, parts;
    for (const storage::StoredNotice& n : *all) {
        numbers.insert(n.number);
        parts.insert(readNotice(n.content).notice->part);
    }
    EXPECT_EQ(numbers, printed);
    EXPECT_EQ(parts.size(), static_cast<std::size_t>(kEach));   // 第 1 层 … 第 60 层, from each program
    // The serials are 1 to 120 with none skipped (the programs date them by the real clock).
    const std::string prefix = printed.begin()->substr(0, printed.begin()->size() - 3);
    for (int i = 1; i <= 2 * kEach; ++i)
        EXPECT_TRUE(printed.count(prefix + QString::number(i).rightJustified(3, QLatin1Char('0')).toStdString())) << i;
}

// Each test runs once for every backend in the storage test list.
INSTANTIATE_TEST_SUITE_P(Backends, NoticeIssueTest, storage::testing::kBackends, storage::testing::backendName);

} // namespace
} // namespace quorvane::notice
