#include "design_file.h"

#include "design_fields.h"
#include "file_reader.h"
#include "number_text.h"
#include "special_concrete.h"
#include "specimen_size.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

} // namespace

Ordered jsonNumber(double value) { return number(value); }
Ordered optionalJsonNumber(const std::optional<double>& value)
{
    return value ? number(*value) : Ordered(nullptr);
}

namespace {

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
// The reader of one design object; the first fault ends it with a message.
struct Refused {
    std::string message;
};

// Reads a design object by the field table: each key of an object is a
// field, a group of fields (an object of its own) or an optional part.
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
        object(j, "");
    }

private:
    // The keys of an object at `path` ("" for the top, "cement", "trial"), in the file's order.
    void object(const Json& j, const std::string& path)
    {
        if (!j.is_object())
            fail(typeMessage(path, "对象 {…}"));
        for (const auto& [key, value] : j.items()) {
            const std::string full = path.empty() ? key : path + "." + key;
            if (path.empty() && (key == "format" || key == "version"))
                continue;   // checked by top()
            // A key is one name: "cement.type" is no key of the top object.
            const bool plainName = key.find_first_of(".[") == std::string::npos;
            if (const DesignField* f = plainName ? designField(full) : nullptr;
                f && f->kind != FieldKind::MixNumber && f->kind != FieldKind::MixTriple)
                field(*f, value, full);
            else if (plainName && holdsFields(full))
                object(value, full);
            else
                fail("设计文件中有不认识的键 " + keyText(full) + "。");
        }
    }

    // Whether `path` is the object of some fields ("cement" of "cement.type").
    static bool holdsFields(const std::string& path)
    {
        const std::string prefix = path + ".";
        for (const DesignField& f : designFields())
            if (f.key.starts_with(prefix) && f.kind != FieldKind::MixNumber && f.kind != FieldKind::MixTriple)
                return true;
        return false;
    }

    void field(const DesignField& f, const Json& x, const std::string& key)
    {
        switch (f.kind) {
        case FieldKind::Number:
            f.setNumber(in_, f.prefix.empty() ? num(x, key) : graded(x, key, f, false).value());
            break;
        case FieldKind::OptionalNumber:
            f.setNumber(in_, f.prefix.empty() ? optionalNum(x, key) : graded(x, key, f, true));
            break;
        case FieldKind::NumberList: {
            if (!x.is_array())
                fail(typeMessage(key, "数字的数组 […]"));
            std::vector<double> values;
            for (std::size_t i = 0; i < x.size(); ++i)
                values.push_back(num(x[i], key + "[" + std::to_string(i) + "]"));
            f.setNumbers(in_, std::move(values));
            break;
        }
        case FieldKind::Listed: {
            const double value = num(x, key);
            // A whole-number field keeps only its allowed values; the others
            // are checked by validate(), so a window can show them marked.
            if (f.integer && !f.allows(value))
                fail("设计文件中 " + keyText(key) + " 的值 " + numberText(value) + " 不可用，应为 " + f.valuesText()
                     + (f.unit.empty() ? std::string() : "（" + std::string(f.unit) + "）") + "。");
            f.setNumber(in_, value);
            break;
        }
        case FieldKind::Flag:
            if (!x.is_boolean())
                fail(typeMessage(key, "true 或 false"));
            f.setFlag(in_, x.get<bool>());
            break;
        case FieldKind::Choice:
            f.choose(in_, choice(x, key, *f.choice));
            break;
        case FieldKind::Group:
            if (x.is_null()) {
                f.setFlag(in_, false);
                return;
            }
            if (!x.is_object())
                fail(typeMessage(key, "对象 {…}"));
            f.setFlag(in_, true);
            object(x, key);
            break;
        case FieldKind::MixRecords:
            records(x, key);
            break;
        case FieldKind::Text:
            if (!x.is_null() && !x.is_string())
                fail(typeMessage(key, "文字或 null"));
            f.setText(in_, x.is_null() ? std::string() : x.get<std::string>());
            break;
        case FieldKind::MixNumber:
        case FieldKind::MixTriple:
            break;
        }
    }

    // trial.results: one object per trial mix, in the order of their W/B.
    void records(const Json& y, const std::string& key)
    {
        std::array<TrialResultInput, 3>& results = in_.trial->results;
        if (!y.is_array() || y.size() != results.size())
            fail(typeMessage(key, "三个对象的数组（按水胶比从小到大）"));
        for (std::size_t i = 0; i < results.size(); ++i) {
            TrialResultInput& r = results[i];
            const std::string path = key + "[" + std::to_string(i) + "]";
            if (!y[i].is_object())
                fail(typeMessage(path, "对象 {…}"));
            for (const auto& [name, z] : y[i].items()) {
                const DesignField* f = nullptr;
                for (const DesignField* m : trialMixFields())
                    if (m->fileName() == name)
                        f = m;
                const std::string full = path + "." + name;
                if (!f)
                    fail("设计文件中有不认识的键 " + keyText(full) + "。");
                if (f->kind == FieldKind::MixNumber) {
                    f->setMixNumber(r, optionalNum(z, full));
                } else if (z.is_null()) {
                    f->setMixTriple(r, std::nullopt);
                } else {
                    if (!z.is_array() || z.size() != 3)
                        fail(typeMessage(full, "三个数字的数组或 null"));
                    std::array<double, 3> values{};
                    for (std::size_t k = 0; k < 3; ++k)
                        values[k] = num(z[k], full);
                    f->setMixTriple(r, values);
                }
            }
        }
    }

    [[noreturn]] static void fail(std::string message) { throw Refused{std::move(message)}; }

    static std::string typeMessage(std::string_view key, std::string_view expected)
    {
        return "设计文件中 " + keyText(key) + " 的类型不对，应为" + std::string(expected) + "。";
    }

    static double num(const Json& x, std::string_view key)
    {
        if (!x.is_number())
            fail(typeMessage(key, "数字"));
        return x.get<double>();
    }

    // A grade with its letter: "P8" (or the number 8); none for null when optional.
    static std::optional<double> graded(const Json& x, std::string_view key, const DesignField& f, bool optional)
    {
        if (optional && x.is_null())
            return std::nullopt;
        if (x.is_number())
            return x.get<double>();
        const std::string expected = "“" + std::string(f.prefix) + "8”这样的等级" + (optional ? "或 null" : "");
        if (!x.is_string())
            fail(typeMessage(key, expected));
        const std::string& text = x.get_ref<const std::string&>();
        const std::string_view digits = std::string_view(text).substr(std::min(text.size(), f.prefix.size()));
        if (!std::string_view(text).starts_with(f.prefix) || !numtext::isNumber(digits) || digits.find_first_of(" \t") != std::string_view::npos)
            fail("设计文件中 " + keyText(key) + " 的值 " + keyText(text) + " 不可用，应为" + expected + "。");
        return numtext::readStrict(digits);
    }

    static std::optional<double> optionalNum(const Json& x, std::string_view key)
    {
        if (x.is_null())
            return std::nullopt;
        if (!x.is_number())
            fail(typeMessage(key, "数字或 null"));
        return x.get<double>();
    }

    // A choice by its name; the value named "" is written as null.
    static int choice(const Json& x, std::string_view key, const ChoiceNames& names)
    {
        for (std::size_t i = 0; i < names.file.size(); ++i)
            if (names.file[i].empty() && x.is_null())
                return static_cast<int>(i);
        if (!x.is_string())
            fail(typeMessage(key, "文字（" + std::string(names.allowed) + "）"));
        const auto& text = x.get_ref<const std::string&>();
        for (std::size_t i = 0; i < names.file.size(); ++i)
            if (!names.file[i].empty() && names.file[i] == text)
                return static_cast<int>(i);
        fail("设计文件中 " + keyText(key) + " 的值 " + keyText(text) + " 不可用，应为 " + std::string(names.allowed) + "。");
    }

    DesignInput& in_;
};

// The place of a key path in the object being written, made on first use:
// "cement.grade" is j["cement"]["grade"].
Ordered& placeOf(Ordered& j, std::string_view key)
{
    Ordered* at = &j;
    std::size_t start = 0;
    for (;;) {
        const std::size_t dot = key.find('.', start);
        const std::string part(key.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
        at = &(*at)[part];
        if (dot == std::string_view::npos)
            return *at;
        start = dot + 1;
    }
}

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
    // A design that must keep an air content and does not give one starts
    // from the least the requirement allows, not from the plain default.
    if (!j.contains("air"))
        if (const std::optional<AirRequirement> air = airRequirement(
                input.special, input.stone.maxSize,
                input.coldAirEntrained || (input.special.frost && input.special.frost->airEntrained));
            air && !air->empty && input.air < air->min)
            input.air = air->min;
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
    for (const DesignField& f : designFields()) {
        if (!isPresent(f, in))
            continue;   // in an optional part the input does not have
        switch (f.kind) {
        case FieldKind::Number:
        case FieldKind::OptionalNumber:
        case FieldKind::Listed:
            if (const std::optional<double> value = f.number(in); value && !f.prefix.empty()
                && std::isfinite(*value))
                placeOf(j, f.key) = std::string(f.prefix) + numtext::general(*value);
            else
                placeOf(j, f.key) = optionalJsonNumber(f.number(in));
            break;
        case FieldKind::NumberList: {
            Ordered list = Ordered::array();
            for (double v : f.numbers(in))
                list.push_back(optionalJsonNumber(v));
            placeOf(j, f.key) = std::move(list);
            break;
        }
        case FieldKind::Flag:
            placeOf(j, f.key) = f.flag(in);
            break;
        case FieldKind::Choice: {
            const std::string_view name = f.choice->file[static_cast<std::size_t>(f.chosen(in))];
            placeOf(j, f.key) = name.empty() ? Ordered(nullptr) : Ordered(name);
            break;
        }
        case FieldKind::Group:
            if (f.flag(in))
                placeOf(j, f.key) = Ordered::object();
            else if (f.nullWhenAbsent)
                placeOf(j, f.key) = nullptr;
            break;
        case FieldKind::MixRecords: {
            Ordered records = Ordered::array();
            for (const TrialResultInput& r : in.trial->results) {
                Ordered record = Ordered::object();
                for (const DesignField* m : trialMixFields()) {
                    const std::string name(m->fileName());
                    if (m->kind == FieldKind::MixNumber) {
                        record[name] = optionalJsonNumber(m->mixNumber(r));
                    } else if (const auto triple = m->mixTriple(r)) {
                        record[name] = {number((*triple)[0]), number((*triple)[1]), number((*triple)[2])};
                    } else {
                        record[name] = nullptr;
                    }
                }
                records.push_back(std::move(record));
            }
            placeOf(j, f.key) = std::move(records);
            break;
        }
        case FieldKind::Text: {
            const std::string t = f.text(in);
            placeOf(j, f.key) = t.empty() ? Ordered(nullptr) : Ordered(t);
            break;
        }
        case FieldKind::MixNumber:
        case FieldKind::MixTriple:
            break;
        }
    }
    return j;
}

std::string writeDesignJson(const DesignInput& input)
{
    return designToJson(input).dump(2, ' ', false, Ordered::error_handler_t::replace) + "\n";
}

namespace {

// Writes all of `fd`, retrying after a signal; false on an error (errno set).
bool writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

} // namespace

std::optional<std::string> saveDesignFile(const std::filesystem::path& path, const DesignInput& input)
{
    const std::string text = writeDesignJson(input);
    // A link is followed, so the file it names gets the design and the link stays.
    std::filesystem::path target = path;
    std::error_code ignored;
    if (std::filesystem::is_symlink(path, ignored))
        if (std::filesystem::path resolved = std::filesystem::canonical(path, ignored); !ignored)
            target = resolved;
    std::filesystem::path temporary = target;
    temporary += ".saving";

    // The temporary file is made new (never written through an old link or
    // file of that name); one left by a crash is removed first.
    struct stat old {};
    if (::lstat(temporary.c_str(), &old) == 0 && !S_ISDIR(old.st_mode))
        ::unlink(temporary.c_str());
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return files::systemReason(errno);
    // A saved file keeps the permissions the old one had.
    struct stat existing {};
    if (::stat(target.c_str(), &existing) == 0)
        ::fchmod(fd, existing.st_mode & 07777);
    const bool written = writeAll(fd, text) && ::fsync(fd) == 0;
    int error = written ? 0 : errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && ::rename(temporary.c_str(), target.c_str()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(temporary.c_str());
        return files::systemReason(error);
    }
    return std::nullopt;
}

std::optional<std::string> writeDesignFile(const std::filesystem::path& path, const DesignInput& input)
{
    if (const std::optional<std::string> reason = saveDesignFile(path, input))
        return "无法写入设计文件：" + path.string() + "（" + *reason + "）。";
    return std::nullopt;
}

} // namespace quorvane::design
