/*
 * Builds a concrete mix notice from a stored mix, stores it, reads it back and renders it as text
 * lines or HTML. buildNotice checks that the mix may be issued, recalculates its design, picks the
 * lab mix and converts it to the site mix for the request's moistures. issueNotice runs
 * buildNotice inside the notice store's issue call, where a thrown Failure stops the issue.
 * noticeJson and readNotice write and read the same keys. noticeLines and noticeHtml both take
 * their mass table from massesTable, which takes its rows from noticeMassRows.
 */
#include "mix_notice.h"

#include "design_file.h"
#include "design_json.h"
#include "design_parts.h"
#include "design_report.h"
#include "later_steps.h"
#include "material_kinds.h"
#include "number_text.h"
#include "site_mix.h"
#include "utf8.h"

#include <nlohmann/json.hpp>

namespace quorvane::notice {

namespace {

using json = nlohmann::ordered_json;
using design::Masses;

// Fixed-point text; whole numbers unless `decimals` says otherwise.
std::string num(double value, int decimals = 0) { return design::fixedText(value, decimals); }

// ---- Content as JSON ---------------------------------------------------------

Masses massesFromJson(const json& j)
{
    // A missing key reads as 0, the same as a material that is not used; a value of the wrong type
    // throws a json exception, which readNotice catches.
    const auto get = [&j](const char* key) { return j.contains(key) ? j.at(key).get<double>() : 0.0; };
    Masses m;
    m.cement = get("cement");
    m.flyAsh = get("fly_ash");
    m.slag = get("slag");
    m.silicaFume = get("silica_fume");
    m.sand = get("sand");
    m.stone = get("stone");
    m.water = get("water");
    m.admixture = get("admixture");
    return m;
}

// Throws on a missing key or a non-string value; readNotice turns either into a damaged-content
// error.
std::string field(const json& j, const char* key) { return j.at(key).get<std::string>(); }

// ---- The masses table ------------------------------------------------------------

struct MassRow {
    const char* name;
    // Points at the Masses member that this row reads from the lab, site, batch and bag masses
    // alike.
    double Masses::*member;
    // Rows marked true appear even when zero; the others only when the lab or site mass is
    // nonzero.
    bool always;
};

// The order of this array is the row order of the table in both the text and the HTML notice.
constexpr MassRow kRows[] = {
    {"水泥", &Masses::cement, true},     {"粉煤灰", &Masses::flyAsh, false}, {"矿渣粉", &Masses::slag, false},
    {"硅灰", &Masses::silicaFume, false}, {"砂", &Masses::sand, true},         {"石", &Masses::stone, true},
    {"水", &Masses::water, true},        {"外加剂", &Masses::admixture, false},
};

struct Table {
    std::vector<std::string> head;
    std::vector<std::vector<std::string>> rows;
};

Table massesTable(const MixNotice& n)
{
    Table t;
    t.head = {"材料", "实验室（kg/m³）", "施工（kg/m³）", "每盘 " + num(n.batchM3) + " m³（kg）"};
    // The bag column is added under the same condition that gives each row its bag cell, so every
    // row has as many cells as the header.
    if (n.bags)
        t.head.push_back("每盘 " + std::to_string(n.bags->bags) + " 袋 " + num(n.bags->batchM3) + " m³（kg）");
    for (const NoticeMassRow& r : noticeMassRows(n)) {
        std::vector<std::string> cells = {r.material, num(r.lab, r.decimals), num(r.site, r.decimals), num(r.perBatch, 1)};
        if (r.bags)
            cells.push_back(num(*r.bags, 1));
        t.rows.push_back(std::move(cells));
    }
    return t;
}

// The width a text takes in a fixed-pitch font: CJK and full-width forms two columns.
int columns(const std::string& s)
{
    // For example, "水泥" counts as 4 columns and "kg" as 2.
    int w = 0;
    for (char32_t c : utf8::decode(s))
        w += (c >= 0x1100 && (c <= 0x115f || (c >= 0x2e80 && c <= 0xa4cf) || (c >= 0xac00 && c <= 0xd7a3)
                              || (c >= 0xf900 && c <= 0xfaff) || (c >= 0xfe30 && c <= 0xfe4f) || (c >= 0xff00 && c <= 0xff60)
                              || (c >= 0xffe0 && c <= 0xffe6)))
                 ? 2 : 1;
    return w;
}

std::vector<std::string> tableLines(const Table& t)
{
    std::vector<int> width(t.head.size(), 0);
    // Each width is the widest of the header and all its cells, so the padding below is never
    // negative; every row needs at least as many cells as the header.
    for (std::size_t i = 0; i < t.head.size(); ++i) {
        width[i] = columns(t.head[i]);
        for (const auto& r : t.rows)
            width[i] = std::max(width[i], columns(r[i]));
    }
    const auto line = [&](const std::vector<std::string>& cells) {
        std::string out = "  ";
        for (std::size_t i = 0; i < cells.size(); ++i) {
            // The name on the left, the numbers on the right of their column.
            const std::string pad(static_cast<std::size_t>(width[i] - columns(cells[i])), ' ');
            // For example, with a width of 6, "砂" becomes "砂" followed by four spaces, and "657"
            // becomes three spaces followed by "657".
            out += i == 0 ? cells[i] + pad : pad + cells[i];
            if (i + 1 < cells.size())
                out += "  ";
        }
        return out;
    };
    std::vector<std::string> out = {line(t.head)};
    for (const auto& r : t.rows)
        out.push_back(line(r));
    return out;
}

// Escapes the four markup characters and turns newlines into <br>, so typed project, part and
// remark text shows as text in the HTML.
std::string html(const std::string& s)
{
    std::string out;
    for (char c : s) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\n': out += "<br>"; break;
        default: out += c;
        }
    }
    return out;
}

// An empty text shows as a dash, so an empty field is still visibly filled in.
std::string orNone(const std::string& s) { return s.empty() ? "—" : s; }

} // namespace

std::string noticeMaterialText(const NoticeMaterial& m)
{
    // The source goes before the name; the lot and the report number are added only when present.
    std::string s = m.source.empty() ? m.name : m.source + " " + m.name;
    if (!m.lot.empty())
        s += "，批号 " + m.lot;
    if (!m.reportNo.empty())
        s += "，检测报告 " + m.reportNo;
    return s;
}

std::string noticeMoistureText(const MixNotice& n)
{
    // Moistures are written as whole percents; the admixture solids part appears only when it is
    // set.
    return "砂含水率 " + num(n.sandMoisture) + " %，石含水率 " + num(n.stoneMoisture) + " %"
           + (n.admixtureSolids ? "，外加剂含固量 " + num(*n.admixtureSolids) + " %" : std::string());
}

std::string noticeBagsText(const NoticeBags& b)
{
    // The factor keeps four decimals because it scales every other material in the batch.
    return "按整袋水泥（" + b.rounding + "）：每盘 " + std::to_string(b.bags) + " 袋，其余材料乘以 " + design::fixedText(b.factor, 4)
           + "，每盘方量 " + num(b.batchM3) + " m³";
}

std::vector<NoticeMassRow> noticeMassRows(const MixNotice& n)
{
    std::vector<NoticeMassRow> out;
    for (const MassRow& row : kRows) {
        // Only the lab and site masses decide whether an optional row is skipped; batch and bag
        // values do not.
        if (!row.always && n.lab.*row.member == 0 && n.site.*row.member == 0)
            continue;
        NoticeMassRow r;
        r.material = row.name;
        // Admixture keeps two decimals because its masses are small; the other materials are whole
        // kilograms.
        r.decimals = row.member == &Masses::admixture ? 2 : 0;
        r.lab = n.lab.*row.member;
        r.site = n.site.*row.member;
        r.perBatch = n.perBatch.*row.member;
        if (n.bags)
            r.bags = n.bags->perBatch.*row.member;
        out.push_back(std::move(r));
    }
    return out;
}

std::string NoticeBuild::message() const
{
    // A refusal takes precedence; otherwise the field errors are joined into one text.
    if (!refusal.empty())
        return refusal;
    return design::errorsText(errors);
}

std::string noticeRefusal(const storage::Mix& mix)
{
    const std::string which = "配合比 " + mix.number;
    // The redesign mark is checked before the status, so a marked mix is refused for that reason
    // even when it is approved.
    if (!mix.redesign.empty())
        return which + " 标记为" + storage::kRedesignMark + "，不能开具通知单";
    if (mix.status != storage::MixStatus::Approved)
        return which + " 状态为" + storage::statusText(mix.status) + "，只有已确定的配合比才能开具通知单";
    return {};
}

std::vector<design::FieldError> checkRequest(const NoticeRequest& request)
{
    // Only the site input of the request is validated; project, part and remarks may be empty.
    return design::validateSite(request.site);
}

std::vector<NoticeMaterial> noticeMaterials(storage::Library& library, const storage::Mix& mix)
{
    std::vector<NoticeMaterial> out;
    for (const storage::MixMaterial& used : mix.materials) {
        const storage::KindDef* kind = storage::findKind(used.role);
        NoticeMaterial m;
        // Uses the kind's label when the role is a known kind, otherwise the raw role text.
        m.role = kind ? kind->label : used.role;
        m.name = used.summary;
        storage::Result<storage::Material> material = library.material(used.materialId);
        // The summary is replaced only when the material loads and one of its test records has the
        // used test id; if several match, the last one wins.
        if (material.ok())
            for (const storage::TestRecord& t : material->history)
                if (t.id == used.testId) {
                    m.name = t.name;
                    m.source = t.source;
                    m.lot = t.lot;
                    m.reportNo = t.reportNo;
                }
        out.push_back(std::move(m));
    }
    return out;
}

// The steps run in order: refusal, request errors, reading, recalculation, trial adjustment, site
// mix, checks. Each failure returns with only `refusal` or `errors` set, and `notice` is filled
// only at the end.
NoticeBuild buildNotice(const storage::Mix& mix, const std::vector<NoticeMaterial>& materials, const NoticeRequest& request,
                        const std::string& number, const QDate& date)
{
    NoticeBuild out;
    const std::string which = "配合比 " + mix.number;
    out.refusal = noticeRefusal(mix);
    if (!out.refusal.empty())
        return out;
    out.errors = checkRequest(request);
    if (!out.errors.empty())
        return out;

    const design::DesignFileReading reading = design::readDesignJson(mix.design);
    if (!reading.ok()) {
        out.refusal = which + " 的设计不能读取：" + reading.error;
        return out;
    }
    const design::DesignOutcome calculated = design::design(*reading.input);
    if (!calculated.ok()) {
        out.refusal = which + " 的设计不能计算：" + design::errorsText(calculated.errors);
        return out;
    }
    // The lab's mix: adjusted and density-corrected when the design went
    // through its trial, else the calculated mix. A trial whose adjustment is
    // refused gives no notice: the mix the lab means is not known.
    const design::LaterSteps later = design::laterSteps(*calculated.result);
    MixNotice n;
    // An adjustment that exists but could not be made refuses the notice, rather than falling back
    // to the calculated mix.
    if (later.adjustment && !later.adjustment->ok()) {
        out.refusal = which + " 的试配调整不能进行，不能开具通知单：" + design::errorsText(later.adjustment->errors);
        return out;
    }
    if (later.adjustment) {
        n.lab = later.adjustment->adjustment->density.lab;
        n.basis = "实验室配合比（试配调整并经表观密度校正）";
    } else {
        n.lab = calculated.result->masses;
        n.basis = "计算配合比（设计未经试配调整）";
    }

    // The request's values are used, but admixture solids missing from the request are taken from
    // the design's own site input.
    design::SiteInput site = request.site;
    if (!site.admixtureSolids && reading.input->site)
        site.admixtureSolids = reading.input->site->admixtureSolids;
    const design::SiteOutcome s = design::siteMix(n.lab, site);
    if (!s.errors.empty()) {
        out.errors = s.errors;
        return out;
    }
    // The first failing check refuses the notice and names its text and value.
    for (const design::Check& c : s.checks)
        if (c.state == design::CheckState::Fail) {
            out.refusal = "不能开具通知单：" + c.text + "（" + c.value + "）";
            return out;
        }

    n.number = number;
    // The date is written in ISO form, such as 2024-05-01.
    n.date = date.toString(Qt::ISODate).toStdString();
    n.mixNumber = mix.number;
    n.mixName = mix.name;
    n.project = request.project;
    n.part = request.part;
    n.remarks = request.remarks;
    // The stored grade is the bare number, so "30" becomes "C30".
    n.grade = "C" + mix.grade;
    n.slump = mix.slump + " mm";
    n.special = mix.special;
    n.materials = materials;
    n.sandMoisture = site.sandMoisture;
    n.stoneMoisture = site.stoneMoisture;
    n.admixtureSolids = site.admixtureSolids;
    n.site = s.mix->perM3;
    n.batchM3 = s.mix->batchM3;
    n.perBatch = s.mix->perBatch;
    if (s.mix->bags) {
        const design::BagBatch& b = *s.mix->bags;
        n.bags = NoticeBags{b.bags, std::string(design::displayName(b.rounding)), b.factor, b.batchM3, b.perBatch};
    }
    out.notice = std::move(n);
    return out;
}

// The request is checked before the mix is looked up; the callback then gets the mix with the
// number and time that the store assigns.
storage::Result<storage::StoredNotice> issueNotice(storage::Library& library, std::string_view mixIdOrNumber,
                                                    const NoticeRequest& request)
{
    using R = storage::Result<storage::StoredNotice>;
    // The input first: a wrong moisture is named even before the mix is looked up.
    if (const auto errors = checkRequest(request); !errors.empty())
        return R::failure({storage::ErrorCode::Invalid, design::errorsText(errors)});
    storage::MixNotices notices(library);
    return notices.issue(mixIdOrNumber, [&](const storage::Mix& mix, const std::string& number, const QDateTime& at) {
        NoticeBuild built;
        // Any standard exception is turned into a Failed failure that names the mix, so the issue
        // does not go through.
        try {
            built = buildNotice(mix, noticeMaterials(library, mix), request, number, at.date());
        } catch (const std::exception& e) {
            // Whatever went wrong rolls the issue back, as a refusal does.
            throw storage::Failure{{storage::ErrorCode::Failed, "配合比 " + mix.number + " 的通知单不能生成：" + e.what()}};
        }
        // A refusal or field errors also abort the issue, with the same text that message() gives.
        if (!built.ok())
            throw storage::Failure{{storage::ErrorCode::Invalid, built.message()}};
        return noticeJson(*built.notice);
    });
}

std::string noticeJson(const MixNotice& n)
{
    // An ordered_json keeps the keys in this order; the optional keys are written only when
    // present, and readNotice checks for them with contains.
    json j;
    j["format"] = kNoticeFormat;
    j["number"] = n.number;
    j["date"] = n.date;
    j["mix"] = {{"number", n.mixNumber}, {"name", n.mixName}};
    j["project"] = n.project;
    j["part"] = n.part;
    j["grade"] = n.grade;
    j["slump"] = n.slump;
    j["special"] = n.special;
    json materials = json::array();
    for (const NoticeMaterial& m : n.materials)
        materials.push_back({{"role", m.role}, {"name", m.name}, {"source", m.source}, {"lot", m.lot}, {"report_no", m.reportNo}});
    j["materials"] = materials;
    j["basis"] = n.basis;
    j["lab"] = design::massesToJson(n.lab);
    j["sand_moisture"] = design::jsonNumber(n.sandMoisture);
    j["stone_moisture"] = design::jsonNumber(n.stoneMoisture);
    if (n.admixtureSolids)
        j["admixture_solids"] = design::jsonNumber(*n.admixtureSolids);
    j["site"] = design::massesToJson(n.site);
    j["batch_m3"] = design::jsonNumber(n.batchM3);
    j["per_batch"] = design::massesToJson(n.perBatch);
    if (n.bags)
        j["bags"] = {{"bags", n.bags->bags}, {"rounding", n.bags->rounding}, {"factor", design::jsonNumber(n.bags->factor)},
                     {"batch_m3", design::jsonNumber(n.bags->batchM3)}, {"per_batch", design::massesToJson(n.bags->perBatch)}};
    j["remarks"] = n.remarks;
    // The signature labels are written for readers of the file; readNotice does not read them
    // back.
    j["signatures"] = json::array({"试验", "审核", "批准"});
    return j.dump(2);
}

NoticeReading readNotice(std::string_view text)
{
    NoticeReading out;
    // Parses without exceptions: broken text yields a discarded value, caught below together with
    // a non-object.
    const json j = json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        out.error = "通知单的内容已损坏（不是 JSON）";
        return out;
    }
    try {
        // Only a format newer than this build's is refused; older and equal formats are read with
        // the same keys.
        if (j.at("format").get<int>() > kNoticeFormat) {
            out.error = "通知单由较新的 Quorvane 开具，请升级 Quorvane";
            return out;
        }
        MixNotice n;
        n.number = field(j, "number");
        n.date = field(j, "date");
        n.mixNumber = field(j.at("mix"), "number");
        n.mixName = field(j.at("mix"), "name");
        n.project = field(j, "project");
        n.part = field(j, "part");
        n.grade = field(j, "grade");
        n.slump = field(j, "slump");
        n.special = field(j, "special");
        for (const json& m : j.at("materials"))
            n.materials.push_back({field(m, "role"), field(m, "name"), field(m, "source"), field(m, "lot"), field(m, "report_no")});
        n.basis = field(j, "basis");
        n.lab = massesFromJson(j.at("lab"));
        n.sandMoisture = j.at("sand_moisture").get<double>();
        n.stoneMoisture = j.at("stone_moisture").get<double>();
        if (j.contains("admixture_solids"))
            n.admixtureSolids = j.at("admixture_solids").get<double>();
        n.site = massesFromJson(j.at("site"));
        n.batchM3 = j.at("batch_m3").get<double>();
        n.perBatch = massesFromJson(j.at("per_batch"));
        if (j.contains("bags")) {
            const json& b = j.at("bags");
            n.bags = NoticeBags{b.at("bags").get<int>(), field(b, "rounding"), b.at("factor").get<double>(),
                                b.at("batch_m3").get<double>(), massesFromJson(b.at("per_batch"))};
        }
        n.remarks = field(j, "remarks");
        out.notice = std::move(n);
    } catch (const json::exception& e) {
        // A missing key or a wrong type anywhere leaves `notice` empty and sets only the error.
        out.error = std::string("通知单的内容已损坏：有一项缺少或类型不对（") + e.what() + "）";
    }
    return out;
}

std::vector<std::string> noticeLines(const MixNotice& n)
{
    std::vector<std::string> out;
    out.push_back(kNoticeTitle);
    out.push_back("通知单编号：" + n.number + "　　日期：" + n.date);
    out.push_back("工程名称：" + orNone(n.project) + "　　浇筑部位：" + orNone(n.part));
    out.push_back("配合比编号：" + n.mixNumber + "（" + n.mixName + "）");
    out.push_back("强度等级：" + n.grade + "　　坍落度：" + n.slump + "　　特殊要求：" + orNone(n.special));
    out.push_back("原材料：");
    for (const NoticeMaterial& m : n.materials)
        out.push_back("  " + m.role + "：" + noticeMaterialText(m));
    // A notice without materials still shows a dash under the heading.
    if (n.materials.empty())
        out.push_back("  —");
    out.push_back("配合比：每立方米为" + n.basis + "；施工配合比按" + noticeMoistureText(n));
    // The mass table lines are padded for a fixed-pitch font, so they line up only in one.
    for (std::string& line : tableLines(massesTable(n)))
        out.push_back(std::move(line));
    if (n.bags)
        out.push_back(noticeBagsText(*n.bags));
    out.push_back("备注：" + orNone(n.remarks));
    out.push_back("试验：__________　　审核：__________　　批准：__________");
    return out;
}

void writeNotice(const MixNotice& notice, ReportSink& sink)
{
    // Each line on a line of its own, after whatever the document held, as the other reports.
    for (const std::string& line : noticeLines(notice))
        sink.putText(line, true);
}

std::string noticeHtml(const MixNotice& n)
{
    // The title is escaped like every other text, since the notice number comes from stored data.
    std::string h = "<html><head><meta charset=\"utf-8\"><title>" + html(std::string(kNoticeTitle) + " " + n.number)
                    + "</title></head><body>";
    h += "<h2 align=\"center\">" + html(kNoticeTitle) + "</h2>";
    h += "<p align=\"right\">编号：" + html(n.number) + "　　日期：" + html(n.date) + "</p>";
    // A head cell is a th element and any other cell a td; both escape their text.
    const auto cell = [](const std::string& s, bool head = false) {
        return std::string(head ? "<th" : "<td") + ">" + html(s) + (head ? "</th>" : "</td>");
    };
    // The same opening tag starts both the header table and the mass table.
    const std::string table = "<table border=\"1\" cellspacing=\"0\" cellpadding=\"4\" width=\"100%\">";
    h += table;
    h += "<tr>" + cell("工程名称", true) + cell(orNone(n.project)) + cell("浇筑部位", true) + cell(orNone(n.part)) + "</tr>";
    h += "<tr>" + cell("配合比编号", true) + cell(n.mixNumber) + cell("名称", true) + cell(n.mixName) + "</tr>";
    h += "<tr>" + cell("强度等级", true) + cell(n.grade) + cell("坍落度", true) + cell(n.slump) + "</tr>";
    h += "<tr>" + cell("特殊要求", true) + "<td colspan=\"3\">" + html(orNone(n.special)) + "</td></tr>";
    for (const NoticeMaterial& m : n.materials)
        h += "<tr>" + cell(m.role, true) + "<td colspan=\"3\">" + html(noticeMaterialText(m)) + "</td></tr>";
    h += "</table>";
    h += "<p>每立方米为" + html(n.basis) + "；施工配合比按" + html(noticeMoistureText(n)) + "。</p>";
    const Table t = massesTable(n);
    h += table + "<tr>";
    for (const std::string& s : t.head)
        h += cell(s, true);
    h += "</tr>";
    for (const auto& r : t.rows) {
        // The material name is a head cell and the numbers are right-aligned, as in the text
        // table.
        h += "<tr>" + cell(r[0], true);
        for (std::size_t i = 1; i < r.size(); ++i)
            h += "<td align=\"right\">" + html(r[i]) + "</td>";
        h += "</tr>";
    }
    h += "</table>";
    if (n.bags)
        h += "<p>" + html(noticeBagsText(*n.bags)) + "</p>";
    h += "<p>备注：" + html(orNone(n.remarks)) + "</p>";
    h += "<p>&nbsp;</p><table width=\"100%\"><tr><td>试验：__________</td><td>审核：__________</td><td>批准：__________</td></tr></table>";
    h += "</body></html>";
    return h;
}

} // namespace quorvane::notice
