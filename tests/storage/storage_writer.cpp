// storage_writer LOCATION PREFIX COUNT: adds COUNT sands named PREFIX-1 ...
// PREFIX-COUNT to the library, each in a transaction of its own, and a new
// test record to the first after each; exits 1 with the message on the first
// refusal.

#include "library.h"

#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    using namespace quorvane::storage;
    if (argc != 4)
        return 2;
    Result<Location> location = parseLocation(argv[1]);
    if (!location.ok()) {
        std::cerr << location.error.message << "\n";
        return 1;
    }
    Result<std::shared_ptr<Library>> lib = Library::open(*location);
    if (!lib.ok()) {
        std::cerr << lib.error.message << "\n";
        return 1;
    }
    const std::string prefix = argv[2];
    const int count = std::stoi(argv[3]);
    std::int64_t first = 0;
    for (int i = 1; i <= count; ++i) {
        const nlohmann::ordered_json record = {{"name", prefix + "-" + std::to_string(i)}, {"source", "砂石场"},
                                               {"test_date", "2026-03-18"}, {"properties", {{"fineness", "细砂"}, {"moisture", i % 10}}}};
        Result<std::int64_t> id = (*lib)->addMaterial("sand", record);
        if (!id.ok()) {
            std::cerr << id.error.message << "\n";
            return 1;
        }
        if (i == 1)
            first = *id;
        nlohmann::ordered_json retest = record;
        retest["name"] = prefix + "-1";
        Result<TestAdded> again = (*lib)->addTest(first, retest);
        if (!again.ok()) {
            std::cerr << again.error.message << "\n";
            return 1;
        }
    }
    return 0;
}
