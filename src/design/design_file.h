#pragma once
// Design files: the format of a saved design.
//
// A design file (.qvmix) is UTF-8 JSON:
//   {"format": "quorvane-mix-design", "version": 1, "grade": 30, "slump": 180, ...}
// with the keys of the field table (design_fields.h), in its order. Reading
// takes a missing key at its default and refuses, with a Chinese message
// naming the key, an unknown key, a wrong type, an unknown choice, another
// format or a newer version. Ranges are not checked here: validate() and
// design() do that, so a window can show an opened file's values with the
// fields in error marked.
//
//   DesignFileReading r = readDesignFile(path);
//   if (!r.ok()) show(r.error); else load(*r.input);
//   std::string text = writeDesignJson(input);         // readDesignJson(text) gives input back
// The JSON of a design's results is in design_json.h.

#include "design_input.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace quorvane::design {

inline constexpr std::string_view kDesignFormat = "quorvane-mix-design";
inline constexpr int kDesignVersion = 1;
inline constexpr std::string_view kDesignFileSuffix = ".qvmix";

struct DesignFileReading {
    std::optional<DesignInput> input;
    std::string error;   // set exactly when there is no input
    bool ok() const { return input.has_value(); }
};

// From the text of a design file (a UTF-8 byte-order mark is allowed).
DesignFileReading readDesignJson(std::string_view text);
// From a file; a file that cannot be read gives an error naming it.
DesignFileReading readDesignFile(const std::filesystem::path& path);

// The design file's object, every key present, in the file's order.
nlohmann::ordered_json designToJson(const DesignInput& input);
// The design file's text: indented, UTF-8, ending in a line break.
std::string writeDesignJson(const DesignInput& input);
// Writes through a temporary file beside the target (made new, synced to
// disk, then renamed over the target, with the old file's permissions), so a
// failed save leaves the old file as it was and no temporary file behind.
// Returns the error message naming the file, nullopt on success.
std::optional<std::string> writeDesignFile(const std::filesystem::path& path, const DesignInput& input);
// The same, returning only the system's reason for a failure.
std::optional<std::string> saveDesignFile(const std::filesystem::path& path, const DesignInput& input);

// A number as the files write it: whole numbers without a point.
nlohmann::ordered_json jsonNumber(double value);
// A number, or null for none.
nlohmann::ordered_json optionalJsonNumber(const std::optional<double>& value);

} // namespace quorvane::design
