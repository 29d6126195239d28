#pragma once
// The mix notice (混凝土配合比通知单): an approved standard mix handed to
// production, with the site mix for the moisture of today's sand and stone.
//
// Only a mix with status 已确定 that is not marked for redesign gets one. The
// masses per m³ are the laboratory mix when the design went through the
// trial and its adjustment (the density-corrected mix), else the calculated
// mix, and the notice says which. The site mix, the batch and the whole bags
// are the site engine's (design/site_mix), with its checks of the input.
//
//   NoticeRequest request;
//   request.site.sandMoisture = 3.2;  request.site.stoneMoisture = 0.8;
//   auto issued = issueNotice(*lib, "PB-2026-015", request);    // stored with its number
//   for (const std::string& line : noticeLines(*readNotice(issued->content).notice)) ...
//
// A notice is kept as the JSON text noticeJson() writes and shown again from
// it (readNotice), never made again from the mix.

#include "design.h"
#include "design_input.h"
#include "library.h"
#include "mix_notices.h"
#include "report_sink.h"

#include <QDateTime>

#include <optional>
#include <string>
#include <vector>

namespace quorvane::notice {

inline constexpr const char* kNoticeTitle = "混凝土配合比通知单";
inline constexpr int kNoticeFormat = 1;

struct NoticeRequest {
    std::string project, part, remarks;
    // Sand and stone moisture (%), the batch volume (m³) and whole bags; an
    // admixture solids content left out is taken from the design's own site part.
    design::SiteInput site;
};

struct NoticeMaterial {
    std::string role;       // 水泥, 砂, ...
    std::string name, source, lot, reportNo;
};

struct NoticeBags {
    int bags = 0;
    std::string rounding;   // 最接近的整袋数 / 向下取整袋（搅拌机已满）
    double factor = 0;
    double batchM3 = 0;
    design::Masses perBatch;
};

struct MixNotice {
    std::string number, date;                 // date: 2026-03-18
    std::string mixNumber, mixName;
    std::string project, part, grade, slump, special, remarks;   // grade "C30", slump "180 mm"
    std::vector<NoticeMaterial> materials;
    std::string basis;                        // which mix the masses per m³ are
    design::Masses lab;
    double sandMoisture = 0, stoneMoisture = 0;
    std::optional<double> admixtureSolids;
    design::Masses site;
    double batchM3 = 1;
    design::Masses perBatch;
    std::optional<NoticeBags> bags;
};

// What building a notice gives: the notice, or why not (a refusal of the mix,
// or the input's fields with what they allow).
struct NoticeBuild {
    std::optional<MixNotice> notice;
    std::string refusal;
    std::vector<design::FieldError> errors;
    bool ok() const { return notice.has_value(); }
    std::string message() const;              // the refusal or the field messages, one a line
};

// Why the mix gets no notice (its status, the redesign mark); empty when it may.
std::string noticeRefusal(const storage::Mix& mix);

// The input alone, by the site engine's checks: empty when it may be used.
std::vector<design::FieldError> checkRequest(const NoticeRequest& request);

// The materials of the mix as the mix was designed with them (source, lot, report).
std::vector<NoticeMaterial> noticeMaterials(storage::Library& library, const storage::Mix& mix);

NoticeBuild buildNotice(const storage::Mix& mix, const std::vector<NoticeMaterial>& materials, const NoticeRequest& request,
                        const std::string& number, const QDate& date);

// Builds and stores a notice in one transaction (its number from the
// library's notice scheme, dated by the library's clock). A refused mix or
// input stores nothing and uses no number (ErrorCode::Invalid).
storage::Result<storage::StoredNotice> issueNotice(storage::Library& library, std::string_view mixIdOrNumber,
                                                    const NoticeRequest& request);

// The notice as it is kept, and read back.
std::string noticeJson(const MixNotice& notice);
struct NoticeReading {
    std::optional<MixNotice> notice;
    std::string error;
};
NoticeReading readNotice(std::string_view json);

// The parts every form of the notice shows alike.
struct NoticeMassRow {
    std::string material;                     // 水泥
    int decimals = 0;                         // per m³ (the admixture 2); per batch always 1
    double lab = 0, site = 0, perBatch = 0;
    std::optional<double> bags;               // per batch in whole bags, when asked for
};
std::vector<NoticeMassRow> noticeMassRows(const MixNotice& notice);   // each material used, in the usual order
std::string noticeMaterialText(const NoticeMaterial& material);       // "海螺 芜湖厂 水泥，批号 A-1，检测报告 SN-7"
std::string noticeMoistureText(const MixNotice& notice);              // "砂含水率 3.5 %，石含水率 1 %"
std::string noticeBagsText(const NoticeBags& bags);                   // "按整袋水泥（…）：每盘 4 袋，…"

// The notice as report lines (through a ReportSink: the window's documents,
// the command line), and as HTML with its tables for printing and PDF.
std::vector<std::string> noticeLines(const MixNotice& notice);
void writeNotice(const MixNotice& notice, ReportSink& sink);
std::string noticeHtml(const MixNotice& notice);

} // namespace quorvane::notice
