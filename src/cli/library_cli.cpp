/*
 * Helpers shared by the storage subcommands. Every failure is thrown as a StorageRefusal that
 * carries a message for the user, and runStorage is the place that catches it, prints it and
 * returns exit status 1. Opening the library first chooses a location from the --db text and then
 * opens it there. A JSON file is read under a size limit, with a leading UTF-8 byte order mark
 * skipped and parse errors reported without exceptions. Materials and mixes are turned into
 * ordered JSON objects for output.
 */
#include "library_cli.h"

#include "file_reader.h"
#include "file_writer.h"

#include <QByteArray>
#include <QString>

namespace quorvane::cli {

using json = nlohmann::ordered_json;

std::shared_ptr<storage::Library> openLibrary(const std::string& db)
{
    storage::Result<storage::Location> location = storage::chooseLocation(db);
    if (!location.ok())
        throw StorageRefusal{location.error.message};
    storage::Result<std::shared_ptr<storage::Library>> lib = storage::Library::open(*location);
    if (!lib.ok())
        throw StorageRefusal{lib.error.message};
    return *lib;
}

json readJsonFile(const std::string& path, std::uint64_t limit)
{
    const files::FileRead read = files::readRegularFile(path, files::FileKind::Settings, limit);
    if (!read.ok())
        throw StorageRefusal{"无法读取 " + files::shortenedForMessage(path, 60) + "：" + read.reason};
    std::string_view text = read.bytes;
    if (text.rfind("\xEF\xBB\xBF", 0) == 0)
        text.remove_prefix(3);
    // With allow_exceptions set to false, malformed text gives a discarded value instead of an
    // exception, and that value is turned into a refusal that names the file.
    json parsed = json::parse(text, nullptr, false);
    if (parsed.is_discarded())
        throw StorageRefusal{files::shortenedForMessage(path, 60) + " 不是有效的 JSON（应为 UTF-8 编码的 JSON 对象）"};
    return parsed;
}

void writeWholeFile(const std::string& path, const std::string& bytes)
{
    if (const std::optional<std::string> why = files::replaceFile(path, bytes))
        throw StorageRefusal{"无法写入 " + files::shortenedForMessage(path, 60) + "：" + *why};
}

json materialJson(const storage::Material& m, bool withHistory)
{
    json j;
    j["id"] = m.id;
    j["kind"] = m.kind->key;
    j["kind_label"] = m.kind->label;
    j["retired"] = m.retired;
    j["retired_at"] = m.retiredAt;
    j["created_at"] = m.createdAt;
    j["latest"] = storage::testRecordToJson(m.latest);
    if (withHistory) {
        j["history"] = json::array();
        for (const storage::TestRecord& r : m.history)
            j["history"].push_back(storage::testRecordToJson(r));
    }
    return j;
}

json mixJson(const storage::Mix& m)
{
    json j;
    j["id"] = m.id;
    j["number"] = m.number;
    j["name"] = m.name;
    // Adds the "C" prefix, so a stored grade of "30" is written as "C30".
    j["grade"] = "C" + m.grade;
    j["slump"] = m.slump;
    j["special"] = m.special;
    j["status"] = storage::statusText(m.status);
    j["created_at"] = m.createdAt;
    j["updated_at"] = m.updatedAt;
    j["redesign"] = m.redesign;
    j["materials"] = json::array();
    for (const storage::MixMaterial& u : m.materials)
        j["materials"].push_back({{"role", u.role}, {"material", u.materialId}, {"test", u.testId}, {"summary", u.summary}});
    // The stored design text is parsed without exceptions, so a malformed design gives a discarded
    // value instead of aborting the whole output.
    j["design"] = json::parse(m.design, nullptr, false);
    return j;
}

std::int64_t idArgument(const std::string& text, const char* what)
{
    bool ok = false;
    // Surrounding whitespace is trimmed, so " 12 " gives 12. "0", "-3", "1.5" and "abc" all fail
    // the check below and become a UsageError.
    const qlonglong id = QString::fromStdString(text).trimmed().toLongLong(&ok);
    if (!ok || id < 1)
        throw UsageError{std::string(what) + "应为正整数编号（收到“" + files::shortenedForMessage(text, 20) + "”）"};
    return id;
}

int runStorage(const Io& io, const std::function<int()>& body)
{
    try {
        return body();
    } catch (const StorageRefusal& refusal) {
        io.err << "quorvane-mix: " << refusal.message << "\n";
        return ExitCalculationError;
    }
}

} // namespace quorvane::cli
