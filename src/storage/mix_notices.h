#pragma once
// Mix notices (配合比通知单) as issued: each is kept with its number, the mix
// it was issued for and the time, and its content (a JSON text) exactly as
// it was issued. A notice is printed again from what is kept, never made
// again from the mix, so a later change of the mix or its materials does not
// change a notice already handed out.
//
//   MixNotices notices(*lib);
//   auto issued = notices.issue("PB-2026-015", [](const Mix& mix, const std::string& number, const QDateTime& at) {
//       return contentFor(mix, number, at);           // may throw Failure to refuse
//   });
//   auto again = notices.notice(issued->number);       // the same content, byte for byte
//
// The number comes from its own scheme (like the mix numbers; default
// TZ-{yyyy}-{seq:3}); its serial is raised inside the transaction that
// stores the notice, so two programs issuing at once get different numbers.

#include "library.h"

#include <QDateTime>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace quorvane::storage {

inline constexpr const char* kDefaultNoticeScheme = "TZ-{yyyy}-{seq:3}";

struct StoredNotice {
    std::int64_t id = 0;
    std::string number;
    std::int64_t mixId = 0;
    std::string mixNumber;             // the mix's number now (the content keeps the one it had)
    std::string issuedAt;              // 2026-03-18T09:00:00
    std::string content;               // as issued
};

// Gives the content of a notice for the mix as it is inside the issuing
// transaction; throws Failure to refuse (nothing is stored, no number used).
using NoticeContent = std::function<std::string(const Mix& mix, const std::string& number, const QDateTime& at)>;

class MixNotices {
public:
    explicit MixNotices(Library& library) : lib_(library) {}

    // {yyyy}, {yy}, {mm} and one {seq} or {seq:N}, as the mix numbers.
    Result<std::string> numberScheme();
    std::optional<Error> setNumberScheme(std::string_view scheme);

    // The mix by number or id; the content made for it and the next number.
    Result<StoredNotice> issue(std::string_view mixIdOrNumber, const NoticeContent& content);
    // Newest first; mixId 0: every mix's.
    Result<std::vector<StoredNotice>> list(std::int64_t mixId = 0);
    Result<StoredNotice> notice(std::string_view number);

private:
    std::string nextNumber(const QDate& date);

    Library& lib_;
};

} // namespace quorvane::storage
