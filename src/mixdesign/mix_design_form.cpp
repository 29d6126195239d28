#include "mix_design_form.h"

#include "formula_evaluator.h"
#include "number_text.h"
#include "standard_tables.h"

#include <stdexcept>
#include <utility>

namespace quorvane::mix {

namespace {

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

SlumpKey filterSlumpKey(char32_t character)
{
    if (character == 13)
        return SlumpKey::MoveFocus;
    if (character == U'.' || character == 8 || (character >= U'0' && character <= U'9'))
        return SlumpKey::Accept;
    return SlumpKey::Drop;
}

std::string reportLineText(const std::string& text, bool newLine)
{
    return newLine ? "\r\n" + text : text;
}

std::string errorBoxText(int code)
{
    if (code == TypeMismatch)
        return "填写错误，请重新填写，查看是否有数据没有填写。或不是数字。";
    if (code == Overflow)
        return "数据计算范围出错。请截图发送给作者修改！";
    return "未知错误，错误代码：" + std::to_string(code) + " 请截图发送给作者修改！";
}

const char* MixDesignForm::windowName(Method method)
{
    return method == Method::Mass ? "hnt" : "Form1";
}

const char* MixDesignForm::caption(Method method)
{
    return method == Method::Mass ? "混凝土计算(参照 JGJ5 - 2011)  不知道的参数请保持为空"
                                   : "混凝土计算(参照 JGJ5 - 2011) 不知道的参数请保持为空";
}

MixDesignForm::MixDesignForm(Method method) : method_(method)
{
    using namespace tables;
    lists_["Combo1"] = makeList(kDesignStrengths, "30");
    lists_["Combo11"] = makeList(kFlyAshGrades, "Ⅰ级粉煤灰");
    lists_["Combo2"] = makeList(kFlyAshDosages, "0");
    lists_["Combo3"] = makeList(kStoneTypes, "碎石");
    lists_["Combo4"] = makeList(kStoneSizes, "10");
    lists_["Combo5"] = makeList(kSlagGrades, "S75级矿渣粉");
    lists_["Combo6"] = makeList(kSlagDosages, "0");
    lists_["Combo7"] = makeList(kStatisticsChoices, "无统计值");
    lists_["Combo8"] = makeList(kStatisticsChoices, "无统计值");
    lists_["Combo9"] = makeList(kCementGrades, "32.5");
    lists_["Combo10"] = makeList(kSandTypes, "中砂Mx2.3-3.0");
    listOrder_ = {"Combo1", "Combo11", "Combo2", "Combo3", "Combo4", "Combo5",
                  "Combo6", "Combo7", "Combo8", "Combo9", "Combo10"};

    auto add = [this](const char* name, const char* text, bool enabled = true) {
        fields_[name] = TextControl{text, enabled};
        fieldOrder_.emplace_back(name);
    };
    const bool mass = method == Method::Mass;
    add("Text1", "42");
    add("Text3", "5", false);
    add("Text4", "49.3", false);
    add("Text5", "36.4", false);
    if (mass) {
        add("Text6", "2400");
        add("Text7", "38");
        add("Text8", "1.12", false);   // gamma-c, shown only
        add("Text9", "0.6");
        add("Text10", "187");
        resultOrder_ = {"Text11", "Text12", "Text13", "Text14", "Text15", "Text16",
                        "Text17", "Text18", "Text19", "Text20", "Text21", "Text22"};
    } else {
        add("Text2", "1.12");          // gamma-c, shown only
        add("Text6", "2900");
        add("Text12", "1000");
        add("Text8", "2400");
        add("Text13", "2900");
        add("Text14", "2600");
        add("Text11", "2700");
        add("Text7", "");
        add("Text9", "");
        add("Text10", "");
        add("Text15", "1");
        resultOrder_ = {"Text27", "Text26", "Text25", "Text24", "Text23", "Text16",
                        "Text17", "Text18", "Text19", "Text20", "Text21", "Text22"};
    }
    for (const std::string& name : resultOrder_)
        add(name.c_str(), "");
}

bool MixDesignForm::hasList(std::string_view name) const
{
    return lists_.find(name) != lists_.end();
}

bool MixDesignForm::hasField(std::string_view name) const
{
    return fields_.find(name) != fields_.end();
}

const ListControl& MixDesignForm::list(std::string_view name) const
{
    const auto it = lists_.find(name);
    if (it == lists_.end())
        throw std::out_of_range("no list " + std::string(name));
    return it->second;
}

const TextControl& MixDesignForm::field(std::string_view name) const
{
    const auto it = fields_.find(name);
    if (it == fields_.end())
        throw std::out_of_range("no field " + std::string(name));
    return it->second;
}

ListControl& MixDesignForm::listRef(std::string_view name)
{
    return const_cast<ListControl&>(std::as_const(*this).list(name));
}

TextControl& MixDesignForm::fieldRef(std::string_view name)
{
    return const_cast<TextControl&>(std::as_const(*this).field(name));
}

const std::string& MixDesignForm::item(std::string_view name) const
{
    // A list with no selected item contributes the text typed into it.
    return list(name).text;
}

int MixDesignForm::index(std::string_view name) const
{
    return list(name).selected;
}

void MixDesignForm::setFieldText(std::string_view name, std::string text)
{
    fieldRef(name).text = std::move(text);
}

void MixDesignForm::setListText(std::string_view name, std::string text)
{
    ListControl& l = listRef(name);
    if (l.selected >= 0 && l.items[l.selected] != text)
        l.selected = -1;
    l.text = std::move(text);
}

template <typename Step>
std::optional<CalcError> MixDesignForm::runEvent(MessageSink& messages, Step step)
{
    try {
        step();
        return std::nullopt;
    } catch (const CalcError& error) {
        messages.critical(errorBoxText(error.code()), kErrorTitle);
        return error;
    }
}

std::optional<CalcError> MixDesignForm::load(MessageSink& messages)
{
    return runEvent(messages, [this] {
        static const char* const loadOrder[] = {"Combo1", "Combo2", "Combo3", "Combo4", "Combo5", "Combo6",
                                                "Combo7", "Combo8", "Combo9", "Combo10", "Combo11"};
        for (const char* name : loadOrder) {
            if (index(name) >= 0)
                continue;
            const bool mediumSand = method_ == Method::Volume && std::string_view(name) == "Combo10";
            selectByCode(name, mediumSand ? 1 : 0);
        }
    });
}

std::optional<CalcError> MixDesignForm::select(std::string_view name, int idx, MessageSink& messages)
{
    const ListControl& l = list(name);
    if (idx < 0 || idx >= static_cast<int>(l.items.size()))
        throw std::out_of_range("no item " + std::to_string(idx) + " in " + std::string(name));
    return runEvent(messages, [this, name, idx] { selectByCode(name, idx); });
}

std::optional<CalcError> MixDesignForm::clickOption1(MessageSink& messages)
{
    return runEvent(messages, [this] {
        option1_ = true;
        listRef("Combo9").enabled = true;
        fieldRef("Text5").enabled = false;
        if (method_ == Method::Mass)
            ShuiNiJiaoShaErBaTianKangYaQiangDu();
    });
}

std::optional<CalcError> MixDesignForm::clickOption2(MessageSink& messages)
{
    return runEvent(messages, [this] {
        option1_ = false;
        listRef("Combo9").enabled = false;
        fieldRef("Text5").enabled = true;
    });
}

std::optional<CalcError> MixDesignForm::calculate(ReportSink& report, MessageSink& messages)
{
    return runEvent(messages, [&] {
        if (method_ == Method::Mass)
            calculateMass(report, messages);
        else
            calculateVolume(report, messages);
    });
}

// A selection made by code shows the item and runs the list's handler at
// once; the code that made it goes on afterwards.
void MixDesignForm::selectByCode(std::string_view name, int idx)
{
    ListControl& l = listRef(name);
    l.selected = idx;
    l.text = l.items[idx];
    runSelectionHandler(name);
}

void MixDesignForm::runSelectionHandler(std::string_view name)
{
    if (name == "Combo1") {
        standardDeviationRule();
    } else if (name == "Combo3") {
        SandCoarseAggregateRatio();
        if (method_ == Method::Mass) {
            YSLJSHS();
            targetStrength();
            RatioOfWaterToCementitiousMaterial();
        } else {
            targetStrength();
            RatioOfWaterToCementitiousMaterial();
            YSLJSHS();
        }
    } else if (name == "Combo4") {
        SandCoarseAggregateRatio();
        YSLJSHS();
    } else if (name == "Combo2" || name == "Combo5" || name == "Combo6") {
        // A change of fly-ash dosage refreshes gamma-f and fb at once, as the
        // slag lists do, so the report never pairs a dosage with stale coefficients.
        JiaoNingCaiLiaoErShiBaTianKangYaQiangDu();
    } else if (name == "Combo7") {
        fieldRef("Text3").enabled = false;
        if (index("Combo7") < 0)
            selectByCode("Combo7", 0);
        fieldRef("Text3").enabled = index("Combo7") == 1;
    } else if (name == "Combo8") {
        fieldRef("Text4").enabled = false;
        fieldRef("Text4").enabled = index("Combo8") == 1;
    } else if (name == "Combo9") {
        ShuiNiJiaoShaErBaTianKangYaQiangDu();
    } else if (name == "Combo10") {
        SandCoarseAggregateRatio();
    }
    // Combo11 has no handler: the fly-ash grade plays no part in the tables.
}

// Sigma for the design strength; a strength between the table's rows, and
// every strength from C60 up, leaves the field as it is.
void MixDesignForm::standardDeviationRule()
{
    const double fcuk = numtext::readStrict(item("Combo1"));
    for (const auto& row : tables::kSigmaByStrength)
        if (fcuk >= row.from && fcuk <= row.to)
            fieldRef("Text3").text = row.sigma;
}

bool MixDesignForm::isHighStrength() const
{
    const std::string& fcuk = item("Combo1");
    return numtext::isNumber(fcuk) && numtext::readStrict(fcuk) >= tables::kHighStrengthFrom;
}

std::string MixDesignForm::targetStrengthFormula() const
{
    if (isHighStrength())
        return item("Combo1") + "*" + std::string(tables::kHighStrengthFactor);
    return item("Combo1") + "+1.645*" + field("Text3").text;
}

void MixDesignForm::targetStrength()
{
    working_.fcuoText = formula::EvaluateFormula(targetStrengthFormula());
}

} // namespace quorvane::mix
