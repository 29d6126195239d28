/*
 * Checks strength records that are typed, pasted or imported, and keeps them in the
 * strength_records table. readStrengthRecord turns a StrengthRecordInput into a StrengthRecord: it
 * cleans and checks each field, works out the size factor and the group value through the
 * statistics functions, and keeps that value in tenths. add and importMany check every input
 * first; only then, inside db_->write, do they resolve named mixes with MixResolver and insert.
 * list and sums build their WHERE clause from the same addFilter, and deviation builds on sums.
 * exportStrengthRecords and importStrengthRecords carry records to and from JSON with their ids,
 * and the import runs each record through readStrengthRecord again.
 */
#include "strength_records.h"

#include "file_reader.h"
#include "number_text.h"
#include "strength_acceptance.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QStringList>

#include <cmath>
#include <map>

namespace quorvane::storage {

namespace {

using statistics::DeviationPurpose;

// Never the null QString, which Qt SQL binds as NULL.
QString q(const std::string& s) { return s.empty() ? QStringLiteral("") : QString::fromStdString(s); }
std::string s(const QVariant& v) { return v.toString().toStdString(); }

// Half-width, without blanks around it.
std::string cleaned(std::string_view text)
{
    return QString::fromStdString(statistics::toHalfWidth(text)).trimmed().toStdString();
}

// readRow reads these by position, 0 to 16. x.number comes from the LEFT JOIN on mixes and is
// NULL, read as empty text, for a record without a mix.
constexpr const char* kColumns =
    "r.id, r.cast_date, r.test_date, r.age_days, r.grade, r.mix_id, x.number, r.project, r.part, r.specimen_mm,"
    " r.size_factor, r.cubes, r.entered_value, r.value_tenths, r.rule, r.note, r.created_at";
// Matches rowValues item for item, and kInsertColumnCount must equal the number of names here. id
// is left out so the database assigns it, except when insertRecords prepends it.
constexpr const char* kInsertColumns =
    "cast_date, test_date, age_days, grade, mix_id, project, part, specimen_mm, size_factor, cubes, entered_value,"
    " value_tenths, rule, note, created_at";
constexpr int kInsertColumnCount = 15;
// Rows per INSERT on PostgreSQL.
constexpr int kRowsPerInsert = 100;

// A NULL mix_id or value_tenths leaves the optional empty. Cubes are kept as one comma-joined
// text: 31.2,30.8,32.0 gives three strings, and an empty text gives none.
StrengthRecord readRow(const QSqlQuery& row)
{
    StrengthRecord r;
    r.id = row.value(0).toLongLong();
    r.castDate = s(row.value(1));
    r.testDate = s(row.value(2));
    r.ageDays = row.value(3).toInt();
    r.grade = row.value(4).toInt();
    if (!row.value(5).isNull())
        r.mixId = row.value(5).toLongLong();
    r.mixNumber = s(row.value(6));
    r.project = s(row.value(7));
    r.part = s(row.value(8));
    r.specimenMm = row.value(9).toInt();
    r.sizeFactor = s(row.value(10));
    const std::string cubes = s(row.value(11));
    if (!cubes.empty())
        for (const QString& c : q(cubes).split(QLatin1Char(',')))
            r.cubes.push_back(c.toStdString());
    r.enteredValue = s(row.value(12));
    if (!row.value(13).isNull())
        r.valueTenths = row.value(13).toInt();
    r.rule = s(row.value(14));
    r.note = s(row.value(15));
    r.createdAt = s(row.value(16));
    return r;
}

// Typed null QVariants make a record without a mix, or without a valid group value, bind as NULL.
// Every text goes through q so that empty text binds as empty text, not NULL.
QVariantList rowValues(const StrengthRecord& r)
{
    QString cubes = QStringLiteral("");
    for (std::size_t i = 0; i < r.cubes.size(); ++i)
        cubes += (i ? QStringLiteral(",") : QString()) + q(r.cubes[i]);
    return {q(r.castDate), q(r.testDate), r.ageDays, r.grade,
            r.mixId ? QVariant::fromValue<qlonglong>(*r.mixId) : QVariant(QMetaType::fromType<qlonglong>()),
            q(r.project), q(r.part), r.specimenMm, q(r.sizeFactor), cubes, q(r.enteredValue),
            r.valueTenths ? QVariant(*r.valueTenths) : QVariant(QMetaType::fromType<int>()), q(r.rule), q(r.note),
            q(r.createdAt)};
}

// Inserts the records, with their ids when `withIds`: on SQLite one prepared
// statement run for each row (Qt's SQLite driver looks up every value's name
// among all of a statement's values, so long statements cost the square of
// their length); on PostgreSQL statements of kRowsPerInsert rows, one round
// trip each.
void insertRecords(Database& db, const std::vector<StrengthRecord>& records, bool withIds)
{
    // With ids the column list starts with id, and every row gets one more placeholder: 16 instead
    // of 15.
    const QString columns = (withIds ? QStringLiteral("id, ") : QString()) + QLatin1String(kInsertColumns);
    const int perRow = kInsertColumnCount + (withIds ? 1 : 0);
    QString oneRow = QStringLiteral("(?") + QStringLiteral(", ?").repeated(perRow - 1) + QStringLiteral(")");
    // On SQLite, one prepared single-row statement is executed once per record.
    if (!db.isPostgres()) {
        QSqlQuery insert = db.prepare(QStringLiteral("INSERT INTO strength_records (") + columns + QStringLiteral(") VALUES ") + oneRow);
        for (const StrengthRecord& r : records) {
            QVariantList values = rowValues(r);
            // The id goes first to match the column list.
            if (withIds)
                values.prepend(QVariant::fromValue<qlonglong>(r.id));
            db.execute(insert, values);
        }
        return;
    }
    // Builds an INSERT of `rows` row groups, each with perRow placeholders.
    const auto statement = [&](std::size_t rows) {
        QStringList list;
        for (std::size_t i = 0; i < rows; ++i)
            list << oneRow;
        return QStringLiteral("INSERT INTO strength_records (") + columns + QStringLiteral(") VALUES ") + list.join(QLatin1Char(','));
    };
    // Full batches share one prepared statement; the rest goes in one more.
    std::optional<QSqlQuery> full;
    // For example, 250 records give batches of 100, 100 and 50. The two full batches reuse the
    // statement prepared once; the 50 go through a statement of their own.
    for (std::size_t start = 0; start < records.size(); start += kRowsPerInsert) {
        const std::size_t count = std::min<std::size_t>(kRowsPerInsert, records.size() - start);
        QVariantList values;
        values.reserve(static_cast<qsizetype>(count) * perRow);
        for (std::size_t i = start; i < start + count; ++i) {
            if (withIds)
                values << QVariant::fromValue<qlonglong>(records[i].id);
            values << rowValues(records[i]);
        }
        if (count < static_cast<std::size_t>(kRowsPerInsert)) {
            db.query(statement(count), values);
        } else {
            if (!full)
                full = db.prepare(statement(count));
            db.execute(*full, values);
        }
    }
}

// The mix a record names, by number or else by id, and its grade; Failure naming the line otherwise.
struct MixRef {
    std::int64_t id;
    std::string number;
};

// Lookups are cached by the typed text for the resolver's life, so an import naming one mix on
// many rows queries mixes once for it. The grade check still runs on every call, since rows may
// differ in grade.
class MixResolver {
public:
    explicit MixResolver(Database& db) : db_(db) {}
    // `where`: "第3行" or "".
    MixRef resolve(const std::string& text, int grade, const std::string& where)
    {
        auto it = cache_.find(text);
        if (it == cache_.end()) {
            std::optional<std::pair<MixRef, std::string>> found;
            // The number is tried first, so a text that is one mix's number and another mix's id
            // picks the mix by number.
            QSqlQuery byNumber = db_.query(QStringLiteral("SELECT id, number, grade FROM mixes WHERE number = ?"), {q(text)});
            if (byNumber.next())
                found = {{byNumber.value(0).toLongLong(), s(byNumber.value(1))}, s(byNumber.value(2))};
            // finish releases the first result before a second query runs.
            byNumber.finish();
            bool isId = false;
            // Only a positive integer text is tried as an id: 12 looks up id 12, while 0 or -3 are
            // not tried.
            const qlonglong id = q(text).toLongLong(&isId);
            if (!found && isId && id > 0) {
                QSqlQuery byId = db_.query(QStringLiteral("SELECT id, number, grade FROM mixes WHERE id = ?"),
                                           {QVariant::fromValue<qlonglong>(id)});
                if (byId.next())
                    found = {{byId.value(0).toLongLong(), s(byId.value(1))}, s(byId.value(2))};
            }
            if (!found)
                throw Failure{{ErrorCode::Invalid, where + "“配合比编号”“" + files::shortenedForMessage(text, 30)
                                                       + "”在配合比库中没有：请填写配合比库中的编号，或留空"}};
            it = cache_.emplace(text, *found).first;
        }
        const auto& [ref, mixGrade] = it->second;
        // Compared as text: the mix's grade column as read, against the record's integer grade
        // written in decimal, so a mix stored with grade 30 matches C30.
        if (mixGrade != std::to_string(grade))
            throw Failure{{ErrorCode::Invalid, where + "配合比 " + ref.number + " 是 C" + mixGrade + "，与“强度等级”C"
                                                   + std::to_string(grade) + "不符"}};
        return ref;
    }

private:
    Database& db_;
    std::map<std::string, std::pair<MixRef, std::string>> cache_;
};

// Adds the filter's conditions; Failure when one cannot be read.
void addFilter(Database& db, const StrengthRecordFilter& f, QString& sql, QVariantList& values)
{
    // The caller's sql already ends in a WHERE clause, so each condition is appended with AND, and
    // values are pushed in the order of their placeholders.
    const auto bad = [](const std::string& why) { return Failure{{ErrorCode::Invalid, why}}; };
    if (!f.grade.empty()) {
        const std::optional<double> grade = statistics::readGradeText(f.grade);
        // Uses the same rule as readStrengthRecord: a whole grade from kMinRecordGrade to
        // kMaxRecordGrade, so C30 and 30 both filter on 30.
        if (!grade || *grade != std::floor(*grade) || *grade < kMinRecordGrade || *grade > kMaxRecordGrade)
            throw bad("强度等级“" + files::shortenedForMessage(f.grade, 20) + "”不可用：应为 C" + std::to_string(kMinRecordGrade)
                      + "～C" + std::to_string(kMaxRecordGrade) + " 的整数等级，如 C30 或 30");
        sql += QStringLiteral(" AND r.grade = ?");
        values << static_cast<int>(*grade);
    }
    if (!f.mix.empty()) {
        // The mix is looked up by number first and then as a positive id, like MixResolver does. A
        // mix that cannot be found is a NotFound error rather than an empty result.
        const std::string text = cleaned(f.mix);
        QSqlQuery m = db.query(QStringLiteral("SELECT id FROM mixes WHERE number = ?"), {q(text)});
        std::optional<qlonglong> id;
        if (m.next())
            id = m.value(0).toLongLong();
        m.finish();
        bool isId = false;
        const qlonglong typed = q(text).toLongLong(&isId);
        if (!id && isId && typed > 0) {
            QSqlQuery byId = db.query(QStringLiteral("SELECT id FROM mixes WHERE id = ?"), {QVariant::fromValue(typed)});
            if (byId.next())
                id = typed;
        }
        if (!id)
            throw Failure{{ErrorCode::NotFound, "配合比库中没有编号为“" + files::shortenedForMessage(text, 30) + "”的配合比"}};
        sql += QStringLiteral(" AND r.mix_id = ?");
        values << QVariant::fromValue(*id);
    }
    // Each blank-separated word must occur somewhere in the project and part joined by a space:
    // 一号楼 梁 adds two conditions, and both must hold.
    const QStringList words = q(f.project).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    for (const QString& w : words) {
        // instr() in both databases' words: SQLite has instr, PostgreSQL strpos.
        sql += db.isPostgres() ? QStringLiteral(" AND strpos(r.project || ' ' || r.part, ?) > 0")
                               : QStringLiteral(" AND instr(r.project || ' ' || r.part, ?) > 0");
        values << w;
    }
    // Bounds on the cast date, both inclusive; ISO dates compare as text in date order.
    for (const auto& [text, name, op] : {std::tuple{f.from, "起始日期", ">="}, std::tuple{f.to, "截止日期", "<="}}) {
        if (text.empty())
            continue;
        const std::string date = cleaned(text);
        if (!statistics::isIsoDate(date))
            throw bad(std::string(name) + "“" + files::shortenedForMessage(text, 20) + "”不是日期：请按 2026-01-31 的格式填写");
        sql += QStringLiteral(" AND r.cast_date ") + QLatin1String(op) + QStringLiteral(" ?");
        values << q(date);
    }
    // A start date after the end date is refused instead of giving an empty list.
    if (!f.from.empty() && !f.to.empty() && cleaned(f.from) > cleaned(f.to))
        throw bad("起始日期 " + cleaned(f.from) + " 晚于截止日期 " + cleaned(f.to));
}

} // namespace

const std::vector<std::string>& recordColumnNames()
{
    // This order is the CSV column order, and the index order of the targets and fields arrays in
    // the CSV code.
    static const std::vector<std::string> names = {"浇筑日期", "试验日期", "龄期",  "强度等级", "配合比编号", "工程", "部位",
                                                   "试件尺寸", "换算系数", "试件1", "试件2",    "试件3",     "组强度"};
    return names;
}

Result<StrengthRecord> readStrengthRecord(const StrengthRecordInput& in)
{
    using R = Result<StrengthRecord>;
    // An in.line of 0 or less means no line is named in messages.
    const std::string where = in.line > 0 ? "第" + std::to_string(in.line) + "行" : "";
    // Messages read: the line, the column, then the cleaned and shortened text or 为空, then the
    // reason.
    const auto fail = [&](const char* column, const std::string& text, const std::string& why) {
        const std::string shown = cleaned(text);
        return R::failure({ErrorCode::Invalid, where + "“" + column + "”"
                                                   + (shown.empty() ? std::string("为空")
                                                                    : "“" + files::shortenedForMessage(shown, 30) + "”")
                                                   + why});
    };
    StrengthRecord r;
    r.castDate = cleaned(in.castDate);
    // Dates must be ISO text after cleaning; an empty date gets only the format hint.
    if (!statistics::isIsoDate(r.castDate))
        return fail("浇筑日期", in.castDate, r.castDate.empty() ? "：请按 2026-01-31 的格式填写" : "不是日期：请按 2026-01-31 的格式填写");
    r.testDate = cleaned(in.testDate);
    if (!statistics::isIsoDate(r.testDate))
        return fail("试验日期", in.testDate, r.testDate.empty() ? "：请按 2026-01-31 的格式填写" : "不是日期：请按 2026-01-31 的格式填写");
    // Both dates are ISO texts, so text order is date order; a test on the cast day passes.
    if (r.testDate < r.castDate)
        return fail("试验日期", in.testDate, "早于浇筑日期 " + r.castDate);

    const std::string age = cleaned(in.age);
    // Age may be left empty, which keeps the record's default. Otherwise it must be a whole number
    // of days from 1 to kMaxAgeDays: 28 passes, while 28.5 and 0 are refused.
    if (!age.empty()) {
        const std::optional<double> days = statistics::readNumberText(age);
        if (!days || *days != std::floor(*days) || *days < 1 || *days > kMaxAgeDays)
            return fail("龄期", in.age, "不可用：应为 1～" + std::to_string(kMaxAgeDays) + " 的整数天数，如 28");
        r.ageDays = static_cast<int>(*days);
    }
    // Grade is required and read by readGradeText, so C30 and 30 both give 30.
    const std::optional<double> grade = statistics::readGradeText(in.grade);
    if (!grade || *grade != std::floor(*grade) || *grade < kMinRecordGrade || *grade > kMaxRecordGrade)
        return fail("强度等级", in.grade, (cleaned(in.grade).empty() ? "" : "不可用") + std::string("：应为 C")
                                              + std::to_string(kMinRecordGrade) + "～C" + std::to_string(kMaxRecordGrade)
                                              + " 的整数等级，如 C30 或 30");
    r.grade = static_cast<int>(*grade);

    // Project and part are trimmed, limited to kMaxRecordText QString units, and refused if they
    // hold any control character such as a line break.
    for (const auto& [column, text, target] : {std::tuple{"工程", &in.project, &r.project}, std::tuple{"部位", &in.part, &r.part}}) {
        const QString t = q(*text).trimmed();
        if (t.size() > kMaxRecordText)
            return fail(column, *text, "超过 " + std::to_string(kMaxRecordText) + " 个字");
        for (const QChar c : t)
            if (c.category() == QChar::Other_Control)
                return fail(column, *text, "含有换行等控制字符");
        *target = t.toStdString();
    }

    const std::string specimen = cleaned(in.specimen);
    if (!specimen.empty()) {
        // Only the three listed sizes are accepted; an empty field keeps the default size.
        if (specimen != "100" && specimen != "150" && specimen != "200")
            return fail("试件尺寸", in.specimen, "不可用：应为 100、150 或 200（mm）");
        r.specimenMm = std::stoi(specimen);
    }
    r.sizeFactor = cleaned(in.sizeFactor);
    std::optional<double> typedFactor;
    // A typed factor must be a number. Whether it fits the size and grade is left to
    // specimenSizeFactor, whose error is passed on.
    if (!r.sizeFactor.empty()) {
        typedFactor = statistics::readNumberText(r.sizeFactor);
        if (!typedFactor)
            return fail("换算系数", in.sizeFactor, "不是数字");
    }
    const statistics::SizeFactor factor = statistics::specimenSizeFactor(r.specimenMm, r.grade, typedFactor);
    if (!factor.ok())
        return R::failure({ErrorCode::Invalid, where + "“换算系数”：" + factor.error});

    statistics::GroupEntry entry;
    const std::string value = cleaned(in.groupValue);
    const bool anyCube = std::any_of(in.cubes.begin(), in.cubes.end(), [](const std::string& c) { return !cleaned(c).empty(); });
    // Exactly one kind of strength is allowed: both given (true == true) and neither given (false
    // == false) are refused.
    if (anyCube == !value.empty())
        return R::failure({ErrorCode::Invalid, where + (anyCube ? "既填了试件强度又填了“组强度”" : "没有强度")
                                                   + "：请填三块试件强度（试件1～试件3）或一个组强度，只填一种"});
    // Gives nothing when the text is a plausible strength, otherwise the failure to return; an
    // empty text gets only the range hint.
    const auto strength = [&](const char* column, const std::string& original, const std::string& text) -> std::optional<R> {
        const std::optional<double> v = statistics::readNumberText(text);
        if (v && statistics::isPlausibleStrength(*v))
            return std::nullopt;
        return fail(column, original, std::string(text.empty() ? "" : (v ? "超出范围" : "不是数字")) + "：应为大于0且不大于"
                                          + numtext::general(statistics::kMaxStrength) + "的数（MPa）");
    };
    if (anyCube) {
        static const char* names[] = {"试件1", "试件2", "试件3"};
        // Once any cube is given, all three are required; a blank one fails as 为空.
        for (int i = 0; i < 3; ++i) {
            const std::string c = cleaned(in.cubes[static_cast<std::size_t>(i)]);
            if (auto refused = strength(names[i], in.cubes[static_cast<std::size_t>(i)], c))
                return *refused;
            // Cubes keep the cleaned text, not the parsed number, so what was typed is what is
            // stored and exported.
            r.cubes.push_back(c);
        }
        entry.texts = r.cubes;
    } else {
        if (auto refused = strength("组强度", in.groupValue, value))
            return *refused;
        r.enteredValue = value;
        entry.texts = {value};
    }
    // The group value as the acceptance takes it: the factor on each specimen, then the three-cube rule.
    const statistics::GroupOutcome outcome = statistics::evaluateGroup(entry, factor.factor);
    // Holds the id of the cube rule that was applied, or value when a group value was entered or
    // no rule was reported.
    r.rule = anyCube && outcome.rule ? statistics::cubeRuleId(*outcome.rule) : "value";
    r.note = outcome.note;
    // Only a Valid group gets a value, kept in tenths after rounding half to even: 32.25 rounds to
    // 32.2 and is kept as 322. Any other group leaves valueTenths empty, and sums then leaves the
    // record out.
    if (outcome.state == statistics::GroupState::Valid)
        r.valueTenths = numtext::toInt32(numtext::roundHalfEven(outcome.value, 1) * 10);
    return R::success(std::move(r));
}

StrengthRecordInput recordInput(const StrengthRecord& r)
{
    // Reverses readStrengthRecord for export: the grade gets its C back, the mix is given by
    // number, and age and size become whole numbers.
    StrengthRecordInput in;
    in.castDate = r.castDate;
    in.testDate = r.testDate;
    in.age = std::to_string(r.ageDays);
    in.grade = "C" + std::to_string(r.grade);
    in.mix = r.mixNumber;
    in.project = r.project;
    in.part = r.part;
    in.specimen = std::to_string(r.specimenMm);
    in.sizeFactor = r.sizeFactor;
    for (std::size_t i = 0; i < r.cubes.size() && i < 3; ++i)
        in.cubes[i] = r.cubes[i];
    in.groupValue = r.enteredValue;
    return in;
}

StrengthRecords::StrengthRecords(std::shared_ptr<Database> db)
    : db_(std::move(db)), clock_([] { return QDateTime::currentDateTime(); })
{
}

Result<StrengthRecord> StrengthRecords::add(const StrengthRecordInput& input)
{
    using R = Result<StrengthRecord>;
    // Checked before the transaction, so a refused input never reaches the database.
    R read = readStrengthRecord(input);
    if (!read.ok())
        return read;
    StrengthRecord& r = *read;
    // Local time to the second, with no zone.
    r.createdAt = clock_().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toStdString();
    if (auto e = db_->write([&] {
            if (!cleaned(input.mix).empty()) {
                // Resolving inside the write keeps the mix lookup and the insert in one
                // transaction. A missing mix or a grade mismatch throws Failure, which comes back
                // as the returned error.
                const MixRef mix = MixResolver(*db_).resolve(cleaned(input.mix), r.grade, input.line > 0 ? "第" + std::to_string(input.line) + "行" : "");
                r.mixId = mix.id;
                r.mixNumber = mix.number;
            }
            // RETURNING id gives the new id from the same statement.
            QSqlQuery id = db_->query(QStringLiteral("INSERT INTO strength_records (") + QLatin1String(kInsertColumns)
                                          + QStringLiteral(") VALUES (?") + QStringLiteral(", ?").repeated(kInsertColumnCount - 1)
                                          + QStringLiteral(") RETURNING id"),
                                      rowValues(r));
            if (!id.next())
                throw Failure{{ErrorCode::Failed, "数据库没有给出新强度记录的编号：" + db_->location().display()}};
            r.id = id.value(0).toLongLong();
        }))
        return R::failure(*e);
    // read now holds the new id and the mix's number as stored.
    return read;
}

Result<int> StrengthRecords::importMany(const std::vector<StrengthRecordInput>& inputs)
{
    using R = Result<int>;
    // All inputs are checked first, and the first refused one ends the import before any write, so
    // a bad row means nothing is inserted.
    std::vector<StrengthRecord> records;
    records.reserve(inputs.size());
    // One created time is used for the whole batch.
    const std::string at = clock_().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toStdString();
    for (const StrengthRecordInput& in : inputs) {
        Result<StrengthRecord> r = readStrengthRecord(in);
        if (!r.ok())
            return R::failure(r.error);
        r->createdAt = at;
        records.push_back(std::move(*r));
    }
    if (records.empty())
        return R::failure({ErrorCode::Invalid, "没有强度记录可导入"});
    if (auto e = db_->write([&] {
            // One resolver serves all rows, so a mix named on many rows is looked up once.
            MixResolver mixes(*db_);
            for (std::size_t i = 0; i < records.size(); ++i) {
                // inputs[i] pairs with records[i], because each checked input was pushed in order
                // and none was skipped.
                const std::string mix = cleaned(inputs[i].mix);
                if (mix.empty())
                    continue;
                const MixRef ref = mixes.resolve(mix, records[i].grade,
                                                 inputs[i].line > 0 ? "第" + std::to_string(inputs[i].line) + "行" : "");
                // Only the id is set, since insertRecords stores mix_id; listing reads the number
                // back through the join.
                records[i].mixId = ref.id;
            }
            insertRecords(*db_, records, false);
        }))
        return R::failure(*e);
    return R::success(static_cast<int>(records.size()));
}

Result<std::vector<StrengthRecord>> StrengthRecords::list(const StrengthRecordFilter& filter)
{
    using R = Result<std::vector<StrengthRecord>>;
    std::vector<StrengthRecord> out;
    if (auto e = db_->read([&] {
            QString sql = QStringLiteral("SELECT ") + QLatin1String(kColumns)
                          + QStringLiteral(" FROM strength_records r LEFT JOIN mixes x ON x.id = r.mix_id WHERE 1 = 1");
            QVariantList values;
            addFilter(*db_, filter, sql, values);
            // Oldest cast date first, with the id breaking ties.
            sql += QStringLiteral(" ORDER BY r.cast_date, r.id");
            QSqlQuery rows = db_->query(sql, values);
            while (rows.next())
                out.push_back(readRow(rows));
        }))
        return R::failure(*e);
    return R::success(std::move(out));
}

std::optional<Error> StrengthRecords::remove(std::int64_t id)
{
    return db_->write([&] {
        // Counted first so that a missing id gives NotFound, instead of a DELETE that changes
        // nothing.
        QSqlQuery found = db_->query(QStringLiteral("SELECT count(*) FROM strength_records WHERE id = ?"),
                                     {QVariant::fromValue<qlonglong>(id)});
        found.next();
        const bool exists = found.value(0).toLongLong() > 0;
        found.finish();
        if (!exists)
            throw Failure{{ErrorCode::NotFound, "没有编号为 " + std::to_string(id) + " 的强度记录"}};
        db_->query(QStringLiteral("DELETE FROM strength_records WHERE id = ?"), {QVariant::fromValue<qlonglong>(id)});
    });
}

Result<statistics::RecordSums> StrengthRecords::sums(const StrengthRecordFilter& filter)
{
    using R = Result<statistics::RecordSums>;
    statistics::RecordSums sums;
    if (auto e = db_->read([&] {
            // Only records with a group value count. Each value is cast to BIGINT before squaring,
            // so the product of two values in tenths is computed in 64 bits. COALESCE turns an
            // empty SUM into 0. For values 322 and 300 this gives n 2, sum 622 and sum of squares
            // 193684.
            QString sql = QStringLiteral(
                "SELECT COUNT(r.value_tenths), CAST(COALESCE(SUM(r.value_tenths), 0) AS BIGINT),"
                " CAST(COALESCE(SUM(CAST(r.value_tenths AS BIGINT) * r.value_tenths), 0) AS BIGINT),"
                " MIN(r.cast_date), MAX(r.cast_date) FROM strength_records r WHERE r.value_tenths IS NOT NULL");
            QVariantList values;
            addFilter(*db_, filter, sql, values);
            QSqlQuery row = db_->query(sql, values);
            // An aggregate without GROUP BY gives one row; if none comes back, sums keeps its
            // defaults.
            if (!row.next())
                return;
            sums.n = row.value(0).toLongLong();
            sums.sumTenths = row.value(1).toLongLong();
            sums.sumSquaresTenths = row.value(2).toLongLong();
            // MIN and MAX are NULL when no rows count, so the dates are read only when at least
            // one record counted.
            if (sums.n > 0) {
                sums.firstCastDate = s(row.value(3));
                sums.lastCastDate = s(row.value(4));
            }
        }))
        return R::failure(*e);
    return R::success(sums);
}

Result<statistics::RecordsDeviation> StrengthRecords::deviation(const StrengthRecordFilter& filter, DeviationPurpose purpose)
{
    using R = Result<statistics::RecordsDeviation>;
    // σ or σ0 is worked out over one grade only, so the filter must name one.
    if (cleaned(filter.grade).empty())
        return R::failure({ErrorCode::Invalid, std::string("计算") + (purpose == DeviationPurpose::Design ? "σ" : "σ0")
                                                   + "需要强度等级：只用同一强度等级的记录"});
    Result<statistics::RecordSums> sums = this->sums(filter);
    if (!sums.ok())
        return R::failure(sums.error);
    // The grade is known to be readable here: sums ran addFilter on it and would have returned an
    // Invalid error otherwise.
    const int grade = static_cast<int>(*statistics::readGradeText(filter.grade));
    return R::success(statistics::deviationFromRecords(purpose, grade, *sums));
}

// Records are ordered by id. value_tenths, rule and note are left out, because
// importStrengthRecords works them out again through readStrengthRecord. The mix is written as its
// id, or null.
nlohmann::ordered_json exportStrengthRecords(Database& db)
{
    using json = nlohmann::ordered_json;
    json out = json::array();
    QSqlQuery rows = db.query(QStringLiteral("SELECT ") + QLatin1String(kColumns)
                              + QStringLiteral(" FROM strength_records r LEFT JOIN mixes x ON x.id = r.mix_id ORDER BY r.id"));
    while (rows.next()) {
        const StrengthRecord r = readRow(rows);
        out.push_back({{"id", r.id}, {"cast_date", r.castDate}, {"test_date", r.testDate}, {"age", r.ageDays},
                       {"grade", r.grade}, {"mix", r.mixId ? json(*r.mixId) : json(nullptr)}, {"project", r.project},
                       {"part", r.part}, {"specimen_mm", r.specimenMm}, {"size_factor", r.sizeFactor},
                       {"cubes", r.cubes}, {"group_value", r.enteredValue}, {"created_at", r.createdAt}});
    }
    return out;
}

int importStrengthRecords(Database& db, const nlohmann::ordered_json& list)
{
    using json = nlohmann::ordered_json;
    // Errors are thrown as Failure, for the enclosing transaction to turn into an error.
    const auto bad = [](const std::string& why) { return Failure{{ErrorCode::Invalid, "导入的材料库文件不能使用：" + why}}; };
    if (!list.is_array())
        throw bad("strength_records 应为列表");
    std::vector<StrengthRecord> records;
    records.reserve(list.size());
    std::map<long long, bool> ids;
    for (const json& item : list) {
        const std::string where = "第 " + std::to_string(records.size() + 1) + " 条强度记录";
        // Every item needs its own positive integer id, which becomes the record's id; a repeated
        // id is refused before any insert.
        if (!item.is_object() || !item.contains("id") || !item["id"].is_number_integer() || item["id"].get<long long>() < 1)
            throw bad(where + "缺少编号（id，正整数）");
        const long long id = item["id"].get<long long>();
        if (ids.count(id))
            throw bad(where + "的编号 " + std::to_string(id) + " 重复");
        ids[id] = true;
        // A missing or null key gives empty text; a non-string value is taken as its JSON text, so
        // the number 28 becomes the text 28.
        const auto text = [&](const char* key) {
            if (!item.contains(key) || item[key].is_null())
                return std::string();
            return item[key].is_string() ? item[key].get<std::string>() : item[key].dump();
        };
        StrengthRecordInput in;
        in.castDate = text("cast_date");
        in.testDate = text("test_date");
        in.age = text("age");
        in.grade = text("grade");
        in.project = text("project");
        in.part = text("part");
        in.specimen = text("specimen_mm");
        in.sizeFactor = text("size_factor");
        in.groupValue = text("group_value");
        // cubes may be absent or empty for a group-value record; otherwise it must hold exactly
        // three values.
        if (item.contains("cubes") && item["cubes"].is_array() && !item["cubes"].empty()) {
            if (item["cubes"].size() != 3)
                throw bad(where + "的 cubes 应有三块试件强度");
            for (std::size_t i = 0; i < 3; ++i)
                in.cubes[i] = item["cubes"][i].is_string() ? item["cubes"][i].get<std::string>() : item["cubes"][i].dump();
        }
        // Each item passes the same checks as typed input, which also recomputes the rule, note
        // and value in tenths.
        Result<StrengthRecord> r = readStrengthRecord(in);
        if (!r.ok())
            throw bad(where + "：" + r.error.message);
        r->id = id;
        // created_at is kept as given, with no check.
        r->createdAt = text("created_at");
        // The mix id must already be in mixes and have the same grade.
        if (item.contains("mix") && !item["mix"].is_null()) {
            if (!item["mix"].is_number_integer())
                throw bad(where + "的 mix 应为配合比的编号（整数）");
            QSqlQuery mix = db.query(QStringLiteral("SELECT grade FROM mixes WHERE id = ?"),
                                     {QVariant::fromValue<qlonglong>(item["mix"].get<long long>())});
            if (!mix.next())
                throw bad(where + "所用配合比指向导入文件中没有的配合比");
            if (s(mix.value(0)) != std::to_string(r->grade))
                throw bad(where + "的强度等级 C" + std::to_string(r->grade) + " 与所用配合比的 C" + s(mix.value(0)) + " 不符");
            r->mixId = item["mix"].get<long long>();
        }
        records.push_back(std::move(*r));
    }
    // The records are inserted with their ids, and only after every item has passed.
    insertRecords(db, records, true);
    return static_cast<int>(records.size());
}

} // namespace quorvane::storage
