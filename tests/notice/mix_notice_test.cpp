// The mix notice built from a standard mix: which mixes get one, the site
// mix worked by hand, the mix the lab determined, the stored JSON read back
// unchanged, and the report lines.

#include "design_file.h"
#include "design_report.h"
#include "design_test_support.h"
#include "later_steps.h"
#include "mix_notice.h"
#include "recording_sinks.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace quorvane::notice {
namespace {

using design::Masses;
using storage::MixStatus;

// The C30 of the design file's template: the design engine gives cement 397,
// sand 777, stone 988, water 238 kg/m³ (design_tests check that mix).
storage::Mix approvedMix(const design::DesignInput& input = design::DesignInput{})
{
    // The design stored with the mix is the JSON written from the given input. With no input it is
    // the template's C30, whose lab masses the hand-worked test checks. Approved with no redesign
    // text is the one case the first test lets through.
    storage::Mix m;
    m.id = 7;
    m.number = "PB-2026-015";
    m.name = "C30 梁板 砂石";
    m.grade = "30";
    m.slump = "180";
    m.special = "泵送";
    m.status = MixStatus::Approved;
    m.design = design::writeDesignJson(input);
    return m;
}

// The sand's last field is empty. The report then prints the sand line without a report part and
// ends it after the lot.
std::vector<NoticeMaterial> materials()
{
    return {{"水泥", "水泥", "海螺 芜湖厂", "A-1", "SN-2026-007"}, {"砂", "细砂", "赣江采砂场", "S-9", ""}};
}

// The default moistures, sand 3.5 % and stone 1 %, are the ones worked by hand below. The remarks
// hold a newline that both the JSON round trip and the report lines must keep.
NoticeRequest request(double sand = 3.5, double stone = 1)
{
    NoticeRequest r;
    r.project = "砂石大厦";
    r.part = "三层梁板";
    r.remarks = "冬季施工注意保温\n水泥先到先用";
    r.site.sandMoisture = sand;
    r.site.stoneMoisture = stone;
    return r;
}

NoticeBuild build(const storage::Mix& mix, const NoticeRequest& r)
{
    // The notice number and date are held constant, so the header lines and stored text compare
    // exactly. Only the mix and the request vary between calls.
    return buildNotice(mix, materials(), r, "TZ-2026-001", QDate(2026, 3, 18));
}

bool hasLine(const std::vector<std::string>& lines, const std::string& part)
{
    // A line counts when it contains part anywhere. It is used where neighbouring lines or the
    // exact layout don't matter.
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

TEST(MixNotice, OnlyAnApprovedMixWithoutTheMarkGetsOne)
{
    // The redesign text starts with the storage mark constant. The last two cases show a marked
    // mix is refused with the redesign message even when its status is Trial, so the mark is
    // checked before the status.
    const std::string mark = std::string(storage::kRedesignMark) + "：水泥 海螺 芜湖厂 水泥 批号 A-2 的检测：fce 45 → 40 MPa";
    struct Case {
        MixStatus status;
        std::string redesign;
        std::string refusal;   // empty: a notice
    };
    // Every status other than Approved is refused with its status named in the message. Approved
    // alone succeeds only while the redesign text is empty.
    const std::vector<Case> cases = {
        {MixStatus::Approved, "", ""},
        {MixStatus::Draft, "", "配合比 PB-2026-015 状态为草稿，只有已确定的配合比才能开具通知单"},
        {MixStatus::Trial, "", "配合比 PB-2026-015 状态为试配中，只有已确定的配合比才能开具通知单"},
        {MixStatus::Withdrawn, "", "配合比 PB-2026-015 状态为停用，只有已确定的配合比才能开具通知单"},
        {MixStatus::Approved, mark, "配合比 PB-2026-015 标记为需重新设计（JGJ 55-2011 第 6.2.6 条），不能开具通知单"},
        {MixStatus::Trial, mark, "配合比 PB-2026-015 标记为需重新设计（JGJ 55-2011 第 6.2.6 条），不能开具通知单"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(storage::statusText(c.status)) + (c.redesign.empty() ? "" : " marked"));
        storage::Mix mix = approvedMix();
        mix.status = c.status;
        mix.redesign = c.redesign;
        const NoticeBuild built = build(mix, request());
        // ok() must hold exactly when no refusal is expected, and message() must be empty on
        // success. Together these two checks pin the whole refusal text.
        EXPECT_EQ(built.ok(), c.refusal.empty());
        EXPECT_EQ(built.message(), c.refusal);
    }
}

TEST(MixNotice, ImpossibleInputIsRefusedNamingTheField)
{
    struct Case {
        const char* what;
        // Each case edits its own copy of the default site input through a plain function pointer.
        // The non-capturing lambdas below convert to it.
        void (*change)(design::SiteInput&);
        const char* field;     // a field error, or
        const char* refusal;   // a failed check of the site mix
    };
    // The first five cases break one field's range and must fail checkRequest with that field
    // named. The last two pass the check field by field and fail only once the site mix is worked,
    // as a refusal with no field errors.
    const std::vector<Case> cases = {
        {"sand moisture above 20 %", [](design::SiteInput& s) { s.sandMoisture = 25; }, "site.sand_moisture", ""},
        {"negative stone moisture", [](design::SiteInput& s) { s.stoneMoisture = -1; }, "site.stone_moisture", ""},
        {"batch of nothing", [](design::SiteInput& s) { s.batchM3 = 0; }, "site.batch_m3", ""},
        {"negative batch", [](design::SiteInput& s) { s.batchM3 = -0.5; }, "site.batch_m3", ""},
        {"solids above 100 %", [](design::SiteInput& s) { s.admixtureSolids = 120; }, "site.admixture_solids", ""},
        // 238 − 777 × 20 % − 988 × 20 % = 238 − 155.4 − 197.6 = −115 kg of water.
        {"more water in the aggregates than the mix has",
         [](design::SiteInput& s) { s.sandMoisture = 20; s.stoneMoisture = 20; }, "", "施工用水量小于零"},
        // 0.1 m³ × 397 kg = 39.7 kg of cement: not one bag, taken down.
        {"not one bag taken down", [](design::SiteInput& s) {
             // 39.7 kg of cement rounded down to whole bags gives zero bags. That is refused
             // rather than the batch being scaled to nothing.
             s.batchM3 = 0.1; s.wholeBags = true; s.bagsRounding = design::BagRounding::Down; }, "", "每盘水泥不足一袋"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NoticeRequest r = request();
        c.change(r.site);
        const NoticeBuild built = build(approvedMix(), r);
        ASSERT_FALSE(built.ok());
        // An empty field string selects the refusal branch. *c.field tests its first character.
        if (*c.field) {
            ASSERT_EQ(built.errors.size(), 1u);
            EXPECT_EQ(built.errors[0].field, c.field);
            EXPECT_EQ(checkRequest(r), built.errors);   // the site engine's own check, before the mix is touched
            // The field error's own message must appear inside the combined message().
            EXPECT_NE(built.message().find(built.errors[0].message), std::string::npos);
        } else {
            // These inputs pass the request check, so the refusal can only come from working the
            // site mix.
            EXPECT_TRUE(checkRequest(r).empty());
            EXPECT_NE(built.refusal.find(c.refusal), std::string::npos) << built.refusal;
        }
    }
}

TEST(MixNotice, SiteMixOfTheCalculatedMixWorkedByHand)
{
    // Lab (the calculated mix, no trial): cement 397, sand 777, stone 988, water 238.
    // Sand 3.5 %, stone 1 %:
    //   sand  777 × 1.035 = 804.195 → 804      stone 988 × 1.01 = 997.88 → 998
    //   water 238 − 777 × 0.035 − 988 × 0.01 = 238 − 27.195 − 9.88 = 200.925 → 201
    // Batch 0.5 m³: 198.5, 402.0, 499.0, 100.5 kg.
    // Whole bags, nearest: 198.5 ÷ 50 = 3.97 → 4 bags; factor 200 ÷ 198.5 = 1.00756 → 1.0076;
    //   batch 0.5 × 1.0076 = 0.5038 → 0.504 m³; sand 402.0 × 1.0076 = 405.06 → 405.1;
    //   stone 499.0 × 1.0076 = 502.79 → 502.8; water 100.5 × 1.0076 = 101.26 → 101.3.
    NoticeRequest r = request();
    // Setting whole bags with the default rounding gives the "nearest" column checked below.
    r.site.batchM3 = 0.5;
    r.site.wholeBags = true;
    const NoticeBuild built = build(approvedMix(), r);
    ASSERT_TRUE(built.ok()) << built.message();
    const MixNotice& n = *built.notice;
    // Comparing with design() of the default input ties the notice's lab mix to the design engine.
    // The next line then pins the actual numbers.
    EXPECT_EQ(n.lab, design::design(design::DesignInput{}).result->masses);
    EXPECT_EQ(n.lab, (Masses{397, 0, 0, 777, 988, 238, 0, 0}));
    EXPECT_EQ(n.basis, "计算配合比（设计未经试配调整）");
    // Cement is unchanged by moisture. Only sand, stone and water move, following the arithmetic
    // above.
    EXPECT_EQ(n.site, (Masses{397, 0, 0, 804, 998, 201, 0, 0}));
    EXPECT_EQ(n.batchM3, 0.5);
    EXPECT_EQ(n.perBatch, (Masses{198.5, 0, 0, 402.0, 499.0, 100.5, 0, 0}));
    ASSERT_TRUE(n.bags.has_value());
    EXPECT_EQ(n.bags->bags, 4);
    // Exact double equality holds because the factor comes out rounded to four places and the
    // batch to three. For example, 200 ÷ 198.5 = 1.00756 is kept as 1.0076.
    EXPECT_EQ(n.bags->factor, 1.0076);
    EXPECT_EQ(n.bags->batchM3, 0.504);
    // Cement is exactly 4 × 50 = 200 kg. Each other material is its per-batch mass times the
    // factor, rounded to 0.1 kg.
    EXPECT_EQ(n.bags->perBatch, (Masses{200, 0, 0, 405.1, 502.8, 101.3, 0, 0}));
    EXPECT_EQ(n.bags->rounding, "最接近的整袋数");
    // The header of the notice.
    EXPECT_EQ(n.number, "TZ-2026-001");
    EXPECT_EQ(n.date, "2026-03-18");
    EXPECT_EQ(n.mixNumber, "PB-2026-015");
    // The notice formats grade "30" as C30 and slump "180" as 180 mm.
    EXPECT_EQ(n.grade, "C30");
    EXPECT_EQ(n.slump, "180 mm");
    EXPECT_EQ(n.special, "泵送");
    EXPECT_EQ(n.project, "砂石大厦");
    EXPECT_EQ(n.materials.size(), 2u);
    // Without whole bags there is no bag column.
    r.site.wholeBags = false;
    // With whole bags off, the bags value is absent entirely rather than holding zero bags.
    EXPECT_FALSE(build(approvedMix(), r).notice->bags.has_value());
}

TEST(MixNotice, AMixThroughItsTrialGivesTheAdjustedLaboratoryMix)
{
    design::DesignInput in = design::test::designB();
    // A trial with three results and an adjusted density makes laterSteps give a density-corrected
    // lab mix. The assertion that it differs from the calculated mix keeps the later equality from
    // passing by coincidence.
    in.trial = design::TrialInput{};
    in.trial->batchLitres = 30;
    in.trial->results[0] = {180.0, 2380.0, std::nullopt, std::array<double, 3>{46.5, 38.0, 45.6}, std::nullopt};
    in.trial->results[1] = {175.0, 2370.0, 40.2, std::nullopt, std::nullopt};
    in.trial->results[2] = {185.0, 2360.0, 35.1, std::nullopt, std::nullopt};
    in.trial->adjustedDensity = 2350;
    in.site = design::SiteInput{};
    // The design's own site part carries solids 40. The notice request below leaves solids unset,
    // so the notice must take them from here.
    in.site->admixtureSolids = 40;
    const design::DesignResult calculated = design::test::designed(in);
    const design::LaterSteps later = design::laterSteps(calculated);
    ASSERT_TRUE(later.adjustment && later.adjustment->ok());
    const Masses adjusted = later.adjustment->adjustment->density.lab;
    ASSERT_NE(adjusted, calculated.masses);

    // The moistures 4 % and 1.5 % differ from the defaults, so the site mix must be worked again
    // from the adjusted lab masses.
    const NoticeBuild built = build(approvedMix(in), request(4, 1.5));
    ASSERT_TRUE(built.ok()) << built.message();
    EXPECT_EQ(built.notice->lab, adjusted);
    EXPECT_EQ(built.notice->basis, "实验室配合比（试配调整并经表观密度校正）");
    // The admixture's solids come from the design's own site part when not given:
    // the same site mix as the site engine gives for them.
    design::SiteInput site;
    site.sandMoisture = 4;
    site.stoneMoisture = 1.5;
    site.admixtureSolids = 40;
    EXPECT_EQ(built.notice->admixtureSolids, 40);
    EXPECT_EQ(built.notice->site, design::siteMix(adjusted, site).mix->perM3);
    // Given, they are the ones used.
    NoticeRequest r = request(4, 1.5);
    // Solids 0 in the request override the design's 40. The water must then differ, showing the
    // given value reaches the site-mix calculation.
    r.site.admixtureSolids = 0;
    site.admixtureSolids = 0;
    const NoticeBuild given = build(approvedMix(in), r);
    EXPECT_EQ(given.notice->admixtureSolids, 0);
    EXPECT_EQ(given.notice->site, design::siteMix(adjusted, site).mix->perM3);
    EXPECT_NE(given.notice->site.water, built.notice->site.water);
}

TEST(MixNotice, TheStoredTextReadsBackUnchanged)
{
    NoticeRequest r = request();
    r.site.batchM3 = 0.5;
    r.site.wholeBags = true;
    r.site.bagsRounding = design::BagRounding::Down;
    r.site.admixtureSolids = 12.5;
    // Round-down bags, fractional solids and a special text with quotes, angle brackets and an
    // ampersand exercise escaping and number formatting.
    MixNotice n = *build(approvedMix(), r).notice;
    n.special = "抗渗 P8，\"引号\" <尖括号> & 砂石";
    const std::string text = noticeJson(n);
    const NoticeReading back = readNotice(text);
    ASSERT_TRUE(back.notice) << back.error;
    // Writing the read-back notice must reproduce the text byte for byte, so field order and
    // number formatting have to be stable.
    EXPECT_EQ(noticeJson(*back.notice), text);
    EXPECT_EQ(noticeLines(*back.notice), noticeLines(n));
    EXPECT_EQ(back.notice->materials[1].name, "细砂");
    EXPECT_EQ(back.notice->remarks, "冬季施工注意保温\n水泥先到先用");
    EXPECT_EQ(back.notice->bags->perBatch, n.bags->perBatch);
    EXPECT_EQ(back.notice->admixtureSolids, 12.5);

    // Truncated JSON is refused, and so is a document with only format and number.
    EXPECT_FALSE(readNotice("{").notice);
    EXPECT_FALSE(readNotice(R"({"format": 1, "number": "TZ-2026-001"})").notice);
    // A number beyond any double (an edited export): refused, never printed as inf.
    std::string edited = text;
    // This replaces the 15-character batch_m3 entry with a number that overflows a double. The
    // reader reports it with the not-JSON message.
    edited.replace(edited.find("\"batch_m3\": 0.5"), 15, "\"batch_m3\": 1e999");
    const NoticeReading inf = readNotice(edited);
    EXPECT_FALSE(inf.notice) << edited;
    EXPECT_EQ(inf.error, "通知单的内容已损坏（不是 JSON）");
    nlohmann::ordered_json missing = nlohmann::ordered_json::parse(text);
    // A string where a number belongs gives an error beginning with the missing-or-wrong-type
    // prefix. rfind at position 0 tests that prefix.
    missing["site"]["sand"] = "八百";
    const NoticeReading wrongType = readNotice(missing.dump());
    EXPECT_FALSE(wrongType.notice);
    EXPECT_EQ(wrongType.error.rfind("通知单的内容已损坏：有一项缺少或类型不对", 0), 0u) << wrongType.error;
    nlohmann::ordered_json newer = nlohmann::ordered_json::parse(text);
    // A format one above kNoticeFormat is refused, with a message pointing to a newer program.
    newer["format"] = kNoticeFormat + 1;
    const NoticeReading refused = readNotice(newer.dump());
    EXPECT_FALSE(refused.notice);
    EXPECT_NE(refused.error.find("较新的 Quorvane"), std::string::npos);
}

TEST(MixNotice, TheReportHasItsTitleHeaderTableRemarksAndSignatures)
{
    NoticeRequest r = request();
    r.site.batchM3 = 0.5;
    r.site.wholeBags = true;
    const MixNotice n = *build(approvedMix(), r).notice;
    const std::vector<std::string> lines = noticeLines(n);
    ASSERT_FALSE(lines.empty());
    // The first three lines are exact: the title, then number and date, then project and part,
    // joined by full-width spaces.
    EXPECT_EQ(lines.front(), "混凝土配合比通知单");
    EXPECT_EQ(lines[1], "通知单编号：TZ-2026-001　　日期：2026-03-18");
    EXPECT_EQ(lines[2], "工程名称：砂石大厦　　浇筑部位：三层梁板");
    EXPECT_TRUE(hasLine(lines, "配合比编号：PB-2026-015（C30 梁板 砂石）"));
    EXPECT_TRUE(hasLine(lines, "强度等级：C30　　坍落度：180 mm　　特殊要求：泵送"));
    // A material line gives source, name, lot and report number in that order.
    EXPECT_TRUE(hasLine(lines, "  水泥：海螺 芜湖厂 水泥，批号 A-1，检测报告 SN-2026-007"));
    EXPECT_TRUE(hasLine(lines, "  砂：赣江采砂场 细砂，批号 S-9"));
    // The masses table: a head and one row per material used, the numbers right-aligned under their heads.
    const auto head = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("  材料", 0) == 0; });
    ASSERT_NE(head, lines.end());
    // The bag column's heading carries the bag count and the adjusted batch volume, so it changes
    // with the bag calculation.
    EXPECT_EQ(*head, "  材料  实验室（kg/m³）  施工（kg/m³）  每盘 0.5 m³（kg）  每盘 4 袋 0.504 m³（kg）");
    EXPECT_EQ(*(head + 1), "  水泥              397            397              198.5                     200.0");
    EXPECT_EQ(*(head + 2), "  砂                777            804              402.0                     405.1");
    // head + 3 holds stone and is not checked. Water comes fourth because unused materials get no
    // row.
    EXPECT_EQ(*(head + 4), "  水                238            201              100.5                     101.3");
    EXPECT_FALSE(hasLine(lines, "粉煤灰"));   // not used: no row
    EXPECT_TRUE(hasLine(lines, "按整袋水泥（最接近的整袋数）：每盘 4 袋，其余材料乘以 1.0076，每盘方量 0.504 m³"));
    // The remarks keep their newline inside a single line entry rather than being split into two.
    EXPECT_TRUE(hasLine(lines, "备注：冬季施工注意保温\n水泥先到先用"));
    EXPECT_EQ(lines.back(), "试验：__________　　审核：__________　　批准：__________");

    // Through a report sink, each line a paragraph after what the document held.
    RecordingSinks sink;
    // Each line becomes its own paragraph, which the recording sink shows as a CRLF written before
    // every line.
    writeNotice(n, sink);
    std::string expected;
    for (const std::string& l : lines)
        expected += "\r\n" + l;
    EXPECT_EQ(sink.document, expected);

    // The printed form: both tables and every name in it.
    const std::string html = noticeHtml(n);
    // Only the presence of key texts and a table tag is checked, not the layout.
    for (const char* part : {"混凝土配合比通知单", "TZ-2026-001", "砂石大厦", "三层梁板", "SN-2026-007", "<table", "405.1", "试验：", "批准："})
        EXPECT_NE(html.find(part), std::string::npos) << part;
}

} // namespace
} // namespace quorvane::notice
