#include "library.h"

#include "design_file.h"
#include "file_reader.h"
#include "number_text.h"

#include <QSqlQuery>
#include <QRegularExpression>
#include <QStringList>

namespace quorvane::storage {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }
std::string s(const QVariant& v) { return v.toString().toStdString(); }

constexpr const char* kMaterialColumns =
    "m.id, m.kind, m.retired, m.retired_at, m.created_at,"
    " t.id, t.name, t.source, t.lot, t.test_date, t.report_no, t.notes, t.properties, t.recorded_at";
constexpr const char* kTestColumns =
    "t.id, t.name, t.source, t.lot, t.test_date, t.report_no, t.notes, t.properties, t.recorded_at";
constexpr const char* kMixColumns =
    "id, number, name, grade, slump, special, status, created_at, updated_at, design, redesign";

TestRecord readTest(const QSqlQuery& query, int first)
{
    TestRecord r;
    r.id = query.value(first).toLongLong();
    r.name = s(query.value(first + 1));
    r.source = s(query.value(first + 2));
    r.lot = s(query.value(first + 3));
    r.testDate = s(query.value(first + 4));
    r.reportNo = s(query.value(first + 5));
    r.notes = s(query.value(first + 6));
    r.properties = nlohmann::ordered_json::parse(s(query.value(first + 7)), nullptr, false);
    if (r.properties.is_discarded())
        throw Failure{{ErrorCode::Corrupt, "材料库中的检测记录 " + std::to_string(r.id) + " 的性能数据已损坏"}};
    r.recordedAt = s(query.value(first + 8));
    return r;
}

// "%word%" for LIKE, with % _ and \ taken literally.
QString likePattern(const QString& word)
{
    QString escaped = word;
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    escaped.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    escaped.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

// Adds "AND column LIKE ?" for each word of `search`.
void addSearch(QString& sql, QVariantList& values, const QString& column, const std::string& search)
{
    const QStringList words = q(search).toLower().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    for (const QString& w : words) {
        sql += QStringLiteral(" AND ") + column + QStringLiteral(" LIKE ? ESCAPE '\\'");
        values << likePattern(w);
    }
}

std::string gradeKey(std::string_view grade)
{
    std::string g = QString::fromUtf8(grade.data(), static_cast<qsizetype>(grade.size())).trimmed().toStdString();
    if (!g.empty() && (g[0] == 'C' || g[0] == 'c'))
        g.erase(0, 1);
    if (numtext::isNumber(g))
        return numtext::general(numtext::readStrict(g));
    return g;
}

} // namespace

const char* statusText(MixStatus status)
{
    switch (status) {
    case MixStatus::Draft: return "草稿";
    case MixStatus::Trial: return "试配中";
    case MixStatus::Approved: return "已确定";
    case MixStatus::Withdrawn: return "停用";
    }
    return "草稿";
}

std::optional<MixStatus> statusFromText(std::string_view text)
{
    for (MixStatus st : {MixStatus::Draft, MixStatus::Trial, MixStatus::Approved, MixStatus::Withdrawn})
        if (text == statusText(st))
            return st;
    return std::nullopt;
}

std::string statusChoicesText() { return "草稿、试配中、已确定、停用"; }

Result<std::shared_ptr<Library>> Library::open(const Location& location)
{
    Result<std::shared_ptr<Database>> db = Database::open(location);
    if (!db.ok())
        return Result<std::shared_ptr<Library>>::failure(db.error);
    return Result<std::shared_ptr<Library>>::success(std::make_shared<Library>(*db));
}

Library::Library(std::shared_ptr<Database> db) : db_(std::move(db)), clock_([] { return QDateTime::currentDateTime(); }) {}

std::string Library::now() const { return clock_().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toStdString(); }
std::string Library::today() const { return clock_().date().toString(Qt::ISODate).toStdString(); }

// ---- Materials -----------------------------------------------------------------

std::int64_t Library::insertTest(std::int64_t materialId, const TestRecord& r, const std::string& recordedAt)
{
    return db_->insert(QStringLiteral("INSERT INTO material_tests (material_id, name, source, lot, test_date,"
                                      " report_no, notes, properties, recorded_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                       {QVariant::fromValue<qlonglong>(materialId), q(r.name), q(r.source), q(r.lot), q(r.testDate),
                        q(r.reportNo), q(r.notes), q(r.properties.dump()), q(recordedAt)});
}

void Library::updateSearchText(std::int64_t materialId, const KindDef& kind, const TestRecord& r)
{
    std::string text = std::string(kind.label) + " " + r.name + " " + r.source + " " + r.lot + " " + r.reportNo + " "
                       + r.testDate + " " + r.notes;
    for (const PropertyDef& p : kind.properties)
        if (!p.choices.empty() && r.properties.contains(p.key))
            text += " " + r.properties[p.key].get<std::string>();
    db_->query(QStringLiteral("UPDATE materials SET latest_test = ?, search_text = ? WHERE id = ?"),
               {QVariant::fromValue<qlonglong>(r.id), q(text).toLower(), QVariant::fromValue<qlonglong>(materialId)});
}

Result<std::int64_t> Library::addMaterial(std::string_view kindKey, const nlohmann::ordered_json& record)
{
    using R = Result<std::int64_t>;
    const KindDef* kind = findKind(kindKey);
    if (!kind)
        return R::failure({ErrorCode::Invalid, "材料种类“" + files::shortenedForMessage(kindKey, 20) + "”不认识（可用："
                                                   + kindKeysText() + "）"});
    Result<TestRecord> r = readTestRecord(*kind, record);
    if (!r.ok())
        return R::failure(r.error);
    std::int64_t id = 0;
    const std::string at = now();
    if (auto e = db_->write([&] {
            id = db_->insert(QStringLiteral("INSERT INTO materials (kind, created_at) VALUES (?, ?)"), {kind->key, q(at)});
            r->id = insertTest(id, *r, at);
            updateSearchText(id, *kind, *r);
        }))
        return R::failure(*e);
    return R::success(id);
}

Material Library::readMaterialRow(QSqlQuery& query) const
{
    Material m;
    m.id = query.value(0).toLongLong();
    m.kind = findKind(s(query.value(1)));
    if (!m.kind)
        throw Failure{{ErrorCode::Corrupt, "材料库中的材料 " + std::to_string(m.id) + " 的种类“" + s(query.value(1)) + "”不认识"}};
    m.retired = query.value(2).toLongLong() != 0;
    m.retiredAt = s(query.value(3));
    m.createdAt = s(query.value(4));
    m.latest = readTest(query, 5);
    return m;
}

Result<Material> Library::material(std::int64_t materialId)
{
    using R = Result<Material>;
    std::optional<Material> found;
    if (auto e = db_->read([&] {
            QSqlQuery row = db_->query(QStringLiteral("SELECT ") + kMaterialColumns
                                       + QStringLiteral(" FROM materials m JOIN material_tests t ON t.id = m.latest_test WHERE m.id = ?"),
                                       {QVariant::fromValue<qlonglong>(materialId)});
            if (!row.next())
                return;
            found = readMaterialRow(row);
            QSqlQuery tests = db_->query(QStringLiteral("SELECT ") + kTestColumns
                                         + QStringLiteral(" FROM material_tests t WHERE t.material_id = ? ORDER BY t.id"),
                                         {QVariant::fromValue<qlonglong>(materialId)});
            while (tests.next())
                found->history.push_back(readTest(tests, 0));
        }))
        return R::failure(*e);
    if (!found)
        return R::failure({ErrorCode::NotFound, "材料库中没有编号为 " + std::to_string(materialId) + " 的材料"});
    return R::success(std::move(*found));
}

Result<std::vector<Material>> Library::materials(const MaterialFilter& filter)
{
    using R = Result<std::vector<Material>>;
    std::vector<Material> list;
    QString sql = QStringLiteral("SELECT ") + kMaterialColumns
                  + QStringLiteral(" FROM materials m JOIN material_tests t ON t.id = m.latest_test WHERE 1 = 1");
    QVariantList values;
    if (!filter.kind.empty()) {
        const KindDef* kind = findKind(filter.kind);
        if (!kind)
            return R::failure({ErrorCode::Invalid, "材料种类“" + files::shortenedForMessage(filter.kind, 20)
                                                       + "”不认识（可用：" + kindKeysText() + "）"});
        sql += QStringLiteral(" AND m.kind = ?");
        values << QString::fromUtf8(kind->key);
    }
    if (!filter.includeRetired)
        sql += QStringLiteral(" AND m.retired = 0");
    addSearch(sql, values, QStringLiteral("m.search_text"), filter.search);
    sql += QStringLiteral(" ORDER BY m.kind, t.name, m.id");
    if (auto e = db_->read([&] {
            QSqlQuery rows = db_->query(sql, values);
            while (rows.next())
                list.push_back(readMaterialRow(rows));
        }))
        return R::failure(*e);
    return R::success(std::move(list));
}

Result<TestAdded> Library::addTest(std::int64_t materialId, const nlohmann::ordered_json& record)
{
    using R = Result<TestAdded>;
    TestAdded added;
    std::optional<Error> refused;
    const std::string at = now();
    if (auto e = db_->write([&] {
            QSqlQuery row = db_->query(QStringLiteral("SELECT ") + kMaterialColumns
                                       + QStringLiteral(" FROM materials m JOIN material_tests t ON t.id = m.latest_test WHERE m.id = ?"),
                                       {QVariant::fromValue<qlonglong>(materialId)});
            if (!row.next())
                throw Failure{{ErrorCode::NotFound, "材料库中没有编号为 " + std::to_string(materialId) + " 的材料"}};
            const Material m = readMaterialRow(row);
            row.finish();
            if (m.retired)
                throw Failure{{ErrorCode::Invalid, std::string(m.kind->label) + "“" + m.latest.name + "”（编号 "
                               + std::to_string(m.id) + "）已停用，不能再添加检测记录"}};
            Result<TestRecord> r = readTestRecord(*m.kind, record);
            if (!r.ok())
                throw Failure{r.error};
            r->id = insertTest(materialId, *r, at);
            updateSearchText(materialId, *m.kind, *r);
            added.testId = r->id;
            added.changes = markedChanges(*m.kind, m.latest, *r);
            if (added.changes.empty())
                return;
            std::string reason = std::string(kRedesignMark) + "：" + m.kind->label + " " + recordSummary(*m.kind, *r)
                                 + "（编号 " + std::to_string(m.id) + "）" + r->testDate + " 的检测：";
            for (std::size_t i = 0; i < added.changes.size(); ++i)
                reason += (i ? "；" : "") + added.changes[i];
            QSqlQuery mixes = db_->query(
                QStringLiteral("SELECT DISTINCT x.id, x.number, x.redesign FROM mixes x JOIN mix_materials u ON u.mix_id = x.id"
                               " WHERE u.material_id = ? AND x.status <> ? ORDER BY x.id"),
                {QVariant::fromValue<qlonglong>(materialId), QString::fromUtf8(statusText(MixStatus::Withdrawn))});
            std::vector<std::pair<qlonglong, std::string>> marks;
            while (mixes.next()) {
                added.marked.push_back(s(mixes.value(1)));
                const std::string before = s(mixes.value(2));
                marks.emplace_back(mixes.value(0).toLongLong(), before.empty() ? reason : before + "\n" + reason);
            }
            mixes.finish();
            for (const auto& [id, text] : marks)
                db_->query(QStringLiteral("UPDATE mixes SET redesign = ? WHERE id = ?"), {q(text), QVariant::fromValue(id)});
        }))
        return R::failure(*e);
    if (refused)
        return R::failure(*refused);
    return R::success(std::move(added));
}

std::optional<Error> Library::retireMaterial(std::int64_t materialId)
{
    const std::string at = now();
    return db_->write([&] {
        QSqlQuery r = db_->query(QStringLiteral("SELECT retired FROM materials WHERE id = ?"), {QVariant::fromValue<qlonglong>(materialId)});
        if (!r.next())
            throw Failure{{ErrorCode::NotFound, "材料库中没有编号为 " + std::to_string(materialId) + " 的材料"}};
        const bool already = r.value(0).toLongLong() != 0;
        r.finish();
        if (!already)
            db_->query(QStringLiteral("UPDATE materials SET retired = 1, retired_at = ? WHERE id = ?"),
                       {q(at), QVariant::fromValue<qlonglong>(materialId)});
    });
}

// ---- Mix numbers -----------------------------------------------------------------

namespace {

// Calls `serial(digits)` for {seq}/{seq:N}; the date tokens are filled in.
Result<std::string> expandScheme(std::string_view scheme, const QDate& date, const std::function<std::string(int)>& serial)
{
    using R = Result<std::string>;
    const auto bad = [&](const std::string& why) {
        return R::failure({ErrorCode::Invalid, "配合比编号规则“" + files::shortenedForMessage(scheme, 40) + "”不能使用：" + why
                                                   + "（可用 {yyyy}、{yy}、{mm} 和一个 {seq} 或 {seq:位数}，如 PB-{yyyy}-{seq:3}）"});
    };
    std::string out;
    int serials = 0;
    for (std::size_t i = 0; i < scheme.size(); ++i) {
        const char c = scheme[i];
        if (c == '}')
            return bad("“}”前没有“{”");
        if (c != '{') {
            if (static_cast<unsigned char>(c) < 0x20)
                return bad("含有控制字符");
            out += c;
            continue;
        }
        const std::size_t end = scheme.find('}', i);
        if (end == std::string_view::npos)
            return bad("“{”没有配对的“}”");
        const std::string token(scheme.substr(i + 1, end - i - 1));
        i = end;
        if (token == "yyyy")
            out += QString::number(date.year()).rightJustified(4, QLatin1Char('0')).toStdString();
        else if (token == "yy")
            out += QString::number(date.year() % 100).rightJustified(2, QLatin1Char('0')).toStdString();
        else if (token == "mm")
            out += QString::number(date.month()).rightJustified(2, QLatin1Char('0')).toStdString();
        else if (token == "seq" || (token.rfind("seq:", 0) == 0 && token.size() == 5 && token[4] >= '1' && token[4] <= '9')) {
            ++serials;
            out += serial(token == "seq" ? 1 : token[4] - '0');
        } else
            return bad("不认识“{" + files::shortenedForMessage(token, 10) + "}”");
    }
    if (serials != 1)
        return bad(serials == 0 ? "缺少序号 {seq}" : "只能有一个序号 {seq}");
    if (QString::fromStdString(out).size() > 40)
        return bad("编号超过 40 个字");
    return R::success(out);
}

} // namespace

Result<std::string> formatMixNumber(std::string_view scheme, const QDate& date, std::int64_t serial)
{
    return expandScheme(scheme, date, [serial](int digits) {
        return QString::number(serial).rightJustified(digits, QLatin1Char('0')).toStdString();
    });
}

Result<std::string> mixNumberPrefix(std::string_view scheme, const QDate& date)
{
    return expandScheme(scheme, date, [](int digits) { return "{seq:" + std::to_string(digits) + "}"; });
}

Result<std::string> Library::numberScheme()
{
    std::string scheme;
    if (auto e = db_->read([&] {
            QSqlQuery r = db_->query(QStringLiteral("SELECT value FROM meta WHERE key = 'mix_number_scheme'"));
            scheme = r.next() ? s(r.value(0)) : "PB-{yyyy}-{seq:3}";
        }))
        return Result<std::string>::failure(*e);
    return Result<std::string>::success(scheme);
}

std::optional<Error> Library::setNumberScheme(std::string_view scheme)
{
    Result<std::string> check = formatMixNumber(scheme, QDate(2026, 1, 1), 1);
    if (!check.ok())
        return check.error;
    return db_->write([&] {
        db_->query(QStringLiteral("UPDATE meta SET value = ? WHERE key = 'mix_number_scheme'"),
                   {QString::fromUtf8(scheme.data(), static_cast<qsizetype>(scheme.size()))});
    });
}

std::string Library::nextMixNumber()
{
    QSqlQuery r = db_->query(QStringLiteral("SELECT value FROM meta WHERE key = 'mix_number_scheme'"));
    const std::string scheme = r.next() ? s(r.value(0)) : "PB-{yyyy}-{seq:3}";
    r.finish();
    const QDate date = clock_().date();
    Result<std::string> prefix = mixNumberPrefix(scheme, date);
    if (!prefix.ok())
        throw Failure{prefix.error};
    db_->query(QStringLiteral("INSERT INTO counters (name, value) VALUES (?, 0) ON CONFLICT (name) DO NOTHING"), {q(*prefix)});
    for (;;) {   // numbers taken by an import are skipped
        db_->query(QStringLiteral("UPDATE counters SET value = value + 1 WHERE name = ?"), {q(*prefix)});
        QSqlQuery v = db_->query(QStringLiteral("SELECT value FROM counters WHERE name = ?"), {q(*prefix)});
        v.next();
        const std::int64_t serial = v.value(0).toLongLong();
        v.finish();
        const std::string number = *formatMixNumber(scheme, date, serial);
        QSqlQuery taken = db_->query(QStringLiteral("SELECT count(*) FROM mixes WHERE number = ?"), {q(number)});
        taken.next();
        if (taken.value(0).toLongLong() == 0)
            return number;
    }
}

// ---- Standard mixes --------------------------------------------------------------

std::pair<std::string, std::string> Library::checkMixDesign(const NewMix& mix)
{
    const design::DesignFileReading reading = design::readDesignJson(mix.design);
    if (!reading.ok())
        throw Failure{{ErrorCode::Invalid, "配合比的设计不能使用：" + reading.error}};
    return {numtext::general(reading.input->grade), numtext::general(reading.input->slump)};
}

std::vector<std::pair<std::string, std::int64_t>> Library::checkMixMaterials(const NewMix& mix)
{
    std::vector<std::pair<std::string, std::int64_t>> used;
    for (const auto& [role, id] : mix.materials) {
        const KindDef* kind = findKind(role);
        if (!kind)
            throw Failure{{ErrorCode::Invalid, "配合比所用材料的用途“" + files::shortenedForMessage(role, 20) + "”不认识（可用："
                                                   + kindKeysText() + "）"}};
        for (const auto& u : used)
            if (u.first == kind->key)
                throw Failure{{ErrorCode::Invalid, std::string("配合比的") + kind->label + "只能选一种材料"}};
        QSqlQuery r = db_->query(QStringLiteral("SELECT kind, retired FROM materials WHERE id = ?"), {QVariant::fromValue<qlonglong>(id)});
        if (!r.next())
            throw Failure{{ErrorCode::NotFound, std::string("配合比的") + kind->label + "：材料库中没有编号为 " + std::to_string(id) + " 的材料"}};
        if (s(r.value(0)) != kind->key)
            throw Failure{{ErrorCode::Invalid, std::string("配合比的") + kind->label + "：材料 " + std::to_string(id) + " 是"
                                                   + findKind(s(r.value(0)))->label + "，不是" + kind->label}};
        if (r.value(1).toLongLong() != 0)
            throw Failure{{ErrorCode::Invalid, std::string("配合比的") + kind->label + "：材料 " + std::to_string(id) + " 已停用"}};
        used.emplace_back(kind->key, id);
    }
    return used;
}

void Library::storeMixMaterials(std::int64_t mixId, const std::vector<std::pair<std::string, std::int64_t>>& materials)
{
    db_->query(QStringLiteral("DELETE FROM mix_materials WHERE mix_id = ?"), {QVariant::fromValue<qlonglong>(mixId)});
    for (const auto& [role, id] : materials)
        db_->query(QStringLiteral("INSERT INTO mix_materials (mix_id, role, material_id, test_id)"
                                  " SELECT ?, ?, id, latest_test FROM materials WHERE id = ?"),
                   {QVariant::fromValue<qlonglong>(mixId), q(role), QVariant::fromValue<qlonglong>(id)});
}

void Library::updateMixSearchText(std::int64_t mixId)
{
    QSqlQuery r = db_->query(QStringLiteral("SELECT number, name, grade, slump, special, status FROM mixes WHERE id = ?"),
                             {QVariant::fromValue<qlonglong>(mixId)});
    r.next();
    std::string text = s(r.value(0)) + " " + s(r.value(1)) + " c" + s(r.value(2)) + " " + s(r.value(3)) + " " + s(r.value(4))
                       + " " + s(r.value(5));
    r.finish();
    for (const MixMaterial& m : mixMaterials(mixId))
        text += " " + m.summary;
    db_->query(QStringLiteral("UPDATE mixes SET search_text = ? WHERE id = ?"), {q(text).toLower(), QVariant::fromValue<qlonglong>(mixId)});
}

std::vector<MixMaterial> Library::mixMaterials(std::int64_t mixId)
{
    std::vector<MixMaterial> list;
    QSqlQuery r = db_->query(QStringLiteral("SELECT u.role, u.material_id, ") + kTestColumns
                             + QStringLiteral(" FROM mix_materials u JOIN material_tests t ON t.id = u.test_id WHERE u.mix_id = ?"),
                             {QVariant::fromValue<qlonglong>(mixId)});
    while (r.next()) {
        MixMaterial m;
        m.role = s(r.value(0));
        m.materialId = r.value(1).toLongLong();
        const TestRecord t = readTest(r, 2);
        m.testId = t.id;
        const KindDef* kind = findKind(m.role);
        m.summary = kind ? recordSummary(*kind, t) : t.name;
        list.push_back(m);
    }
    // In the order of the kinds: cement first, admixture last.
    std::stable_sort(list.begin(), list.end(), [](const MixMaterial& a, const MixMaterial& b) {
        return findKind(a.role) < findKind(b.role);
    });
    return list;
}

Mix Library::readMixRow(QSqlQuery& r)
{
    Mix m;
    m.id = r.value(0).toLongLong();
    m.number = s(r.value(1));
    m.name = s(r.value(2));
    m.grade = s(r.value(3));
    m.slump = s(r.value(4));
    m.special = s(r.value(5));
    m.status = statusFromText(s(r.value(6))).value_or(MixStatus::Draft);
    m.createdAt = s(r.value(7));
    m.updatedAt = s(r.value(8));
    m.design = s(r.value(9));
    m.redesign = s(r.value(10));
    return m;
}

void checkMixTexts(const NewMix& mix)
{
    const QString name = QString::fromStdString(mix.name).trimmed();
    if (name.isEmpty())
        throw Failure{{ErrorCode::Invalid, "配合比的名称（name）必须填写"}};
    if (name.size() > 100)
        throw Failure{{ErrorCode::Invalid, "配合比的名称（name）最多 100 个字"}};
    if (QString::fromStdString(mix.special).size() > 2000)
        throw Failure{{ErrorCode::Invalid, "配合比的特殊要求（special）最多 2000 个字"}};
}

Result<Mix> Library::addMix(const NewMix& mix)
{
    std::int64_t id = 0;
    const std::string at = now();
    if (auto e = db_->write([&] {
            checkMixTexts(mix);
            const auto [grade, slump] = checkMixDesign(mix);
            const auto used = checkMixMaterials(mix);
            const std::string number = nextMixNumber();
            id = db_->insert(QStringLiteral("INSERT INTO mixes (number, name, grade, slump, special, status, created_at,"
                                            " updated_at, design) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                             {q(number), QString::fromStdString(mix.name).trimmed(), q(grade), q(slump), q(mix.special),
                              QString::fromUtf8(statusText(mix.status)), q(at), q(at), q(mix.design)});
            storeMixMaterials(id, used);
            updateMixSearchText(id);
        }))
        return Result<Mix>::failure(*e);
    return this->mix(std::to_string(id));
}

Result<Mix> Library::mix(std::string_view idOrNumber)
{
    using R = Result<Mix>;
    std::optional<Mix> found;
    const QString key = QString::fromUtf8(idOrNumber.data(), static_cast<qsizetype>(idOrNumber.size())).trimmed();
    if (auto e = db_->read([&] {
            QSqlQuery r = db_->query(QStringLiteral("SELECT ") + kMixColumns + QStringLiteral(" FROM mixes WHERE number = ?"), {key});
            if (!r.next()) {
                bool numeric = false;
                const qlonglong id = key.toLongLong(&numeric);
                if (!numeric)
                    return;
                r = db_->query(QStringLiteral("SELECT ") + kMixColumns + QStringLiteral(" FROM mixes WHERE id = ?"), {id});
                if (!r.next())
                    return;
            }
            found = readMixRow(r);
            r.finish();
            found->materials = mixMaterials(found->id);
        }))
        return R::failure(*e);
    if (!found)
        return R::failure({ErrorCode::NotFound, "配合比库中没有编号为“" + files::shortenedForMessage(idOrNumber, 40) + "”的配合比"});
    return R::success(std::move(*found));
}

Result<std::vector<Mix>> Library::mixes(const MixFilter& filter)
{
    using R = Result<std::vector<Mix>>;
    std::vector<Mix> list;
    QString sql = QStringLiteral("SELECT ") + kMixColumns + QStringLiteral(" FROM mixes WHERE 1 = 1");
    QVariantList values;
    if (!filter.grade.empty()) {
        sql += QStringLiteral(" AND grade = ?");
        values << q(gradeKey(filter.grade));
    }
    if (!filter.slump.empty()) {
        sql += QStringLiteral(" AND slump = ?");
        values << q(gradeKey(filter.slump));
    }
    if (filter.status) {
        sql += QStringLiteral(" AND status = ?");
        values << QString::fromUtf8(statusText(*filter.status));
    }
    if (filter.materialId) {
        sql += QStringLiteral(" AND id IN (SELECT mix_id FROM mix_materials WHERE material_id = ?)");
        values << QVariant::fromValue<qlonglong>(filter.materialId);
    }
    addSearch(sql, values, QStringLiteral("search_text"), filter.search);
    sql += QStringLiteral(" ORDER BY number");
    if (auto e = db_->read([&] {
            QSqlQuery r = db_->query(sql, values);
            while (r.next())
                list.push_back(readMixRow(r));
            r.finish();
            for (Mix& m : list)
                m.materials = mixMaterials(m.id);
        }))
        return R::failure(*e);
    return R::success(std::move(list));
}

std::optional<Error> Library::setMixStatus(std::int64_t mixId, MixStatus status)
{
    const std::string at = now();
    return db_->write([&] {
        QSqlQuery r = db_->query(QStringLiteral("UPDATE mixes SET status = ?, updated_at = ? WHERE id = ? RETURNING id"),
                                 {QString::fromUtf8(statusText(status)), q(at), QVariant::fromValue<qlonglong>(mixId)});
        if (!r.next())
            throw Failure{{ErrorCode::NotFound, "配合比库中没有编号为 " + std::to_string(mixId) + " 的配合比"}};
        r.finish();
        updateMixSearchText(mixId);
    });
}

std::optional<Error> Library::updateMixDesign(std::int64_t mixId, const NewMix& mix)
{
    const std::string at = now();
    return db_->write([&] {
        checkMixTexts(mix);
        const auto [grade, slump] = checkMixDesign(mix);
        const auto used = checkMixMaterials(mix);
        QSqlQuery r = db_->query(QStringLiteral("UPDATE mixes SET name = ?, grade = ?, slump = ?, special = ?, status = ?,"
                                                " updated_at = ?, design = ?, redesign = '' WHERE id = ? RETURNING id"),
                                 {QString::fromStdString(mix.name).trimmed(), q(grade), q(slump), q(mix.special),
                                  QString::fromUtf8(statusText(mix.status)), q(at), q(mix.design), QVariant::fromValue<qlonglong>(mixId)});
        if (!r.next())
            throw Failure{{ErrorCode::NotFound, "配合比库中没有编号为 " + std::to_string(mixId) + " 的配合比"}};
        r.finish();
        storeMixMaterials(mixId, used);
        updateMixSearchText(mixId);
    });
}

Result<Mix> Library::duplicateMix(std::int64_t mixId)
{
    Result<Mix> original = mix(std::to_string(mixId));
    if (!original.ok())
        return original;
    NewMix copy;
    copy.name = original->name;
    copy.special = original->special;
    copy.design = original->design;
    for (const MixMaterial& m : original->materials)
        copy.materials.emplace_back(m.role, m.materialId);
    return addMix(copy);
}

} // namespace quorvane::storage
