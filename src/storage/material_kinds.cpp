/*
 * Holds the fixed table of material kinds and their properties, reads JSON test records into
 * checked TestRecord values, and writes them back to JSON. readTestRecord fails at once only when
 * the input is not an object. Every other problem is collected, so one failure reports them all,
 * one per line. Text fields are trimmed, length-limited and screened for control characters.
 * Properties are checked against the kind's PropertyDef list: choices by membership, numbers by
 * inclusive range. markedChanges and recordSummary rely on the form readTestRecord stores, with
 * choices as strings and numbers as doubles.
 */
#include "material_kinds.h"

#include "number_text.h"
#include "file_reader.h"
#include "utf8.h"

#include <QDate>
#include <QString>

#include <cmath>

namespace quorvane::storage {

namespace {

// The limits count QString units from characters(), not bytes.
constexpr std::size_t kShortText = 100;   // characters: name, lot, report number
constexpr std::size_t kSourceText = 200;
constexpr std::size_t kNotesText = 2000;

// QString::size counts UTF-16 code units, so a Chinese character counts as one and a character
// outside the Basic Multilingual Plane counts as two.
std::size_t characters(const std::string& s) { return static_cast<std::size_t>(QString::fromStdString(s).size()); }

} // namespace

const std::vector<KindDef>& materialKinds()
{
    // The table is built on first call and returned by reference afterwards. Its kind order is the
    // search order of findKind and the listing order of kindKeysText. Each property entry reads
    // key, label, unit, choices, min, max, required, watched. Stone max_size has no choices, so it
    // is a required number from 5 to 80 mm.
    static const std::vector<KindDef> kinds = {
        {"cement", "水泥", {
            {"type", "品种", "", {"P·Ⅰ", "P·Ⅱ", "P·O", "P·S·A", "P·S·B", "P·P", "P·F", "P·C"}, 0, 0, true, true},
            {"strength_grade", "强度等级", "", {"32.5", "32.5R", "42.5", "42.5R", "52.5", "52.5R", "62.5", "62.5R"}, 0, 0, true, true},
            {"fce", "28 d 胶砂抗压强度 fce", "MPa", {}, 10, 100, false, true},
            {"density", "密度", "kg/m³", {}, 2000, 4000, false, true},
        }},
        {"fly_ash", "粉煤灰", {
            {"class", "等级", "", {"Ⅰ", "Ⅱ", "Ⅲ"}, 0, 0, true, true},
            {"density", "密度", "kg/m³", {}, 1500, 3500, false, true},
        }},
        {"slag", "粒化高炉矿渣粉", {
            {"grade", "等级", "", {"S75", "S95", "S105"}, 0, 0, true, true},
            {"density", "密度", "kg/m³", {}, 2000, 3500, false, true},
        }},
        {"silica_fume", "硅灰", {
            {"density", "密度", "kg/m³", {}, 1500, 3000, false, true},
        }},
        {"sand", "砂", {
            {"fineness", "粗细程度", "", {"细砂", "中砂", "粗砂"}, 0, 0, true, false},
            {"fineness_modulus", "细度模数", "", {}, 0.7, 4.5, false, false},
            {"apparent_density", "表观密度", "kg/m³", {}, 2000, 3200, false, false},
            {"moisture", "含水率", "%", {}, 0, 20, false, false},
        }},
        {"stone", "石", {
            {"type", "品种", "", {"碎石", "卵石"}, 0, 0, true, false},
            {"max_size", "最大粒径", "mm", {}, 5, 80, true, false},
            {"apparent_density", "表观密度", "kg/m³", {}, 2000, 3200, false, false},
            {"moisture", "含水率", "%", {}, 0, 10, false, false},
        }},
        {"admixture", "外加剂", {
            {"water_reduction", "减水率", "%", {}, 0, 60, false, true},
            {"solids", "含固量", "%", {}, 0, 100, false, false},
            {"dosage", "推荐掺量", "%", {}, 0, 10, false, false},
        }},
    };
    return kinds;
}

// Both key and label are compared exactly, and the first match wins. The returned pointer points
// into the static table, so it outlives any caller.
const KindDef* findKind(std::string_view keyOrLabel)
{
    for (const KindDef& k : materialKinds())
        if (keyOrLabel == k.key || keyOrLabel == k.label)
            return &k;
    return nullptr;
}

// The result has the form "cement（水泥）、fly_ash（粉煤灰）…", joined by the Chinese enumeration comma with
// nothing before the first entry.
std::string kindKeysText()
{
    std::string s;
    for (const KindDef& k : materialKinds())
        s += (s.empty() ? "" : "、") + std::string(k.key) + "（" + k.label + "）";
    return s;
}

Result<TestRecord> readTestRecord(const KindDef& kind, const nlohmann::ordered_json& json)
{
    std::vector<std::string> problems;
    TestRecord r;
    const std::string what = std::string(kind.label) + "的";
    if (!json.is_object())
        return Result<TestRecord>::failure({ErrorCode::Invalid, what + "检测记录应为 JSON 对象"});
    // "kind" and "material" are accepted here but not read. An unknown top-level key is reported
    // and reading continues.
    static const std::vector<std::string> known = {"kind", "material", "name", "source", "lot", "test_date",
                                                   "report_no", "notes", "properties"};
    for (auto it = json.begin(); it != json.end(); ++it)
        if (std::find(known.begin(), known.end(), it.key()) == known.end())
            problems.push_back("不认识的字段“" + it.key() + "”（可用：name、source、lot、test_date、report_no、notes、properties）");

    // The lambda returns an empty string when a key is missing, null, not text or not valid UTF-8.
    // Otherwise it returns the trimmed text, even when that text is too long or holds control
    // characters. Returning it is harmless because any recorded problem fails the whole read. The
    // multiline flag allows newline and tab, and only notes sets it.
    const auto text = [&](const char* key, const char* label, std::size_t limit, bool required, bool multiline) {
        std::string value;
        if (!json.contains(key) || json[key].is_null()) {
            if (required)
                problems.push_back(what + label + "（" + key + "）必须填写");
            return value;
        }
        if (!json[key].is_string()) {
            problems.push_back(what + label + "（" + key + "）应为文字");
            return value;
        }
        value = json[key].get<std::string>();
        if (!utf8::isValid(value)) {
            problems.push_back(what + label + "（" + key + "）不是有效的 UTF-8 文字");
            return std::string();
        }
        // Trimming comes before the required check, so a value of only spaces counts as not filled
        // in.
        const QString q = QString::fromStdString(value).trimmed();
        value = q.toStdString();
        if (required && value.empty())
            problems.push_back(what + label + "（" + key + "）必须填写");
        if (characters(value) > limit)
            problems.push_back(what + label + "（" + key + "）最多 " + std::to_string(limit) + " 个字");
        for (const QChar c : q)
            if (c.category() == QChar::Other_Control && !(multiline && (c == '\n' || c == '\t'))) {
                problems.push_back(what + label + "（" + key + "）含有控制字符");
                break;
            }
        return value;
    };
    r.name = text("name", "名称", kShortText, true, false);
    r.source = text("source", "来源（厂家、产地）", kSourceText, false, false);
    r.lot = text("lot", "批号", kShortText, false, false);
    r.reportNo = text("report_no", "检测报告编号", kShortText, false, false);
    r.notes = text("notes", "备注", kNotesText, false, true);
    // The test date is required and is read like the other texts first, with the format checked
    // afterwards.
    r.testDate = text("test_date", "检测日期", kShortText, true, false);
    if (!r.testDate.empty()) {
        const QDate d = QDate::fromString(QString::fromStdString(r.testDate), Qt::ISODate);
        // Re-formatting the parsed date must give back the exact input text, so only the canonical
        // yyyy-MM-dd spelling passes. The year must also fall between 1900 and 2999.
        if (!d.isValid() || d.toString(Qt::ISODate).toStdString() != r.testDate || d.year() < 1900 || d.year() > 2999)
            problems.push_back(what + "检测日期（test_date）应为“年-月-日”的日期，如 2026-03-18（收到“"
                               + files::shortenedForMessage(r.testDate, 20) + "”）");
    }

    // A missing "properties" acts as an empty object, so only the required properties are then
    // reported.
    const nlohmann::ordered_json props = json.value("properties", nlohmann::ordered_json::object());
    if (!props.is_object()) {
        problems.push_back(what + "性能（properties）应为 JSON 对象");
    } else {
        for (auto it = props.begin(); it != props.end(); ++it) {
            const bool isKnown = std::any_of(kind.properties.begin(), kind.properties.end(),
                                             [&](const PropertyDef& p) { return it.key() == p.key; });
            if (!isKnown) {
                std::string keys;
                for (const PropertyDef& p : kind.properties)
                    keys += (keys.empty() ? "" : "、") + std::string(p.key);
                problems.push_back(what + "性能没有“" + it.key() + "”（可用：" + keys + "）");
            }
        }
        for (const PropertyDef& p : kind.properties) {
            const std::string name = what + p.label + "（" + p.key + "）";
            // A missing or null property, or one that is blank text, counts as absent. Only a
            // required one is a problem, and an absent optional one is not stored.
            if (!props.contains(p.key) || props[p.key].is_null()
                || (props[p.key].is_string() && QString::fromStdString(props[p.key].get<std::string>()).trimmed().isEmpty())) {
                if (p.required)
                    problems.push_back(name + "必须填写");
                continue;
            }
            const nlohmann::ordered_json& v = props[p.key];
            if (!p.choices.empty()) {
                std::string choices;
                for (const char* c : p.choices)
                    choices += (choices.empty() ? "" : "、") + std::string(c);
                // A JSON number is first turned into its general text form, so the number 42.5 can
                // match the choice "42.5". The choice is stored as text.
                const std::string s = v.is_string() ? QString::fromStdString(v.get<std::string>()).trimmed().toStdString()
                                                    : (v.is_number() ? numtext::general(v.get<double>()) : std::string());
                if (std::find(p.choices.begin(), p.choices.end(), s) == p.choices.end()) {
                    problems.push_back(name + "应为 " + choices + " 之一（收到“" + files::shortenedForMessage(v.is_string() ? s : v.dump(), 20) + "”）");
                    continue;
                }
                r.properties[p.key] = s;
                continue;
            }
            // The value starts as NaN. Anything that is neither a number nor a number text stays
            // NaN, fails isfinite, and is reported with the range message, quoting what was
            // received.
            double value = NAN;
            std::string given;
            if (v.is_number()) {
                value = v.get<double>();
                given = v.dump();
            } else if (v.is_string() && numtext::isNumber(v.get<std::string>())) {
                given = v.get<std::string>();
                value = numtext::readStrict(given);
            } else {
                given = v.is_string() ? v.get<std::string>() : v.dump();
            }
            const std::string range = numtext::general(p.min) + "～" + numtext::general(p.max)
                                      + (*p.unit ? std::string(" ") + p.unit : std::string());
            if (!std::isfinite(value) || value < p.min || value > p.max) {
                problems.push_back(name + "应为 " + range + " 之间的数（收到“" + files::shortenedForMessage(given, 20) + "”）");
                continue;
            }
            // Kept as its 15-digit decimal form reads: what is shown is what is stored.
            r.properties[p.key] = numtext::readStrict(numtext::general(value));
        }
    }
    // All problems are joined with newlines into one Invalid error.
    if (!problems.empty()) {
        std::string message;
        for (const std::string& p : problems)
            message += (message.empty() ? "" : "\n") + p;
        return Result<TestRecord>::failure({ErrorCode::Invalid, message});
    }
    return Result<TestRecord>::success(r);
}

// The id is written only when nonzero, and recorded_at only when non-empty. The other fields are
// always written, even when empty, while kind and material are never written.
nlohmann::ordered_json testRecordToJson(const TestRecord& r)
{
    nlohmann::ordered_json j;
    if (r.id)
        j["id"] = r.id;
    j["name"] = r.name;
    j["source"] = r.source;
    j["lot"] = r.lot;
    j["test_date"] = r.testDate;
    j["report_no"] = r.reportNo;
    j["notes"] = r.notes;
    j["properties"] = r.properties;
    if (!r.recordedAt.empty())
        j["recorded_at"] = r.recordedAt;
    return j;
}

// Only watched properties present in both tests are compared.
std::vector<std::string> markedChanges(const KindDef& kind, const TestRecord& before, const TestRecord& after)
{
    std::vector<std::string> changes;
    for (const PropertyDef& p : kind.properties) {
        if (!p.watched)
            continue;
        const bool had = before.properties.contains(p.key), has = after.properties.contains(p.key);
        if (!had || !has)
            continue;   // a value first measured (or not measured again) is no change to judge
        const auto& a = before.properties[p.key];
        const auto& b = after.properties[p.key];
        // A choice change is any difference at all, shown as old text and new text.
        if (!p.choices.empty()) {
            if (a != b)
                changes.push_back(std::string(p.label) + " 由 " + a.get<std::string>() + " 变为 " + b.get<std::string>());
            continue;
        }
        const double x = a.get<double>(), y = b.get<double>();
        // A zero earlier value is skipped because the percentage divides by it.
        if (x == 0)
            continue;
        // The change in per cent, on the 15-digit decimal form: 5 % exactly is not "more than 5 %".
        const double percent = numtext::roundHalfEven(std::fabs(y - x) / x * 100, 9);
        // For example, cement fce going from 42.5 to 45 gives 2.5 / 42.5 × 100 ≈ 5.882. That is
        // over 5, so it is reported as "变化 5.9 %".
        if (percent > 5)
            changes.push_back(std::string(p.label) + " 由 " + numtext::general(x) + " 变为 " + numtext::general(y)
                              + (*p.unit ? std::string(" ") + p.unit : std::string()) + "（变化 "
                              + numtext::general(numtext::roundHalfEven(percent, 1)) + " %，超过 5 %）");
    }
    return changes;
}

// The summary is the source and name separated by a space, or the name alone, then each stored
// choice value in table order, then the lot number if there is one.
std::string recordSummary(const KindDef& kind, const TestRecord& r)
{
    std::string s = r.source.empty() ? r.name : r.source + " " + r.name;
    for (const PropertyDef& p : kind.properties)
        if (!p.choices.empty() && r.properties.contains(p.key))
            s += " " + r.properties[p.key].get<std::string>();
    if (!r.lot.empty())
        s += " 批号 " + r.lot;
    return s;
}

} // namespace quorvane::storage
