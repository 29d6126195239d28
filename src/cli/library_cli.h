#pragma once
// What the library and mixes subcommands share: opening the library the
// user chose (--db, else QUORVANE_DB, else the default file), reading a JSON
// file, writing a file whole or not at all, and the JSON of a material and a
// standard mix.

#include "library.h"
#include "subcommand_support.h"

#include <memory>
#include <string>

namespace quorvane::cli {

// A storage error: the message goes to the error stream and the exit status is 1.
struct StorageRefusal {
    std::string message;
};

inline constexpr const char* kDbOptionHelp =
    "  --db 位置             材料库：SQLite 文件路径，或 postgresql://用户@主机:端口/库名\n"
    "                        （未给出时用环境变量 QUORVANE_DB，再没有则用用户数据文件夹中的 quorvane.sqlite）\n";

std::shared_ptr<storage::Library> openLibrary(const std::string& db);
// The JSON text of a file (at most `limit` bytes); StorageRefusal naming the file otherwise.
nlohmann::ordered_json readJsonFile(const std::string& path, std::uint64_t limit);
// Writes through a temporary file beside the target: a failed write leaves the old file as it was.
void writeWholeFile(const std::string& path, const std::string& bytes);

nlohmann::ordered_json materialJson(const storage::Material& m, bool withHistory);
nlohmann::ordered_json mixJson(const storage::Mix& m);
// A whole number the user typed as an id; UsageError otherwise.
std::int64_t idArgument(const std::string& text, const char* what);
// Runs `body`, turning a StorageRefusal into its message on the error stream and exit status 1.
int runStorage(const Io& io, const std::function<int()>& body);

} // namespace quorvane::cli
