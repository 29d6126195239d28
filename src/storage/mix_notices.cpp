/*
 * Stores mix notices, each tied to one mix, in the library database and numbers them from a scheme
 * kept in the meta table. The scheme is checked with the mix-number formatter, whose error wording
 * is rewritten to speak of notices. issue runs in one write transaction: it looks up the mix,
 * takes the next number from a per-prefix counter through nextNumber, builds the text with the
 * caller's content callback, and inserts the row. It then reads the notice back by number.
 * nextNumber runs its queries without its own read or write wrapper and throws Failure, so issue
 * calls it inside db.write.
 */
#include "mix_notices.h"

#include "file_reader.h"

#include <QSqlQuery>

namespace quorvane::storage {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }
std::string s(const QVariant& v) { return v.toString().toStdString(); }

constexpr const char* kSchemeKey = "notice_number_scheme";
// The column order must match the indices readRow uses.
constexpr const char* kNoticeColumns = "n.id, n.number, n.mix_id, m.number, n.issued_at, n.content";

// The mix numbers' scheme check, in the words of the notice numbers.
Result<std::string> formatNoticeNumber(std::string_view scheme, const QDate& date, std::int64_t serial)
{
    // A mix-scheme error is reused for notices. A leading "配合比编号规则" becomes "通知单编号规则", and the
    // example PB-{yyyy} becomes TZ-{yyyy}.
    Result<std::string> r = formatMixNumber(scheme, date, serial);
    if (!r.ok()) {
        std::string& m = r.error.message;
        const std::string mixWords = "配合比编号规则", example = "PB-{yyyy}";
        // Calling rfind at position 0 tests whether the message starts with these words.
        if (m.rfind(mixWords, 0) == 0)
            m.replace(0, mixWords.size(), "通知单编号规则");
        if (const std::size_t at = m.find(example); at != std::string::npos)
            m.replace(at, example.size(), "TZ-{yyyy}");
    }
    return r;
}

StoredNotice readRow(QSqlQuery& r)
{
    StoredNotice n;
    n.id = r.value(0).toLongLong();
    n.number = s(r.value(1));
    n.mixId = r.value(2).toLongLong();
    n.mixNumber = s(r.value(3));
    n.issuedAt = s(r.value(4));
    n.content = s(r.value(5));
    return n;
}

} // namespace

Result<std::string> MixNotices::numberScheme()
{
    std::string scheme;
    Database& db = lib_.database();
    if (auto e = db.read([&] {
            QSqlQuery r = db.query(QStringLiteral("SELECT value FROM meta WHERE key = ?"), {QString::fromLatin1(kSchemeKey)});
            // With no stored scheme, kDefaultNoticeScheme is used.
            scheme = r.next() ? s(r.value(0)) : kDefaultNoticeScheme;
        }))
        return Result<std::string>::failure(*e);
    return Result<std::string>::success(scheme);
}

std::optional<Error> MixNotices::setNumberScheme(std::string_view scheme)
{
    // The scheme is tried on a fixed date with serial 1 before anything is written. An invalid
    // scheme returns that error and leaves the stored one unchanged.
    Result<std::string> check = formatNoticeNumber(scheme, QDate(2026, 1, 1), 1);
    if (!check.ok())
        return check.error;
    Database& db = lib_.database();
    return db.write([&] {
        // The upsert replaces any earlier scheme under the same meta key.
        db.query(QStringLiteral("INSERT INTO meta (key, value) VALUES (?, ?) ON CONFLICT (key) DO UPDATE SET value = excluded.value"),
                 {QString::fromLatin1(kSchemeKey), QString::fromUtf8(scheme.data(), static_cast<qsizetype>(scheme.size()))});
    });
}

std::string MixNotices::nextNumber(const QDate& date)
{
    Database& db = lib_.database();
    // The scheme is read with the same fallback as numberScheme.
    QSqlQuery r = db.query(QStringLiteral("SELECT value FROM meta WHERE key = ?"), {QString::fromLatin1(kSchemeKey)});
    const std::string scheme = r.next() ? s(r.value(0)) : kDefaultNoticeScheme;
    // Finishing the query releases it before the counter statements run.
    r.finish();
    Result<std::string> prefix = mixNumberPrefix(scheme, date);
    if (!formatNoticeNumber(scheme, date, 1).ok() || !prefix.ok())
        throw Failure{formatNoticeNumber(scheme, date, 1).error};
    // A counter of its own, apart from the mix numbers' even when the schemes look alike.
    const QString counter = QStringLiteral("notice:") + q(*prefix);
    // The counter row is created at 0 only the first time its prefix is seen. Each distinct prefix
    // the scheme yields for a date therefore counts from 1.
    db.query(QStringLiteral("INSERT INTO counters (name, value) VALUES (?, 0) ON CONFLICT (name) DO NOTHING"), {counter});
    // The loop increments and then reads, so the counter moves past every skipped serial. For
    // example, with the counter at 3 and serial 4 already used by an import, 4 is skipped and 5 is
    // returned.
    for (;;) {   // numbers taken by an import are skipped
        db.query(QStringLiteral("UPDATE counters SET value = value + 1 WHERE name = ?"), {counter});
        QSqlQuery v = db.query(QStringLiteral("SELECT value FROM counters WHERE name = ?"), {counter});
        v.next();
        const std::int64_t serial = v.value(0).toLongLong();
        v.finish();
        const std::string number = *formatNoticeNumber(scheme, date, serial);
        QSqlQuery taken = db.query(QStringLiteral("SELECT count(*) FROM mix_notices WHERE number = ?"), {q(number)});
        taken.next();
        if (taken.value(0).toLongLong() == 0)
            return number;
    }
}

Result<StoredNotice> MixNotices::issue(std::string_view mixIdOrNumber, const NoticeContent& content)
{
    using R = Result<StoredNotice>;
    Database& db = lib_.database();
    std::int64_t id = 0;
    std::string number;
    if (auto e = db.write([&] {
            // The mix as it is inside this transaction: what the content says is what was stored.
            Result<Mix> mix = lib_.mix(mixIdOrNumber);
            if (!mix.ok())
                throw Failure{mix.error};
            // The date of this time picks the counter's prefix. The issue time is stored as
            // yyyy-MM-ddTHH:mm:ss text.
            const QDateTime at = lib_.currentTime();
            number = nextNumber(at.date());
            // The callback's text is stored as the notice content, so it can quote the number and
            // time it was given.
            const std::string text = content(*mix, number, at);
            id = db.insert(QStringLiteral("INSERT INTO mix_notices (number, mix_id, issued_at, content) VALUES (?, ?, ?, ?)"),
                           {q(number), QVariant::fromValue<qlonglong>(mix->id),
                            at.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")), q(text)});
        }))
        return R::failure(*e);
    // The stored notice is read back by its new number after the transaction ends.
    return notice(number);
}

Result<std::vector<StoredNotice>> MixNotices::list(std::int64_t mixId)
{
    using R = Result<std::vector<StoredNotice>>;
    Database& db = lib_.database();
    std::vector<StoredNotice> out;
    QString sql = QStringLiteral("SELECT ") + kNoticeColumns
                  + QStringLiteral(" FROM mix_notices n JOIN mixes m ON m.id = n.mix_id");
    QVariantList values;
    // A mixId of 0 lists the notices of every mix.
    if (mixId) {
        sql += QStringLiteral(" WHERE n.mix_id = ?");
        values << QVariant::fromValue<qlonglong>(mixId);
    }
    // Newest first, and id orders notices issued in the same second.
    sql += QStringLiteral(" ORDER BY n.issued_at DESC, n.id DESC");
    if (auto e = db.read([&] {
            QSqlQuery r = db.query(sql, values);
            while (r.next())
                out.push_back(readRow(r));
        }))
        return R::failure(*e);
    return R::success(std::move(out));
}

Result<StoredNotice> MixNotices::notice(std::string_view number)
{
    using R = Result<StoredNotice>;
    Database& db = lib_.database();
    std::optional<StoredNotice> found;
    // The number is trimmed before lookup, while the not-found message quotes it as given, cut to
    // 40.
    const QString key = QString::fromUtf8(number.data(), static_cast<qsizetype>(number.size())).trimmed();
    if (auto e = db.read([&] {
            QSqlQuery r = db.query(QStringLiteral("SELECT ") + kNoticeColumns
                                       + QStringLiteral(" FROM mix_notices n JOIN mixes m ON m.id = n.mix_id WHERE n.number = ?"),
                                   {key});
            if (r.next())
                found = readRow(r);
        }))
        return R::failure(*e);
    if (!found)
        return R::failure({ErrorCode::NotFound, "配合比库中没有编号为“" + files::shortenedForMessage(number, 40) + "”的通知单"});
    return R::success(std::move(*found));
}

} // namespace quorvane::storage
