#pragma once
// What the records subcommand shares with evaluate: σ or σ0 from the strength
// records in the library, and their JSON.

#include "library_cli.h"
#include "strength_records.h"

namespace quorvane::cli {

nlohmann::ordered_json strengthRecordJson(const storage::StrengthRecord& record);
// n, mean, σ computed and used, the floor, the period, the source sentence;
// "error" holds the refusal.
nlohmann::ordered_json recordsDeviationJson(const statistics::RecordsDeviation& deviation);
// Opens the library (--db, else QUORVANE_DB, else the default) and computes;
// StorageRefusal when the library or the filter is refused.
// The lines above an exported sheet of records: the selection and the count.
std::vector<std::pair<std::string, std::string>> recordsHeading(const storage::StrengthRecordFilter& filter, std::size_t count);
statistics::RecordsDeviation deviationFromLibrary(const std::string& db, const storage::StrengthRecordFilter& filter,
                                                  statistics::DeviationPurpose purpose);

} // namespace quorvane::cli
