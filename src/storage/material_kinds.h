#pragma once
// The kinds of material the library keeps, the properties of each, and the
// reading of a test record from JSON (the CLI's input, an import, a window's
// fields) with a Chinese message naming the field and what is allowed.
//
// A record: {"name", "source", "lot", "test_date": "yyyy-MM-dd", "report_no",
// "notes", "properties": {key: value}}. Choices are texts from the property's
// list; numbers are JSON numbers or number texts, kept as the 15-digit decimal
// form reads them (42.5 stays 42.5).

#include "storage_result.h"

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace quorvane::storage {

struct PropertyDef {
    const char* key;        // "fce"
    const char* label;      // "28 d 抗压强度 fce"
    const char* unit;       // "MPa", "" for choices
    std::vector<const char*> choices;   // empty: a number
    double min = 0, max = 0;            // numbers: the allowed range, both ends included
    bool required = false;
    // JGJ 55-2011 6.2.6: a new test that changes this choice, or moves this
    // number by more than 5 %, calls for the mixes using the material to be designed again.
    bool watched = false;
};

struct KindDef {
    const char* key;        // "cement"
    const char* label;      // "水泥"
    std::vector<PropertyDef> properties;
};

const std::vector<KindDef>& materialKinds();
// By key ("cement") or label ("水泥"); nullptr when there is none.
const KindDef* findKind(std::string_view keyOrLabel);
// "cement、fly_ash、..." for messages.
std::string kindKeysText();

struct TestRecord {
    std::int64_t id = 0;
    std::string name, source, lot, testDate, reportNo, notes, recordedAt;
    nlohmann::ordered_json properties = nlohmann::ordered_json::object();
};

// Reads and checks a record of the kind; every problem found, one message each.
Result<TestRecord> readTestRecord(const KindDef& kind, const nlohmann::ordered_json& json);
nlohmann::ordered_json testRecordToJson(const TestRecord& record);

// What moved between two tests of a material that 6.2.6 names; empty: nothing.
std::vector<std::string> markedChanges(const KindDef& kind, const TestRecord& before, const TestRecord& after);

// The short description a list or a report uses: "海螺 P·O 42.5 批号 A-1".
std::string recordSummary(const KindDef& kind, const TestRecord& record);

} // namespace quorvane::storage
