// notice_issuer LOCATION MIX COUNT: issues COUNT notices for the mix, each in
// a transaction of its own, and prints their numbers; exits 1 with the
// message on the first refusal.

#include "mix_notice.h"

#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    using namespace quorvane;
    if (argc != 4)
        return 2;
    storage::Result<storage::Location> location = storage::parseLocation(argv[1]);
    if (!location.ok()) {
        std::cerr << location.error.message << "\n";
        return 1;
    }
    storage::Result<std::shared_ptr<storage::Library>> lib = storage::Library::open(*location);
    if (!lib.ok()) {
        std::cerr << lib.error.message << "\n";
        return 1;
    }
    notice::NoticeRequest request;
    request.project = "砂石大厦";
    request.site.sandMoisture = 3;
    request.site.stoneMoisture = 1;
    const int count = std::stoi(argv[3]);
    for (int i = 1; i <= count; ++i) {
        request.part = "第 " + std::to_string(i) + " 层";
        storage::Result<storage::StoredNotice> issued = notice::issueNotice(**lib, argv[2], request);
        if (!issued.ok()) {
            std::cerr << issued.error.message << "\n";
            return 1;
        }
        std::cout << issued->number << "\n";
    }
    return 0;
}
