// quorvane-mix mass|volume: opens the form (its load runs), fills it as a
// careful user fills the window, and presses "计算配合比".

#include "commands.h"
#include "json_writer.h"
#include "mix_design_form.h"

#include <map>
#include <optional>
#include <ostream>

namespace quorvane::cli {

namespace {

using mix::Method;
using mix::MixDesignForm;

struct Recorder : MessageSink, mix::ReportText {
    std::vector<std::string> notices;
    std::optional<CalcError> error;
    void information(const std::string& text, const std::string&) override { notices.push_back(text); }
    void critical(const std::string&, const std::string&) override {}
    void keep(const std::optional<CalcError>& e)
    {
        if (e)
            error = e;
    }
};

struct Options {
    std::map<std::string, std::string> values;
    bool json = false;
    bool asLoaded = false;
    bool noCalc = false;

    const std::string* get(const std::string& name) const
    {
        const auto it = values.find(name);
        return it == values.end() ? nullptr : &it->second;
    }
};

const std::vector<std::string> kValueOptions = {
    "--slump", "--water", "--grade", "--sigma", "--cement-grade", "--fce", "--flyash-grade", "--flyash",
    "--slag-grade", "--slag", "--fb", "--size", "--sand", "--stone", "--wb", "--sand-ratio", "--mass",
    "--rho-cement", "--rho-flyash", "--rho-slag", "--rho-sand", "--rho-stone", "--rho-water", "--air"};

Options parseOptions(Method method, const std::vector<std::string>& args)
{
    Options options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        if (arg == "--json") {
            options.json = true;
            continue;
        }
        if (arg == "--as-loaded") {
            options.asLoaded = true;
            continue;
        }
        if (arg == "--no-calc") {
            options.noCalc = true;
            continue;
        }
        std::optional<std::string> value;
        if (const auto eq = arg.find('='); eq != std::string::npos && arg.rfind("--", 0) == 0) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
        }
        bool known = false;
        for (const std::string& name : kValueOptions)
            known = known || name == arg;
        if (!known)
            throw UsageError{"未知的选项：" + arg + "（--help 查看用法）"};
        const bool massOnly = arg == "--mass";
        const bool volumeOnly = arg.rfind("--rho-", 0) == 0 || arg == "--air";
        if ((massOnly && method != Method::Mass) || (volumeOnly && method != Method::Volume))
            throw UsageError{"选项 " + arg + " 只用于" + std::string(massOnly ? "质量法（mass）" : "体积法（volume）")};
        if (!value) {
            if (i + 1 >= args.size())
                throw UsageError{"选项 " + arg + " 需要一个值"};
            value = args[++i];
        }
        options.values[arg] = *value;
    }
    if (options.get("--cement-grade") && options.get("--fce"))
        throw UsageError{"--cement-grade 与 --fce 只能选一个"};
    return options;
}

// The index of a list item given by its text or by one of its short names.
int itemIndex(const MixDesignForm& form, const std::string& list, const std::string& option, std::string given)
{
    static const std::map<std::string, std::map<std::string, std::string>> aliases = {
        {"--stone", {{"crushed", "碎石"}, {"pebble", "卵石"}}},
        {"--sand", {{"fine", "细砂Mx1.6-2.2"}, {"medium", "中砂Mx2.3-3.0"}, {"coarse", "粗砂Mx3.1-3.7"}}},
        {"--slag-grade", {{"S75", "S75级矿渣粉"}, {"S95", "S95级矿渣粉"}, {"S105", "S105级矿渣粉"}}},
        {"--flyash-grade", {{"I", "Ⅰ级粉煤灰"}, {"II", "Ⅱ级粉煤灰"}}},
    };
    if (const auto table = aliases.find(option); table != aliases.end())
        if (const auto alias = table->second.find(given); alias != table->second.end())
            given = alias->second;
    const std::vector<std::string>& items = form.list(list).items;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i] == given)
            return static_cast<int>(i);
    std::string valid;
    for (const std::string& item : items)
        valid += (valid.empty() ? "" : "、") + item;
    throw UsageError{option + " 的值“" + given + "”不在列表中，可选：" + valid};
}

// Selects the given item, or the one already selected, running the handler.
void selectList(MixDesignForm& form, Recorder& recorder, const Options& options, const std::string& list,
                const std::string& option)
{
    int index = form.list(list).selected;
    if (const std::string* given = options.get(option))
        index = itemIndex(form, list, option, *given);
    if (index >= 0)
        recorder.keep(form.select(list, index, recorder));
}

void typeField(MixDesignForm& form, const Options& options, const std::string& option, const std::string& field)
{
    if (const std::string* text = options.get(option))
        form.setFieldText(field, *text);
}

void fillForm(MixDesignForm& form, Recorder& recorder, const Options& options)
{
    // Fields the list handlers read.
    typeField(form, options, "--slump", "Text1");
    typeField(form, options, "--water", "Text10");

    // Every list, each selection running its handler; the stone type last.
    selectList(form, recorder, options, "Combo1", "--grade");
    if (const std::string* sigma = options.get("--sigma")) {
        recorder.keep(form.select("Combo7", 1, recorder));
        form.setFieldText("Text3", *sigma);
    } else {
        selectList(form, recorder, options, "Combo7", "");
    }
    if (options.get("--cement-grade")) {
        recorder.keep(form.clickOption1(recorder));
        selectList(form, recorder, options, "Combo9", "--cement-grade");
    } else if (const std::string* fce = options.get("--fce")) {
        recorder.keep(form.clickOption2(recorder));
        form.setFieldText("Text5", *fce);
    } else {
        selectList(form, recorder, options, "Combo9", "");
    }
    selectList(form, recorder, options, "Combo11", "--flyash-grade");
    selectList(form, recorder, options, "Combo2", "--flyash");
    selectList(form, recorder, options, "Combo5", "--slag-grade");
    selectList(form, recorder, options, "Combo6", "--slag");
    if (const std::string* fb = options.get("--fb")) {
        recorder.keep(form.select("Combo8", 1, recorder));
        form.setFieldText("Text4", *fb);
    } else {
        selectList(form, recorder, options, "Combo8", "");
    }
    selectList(form, recorder, options, "Combo4", "--size");
    selectList(form, recorder, options, "Combo10", "--sand");
    // An empty water field means "from the table"; the handlers above fill
    // it in passing, so it is cleared again for the final choice.
    if (const std::string* water = options.get("--water"); water && water->empty())
        form.setFieldText("Text10", "");
    selectList(form, recorder, options, "Combo3", "--stone");

    // Fields that the handlers overwrite or only the calculation reads.
    typeField(form, options, "--wb", "Text9");
    typeField(form, options, "--sand-ratio", "Text7");
    if (form.method() == Method::Mass) {
        typeField(form, options, "--mass", "Text6");
    } else {
        typeField(form, options, "--rho-cement", "Text6");
        typeField(form, options, "--rho-flyash", "Text8");
        typeField(form, options, "--rho-slag", "Text13");
        typeField(form, options, "--rho-sand", "Text14");
        typeField(form, options, "--rho-stone", "Text11");
        typeField(form, options, "--rho-water", "Text12");
        typeField(form, options, "--air", "Text15");
    }
}

void printJson(const MixDesignForm& form, const Recorder& recorder, bool withReport, std::ostream& out)
{
    out << "{\n  \"fields\": {";
    bool first = true;
    auto entry = [&](const std::string& name, const std::string& value) {
        out << (first ? "" : ",") << "\n    " << jsonString(name) << ": " << value;
        first = false;
    };
    for (const std::string& name : form.listNames())
        entry(name, jsonString(form.list(name).text));
    for (const std::string& name : form.fieldNames())
        entry(name, jsonString(form.field(name).text));
    out << "\n  },\n  \"selected\": {";
    first = true;
    for (const std::string& name : form.listNames())
        entry(name, std::to_string(form.list(name).selected));
    out << "\n  },\n";
    if (withReport)
        out << "  \"report\": " << jsonString(recorder.text()) << ",\n";
    out << "  \"notices\": [";
    for (std::size_t i = 0; i < recorder.notices.size(); ++i)
        out << (i ? ", " : "") << jsonString(recorder.notices[i]);
    out << "],\n  \"error\": ";
    if (recorder.error)
        out << "{\"code\": " << recorder.error->code() << ", \"message\": "
            << jsonString(mix::errorBoxText(recorder.error->code())) << "}";
    else
        out << "null";
    out << "\n}\n";
}

void printFields(const MixDesignForm& form, std::ostream& out)
{
    for (const std::string& name : form.listNames()) {
        const mix::ListControl& list = form.list(name);
        out << name << ": " << list.text << (list.selected < 0 ? "（未选中列表项）" : "") << "\n";
    }
    for (const std::string& name : form.fieldNames())
        out << name << ": " << form.field(name).text << "\n";
}

void printResults(const MixDesignForm& form, const Recorder& recorder, std::ostream& out, std::ostream& err)
{
    out << recorder.text() << "\r\n";
    const std::vector<std::string>& names = form.resultFieldNames();
    out << "材料用量kg";
    for (std::size_t i = 0; i < 6; ++i)
        out << " " << form.field(names[i]).text;
    out << "\n配合比";
    for (std::size_t i = 6; i < 12; ++i)
        out << " " << form.field(names[i]).text;
    out << "\n";
    for (const std::string& notice : recorder.notices)
        err << "提示：" << notice << "\n";
    if (recorder.error)
        err << "错误提示：" << mix::errorBoxText(recorder.error->code()) << "\n";
}

} // namespace

int runMixCommand(const std::string& methodName, const std::vector<std::string>& args, std::ostream& out,
                  std::ostream& err)
{
    const Method method = methodName == "mass" ? Method::Mass : Method::Volume;
    const Options options = parseOptions(method, args);
    if (options.asLoaded && !options.values.empty())
        throw UsageError{"--as-loaded 不与填写选项同用"};

    MixDesignForm form(method);
    Recorder recorder;
    recorder.keep(form.load(recorder));
    const bool calculate = !options.asLoaded && !options.noCalc;
    if (!options.asLoaded)
        fillForm(form, recorder, options);
    if (calculate)
        recorder.keep(form.calculate(recorder, recorder));

    if (options.json) {
        printJson(form, recorder, calculate, out);
    } else if (calculate) {
        printResults(form, recorder, out, err);
    } else {
        printFields(form, out);
        for (const std::string& notice : recorder.notices)
            err << "提示：" << notice << "\n";
        if (recorder.error)
            err << "错误提示：" << mix::errorBoxText(recorder.error->code()) << "\n";
    }
    return recorder.error ? ExitCalculationError : ExitOk;
}

} // namespace quorvane::cli
