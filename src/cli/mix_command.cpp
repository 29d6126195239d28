// quorvane-mix mass|volume: opens the form (its load runs), fills it as a
// careful user fills the window, and presses "计算配合比".

#include "file_reader.h"
#include "mix_design_form.h"
#include "subcommand_list.h"

#include <map>
#include <memory>
#include <optional>

namespace quorvane::cli {

namespace {

using mix::FieldId;
using mix::ListId;
using mix::CalculationMethod;
using mix::MixDesignForm;

// Drives the mix-design form from the command line for either the mass or the volume method. Each
// run builds a MixDesignForm and lets its load step set the starting state. It then fills the form
// in a fixed order that mirrors a user working the window, optionally runs the calculation, and
// prints the fields, the results or JSON. One Recorder is passed wherever the form wants a message
// sink or report text, so notices, report and error end up in one place. mixCommand binds CLI11
// options into a shared State, and the returned runner turns them into Options before calling run.
const char* const kMixHelp = R"(配合比选项（mass、volume；列表项按窗口中的写法给出）：
  --slump 文本          坍落度mm
  --water 文本          用水量kg（空文本表示按用水量表选取）
  --grade 项            混凝土设计强度MPa
  --sigma 文本          有统计值时的砼强度标准差MPa
  --cement-grade 项     水泥强度等级MPa
  --fce 文本            实测水泥强度MPa
  --flyash-grade 项     粉煤灰级别（也可写 I、II）
  --flyash 项           粉煤灰掺量%
  --slag-grade 项       粒化高炉矿渣粉级别（也可写 S75、S95、S105）
  --slag 项             矿渣粉掺量%
  --fb 文本             有统计值时的胶凝材料强度MPa
  --size 项             石料最大粒径mm
  --sand 项             砂类型（也可写 fine、medium、coarse）
  --stone 项            石料类型（也可写 crushed、pebble）
  --wb 文本             水胶比
  --sand-ratio 文本     砂率 %
  --mass 文本           砼假定质量kg/m3（质量法）
  --rho-cement --rho-flyash --rho-slag --rho-sand --rho-stone --rho-water 文本
                        各材料密度kg/m3（体积法）
  --air 文本            砼含气量α%（体积法）
  --as-loaded           不做任何填写，显示窗口打开时的状态
  --no-calc             填写后不按“计算配合比”
  --json                以 JSON 输出
)";

// Value options accepted by both methods. When the subcommand is defined, the mass or volume list
// is appended to these. An option of the other method is therefore never registered, and the
// runner can name the method it belongs to.
const std::vector<std::string> kCommonOptions = {
    "--slump", "--water", "--grade", "--sigma", "--cement-grade", "--fce", "--flyash-grade", "--flyash",
    "--slag-grade", "--slag", "--fb", "--size", "--sand", "--stone", "--wb", "--sand-ratio"};
const std::vector<std::string> kMassOptions = {"--mass"};
const std::vector<std::string> kVolumeOptions = {"--rho-cement", "--rho-flyash", "--rho-slag", "--rho-sand",
                                                 "--rho-stone",  "--rho-water",  "--air"};

bool isIn(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Serves as both the message sink and the report text for the form's calls. Information messages
// are queued as notices, and critical boxes are dropped. Errors come back instead as the CalcError
// values returned by the calls, which keep records. keep overwrites, so error holds the latest
// failure. An empty optional leaves an earlier error in place.
struct Recorder : MessageSink, ReportText {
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

// values holds only the options the user actually gave, as filled by the runner from CLI11 counts.
// An empty string here means "given as empty", which fillForm treats differently from an absent
// option.
struct Options {
    std::map<std::string, std::string> values;   // the value options given
    bool json = false;
    bool asLoaded = false;
    bool noCalc = false;

    // Returns null for an option that was not given. It also returns null for the empty name that
    // selectList uses by default, since no option is stored under that key.
    const std::string* get(const std::string& name) const
    {
        const auto it = values.find(name);
        return it == values.end() ? nullptr : &it->second;
    }
};

// The index of a list item given by its text or by one of its short names.
int itemIndex(const MixDesignForm& form, ListId list, const std::string& option, std::string given)
{
    // Short names are translated to the exact list text before matching. Options missing from this
    // table, and values that are not aliases, are matched as given. For example, --sand medium
    // becomes the medium-sand item and then that item's index in the loaded list.
    static const std::map<std::string, std::map<std::string, std::string>> aliases = {
        {"--stone", {{"crushed", "碎石"}, {"pebble", "卵石"}}},
        {"--sand", {{"fine", "细砂Mx1.6-2.2"}, {"medium", "中砂Mx2.3-3.0"}, {"coarse", "粗砂Mx3.1-3.7"}}},
        {"--slag-grade", {{"S75", "S75级矿渣粉"}, {"S95", "S95级矿渣粉"}, {"S105", "S105级矿渣粉"}}},
        {"--flyash-grade", {{"I", "Ⅰ级粉煤灰"}, {"II", "Ⅱ级粉煤灰"}}},
    };
    if (const auto table = aliases.find(option); table != aliases.end())
        if (const auto alias = table->second.find(given); alias != table->second.end())
            given = alias->second;
    // Matching is exact against the items the form holds right now, and the first equal item wins.
    const std::vector<std::string>& items = form.list(list).items;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i] == given)
            return static_cast<int>(i);
    // When nothing matches, the message lists every valid item, joined with the enumeration comma,
    // so the user can copy one.
    std::string valid;
    for (const std::string& item : items)
        valid += (valid.empty() ? "" : "、") + item;
    throw UsageError{option + " 的值“" + files::shortenedForMessage(given) + "”不在列表中，可选：" + valid};
}

// Selects the given item, or the one already selected, running the handler.
void selectList(MixDesignForm& form, Recorder& recorder, const Options& options, ListId list,
                const std::string& option = {})
{
    // Defaults to the current selection, so a call with no option re-selects the current item and
    // still runs its handler. A list with no selection (-1) is skipped rather than forced.
    int index = form.list(list).selected;
    if (const std::string* given = options.get(option))
        index = itemIndex(form, list, option, *given);
    if (index >= 0)
        recorder.keep(form.select(list, index, recorder));
}

// A value with statistics (σ or fb): "有统计值" is chosen in its list, which
// opens the field, and the value is typed in; without the option the list
// keeps its choice.
void statisticsValue(MixDesignForm& form, Recorder& recorder, const Options& options, const std::string& option,
                     ListId choice, FieldId field)
{
    // Index 1 is taken as the "with statistics" item of both choice lists. The select must come
    // before setFieldText, so the text lands in a field the handler has already prepared.
    const int withStatistics = 1;
    if (const std::string* value = options.get(option)) {
        recorder.keep(form.select(choice, withStatistics, recorder));
        form.setFieldText(field, *value);
    } else {
        selectList(form, recorder, options, choice);
    }
}

// Types the text only when the option was given. A given empty text still clears the field.
void typeField(MixDesignForm& form, const Options& options, const std::string& option, FieldId field)
{
    if (const std::string* text = options.get(option))
        form.setFieldText(field, *text);
}

void fillForm(MixDesignForm& form, Recorder& recorder, const Options& options)
{
    using enum ListId;
    using enum FieldId;
    // Fields the list handlers read.
    typeField(form, options, "--slump", Text1);
    typeField(form, options, "--water", Text10);

    // Every list, each selection running its handler; the stone type last.
    selectList(form, recorder, options, Combo1, "--grade");
    statisticsValue(form, recorder, options, "--sigma", Combo7, Text3);
    // run refuses --cement-grade and --fce together. The matching option button is clicked first,
    // so its input is the one in use. With neither option, the cement list is simply re-selected
    // so that its handler still runs.
    if (options.get("--cement-grade")) {
        recorder.keep(form.clickOption1(recorder));
        selectList(form, recorder, options, Combo9, "--cement-grade");
    } else if (const std::string* fce = options.get("--fce")) {
        recorder.keep(form.clickOption2(recorder));
        form.setFieldText(Text5, *fce);
    } else {
        selectList(form, recorder, options, Combo9);
    }
    selectList(form, recorder, options, Combo11, "--flyash-grade");
    selectList(form, recorder, options, Combo2, "--flyash");
    selectList(form, recorder, options, Combo5, "--slag-grade");
    selectList(form, recorder, options, Combo6, "--slag");
    statisticsValue(form, recorder, options, "--fb", Combo8, Text4);
    selectList(form, recorder, options, Combo4, "--size");
    selectList(form, recorder, options, Combo10, "--sand");
    // An empty water field means "from the table"; the handlers above fill
    // it in passing, so it is cleared again for the final choice.
    if (const std::string* water = options.get("--water"); water && water->empty())
        form.setFieldText(Text10, "");
    selectList(form, recorder, options, Combo3, "--stone");

    // Fields that the handlers overwrite or only the calculation reads.
    typeField(form, options, "--wb", Text9);
    typeField(form, options, "--sand-ratio", Text7);
    // form.method() decides which mass or density fields are typed. The runner has already refused
    // options of the other method, so none are silently ignored here.
    if (form.method() == CalculationMethod::Mass) {
        typeField(form, options, "--mass", Text6);
    } else {
        typeField(form, options, "--rho-cement", Text6);
        typeField(form, options, "--rho-flyash", Text8);
        typeField(form, options, "--rho-slag", Text13);
        typeField(form, options, "--rho-sand", Text14);
        typeField(form, options, "--rho-stone", Text11);
        typeField(form, options, "--rho-water", Text12);
        typeField(form, options, "--air", Text15);
    }
}

// Each list is written twice: its displayed text under fields and its index under selected. The
// report is included only when a calculation ran, and error is JSON null when no error was kept.
void printJson(const MixDesignForm& form, const Recorder& recorder, bool withReport, std::ostream& out)
{
    nlohmann::ordered_json fields = nlohmann::ordered_json::object();
    nlohmann::ordered_json selected = nlohmann::ordered_json::object();
    for (ListId id : MixDesignForm::lists()) {
        fields[std::string(mix::nameOf(id))] = form.list(id).text;
        selected[std::string(mix::nameOf(id))] = form.list(id).selected;
    }
    for (FieldId id : form.fields())
        fields[std::string(mix::nameOf(id))] = form.field(id).text;
    nlohmann::ordered_json json = {{"fields", fields}, {"selected", selected}};
    if (withReport)
        json["report"] = recorder.text();
    json["notices"] = recorder.notices;
    json["error"] = recorder.error ? errorJson(recorder.error->code(), mix::errorBoxText(*recorder.error))
                                   : nlohmann::ordered_json();
    writeJson(out, json, true);
}

// Used when no calculation ran. A list whose selected index is negative is marked as having no
// selected item.
void printFields(const MixDesignForm& form, std::ostream& out)
{
    for (ListId id : MixDesignForm::lists()) {
        const mix::ListControl& list = form.list(id);
        out << mix::nameOf(id) << ": " << list.text << (list.selected < 0 ? "（未选中列表项）" : "") << "\n";
    }
    for (FieldId id : form.fields())
        out << mix::nameOf(id) << ": " << form.field(id).text << "\n";
}

void printNotices(const Recorder& recorder, std::ostream& err)
{
    for (const std::string& notice : recorder.notices)
        err << "提示：" << notice << "\n";
    if (recorder.error)
        err << "错误提示：" << mix::errorBoxText(*recorder.error) << "\n";
}

// The report as the document receives it, then the two rows of results.
void printResults(const MixDesignForm& form, const Recorder& recorder, std::ostream& out)
{
    out << recorder.text() << "\r\n";
    // resultFields is read as twelve entries. The first six are printed as material quantities in
    // kg and the next six as the mix ratio row.
    const auto& results = form.resultFields();
    out << "材料用量kg";
    for (std::size_t i = 0; i < 6; ++i)
        out << " " << form.field(results[i]).text;
    out << "\n配合比";
    for (std::size_t i = 6; i < 12; ++i)
        out << " " << form.field(results[i]).text;
    out << "\n";
}

// Checks option combinations before any form is built, then runs load, fill and calculate in that
// order. Each step's error goes through keep, so a later error replaces an earlier one. JSON
// output covers every case. Otherwise the fields are printed when no calculation ran, the results
// when it succeeded, or the partial report when it failed. The exit code reflects any kept error,
// including one from load or from filling.
int run(CalculationMethod method, const Options& options, const Io& io)
{
    // --as-loaded shows the form untouched, so any value option with it is a usage error. Flags
    // such as --json are still allowed.
    if (options.asLoaded && !options.values.empty())
        throw UsageError{"--as-loaded 不与填写选项同用"};
    if (options.get("--cement-grade") && options.get("--fce"))
        throw UsageError{"--cement-grade 与 --fce 只能选一个"};

    MixDesignForm form(method);
    Recorder recorder;
    recorder.keep(form.load(recorder));
    const bool calculate = !options.asLoaded && !options.noCalc;
    if (!options.asLoaded)
        fillForm(form, recorder, options);
    if (calculate)
        recorder.keep(form.calculate(recorder, recorder));

    if (options.json) {
        printJson(form, recorder, calculate, io.out);
    } else if (!calculate) {
        printFields(form, io.out);
    } else if (!recorder.error) {
        printResults(form, recorder, io.out);
    } else if (!recorder.text().empty()) {
        // A calculation that stopped: the report as far as it went, no results.
        io.out << recorder.text() << "\r\n";
    }
    if (!options.json)
        printNotices(recorder, io.err);
    return recorder.error ? ExitCalculationError : ExitOk;
}

Subcommand mixCommand(CalculationMethod method)
{
    const bool mass = method == CalculationMethod::Mass;
    Subcommand c;
    c.name = mass ? "mass" : "volume";
    c.usage = "[选项]";
    c.summary = mass ? "质量法计算配合比" : "体积法计算配合比";
    c.details = kMixHelp;
    // Registers options on the subcommand's CLI11 app and returns a runner. State is held in a
    // shared_ptr because the option targets must outlive define and are read only when the runner
    // runs.
    c.define = [method, mass](CLI::App& app) -> Runner {
        struct State {
            std::map<std::string, std::string> raw;
            std::map<std::string, CLI::Option*> given;
            std::vector<std::string> stray;   // arguments that are no option's value
            Options options;
        };
        auto state = std::make_shared<State>();
        std::vector<std::string> names = kCommonOptions;
        for (const std::string& name : mass ? kMassOptions : kVolumeOptions)
            names.push_back(name);
        // TakeLast makes a repeated option keep its last value instead of being rejected.
        for (const std::string& name : names)
            state->given[name] =
                app.add_option(name, state->raw[name])->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
        app.add_flag("--json", state->options.json);
        app.add_flag("--as-loaded", state->options.asLoaded);
        app.add_flag("--no-calc", state->options.noCalc);
        // A positional catch-all, so stray words are collected here and refused by the runner,
        // which shows the first one.
        app.add_option("参数", state->stray);

        return [state, method, mass, &app](const Io& io) {
            // A leftover argument that is an option of the other method gets a message naming that
            // method. The empty string leaves the default message for any other leftover.
            refuseLeftovers(app, [mass](const std::string& name) -> std::string {
                if (mass && isIn(kVolumeOptions, name))
                    return "选项 " + name + " 只用于体积法（volume）";
                if (!mass && isIn(kMassOptions, name))
                    return "选项 " + name + " 只用于质量法（mass）";
                return {};
            });
            if (!state->stray.empty())
                throw UsageError{"多余的参数：" + files::shortenedForMessage(state->stray.front()) + "（--help 查看用法）"};
            // Copies only the options CLI11 counted as given. This keeps a given empty value, such
            // as --water "", distinct from an absent option.
            for (const auto& [name, option] : state->given)
                if (option->count() > 0)
                    state->options.values[name] = state->raw[name];
            return run(method, state->options, io);
        };
    };
    return c;
}

} // namespace

Subcommand massCommand()
{
    return mixCommand(CalculationMethod::Mass);
}

Subcommand volumeCommand()
{
    return mixCommand(CalculationMethod::Volume);
}

} // namespace quorvane::cli
