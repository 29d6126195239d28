// quorvane-mix notice, run in-process on a library file of the test's own:
// issuing, printing again from what was stored, refusals, listing, the PDF.

#include "library_command_fixture.h"
#include "library.h"
#include "xlsx_readback.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <fstream>

namespace quorvane::cli::testing {
namespace {

using quorvane::testing::cellAt;

// This cement becomes material 1 in every test's SetUp, and its fce of 45 is the base that a later
// test is compared with.
const char* kCement = R"({"kind": "cement", "name": "水泥", "source": "海螺 芜湖厂", "lot": "A-1",
  "test_date": "2026-03-01", "report_no": "SN-7",
  "properties": {"type": "P·O", "strength_grade": "42.5", "fce": 45.0, "density": 3100}})";
// A later test of the same material with fce 40: 5 / 45 ≈ 11 %, more than the 5 % that marks mixes
// for redesign.
const char* kCementRetested = R"({"name": "水泥", "source": "海螺 芜湖厂", "lot": "A-2", "test_date": "2026-04-01",
  "properties": {"type": "P·O", "strength_grade": "42.5", "fce": 40.0, "density": 3100}})";
// The sand becomes material 2.
const char* kSand = R"({"kind": "sand", "name": "细砂", "source": "赣江", "lot": "S-9", "test_date": "2026-02-28",
  "properties": {"fineness": "细砂", "fineness_modulus": 2.15}})";

class NoticeCommandTest : public LibraryCommandFixture {
protected:
    // Each test starts with cement 1, sand 2 and two mixes made from the template design, so mix
    // and notice numbers start afresh in every test.
    void SetUp() override
    {
        ASSERT_EQ(lib({"library", "add", write("c.json", kCement)}).status, 0);
        ASSERT_EQ(lib({"library", "add", write("s.json", kSand)}).status, 0);
        Outcome design = run({"design", "--template"});
        ASSERT_EQ(design.status, 0) << design.err;
        write("c30.qvmix", design.out);
        // PB-…-001 approved, PB-…-002 a draft.
        for (const char* status : {"已确定", "草稿"}) {
            Outcome added = lib({"mixes", "add", path("c30.qvmix"), "--name", "C30 梁板", "--status", status,
                                 "--use", "cement=1,sand=2", "--json"});
            ASSERT_EQ(added.status, 0) << added.err;
            // The loop order makes mixes[0] the approved mix and mixes[1] the draft.
            mixes.push_back(added.json()["number"].get<std::string>());
        }
    }
    // Issues a notice with both moistures given, because notice refuses with status 2 without
    // them. The extra options are appended after these.
    Outcome issue(const std::string& mix, std::vector<std::string> more = {}) const
    {
        std::vector<std::string> args = {"notice", mix, "--sand-moisture", "3.5", "--stone-moisture", "1"};
        args.insert(args.end(), more.begin(), more.end());
        return lib(args);
    }

    std::vector<std::string> mixes;
};

TEST_F(NoticeCommandTest, IssuesStoresAndPrintsAgainTheSame)
{
    Outcome issued = issue(mixes[0], {"--batch", "500L", "--bags", "--project", "砂石大厦", "--part", "三层梁板",
                                      "--remarks", "冬季施工"});
    ASSERT_EQ(issued.status, 0) << issued.err;
    // The first notice in a fresh library gets sequence 001 under the default scheme
    // TZ-{yyyy}-{seq:3}.
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("通知单编号：(TZ-\\d{4}-001)")).match(QString::fromStdString(issued.out));
    ASSERT_TRUE(m.hasMatch()) << issued.out;
    const std::string number = m.captured(1).toStdString();
    // The hand-worked site mix of the template's C30 (tests/notice): sand 804, water 201 per m³,
    // 0.5 m³ a batch, 4 bags of cement over 0.504 m³.
    EXPECT_TRUE(contains(issued.out, "混凝土配合比通知单\n")) << issued.out;
    EXPECT_TRUE(contains(issued.out, "工程名称：砂石大厦　　浇筑部位：三层梁板"));
    // In the sand row, 777 kg per m³ at 3.5 % moisture is 777 × 1.035 ≈ 804 on site, and 804 × 0.5
    // m³ gives 402.0 a batch.
    EXPECT_TRUE(contains(issued.out, "  砂                777            804              402.0                     405.1\n"))
        << issued.out;
    EXPECT_TRUE(contains(issued.out, "备注：冬季施工\n"));
    EXPECT_TRUE(contains(issued.out, "试验：__________"));

    // A later test of the cement marks the mix: it gets no new notice, the old one prints as it was.
    ASSERT_EQ(lib({"library", "add", write("c2.json", kCementRetested), "--material", "1"}).status, 0);
    // A marked mix gets status 1, the reason on stderr and nothing on stdout.
    Outcome marked = issue(mixes[0]);
    EXPECT_EQ(marked.status, 1);
    EXPECT_EQ(marked.err, "quorvane-mix: 配合比 " + mixes[0] + " 标记为需重新设计（JGJ 55-2011 第 6.2.6 条），不能开具通知单\n");
    EXPECT_EQ(marked.out, "");
    // The reprint comes from the stored content, so it matches the first issue byte for byte even
    // though the cement and the mix have changed since.
    Outcome again = lib({"notice", "--reprint", number});
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.out, issued.out);

    Outcome asJson = lib({"notice", "--reprint", number, "--json"});
    ASSERT_EQ(asJson.status, 0) << asJson.err;
    const auto j = asJson.json();
    EXPECT_EQ(j["number"], number);
    EXPECT_EQ(j["mix_number"], mixes[0]);
    EXPECT_EQ(j["notice"]["site"]["sand"], 804);
    EXPECT_EQ(j["notice"]["bags"]["bags"], 4);
    // The stored notice keeps lot A-1, not the retested lot A-2.
    EXPECT_EQ(j["notice"]["materials"][0]["lot"], "A-1");

    // Given a mix number, list shows only that mix's notices. Each row ends with project and part,
    // and a count follows the rows.
    Outcome list = lib({"notice", "list", mixes[0]});
    ASSERT_EQ(list.status, 0) << list.err;
    EXPECT_TRUE(contains(list.out, number + "\t" + mixes[0] + "\t")) << list.out;
    EXPECT_TRUE(contains(list.out, "\t砂石大厦\t三层梁板\n共 1 张通知单\n")) << list.out;
    EXPECT_TRUE(contains(lib({"notice", "list", mixes[1]}).out, "共 0 张通知单"));
}

TEST_F(NoticeCommandTest, RefusesADraftWrongInputAndWrongUse)
{
    // The draft is refused because of its status.
    Outcome draft = issue(mixes[1]);
    EXPECT_EQ(draft.status, 1);
    EXPECT_EQ(draft.err, "quorvane-mix: 配合比 " + mixes[1] + " 状态为草稿，只有已确定的配合比才能开具通知单\n");
    // A sand moisture of 25 % is outside the allowed 0–20 %.
    Outcome wet = lib({"notice", mixes[0], "--sand-moisture", "25", "--stone-moisture", "1"});
    EXPECT_EQ(wet.status, 1);
    EXPECT_TRUE(contains(wet.err, "砂含水率 a 应在 0～20 % 之间")) << wet.err;
    Outcome batch = issue(mixes[0], {"--batch", "0"});
    EXPECT_EQ(batch.status, 1);
    EXPECT_TRUE(contains(batch.err, "每盘方量")) << batch.err;
    // None of the three refusals stored a notice.
    EXPECT_TRUE(contains(lib({"notice", "list"}).out, "共 0 张通知单"));   // nothing was stored

    // These four are command-line errors with status 2: no moisture, a moisture option on list,
    // --project with --reprint, and --bags given a value.
    EXPECT_EQ(lib({"notice", mixes[0]}).status, 2);                                  // no moisture
    EXPECT_EQ(lib({"notice", "list", "--sand-moisture", "3"}).status, 2);            // not for list
    EXPECT_EQ(lib({"notice", "--reprint", "TZ-2026-001", "--project", "x"}).status, 2);
    EXPECT_EQ(issue(mixes[0], {"--bags=half"}).status, 2);
    // An unknown notice number gives status 1.
    Outcome missing = lib({"notice", "--reprint", "TZ-1999-001"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "quorvane-mix: 配合比库中没有编号为“TZ-1999-001”的通知单\n");
}

TEST_F(NoticeCommandTest, ADamagedNoticeIsNamedAndHidesNoOther)
{
    ASSERT_EQ(issue(mixes[0], {"--project", "甲"}).status, 0);
    Outcome second = issue(mixes[0], {"--project", "乙"});
    ASSERT_EQ(second.status, 0) << second.err;
    // TZ-, four year digits, a dash and three sequence digits make 11 characters.
    const std::string number = second.out.substr(second.out.find("TZ-"), 11);
    {
        // Opens the library file directly through the storage layer and overwrites the second
        // notice's content with '{', which is not JSON.
        storage::Location loc;
        loc.path = db;
        auto opened = storage::Library::open(loc);
        ASSERT_TRUE(opened.ok());
        storage::Database& database = (*opened)->database();
        // The test goes on only if write's result tests false.
        ASSERT_FALSE(database.write([&] {
            database.query(QStringLiteral("UPDATE mix_notices SET content = '{' WHERE number = ?"), {QString::fromStdString(number)});
        }));
    }
    // The list still succeeds. It shows the intact notice next to the damaged one's number and the
    // damage message.
    Outcome list = lib({"notice", "list"});
    ASSERT_EQ(list.status, 0) << list.err;
    EXPECT_TRUE(contains(list.out, "\t甲\t")) << list.out;
    EXPECT_TRUE(contains(list.out, number + "\t" + mixes[0] + "\t")) << list.out;
    EXPECT_TRUE(contains(list.out, "通知单的内容已损坏（不是 JSON）")) << list.out;
    Outcome asJson = lib({"notice", "list", "--json"});
    ASSERT_EQ(asJson.status, 0) << asJson.err;
    // In the JSON list, element 0 must carry a null notice while the command as a whole succeeds.
    EXPECT_TRUE(asJson.json()[0]["notice"].is_null());
    // Reprinting the damaged notice fails with status 1 and names the notice.
    Outcome reprint = lib({"notice", "--reprint", number});
    EXPECT_EQ(reprint.status, 1);
    EXPECT_EQ(reprint.err, "quorvane-mix: " + number + "：通知单的内容已损坏（不是 JSON）\n");
}

TEST_F(NoticeCommandTest, WritesAWorkbookAndSaysWhenItCannot)
{
    // The file name holds a space and non-ASCII characters.
    const std::string xlsx = path("通知单 砂石.xlsx");
    Outcome issued = issue(mixes[0], {"--xlsx", xlsx, "--project", "砂石大厦"});
    ASSERT_EQ(issued.status, 0) << issued.err;
    const std::string number = issued.out.substr(issued.out.find("TZ-"), 11);
    // readWorkbook reads the file back as JSON, and cellAt picks one cell by row and column.
    const auto book = quorvane::testing::readWorkbook(xlsx);
    const auto& s = book["sheets"][0];
    EXPECT_EQ(cellAt(s, 1, 0)["v"], "混凝土配合比通知单");
    EXPECT_EQ(cellAt(s, 2, 0)["v"], "通知单编号：" + number);
    EXPECT_EQ(cellAt(s, 4, 0)["v"], "工程名称：砂石大厦");

    // Again from what was stored: the same cells.
    const std::string again = path("again.xlsx");
    ASSERT_EQ(lib({"notice", "--reprint", number, "--xlsx", again}).status, 0);
    // The reprint writes a workbook whose sheets equal the first one's, cell for cell.
    EXPECT_EQ(quorvane::testing::readWorkbook(again)["sheets"], book["sheets"]);

    // A folder that is not there: the notice is stored all the same, and the message says so.
    const std::string nowhere = path("没有的文件夹/通知单.xlsx");
    // The parent folder does not exist, so writing fails only after the notice is stored. The
    // status is 1, yet stdout still carries the notice's number.
    Outcome failed = issue(mixes[0], {"--xlsx", nowhere});
    EXPECT_EQ(failed.status, 1);
    const std::string second = failed.out.substr(failed.out.find("TZ-"), 11);
    EXPECT_TRUE(contains(failed.err, "quorvane-mix: 通知单 " + second + " 已开具并存入配合比库，但无法写入 Excel 文件")) << failed.err;
    // Two notices are stored: the first one and this one.
    EXPECT_TRUE(contains(lib({"notice", "list"}).out, "共 2 张通知单"));
}

TEST_F(NoticeCommandTest, TheNumberSchemeIsShownSetAndChecked)
{
    Outcome shown = lib({"notice", "scheme"});
    ASSERT_EQ(shown.status, 0) << shown.err;
    // The default scheme has a four-digit year and a three-digit sequence.
    EXPECT_EQ(shown.out, "TZ-{yyyy}-{seq:3}\n");
    // Setting a scheme echoes it back, and later runs use it.
    Outcome set = lib({"notice", "scheme", "通知-{yy}{mm}-{seq:2}"});
    ASSERT_EQ(set.status, 0) << set.err;
    EXPECT_EQ(set.out, "通知-{yy}{mm}-{seq:2}\n");
    Outcome issued = issue(mixes[0]);
    ASSERT_EQ(issued.status, 0) << issued.err;
    // {yy}{mm} give four digits and {seq:2} gives 01 for the first notice, followed by a
    // full-width space.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("通知单编号：通知-\\d{4}-01　")).match(QString::fromStdString(issued.out)).hasMatch())
        << issued.out;
    // A scheme without {seq} is refused with status 1, and the old scheme stays in force.
    Outcome bad = lib({"notice", "scheme", "TZ-{yyyy}"});
    EXPECT_EQ(bad.status, 1);
    EXPECT_TRUE(contains(bad.err, "通知单编号规则“TZ-{yyyy}”不能使用：缺少序号 {seq}")) << bad.err;
    EXPECT_EQ(lib({"notice", "scheme"}).out, "通知-{yy}{mm}-{seq:2}\n");
    // --json is not an option of scheme.
    EXPECT_EQ(lib({"notice", "scheme", "--json"}).status, 2);
}

TEST_F(NoticeCommandTest, WritesAPdfThatReadsAsTheNotice)
{
    const std::string pdf = path("通知单 砂石.pdf");
    Outcome issued = issue(mixes[0], {"--pdf", pdf, "--project", "砂石大厦"});
    ASSERT_EQ(issued.status, 0) << issued.err;
    const std::string number = issued.out.substr(issued.out.find("TZ-"), 11);
    ASSERT_TRUE(QFile::exists(QString::fromStdString(pdf)));
    QProcess text;
    // QUORVANE_PDFTOTEXT names a pdftotext program, and "-" sends the extracted text to stdout.
    text.start(QStringLiteral(QUORVANE_PDFTOTEXT), {QString::fromStdString(pdf), QStringLiteral("-")});
    // The test waits up to 60 s for the conversion.
    ASSERT_TRUE(text.waitForFinished(60000));
    ASSERT_EQ(text.exitCode(), 0) << text.readAllStandardError().toStdString();
    const std::string read = QString::fromUtf8(text.readAllStandardOutput()).toStdString();
    // The words checked are the title, the notice number, a material, the project, the site sand
    // amount 804 and the word on the approval line.
    for (const std::string& part : {std::string("混凝土配合比通知单"), number, std::string("水泥"), std::string("砂石大厦"),
                                    std::string("804"), std::string("批准")})
        EXPECT_TRUE(contains(read, part)) << part << "\n" << read;

    // Printed again from what was stored, into another file: the same words.
    const std::string again = path("again.pdf");
    ASSERT_EQ(lib({"notice", "--reprint", number, "--pdf", again}).status, 0);
    QProcess text2;
    text2.start(QStringLiteral(QUORVANE_PDFTOTEXT), {QString::fromStdString(again), QStringLiteral("-")});
    ASSERT_TRUE(text2.waitForFinished(60000));
    // The reprinted PDF yields the same extracted text as the first one.
    EXPECT_EQ(QString::fromUtf8(text2.readAllStandardOutput()).toStdString(), read);
}

} // namespace
} // namespace quorvane::cli::testing
