#pragma once
// The laboratory's library: materials with their dated test records, and the
// standard mixes designed with them (JGJ 55-2011 6.2.6).
//
//   auto lib = Library::open(*chooseLocation(""));
//   auto id = lib->addMaterial("cement", recordJson);     // the first test record
//   auto added = lib->addTest(*id, newRecordJson);        // a later test; the old one stays
//   // added->marked: the mixes now marked 需重新设计（JGJ 55-2011 第 6.2.6 条）
//
// Every change is one transaction. Texts and numbers read back exactly as
// they were written.

#include "database.h"
#include "material_kinds.h"

#include <QDateTime>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quorvane::storage {

inline constexpr const char* kRedesignMark = "需重新设计（JGJ 55-2011 第 6.2.6 条）";
inline constexpr const char* kLibraryFormat = "quorvane-library";
// Version 2 adds the strength records; files of version 1 are still read.
inline constexpr int kLibraryFileVersion = 2;

struct Material {
    std::int64_t id = 0;
    const KindDef* kind = nullptr;
    bool retired = false;
    std::string retiredAt, createdAt;
    TestRecord latest;
    std::vector<TestRecord> history;   // oldest first, the latest included; filled by material()
};

struct MaterialFilter {
    std::string kind;                  // key; empty: all kinds
    std::string search;                // words, each found in the material's texts; empty: all
    bool includeRetired = false;
};

enum class MixStatus { Draft, Trial, Approved, Withdrawn };   // 草稿, 试配中, 已确定, 停用
const char* statusText(MixStatus status);
std::optional<MixStatus> statusFromText(std::string_view text);
// "草稿、试配中、已确定、停用"
std::string statusChoicesText();

struct MixMaterial {
    std::string role;                  // the material's kind key: cement, sand, ...
    std::int64_t materialId = 0;
    std::int64_t testId = 0;           // the test record the mix was designed with
    std::string summary;               // "海螺 P·O 42.5 批号 A-1" (read back)
};

struct Mix {
    std::int64_t id = 0;
    std::string number, name, grade, slump, special;
    MixStatus status = MixStatus::Draft;
    std::string createdAt, updatedAt;
    std::string design;                // the design file's JSON text
    std::string redesign;              // why it must be designed again; empty: it need not
    std::vector<MixMaterial> materials;
};

struct NewMix {
    std::string name, special;
    MixStatus status = MixStatus::Draft;
    std::string design;                        // a design file's text (readDesignJson accepts it)
    std::vector<std::pair<std::string, std::int64_t>> materials;   // role, material id
};

struct MixFilter {
    std::string search;                // number, name, special requirements, materials
    std::string grade;                 // "30" or "C30"; empty: any
    std::string slump;                 // "180"; empty: any
    std::optional<MixStatus> status;
    std::int64_t materialId = 0;       // 0: any
};

struct TestAdded {
    std::int64_t testId = 0;
    std::vector<std::string> changes;  // what moved that 6.2.6 names
    std::vector<std::string> marked;   // numbers of the mixes marked for redesign
};

class Library {
public:
    static Result<std::shared_ptr<Library>> open(const Location& location);
    explicit Library(std::shared_ptr<Database> db);

    Database& database() { return *db_; }
    // The connection, for the parts of the library kept apart (strength records).
    std::shared_ptr<Database> sharedDatabase() const { return db_; }
    // The clock that dates records and numbers mixes (tests set their own).
    void setClock(std::function<QDateTime()> clock) { clock_ = std::move(clock); }
    QDateTime currentTime() const { return clock_(); }

    // ---- Materials ----
    Result<std::int64_t> addMaterial(std::string_view kind, const nlohmann::ordered_json& record);
    Result<TestAdded> addTest(std::int64_t materialId, const nlohmann::ordered_json& record);
    std::optional<Error> retireMaterial(std::int64_t materialId);
    Result<Material> material(std::int64_t materialId);   // with its history
    Result<std::vector<Material>> materials(const MaterialFilter& filter = {});

    // ---- Standard mixes ----
    // The number scheme: {yyyy}, {yy}, {mm} and one {seq} or {seq:N} (N digits).
    Result<std::string> numberScheme();
    std::optional<Error> setNumberScheme(std::string_view scheme);
    Result<Mix> addMix(const NewMix& mix);
    Result<Mix> mix(std::string_view idOrNumber);
    Result<std::vector<Mix>> mixes(const MixFilter& filter = {});
    std::optional<Error> setMixStatus(std::int64_t mixId, MixStatus status);
    // A new design for the mix (and the materials it used): clears the redesign mark.
    std::optional<Error> updateMixDesign(std::int64_t mixId, const NewMix& mix);
    // A copy as the start of a new design: a new number, 草稿, no mark.
    Result<Mix> duplicateMix(std::int64_t mixId);

    // ---- The whole library as JSON (a backup; a move from SQLite to PostgreSQL) ----
    Result<nlohmann::ordered_json> exportJson();
    // Into an empty library only, all or nothing; gives how many materials and mixes came in.
    Result<std::pair<int, int>> importJson(const nlohmann::ordered_json& json);

private:
    std::string now() const;
    std::string today() const;
    Material readMaterialRow(class QSqlQuery& q) const;
    std::vector<MixMaterial> mixMaterials(std::int64_t mixId);
    Mix readMixRow(class QSqlQuery& q);
    std::vector<std::pair<std::string, std::int64_t>> checkMixMaterials(const NewMix& mix);
    std::pair<std::string, std::string> checkMixDesign(const NewMix& mix);
    void storeMixMaterials(std::int64_t mixId, const std::vector<std::pair<std::string, std::int64_t>>& materials);
    std::string nextMixNumber();
    std::int64_t insertTest(std::int64_t materialId, const TestRecord& r, const std::string& recordedAt);
    void updateSearchText(std::int64_t materialId, const KindDef& kind, const TestRecord& r);
    void updateMixSearchText(std::int64_t mixId);

    std::shared_ptr<Database> db_;
    std::function<QDateTime()> clock_;
};

// Throws Failure when the mix's name or special requirements are refused.
void checkMixTexts(const NewMix& mix);

// The mix number a scheme gives for a date and a serial; an error names what is wrong with the scheme.
Result<std::string> formatMixNumber(std::string_view scheme, const QDate& date, std::int64_t serial);
// The scheme with its date filled in and the serial left out: the counter's name.
Result<std::string> mixNumberPrefix(std::string_view scheme, const QDate& date);

} // namespace quorvane::storage
