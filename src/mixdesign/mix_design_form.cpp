/*
 * Implements the widget-free mix-design form: the controls and defaults of each window, access to
 * them by id or by name, and the window events. Every event runs through runEvent, which turns a
 * thrown CalcError into the error box and a returned error while keeping everything written before
 * it. A selection, whether by the user, by load or by a handler, goes through selectByCode into
 * runSelectionHandler. That handler calls the parameter operations in an order that depends on the
 * list and the method. calculate refuses impossible inputs first, and only then hands over to the
 * mass or volume calculation.
 */
#include "mix_design_form.h"

#include "formula_evaluator.h"
#include "number_text.h"
#include "standard_tables.h"

#include <span>
#include <utility>

namespace quorvane::mix {

using enum ListId;
using enum FieldId;

namespace {

// The list starts with no selected item, so its initial text counts as typed text until load
// selects an item.
template <std::size_t N>
ListControl makeList(const std::array<std::string_view, N>& items, std::string_view initial)
{
    ListControl list;
    for (std::string_view item : items)
        list.items.emplace_back(item);
    list.text = initial;
    return list;
}

} // namespace

// 13 is the carriage return that Enter sends, and it moves focus. Besides digits and the point, 8
// (backspace) is accepted. Any other character is dropped, the minus sign included.
SlumpKey filterSlumpKey(char32_t character)
{
    if (character == 13)
        return SlumpKey::MoveFocus;
    if (character == U'.' || character == 8 || (character >= U'0' && character <= U'9'))
        return SlumpKey::Accept;
    return SlumpKey::Drop;
}

// Codes other than TypeMismatch and Overflow get a generic text that shows the number, so no code
// is left without a box.
std::string errorBoxText(int code)
{
    if (code == TypeMismatch)
        return "填写错误，请重新填写，查看是否有数据没有填写。或不是数字。";
    if (code == Overflow)
        return "数据计算范围出错。请截图发送给作者修改！";
    return "未知错误，错误代码：" + std::to_string(code) + " 请截图发送给作者修改！";
}

std::string errorBoxText(const CalcError& error)
{
    // An InvalidInput error carries the text written where it was raised, which names the field.
    // Every other code gets the fixed text for its number.
    return error.code() == InvalidInput ? std::string(error.what()) : errorBoxText(error.code());
}

const char* MixDesignForm::windowName(CalculationMethod method)
{
    return method == CalculationMethod::Mass ? "hnt" : "Form1";
}

const char* MixDesignForm::caption(CalculationMethod method)
{
    return method == CalculationMethod::Mass ? "混凝土计算(参照 JGJ5 - 2011)  不知道的参数请保持为空"
                                   : "混凝土计算(参照 JGJ5 - 2011) 不知道的参数请保持为空";
}

// This is the window order, with Combo11 placed right after Combo1. load walks the lists in enum
// order instead.
const std::array<ListId, kListCount>& MixDesignForm::lists()
{
    static constexpr std::array<ListId, kListCount> order = {Combo1, Combo11, Combo2, Combo3, Combo4, Combo5,
                                                             Combo6, Combo7, Combo8, Combo9, Combo10};
    return order;
}

// Sets each window's lists to their starting texts and adds only the fields that window has, each
// with its starting text and enabled state. The result fields are added last.
MixDesignForm::MixDesignForm(CalculationMethod method) : method_(method)
{
    using namespace tables;
    listRef(Combo1) = makeList(kDesignStrengths, "30");
    listRef(Combo11) = makeList(kFlyAshGrades, "Ⅰ级粉煤灰");
    listRef(Combo2) = makeList(kFlyAshDosages, "0");
    listRef(Combo3) = makeList(kStoneTypes, "碎石");
    listRef(Combo4) = makeList(kStoneSizes, "10");
    listRef(Combo5) = makeList(kSlagGrades, "S75级矿渣粉");
    listRef(Combo6) = makeList(kSlagDosages, "0");
    listRef(Combo7) = makeList(kStatisticsChoices, "无统计值");
    listRef(Combo8) = makeList(kStatisticsChoices, "无统计值");
    listRef(Combo9) = makeList(kCementGrades, "32.5");
    listRef(Combo10) = makeList(kSandTypes, "中砂Mx2.3-3.0");

    // add records the field as present and appends it to fieldOrder_, so the window order of the
    // fields is the order of the add calls below. Each id is added only once per method.
    auto add = [this](FieldId id, const char* text, bool enabled = true) {
        fieldRef(id) = TextControl{text, enabled};
        present_[indexOf(id)] = true;
        fieldOrder_.push_back(id);
    };
    const bool mass = method == CalculationMethod::Mass;
    add(Text1, "42");
    add(Text3, "5", false);
    add(Text4, "49.3", false);
    add(Text5, "36.4", false);
    if (mass) {
        add(Text6, "2400");
        add(Text7, "38");
        add(Text8, "1.12", false);   // gamma-c, shown only
        add(Text9, "0.6");
        add(Text10, "187");
        // The mass window's results are numbered in order. The volume window's upper row starts at
        // Text27 and counts down to Text23, so only resultOrder_ gives the positions.
        resultOrder_ = {Text11, Text12, Text13, Text14, Text15, Text16,
                        Text17, Text18, Text19, Text20, Text21, Text22};
    } else {
        add(Text2, "1.12");          // gamma-c, shown only
        add(Text6, "2900");
        add(Text12, "1000");
        add(Text8, "2400");
        add(Text13, "2900");
        add(Text14, "2600");
        add(Text11, "2700");
        add(Text7, "");
        add(Text9, "");
        add(Text10, "");
        add(Text15, "1");
        resultOrder_ = {Text27, Text26, Text25, Text24, Text23, Text16,
                        Text17, Text18, Text19, Text20, Text21, Text22};
    }
    for (FieldId id : resultOrder_)
        add(id, "");

    // The name lists come from the same id orders, so every name list lines up with its id list.
    for (ListId id : lists())
        listNames_.emplace_back(nameOf(id));
    for (FieldId id : fieldOrder_)
        fieldNames_.emplace_back(nameOf(id));
    for (FieldId id : resultOrder_)
        resultNames_.emplace_back(nameOf(id));
}

// This is const so that the const readers by name can record an unknown name; unknownNames_ is
// mutable for this.
void MixDesignForm::unknownName(std::string_view name) const
{
    unknownNames_.emplace_back(name);
}

std::string_view MixDesignForm::label(CalculationMethod method, ListId id)
{
    switch (id) {
    case Combo1: return method == CalculationMethod::Mass ? "混凝土设计强度MPa" : "砼设计强度MPa";
    case Combo2: return "粉煤灰掺量%";
    case Combo3: return "石料类型";
    case Combo4: return "石料最大粒径mm";
    case Combo5: return "粒化高炉矿渣粉级别";
    case Combo6: return "矿渣粉掺量%";
    case Combo7: return "砼强度标准差统计";
    case Combo8: return "胶凝材料强度";
    case Combo9: return "水泥强度等级MPa";
    case Combo10: return "砂类型";
    case Combo11: return "粉煤灰级别";
    }
    // This is reached only for a value outside the enumerators.
    return {};
}

// The mass window has no Text2, and its Text11 to Text15 are unlabelled result fields, so those
// cases give an empty label there.
std::string_view MixDesignForm::label(CalculationMethod method, FieldId id)
{
    const bool mass = method == CalculationMethod::Mass;
    switch (id) {
    case Text1: return "坍落度mm";
    case Text2: return mass ? "" : "水泥强度富余系数";
    case Text3: return "砼强度标准差MPa";
    case Text4: return "胶凝材料强度MPa";
    case Text5: return "实测水泥强度MPa";
    case Text6: return mass ? "砼假定质量kg/m3" : "水泥密度kg/m3";
    case Text7: return "砂率 %";
    case Text8: return mass ? "水泥强度富余系数" : "粉煤灰表观密度kg/m3";
    case Text9: return "水胶比";
    case Text10: return "用水量kg";
    case Text11: return mass ? "" : "石料表观密度kg/m3";
    case Text12: return mass ? "" : "水密度kg/m3";
    case Text13: return mass ? "" : "矿渣粉表观密度kg/m3";
    case Text14: return mass ? "" : "砂表观密度kg/m3";
    case Text15: return mass ? "" : "砼含气量α%";
    default: return "";
    }
}

bool MixDesignForm::hasField(std::string_view name) const
{
    const std::optional<FieldId> id = fieldByName(name);
    // The name must be known and must also belong to this window; a valid name the window lacks
    // gives false.
    return id && hasField(*id);
}

const ListControl& MixDesignForm::list(std::string_view name) const
{
    // The blank is static, so the returned reference stays valid. It has no selection and is
    // disabled, so nothing treats it as live.
    static const ListControl blank{{}, -1, {}, false};
    if (const std::optional<ListId> id = listByName(name))
        return list(*id);
    unknownName(name);
    return blank;
}

const TextControl& MixDesignForm::field(std::string_view name) const
{
    static const TextControl blank{{}, false};
    // A field name that exists but that this window lacks is handled like an unknown name. Lists
    // need no such check because every list exists in both windows.
    if (const std::optional<FieldId> id = fieldByName(name); id && hasField(*id))
        return field(*id);
    unknownName(name);
    return blank;
}

void MixDesignForm::setFieldText(std::string_view name, std::string text)
{
    if (const std::optional<FieldId> id = fieldByName(name); id && hasField(*id))
        setFieldText(*id, std::move(text));
    else
        unknownName(name);
}

void MixDesignForm::setListText(std::string_view name, std::string text)
{
    if (const std::optional<ListId> id = listByName(name))
        setListText(*id, std::move(text));
    else
        unknownName(name);
}

std::optional<CalcError> MixDesignForm::select(std::string_view name, int idx, MessageSink& messages)
{
    if (const std::optional<ListId> id = listByName(name))
        return select(*id, idx, messages);
    unknownName(name);
    // An unknown list name is reported with the error box and returned as error 9, the same as an
    // index outside a known list.
    const CalcError error(SubscriptOutOfRange);
    messages.critical(errorBoxText(error), kErrorTitle);
    return error;
}

const std::string& MixDesignForm::item(ListId id) const
{
    // A list with no selected item contributes the text typed into it.
    return list(id).text;
}

int MixDesignForm::index(ListId id) const
{
    return list(id).selected;
}

void MixDesignForm::setFieldText(FieldId id, std::string text)
{
    fieldRef(id).text = std::move(text);
}

void MixDesignForm::setListText(ListId id, std::string text)
{
    ListControl& l = listRef(id);
    // If the list shows the selected item "30", typing "35" clears the selection, while typing
    // "30" keeps it.
    if (l.selected >= 0 && l.items[l.selected] != text)
        l.selected = -1;
    l.text = std::move(text);
}

// Only CalcError is caught; any other exception leaves the event. Values changed by the step
// before the throw stay changed.
template <typename Step>
std::optional<CalcError> MixDesignForm::runEvent(MessageSink& messages, Step step)
{
    try {
        step();
        return std::nullopt;
    } catch (const CalcError& error) {
        messages.critical(errorBoxText(error), kErrorTitle);
        return error;
    }
}

std::optional<CalcError> MixDesignForm::load(MessageSink& messages)
{
    return runEvent(messages, [this] {
        // Only lists with no selected item get one, each running its handler, so Combo1's handler
        // sets sigma before the later lists' handlers run. The volume window starts Combo10 on
        // item 1 and every other list on item 0.
        for (std::size_t i = 0; i < kListCount; ++i) {
            const auto id = static_cast<ListId>(i);   // Combo1 to Combo11
            if (index(id) >= 0)
                continue;
            const bool mediumSand = method_ == CalculationMethod::Volume && id == ListId::Combo10;
            selectByCode(id, mediumSand ? 1 : 0);
        }
    });
}

std::optional<CalcError> MixDesignForm::select(ListId id, int idx, MessageSink& messages)
{
    return runEvent(messages, [this, id, idx] {
        // This check comes first because selectByCode indexes the items without checking.
        if (idx < 0 || idx >= static_cast<int>(list(id).items.size()))
            throw CalcError(SubscriptOutOfRange);
        selectByCode(id, idx);
    });
}

std::optional<CalcError> MixDesignForm::clickOption1(MessageSink& messages)
{
    // Option1 switches the cement strength over to the grade list. Only the mass window works out
    // fce again at once.
    return runEvent(messages, [this] {
        option1_ = true;
        listRef(Combo9).enabled = true;
        fieldRef(Text5).enabled = false;
        if (method_ == CalculationMethod::Mass)
            ShuiNiJiaoShaErBaTianKangYaQiangDu();
    });
}

std::optional<CalcError> MixDesignForm::clickOption2(MessageSink& messages)
{
    return runEvent(messages, [this] {
        option1_ = false;
        listRef(Combo9).enabled = false;
        fieldRef(Text5).enabled = true;
    });
}

namespace {

// These are the ranges checkInputs can demand of a field's text.
enum class Allowed {
    Positive,          // a number above 0
    PositiveBelow1000, // a number above 0 and below 1000
    Percent,           // a number from 0 to 100
    NotNegative,       // a number from 0 up
};

// Refuses a field text that is a number outside what is allowed. A text that
// is not a number is left to the calculation, which reports it as error 13
// where it reads the field; only PositiveBelow1000 refuses it here.
void checkField(std::string_view label, const std::string& text, Allowed allowed)
{
    // The field is named in the message by its label inside Chinese quotation marks.
    const std::string field = "“" + std::string(label) + "”";
    const char* again = "，请重新填写。";
    std::optional<double> value;
    // value is set only for a number that readStrict reads. A non-number, or one beyond the double
    // range, leaves it empty.
    if (numtext::isNumber(text)) {
        try {
            value = numtext::readStrict(text);
        } catch (const CalcError&) {
            // Beyond the double range: the calculation reports the overflow,
            // except where an upper bound applies.
        }
    }
    switch (allowed) {
    case Allowed::Positive:
        if (value && *value <= 0)
            throw CalcError(InvalidInput, field + "必须大于 0" + again);
        break;
    case Allowed::PositiveBelow1000:
        // An empty value fails here too, so a blank, a non-number or an overflowing text is
        // refused along with any number not strictly between 0 and 1000.
        if (!value || *value <= 0 || *value >= 1000)
            throw CalcError(InvalidInput, field + "必须是大于 0、小于 1000 的数" + again);
        break;
    case Allowed::Percent:
        // "150" and an overflowing number are refused here. "abc" passes, because isNumber is
        // false for it.
        if (numtext::isNumber(text) && (!value || *value < 0 || *value > 100))
            throw CalcError(InvalidInput, field + "必须在 0 到 100 之间" + again);
        break;
    case Allowed::NotNegative:
        if (value && *value < 0)
            throw CalcError(InvalidInput, field + "不能小于 0" + again);
        break;
    }
}

} // namespace

// What no concrete can have, checked in the window's order before anything
// is written; the measured cement strength before the binder strength that
// is worked out from it.
void MixDesignForm::checkInputs() const
{
    struct Rule {
        FieldId field;
        Allowed allowed;
    };
    // Text5 is checked before Text4, so the measured cement strength is reported first when both
    // are wrong.
    static const Rule massRules[] = {
        {Text1, Allowed::NotNegative}, {Text3, Allowed::PositiveBelow1000}, {Text5, Allowed::PositiveBelow1000},
        {Text4, Allowed::PositiveBelow1000}, {Text6, Allowed::Positive}, {Text7, Allowed::Percent},
        {Text9, Allowed::Positive}, {Text10, Allowed::Positive},
    };
    static const Rule volumeRules[] = {
        {Text1, Allowed::NotNegative}, {Text3, Allowed::PositiveBelow1000}, {Text5, Allowed::PositiveBelow1000},
        {Text4, Allowed::PositiveBelow1000}, {Text6, Allowed::Positive}, {Text12, Allowed::Positive},
        {Text8, Allowed::Positive}, {Text13, Allowed::Positive}, {Text14, Allowed::Positive},
        {Text11, Allowed::Positive}, {Text7, Allowed::Percent}, {Text9, Allowed::Positive},
        {Text10, Allowed::Positive}, {Text15, Allowed::Percent},
    };
    const bool mass = method_ == CalculationMethod::Mass;
    const std::span<const Rule> rules = mass ? std::span<const Rule>(massRules) : std::span<const Rule>(volumeRules);
    for (const Rule& rule : rules) {
        // From C60 up the target strength does not use sigma.
        if (rule.field == Text3 && isHighStrength())
            continue;
        // The first field that breaks its rule throws, so at most one field is reported per
        // calculation.
        checkField(label(method_, rule.field), field(rule.field).text, rule.allowed);
    }
}

std::optional<CalcError> MixDesignForm::calculate(ReportSink& report, MessageSink& messages)
{
    // The checks run before either calculation writes its first report line, so a refused input
    // leaves the report untouched.
    return runEvent(messages, [&] {
        checkInputs();
        if (method_ == CalculationMethod::Mass)
            calculateMass(report, messages);
        else
            calculateVolume(report, messages);
    });
}

// A selection made by code shows the item and runs the list's handler at
// once; the code that made it goes on afterwards.
void MixDesignForm::selectByCode(ListId id, int idx)
{
    // idx is not checked here. Callers pass either an index that select has checked or a fixed
    // index.
    ListControl& l = listRef(id);
    l.selected = idx;
    l.text = l.items[idx];
    runSelectionHandler(id);
}

void MixDesignForm::runSelectionHandler(ListId name)
{
    // For Combo3, the mass window works out the water first, then the target strength and W/B. The
    // volume window does the water last.
    if (name == Combo1) {
        standardDeviationRule();
    } else if (name == Combo3) {
        SandCoarseAggregateRatio();
        if (method_ == CalculationMethod::Mass) {
            YSLJSHS();
            targetStrength();
            RatioOfWaterToCementitiousMaterial();
        } else {
            targetStrength();
            RatioOfWaterToCementitiousMaterial();
            YSLJSHS();
        }
    } else if (name == Combo4) {
        SandCoarseAggregateRatio();
        YSLJSHS();
    } else if (name == Combo2 || name == Combo5 || name == Combo6) {
        // A change of fly-ash dosage refreshes gamma-f and fb at once, as the
        // slag lists do, so the report never pairs a dosage with stale coefficients.
        JiaoNingCaiLiaoErShiBaTianKangYaQiangDu();
    } else if (name == Combo7) {
        // If nothing is selected, item 0 is selected by code, which runs this branch again. It
        // stops there because the list then has a selection. Text3 ends up enabled only on item 1.
        fieldRef(Text3).enabled = false;
        if (index(Combo7) < 0)
            selectByCode(Combo7, 0);
        fieldRef(Text3).enabled = index(Combo7) == 1;
    } else if (name == Combo8) {
        fieldRef(Text4).enabled = false;
        // Text4 is enabled only when item 1 is selected in Combo8.
        fieldRef(Text4).enabled = index(Combo8) == 1;
    } else if (name == Combo9) {
        ShuiNiJiaoShaErBaTianKangYaQiangDu();
    } else if (name == Combo10) {
        SandCoarseAggregateRatio();
    }
    // Combo11 has no handler: the fly-ash grade plays no part in the tables.
}

// Sigma for the design strength; a strength between the table's rows, and
// every strength from C60 up, leaves the field as it is.
void MixDesignForm::standardDeviationRule()
{
    // Every row whose range holds fcuk writes its sigma, so if rows overlap, the last matching row
    // wins.
    const double fcuk = numtext::readStrict(item(Combo1));
    for (const auto& row : tables::kSigmaByStrength)
        if (fcuk >= row.from && fcuk <= row.to)
            fieldRef(Text3).text = row.sigma;
}

bool MixDesignForm::isHighStrength() const
{
    // A text that is not a number counts as not high-strength and is never passed to readStrict
    // here.
    const std::string& fcuk = item(Combo1);
    return numtext::isNumber(fcuk) && numtext::readStrict(fcuk) >= tables::kHighStrengthFrom;
}

std::string MixDesignForm::targetStrengthFormula() const
{
    // Below the high-strength bound, Combo1 "30" with Text3 "5" gives "30+1.645*5", which comes to
    // 38.225.
    if (isHighStrength())
        return item(Combo1) + "*" + std::string(tables::kHighStrengthFactor);
    return item(Combo1) + "+1.645*" + field(Text3).text;
}

void MixDesignForm::targetStrength()
{
    // The target strength is kept as the text the evaluator returned, not as a number.
    working_.fcuoText = formula::EvaluateFormula(targetStrengthFormula());
}

} // namespace quorvane::mix
