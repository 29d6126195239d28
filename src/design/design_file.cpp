#include "design_file.h"

#include "file_reader.h"
#include "number_text.h"
#include "specimen_size.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <system_error>

namespace quorvane::design {

namespace {

using Json = nlohmann::json;
using Ordered = nlohmann::ordered_json;

// Whole numbers are written without a point ("30", not "30.0").
Ordered number(double value)
{
    if (std::isfinite(value) && std::trunc(value) == value && std::fabs(value) < 1e15)
        return static_cast<std::int64_t>(value);
    return value;
}

Ordered optionalNumber(const std::optional<double>& value);

} // namespace

Ordered jsonNumber(double value) { return number(value); }

namespace {

Ordered optionalNumber(const std::optional<double>& value)
{
    return value ? number(*value) : Ordered(nullptr);
}

// A key or a value from the file, shortened so a 10 MB string is not echoed whole.
std::string keyText(std::string_view key) { return "“" + files::shortenedForMessage(key) + "”"; }

std::string numberText(double value)
{
    return std::isfinite(value) ? numtext::general(value) : std::string("（超出范围的数）");
}

// ---- What the JSON parser lets pass ----
// nlohmann keeps the last of two equal keys, and its error for a number
// beyond the double range has no position. This scan of the text (iterative,
// so no nesting depth can exhaust the stack) finds the first key that repeats
// one of its object and the first number that overflows, with the key path
// and the 1-based byte position.
class TextScan {
public:
    explicit TextScan(std::string_view text) : text_(text) {}

    std::optional<std::string> firstProblem()
    {
        while (i_ < text_.size()) {
            const char c = text_[i_];
            if (c == '{' || c == '[') {
                stack_.push_back(Frame{c == '{', valuePath(), {}, 0, {}});
                ++i_;
            } else if (c == '}' || c == ']') {
                if (!stack_.empty())
                    stack_.pop_back();
                ++i_;
            } else if (c == ',') {
                if (!stack_.empty() && !stack_.back().object)
                    ++stack_.back().index;
                ++i_;
            } else if (c == '"') {
                if (auto problem = string())
                    return problem;
            } else if (c == '-' || (c >= '0' && c <= '9')) {
                if (auto problem = number())
                    return problem;
            } else {
                ++i_;
            }
        }
        return std::nullopt;
    }

private:
    struct Frame {
        bool object = false;
        std::string path;
        std::vector<std::string> keys;
        std::size_t index = 0;
        std::string key;   // the key whose value comes next
    };

    std::string valuePath() const
    {
        if (stack_.empty())
            return {};
        const Frame& top = stack_.back();
        if (top.object)
            return top.path.empty() ? top.key : top.path + "." + top.key;
        return top.path + "[" + std::to_string(top.index) + "]";
    }

    std::optional<std::string> string()
    {
        const std::size_t start = i_++;
        while (i_ < text_.size() && text_[i_] != '"')
            i_ += text_[i_] == '\\' ? 2 : 1;
        const std::size_t end = std::min(i_, text_.size());
        ++i_;
        std::size_t next = i_;
        while (next < text_.size() && (text_[next] == ' ' || text_[next] == '\t' || text_[next] == '\n' || text_[next] == '\r'))
            ++next;
        if (stack_.empty() || !stack_.back().object || next >= text_.size() || text_[next] != ':')
            return std::nullopt;
        std::string key(text_.substr(start + 1, end - start - 1));
        try {
            key = Json::parse("\"" + key + "\"").get<std::string>();
        } catch (const std::exception&) {
        }
        Frame& top = stack_.back();
        top.key = key;
        for (const std::string& seen : top.keys)
            if (seen == key)
                return "设计文件中的键 " + keyText(valuePath()) + " 出现了不止一次（第 " + std::to_string(start + 1)
                       + " 字节），每个键只能写一次。";
        top.keys.push_back(std::move(key));
        return std::nullopt;
    }

    std::optional<std::string> number()
    {
        const std::size_t start = i_;
        while (i_ < text_.size() && std::string_view("+-0123456789.eE").find(text_[i_]) != std::string_view::npos)
            ++i_;
        const std::string token(text_.substr(start, i_ - start));
        const double value = std::strtod(token.c_str(), nullptr);
        if (std::isfinite(value))
            return std::nullopt;
        const std::string path = valuePath();
        return "设计文件第 " + std::to_string(start + 1) + " 字节的数 " + keyText(token) + " 超出可用的范围"
               + (path.empty() ? std::string() : "（键 " + keyText(path) + "）") + "。";
    }

    std::string_view text_;
    std::size_t i_ = 0;
    std::vector<Frame> stack_;
};

// The reader of one design object; the first fault ends it with a message.
struct Refused {
    std::string message;
};

class Reader {
public:
    explicit Reader(DesignInput& in) : in_(in) {}

    void top(const Json& j)
    {
        if (!j.is_object())
            fail("设计文件的内容应为一个 JSON 对象。");
        const auto format = j.find("format");
        if (format == j.end() || !format->is_string() || format->get<std::string>() != kDesignFormat)
            fail("不是配合比设计文件：" + keyText("format") + " 应为 " + keyText(kDesignFormat) + "。");
        const auto version = j.find("version");
        if (version == j.end() || !version->is_number_integer())
            fail("设计文件缺少有效的版本号 " + keyText("version") + "（应为整数 " + std::to_string(kDesignVersion) + "）。");
        if (version->is_number_unsigned() && version->get<std::uint64_t>() > std::uint64_t(kDesignVersion))
            fail("设计文件的版本 " + std::to_string(version->get<std::uint64_t>()) + " 比本程序新，本程序只能读取版本 "
                 + std::to_string(kDesignVersion) + "。");
        const auto v = version->get<std::int64_t>();
        if (v > kDesignVersion)
            fail("设计文件的版本 " + std::to_string(v) + " 比本程序新，本程序只能读取版本 "
                 + std::to_string(kDesignVersion) + "。");
        if (v < 1)
            fail("设计文件的版本号 " + std::to_string(v) + " 无效。");

        object(j, "", {
            {"format", [](const Json&) {}},
            {"version", [](const Json&) {}},
            {"grade", [&](const Json& x) { in_.grade = num(x, "grade"); }},
            {"slump", [&](const Json& x) { in_.slump = num(x, "slump"); }},
            {"structure", [&](const Json& x) { in_.structure = choice(x, "structure", structureFromFileName,
                                                                      "plain、reinforced 或 prestressed"); }},
            {"exposure", [&](const Json& x) {
                 in_.exposure = x.is_null() ? Exposure::None
                                            : choice(x, "exposure", exposureFromFileName, "一、二a、二b、三a、三b 或 null");
             }},
            {"cold_air_entrained", [&](const Json& x) {
                 if (!x.is_boolean())
                     fail(typeMessage("cold_air_entrained", "true 或 false"));
                 in_.coldAirEntrained = x.get<bool>();
             }},
            {"sigma", [&](const Json& x) { in_.sigma = optionalNum(x, "sigma"); }},
            {"cement", [&](const Json& x) {
                 object(x, "cement", {
                     {"type", [&](const Json& y) { in_.cement.type = choice(y, "cement.type", cementTypeFromFileName,
                                                                            "P·O 或 P·Ⅰ/P·Ⅱ"); }},
                     {"grade", [&](const Json& y) { in_.cement.grade = num(y, "cement.grade"); }},
                     {"fce", [&](const Json& y) { in_.cement.fce = optionalNum(y, "cement.fce"); }},
                 });
             }},
            {"fly_ash", [&](const Json& x) {
                 object(x, "fly_ash", {
                     {"class", [&](const Json& y) { in_.flyAsh.cls = choice(y, "fly_ash.class", flyAshClassFromFileName,
                                                                            "Ⅰ 或 Ⅱ"); }},
                     {"percent", [&](const Json& y) { in_.flyAsh.percent = num(y, "fly_ash.percent"); }},
                 });
             }},
            {"slag", [&](const Json& x) {
                 object(x, "slag", {
                     {"grade", [&](const Json& y) { in_.slag.grade = choice(y, "slag.grade", slagGradeFromFileName,
                                                                            "S75、S95 或 S105"); }},
                     {"percent", [&](const Json& y) { in_.slag.percent = num(y, "slag.percent"); }},
                 });
             }},
            {"stone", [&](const Json& x) {
                 object(x, "stone", {
                     {"type", [&](const Json& y) { in_.stone.type = choice(y, "stone.type", stoneTypeFromFileName,
                                                                           "碎石 或 卵石"); }},
                     {"max_size", [&](const Json& y) { in_.stone.maxSize = num(y, "stone.max_size"); }},
                 });
             }},
            {"sand", [&](const Json& x) { in_.sand = choice(x, "sand", sandTypeFromFileName, "细砂、中砂 或 粗砂"); }},
            {"admixture", [&](const Json& x) {
                 object(x, "admixture", {
                     {"water_reduction", [&](const Json& y) { in_.admixture.waterReduction = num(y, "admixture.water_reduction"); }},
                     {"dosage", [&](const Json& y) { in_.admixture.dosage = num(y, "admixture.dosage"); }},
                 });
             }},
            {"method", [&](const Json& x) { in_.method = choice(x, "method", methodFromFileName, "mass 或 volume"); }},
            {"assumed_density", [&](const Json& x) { in_.assumedDensity = num(x, "assumed_density"); }},
            {"densities", [&](const Json& x) {
                 object(x, "densities", {
                     {"cement", [&](const Json& y) { in_.densities.cement = num(y, "densities.cement"); }},
                     {"fly_ash", [&](const Json& y) { in_.densities.flyAsh = num(y, "densities.fly_ash"); }},
                     {"slag", [&](const Json& y) { in_.densities.slag = num(y, "densities.slag"); }},
                     {"sand", [&](const Json& y) { in_.densities.sand = num(y, "densities.sand"); }},
                     {"stone", [&](const Json& y) { in_.densities.stone = num(y, "densities.stone"); }},
                     {"water", [&](const Json& y) { in_.densities.water = num(y, "densities.water"); }},
                 });
             }},
            {"air", [&](const Json& x) { in_.air = num(x, "air"); }},
            {"overrides", [&](const Json& x) {
                 object(x, "overrides", {
                     {"fb", [&](const Json& y) { in_.overrides.fb = optionalNum(y, "overrides.fb"); }},
                     {"wb", [&](const Json& y) { in_.overrides.wb = optionalNum(y, "overrides.wb"); }},
                     {"water", [&](const Json& y) { in_.overrides.water = optionalNum(y, "overrides.water"); }},
                     {"sand_ratio", [&](const Json& y) { in_.overrides.sandRatio = optionalNum(y, "overrides.sand_ratio"); }},
                     {"gamma_f", [&](const Json& y) { in_.overrides.gammaF = optionalNum(y, "overrides.gamma_f"); }},
                     {"gamma_s", [&](const Json& y) { in_.overrides.gammaS = optionalNum(y, "overrides.gamma_s"); }},
                 });
             }},
            {"trial", [&](const Json& x) { trial(x); }},
            {"site", [&](const Json& x) { site(x); }},
        });
    }

private:
    using Handler = std::function<void(const Json&)>;

    void trial(const Json& x)
    {
        if (x.is_null()) {
            in_.trial.reset();
            return;
        }
        TrialInput t;
        object(x, "trial", {
            {"batch_litres", [&](const Json& y) { t.batchLitres = optionalNum(y, "trial.batch_litres"); }},
            {"wb_step", [&](const Json& y) { t.wbStep = optionalNum(y, "trial.wb_step"); }},
            {"sand_ratio_step", [&](const Json& y) { t.sandRatioStep = num(y, "trial.sand_ratio_step"); }},
            {"results", [&](const Json& y) {
                 if (!y.is_array() || y.size() != t.results.size())
                     fail(typeMessage("trial.results", "三个对象的数组（按水胶比从小到大）"));
                 for (std::size_t i = 0; i < t.results.size(); ++i) {
                     TrialResultInput& r = t.results[i];
                     const std::string path = "trial.results[" + std::to_string(i) + "]";
                     object(y[i], path, {
                         {"slump", [&](const Json& z) { r.slump = optionalNum(z, path + ".slump"); }},
                         {"density", [&](const Json& z) { r.density = optionalNum(z, path + ".density"); }},
                         {"strength", [&](const Json& z) { r.strength = optionalNum(z, path + ".strength"); }},
                         {"cubes", [&](const Json& z) {
                              if (z.is_null()) {
                                  r.cubes.reset();
                                  return;
                              }
                              if (!z.is_array() || z.size() != 3)
                                  fail(typeMessage(path + ".cubes", "三个数字的数组或 null"));
                              std::array<double, 3> cubes{};
                              for (std::size_t k = 0; k < 3; ++k)
                                  cubes[k] = num(z[k], path + ".cubes");
                              r.cubes = cubes;
                          }},
                     });
                 }
             }},
            {"adjusted_density", [&](const Json& y) { t.adjustedDensity = optionalNum(y, "trial.adjusted_density"); }},
            {"specimen_mm", [&](const Json& y) {
                 const double mm = num(y, "trial.specimen_mm");
                 if (!statistics::isKnownSpecimenSize(static_cast<int>(mm)) || static_cast<int>(mm) != mm)
                     fail("设计文件中 " + keyText("trial.specimen_mm") + " 的值 " + numberText(mm)
                          + " 不可用，应为 100、150 或 200（mm）。");
                 t.specimenMm = static_cast<int>(mm);
             }},
            {"size_factor", [&](const Json& y) { t.sizeFactor = optionalNum(y, "trial.size_factor"); }},
        });
        in_.trial = t;
    }

    void site(const Json& x)
    {
        if (x.is_null()) {
            in_.site.reset();
            return;
        }
        SiteInput s;
        object(x, "site", {
            {"sand_moisture", [&](const Json& y) { s.sandMoisture = num(y, "site.sand_moisture"); }},
            {"stone_moisture", [&](const Json& y) { s.stoneMoisture = num(y, "site.stone_moisture"); }},
            {"admixture_solids", [&](const Json& y) { s.admixtureSolids = optionalNum(y, "site.admixture_solids"); }},
            {"batch_m3", [&](const Json& y) { s.batchM3 = num(y, "site.batch_m3"); }},
            {"whole_bags", [&](const Json& y) {
                 if (!y.is_boolean())
                     fail(typeMessage("site.whole_bags", "true 或 false"));
                 s.wholeBags = y.get<bool>();
             }},
            {"bags_rounding", [&](const Json& y) {
                 s.bagsRounding = choice(y, "site.bags_rounding", bagRoundingFromFileName, "nearest 或 down");
             }},
        });
        in_.site = s;
    }

    [[noreturn]] static void fail(std::string message) { throw Refused{std::move(message)}; }

    static std::string typeMessage(std::string_view key, std::string_view expected)
    {
        return "设计文件中 " + keyText(key) + " 的类型不对，应为" + std::string(expected) + "。";
    }

    void object(const Json& j, const std::string& path, const std::vector<std::pair<std::string_view, Handler>>& keys)
    {
        if (!j.is_object())
            fail(typeMessage(path, "对象 {…}"));
        for (const auto& [key, value] : j.items()) {
            const std::string full = path.empty() ? key : std::string(path) + "." + key;
            const Handler* handler = nullptr;
            for (const auto& entry : keys)
                if (entry.first == key)
                    handler = &entry.second;
            if (!handler)
                fail("设计文件中有不认识的键 " + keyText(full) + "。");
            (*handler)(value);
        }
    }

    static double num(const Json& x, std::string_view key)
    {
        if (!x.is_number())
            fail(typeMessage(key, "数字"));
        return x.get<double>();
    }

    static std::optional<double> optionalNum(const Json& x, std::string_view key)
    {
        if (x.is_null())
            return std::nullopt;
        if (!x.is_number())
            fail(typeMessage(key, "数字或 null"));
        return x.get<double>();
    }

    template <typename Enum>
    static Enum choice(const Json& x, std::string_view key, std::optional<Enum> (*fromName)(std::string_view),
                       std::string_view allowed)
    {
        if (!x.is_string())
            fail(typeMessage(key, "文字（" + std::string(allowed) + "）"));
        const auto& text = x.get_ref<const std::string&>();
        if (const auto value = fromName(text))
            return *value;
        fail("设计文件中 " + keyText(key) + " 的值 " + keyText(text) + " 不可用，应为 " + std::string(allowed) + "。");
    }

    DesignInput& in_;
};

} // namespace

DesignFileReading readDesignJson(std::string_view text)
{
    DesignFileReading reading;
    // nlohmann stops at a NUL byte as at the end of the text, so the template
    // followed by NUL and anything would pass: no JSON text holds a NUL.
    if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos) {
        reading.error = "设计文件第 " + std::to_string(nul + 1)
                        + " 字节是 NUL 字节：设计文件是 UTF-8 JSON 文本，不能有 NUL 字节或 JSON 对象之后多余的内容。";
        return reading;
    }
    Json j;
    try {
        j = Json::parse(text.begin(), text.end());
    } catch (const Json::parse_error& e) {
        reading.error = "设计文件不是有效的 UTF-8 JSON 文本（第 " + std::to_string(e.byte) + " 字节附近）。";
        return reading;
    } catch (const std::exception&) {
        // A number beyond the double range: say where.
        if (std::optional<std::string> problem = TextScan(text).firstProblem())
            reading.error = *problem;
        else
            reading.error = "设计文件不是有效的 UTF-8 JSON 文本。";
        return reading;
    }
    if (std::optional<std::string> problem = TextScan(text).firstProblem()) {
        reading.error = *problem;
        return reading;
    }
    DesignInput input;
    try {
        Reader(input).top(j);
    } catch (const Refused& refused) {
        reading.error = refused.message;
        return reading;
    } catch (const std::exception&) {
        reading.error = "设计文件的内容无法读取。";
        return reading;
    }
    reading.input = input;
    return reading;
}

DesignFileReading readDesignFile(const std::filesystem::path& path)
{
    const files::FileRead read = files::readRegularFile(path.string(), files::FileKind::DesignFile);
    if (!read.ok()) {
        DesignFileReading reading;
        reading.error = "无法读取设计文件：" + path.string() + "（" + read.reason + "）。";
        return reading;
    }
    return readDesignJson(read.bytes);
}

Ordered designToJson(const DesignInput& in)
{
    Ordered j;
    j["format"] = kDesignFormat;
    j["version"] = kDesignVersion;
    j["grade"] = number(in.grade);
    j["slump"] = number(in.slump);
    j["structure"] = fileName(in.structure);
    j["exposure"] = in.exposure == Exposure::None ? Ordered(nullptr) : Ordered(fileName(in.exposure));
    j["cold_air_entrained"] = in.coldAirEntrained;
    j["sigma"] = optionalNumber(in.sigma);
    j["cement"] = {{"type", fileName(in.cement.type)},
                   {"grade", number(in.cement.grade)},
                   {"fce", optionalNumber(in.cement.fce)}};
    j["fly_ash"] = {{"class", fileName(in.flyAsh.cls)}, {"percent", number(in.flyAsh.percent)}};
    j["slag"] = {{"grade", fileName(in.slag.grade)}, {"percent", number(in.slag.percent)}};
    j["stone"] = {{"type", fileName(in.stone.type)}, {"max_size", number(in.stone.maxSize)}};
    j["sand"] = fileName(in.sand);
    j["admixture"] = {{"water_reduction", number(in.admixture.waterReduction)},
                      {"dosage", number(in.admixture.dosage)}};
    j["method"] = fileName(in.method);
    j["assumed_density"] = number(in.assumedDensity);
    const Densities& d = in.densities;
    j["densities"] = {{"cement", number(d.cement)}, {"fly_ash", number(d.flyAsh)}, {"slag", number(d.slag)},
                      {"sand", number(d.sand)},     {"stone", number(d.stone)},    {"water", number(d.water)}};
    j["air"] = number(in.air);
    const Overrides& o = in.overrides;
    j["overrides"] = {{"fb", optionalNumber(o.fb)},
                      {"wb", optionalNumber(o.wb)},
                      {"water", optionalNumber(o.water)},
                      {"sand_ratio", optionalNumber(o.sandRatio)},
                      {"gamma_f", optionalNumber(o.gammaF)},
                      {"gamma_s", optionalNumber(o.gammaS)}};
    if (in.trial) {
        const TrialInput& t = *in.trial;
        Ordered results = Ordered::array();
        for (const TrialResultInput& r : t.results) {
            Ordered cubes = nullptr;
            if (r.cubes)
                cubes = {number((*r.cubes)[0]), number((*r.cubes)[1]), number((*r.cubes)[2])};
            results.push_back({{"slump", optionalNumber(r.slump)},
                               {"density", optionalNumber(r.density)},
                               {"strength", optionalNumber(r.strength)},
                               {"cubes", cubes}});
        }
        j["trial"] = {{"batch_litres", optionalNumber(t.batchLitres)},
                      {"wb_step", optionalNumber(t.wbStep)},
                      {"sand_ratio_step", number(t.sandRatioStep)},
                      {"results", results},
                      {"adjusted_density", optionalNumber(t.adjustedDensity)},
                      {"specimen_mm", t.specimenMm},
                      {"size_factor", optionalNumber(t.sizeFactor)}};
    }
    if (in.site) {
        const SiteInput& s = *in.site;
        j["site"] = {{"sand_moisture", number(s.sandMoisture)},
                     {"stone_moisture", number(s.stoneMoisture)},
                     {"admixture_solids", optionalNumber(s.admixtureSolids)},
                     {"batch_m3", number(s.batchM3)},
                     {"whole_bags", s.wholeBags},
                     {"bags_rounding", fileName(s.bagsRounding)}};
    }
    return j;
}

std::string writeDesignJson(const DesignInput& input)
{
    return designToJson(input).dump(2, ' ', false, Ordered::error_handler_t::replace) + "\n";
}

std::optional<std::string> writeDesignFile(const std::filesystem::path& path, const DesignInput& input)
{
    const std::string text = writeDesignJson(input);
    std::filesystem::path temporary = path;
    temporary += ".saving";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        if (file)
            file.write(text.data(), static_cast<std::streamsize>(text.size()));
        file.flush();
        if (!file) {
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            return "无法写入设计文件：" + path.string() + "。";
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    if (error) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        return "无法写入设计文件：" + path.string() + "。";
    }
    return std::nullopt;
}

Ordered checksToJson(const std::vector<Check>& list)
{
    Ordered checks = Ordered::array();
    for (const Check& c : list)
        checks.push_back({{"id", c.id},
                          {"clause", c.clause},
                          {"text", c.text},
                          {"limit", c.limit},
                          {"value", c.value},
                          {"state", stateFileName(c.state)}});
    return checks;
}

Ordered resultToJson(const DesignResult& r)
{
    Ordered j;
    j["input"] = designToJson(r.input);
    Ordered steps = Ordered::array();
    for (const Step& s : r.steps)
        steps.push_back({{"symbol", s.symbol}, {"formula", s.formula}, {"value", s.valueText}, {"clause", s.clause}});
    j["steps"] = std::move(steps);
    const Masses& m = r.masses;
    Ordered result;
    result["fcu0"] = number(r.fcu0);
    result["fce"] = number(r.fce);
    result["gamma_f"] = number(r.gammaF);
    result["gamma_s"] = number(r.gammaS);
    result["fb"] = number(r.fb);
    result["wb_calculated"] = number(r.wbCalculated);
    result["wb"] = number(r.wb);
    result["water"] = number(m.water);
    result["binder"] = number(r.binder);
    result["wb_effective"] = number(r.wbEffective);
    result["cement"] = number(m.cement);
    result["fly_ash"] = number(m.flyAsh);
    result["slag"] = number(m.slag);
    result["admixture"] = number(m.admixture);
    result["sand_ratio"] = number(r.sandRatio);
    result["sand"] = number(m.sand);
    result["stone"] = number(m.stone);
    result["density"] = number(r.density);
    Ordered ratio = Ordered::array();
    for (double v : r.ratio)
        ratio.push_back(number(v));
    result["ratio"] = std::move(ratio);
    j["result"] = std::move(result);
    j["checks"] = checksToJson(r.checks);
    return j;
}

std::string resultJsonText(const DesignResult& result)
{
    return resultToJson(result).dump(2, ' ', false, Ordered::error_handler_t::replace) + "\n";
}

Ordered errorsToJson(const std::vector<FieldError>& errors)
{
    Ordered list = Ordered::array();
    for (const FieldError& e : errors)
        list.push_back({{"field", e.field}, {"message", e.message}});
    Ordered j;
    j["errors"] = std::move(list);
    return j;
}

Ordered massesToJson(const Masses& m)
{
    Ordered j;
    j["cement"] = number(m.cement);
    j["fly_ash"] = number(m.flyAsh);
    j["slag"] = number(m.slag);
    j["sand"] = number(m.sand);
    j["stone"] = number(m.stone);
    j["water"] = number(m.water);
    j["admixture"] = number(m.admixture);
    return j;
}

namespace {

Ordered numbers(const std::array<double, 6>& values)
{
    Ordered list = Ordered::array();
    for (double v : values)
        list.push_back(number(v));
    return list;
}

Ordered texts(const std::vector<std::string>& lines)
{
    Ordered list = Ordered::array();
    for (const std::string& line : lines)
        list.push_back(line);
    return list;
}

} // namespace

Ordered trialToJson(const TrialSheet& sheet)
{
    Ordered j;
    j["batch_litres"] = number(sheet.batchLitres);
    j["wb_step"] = number(sheet.wbStep);
    j["sand_ratio_step"] = number(sheet.sandRatioStep);
    Ordered mixes = Ordered::array();
    for (const TrialMix& m : sheet.mixes) {
        Ordered mix;
        mix["wb"] = number(m.wb);
        mix["sand_ratio"] = number(m.sandRatio);
        mix["binder"] = number(m.binder);
        mix["per_m3"] = massesToJson(m.perM3);
        mix["per_batch"] = massesToJson(m.perBatch);
        mixes.push_back(std::move(mix));
    }
    j["mixes"] = std::move(mixes);
    j["notes"] = texts(sheet.notes);
    return j;
}

Ordered correctionToJson(const DensityCorrection& c)
{
    Ordered j;
    j["mix"] = massesToJson(c.mix);
    j["density_calculated"] = number(c.calculated);
    j["density_measured"] = optionalNumber(c.measured);
    j["density_estimated"] = c.estimated;
    j["delta"] = c.measured ? number(c.delta) : Ordered(nullptr);
    j["corrected"] = c.corrected;
    j["lab"] = massesToJson(c.lab);
    j["ratio"] = numbers(c.ratio);
    j["checks"] = checksToJson(c.checks);
    return j;
}

Ordered adjustmentToJson(const Adjustment& a)
{
    Ordered j;
    Ordered points = Ordered::array();
    for (const TrialPoint& p : a.points) {
        Ordered point;
        point["wb"] = number(p.wb);
        point["bw"] = number(p.bw);
        point["strength"] = optionalNumber(p.strength);
        point["strength_measured"] = optionalNumber(p.measuredStrength);
        Ordered measured = nullptr, converted = nullptr;
        if (p.measuredCubes) {
            measured = Ordered::array();
            converted = Ordered::array();
            for (double cube : *p.measuredCubes) {
                measured.push_back(number(cube));
                converted.push_back(number(statistics::convertedStrength(cube, a.sizeFactor)));
            }
        }
        point["cubes"] = std::move(measured);
        point["cubes_converted"] = std::move(converted);
        point["cube_rule"] = p.cubes ? Ordered(statistics::cubeRuleId(p.cubes->rule)) : Ordered(nullptr);
        point["slump"] = optionalNumber(p.slump);
        point["density"] = optionalNumber(p.density);
        points.push_back(std::move(point));
    }
    j["specimen_mm"] = a.specimenMm;
    j["size_factor"] = number(a.sizeFactor);
    j["size_factor_typed"] = a.sizeFactorTyped;
    j["points"] = std::move(points);
    j["a"] = number(a.line.a);
    j["b"] = number(a.line.b);
    j["r2"] = number(a.line.r2);
    j["fcu0"] = number(a.fcu0);
    j["bw"] = number(a.bw);
    j["wb_line"] = number(a.wbLine);
    j["wb"] = number(a.wb);
    j["class_max_wb"] = optionalNumber(a.classMaximum);
    j["class_governs"] = a.classGoverns;
    j["extrapolated"] = a.extrapolated;
    j["binder"] = number(a.binder);
    j["wb_effective"] = number(a.wbEffective);
    j["sand_ratio"] = number(a.sandRatio);
    j["adjusted"] = massesToJson(a.adjusted);
    const DensityCorrection& c = a.density;
    j["density_calculated"] = number(c.calculated);
    j["density_measured"] = optionalNumber(c.measured);
    j["density_estimated"] = c.estimated;
    j["delta"] = c.measured ? number(c.delta) : Ordered(nullptr);
    j["corrected"] = c.corrected;
    j["lab"] = massesToJson(c.lab);
    j["ratio"] = numbers(c.ratio);
    j["checks"] = checksToJson(c.checks);
    j["notes"] = texts(a.notes);
    return j;
}

Ordered siteToJson(const SiteOutcome& site, std::string_view source)
{
    Ordered j;
    j["source"] = source;
    j["lab"] = massesToJson(site.lab);
    j["sand_moisture"] = number(site.input.sandMoisture);
    j["stone_moisture"] = number(site.input.stoneMoisture);
    j["admixture_solids"] = optionalNumber(site.input.admixtureSolids);
    j["batch_m3"] = number(site.input.batchM3);
    if (site.mix) {
        j["admixture_water"] = number(site.mix->admixtureWater);
        j["per_m3"] = massesToJson(site.mix->perM3);
        j["per_batch"] = massesToJson(site.mix->perBatch);
        if (site.mix->bags)
            j["bags"] = {{"count", site.mix->bags->bags},
                         {"rounding", fileName(site.mix->bags->rounding)},
                         {"factor", number(site.mix->bags->factor)},
                         {"batch_m3", number(site.mix->bags->batchM3)},
                         {"per_batch", massesToJson(site.mix->bags->perBatch)}};
        else
            j["bags"] = nullptr;
    } else {
        j["admixture_water"] = nullptr;
        j["per_m3"] = nullptr;
        j["per_batch"] = nullptr;
        j["bags"] = nullptr;
    }
    j["checks"] = checksToJson(site.checks);
    return j;
}

void addLaterSteps(Ordered& result, const LaterSteps& later)
{
    if (later.trial)
        result["trial"] = later.trial->ok() ? trialToJson(*later.trial->sheet) : errorsToJson(later.trial->errors);
    if (later.adjustment)
        result["adjustment"] = later.adjustment->ok() ? adjustmentToJson(*later.adjustment->adjustment)
                                                      : errorsToJson(later.adjustment->errors);
    if (later.site) {
        if (!later.site->errors.empty())
            result["site"] = errorsToJson(later.site->errors);
        else
            result["site"] = siteToJson(*later.site, later.siteFromLaboratory ? "laboratory" : "calculated");
    }
}

} // namespace quorvane::design
