// The mix-design forms as a window drives them: load, list handlers, option
// clicks and the parameter operations.

#include "mix_design_form.h"
#include "recording_sinks.h"

#include <gtest/gtest.h>

using namespace quorvane;
using namespace quorvane::mix;

namespace {

// Looks an item up by exact text. A miss records a non-fatal failure and returns 0, so the test
// goes on with the first item instead of stopping.
int indexOf(const MixDesignForm& form, const std::string& list, const std::string& item)
{
    const auto& items = form.list(list).items;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i] == item)
            return static_cast<int>(i);
    ADD_FAILURE() << item << " not in " << list;
    return 0;
}

// Each fixture runs load on construction with its own sinks and expects no error. Tests built on
// it start from the loaded state (Combo1 "15", W/B "0.97", sand ratio "39"), not from the
// constructor's texts checked in the first test.
struct LoadedForm {
    explicit LoadedForm(CalculationMethod method) : form(method) { EXPECT_FALSE(form.load(sinks)); }

    void pick(const std::string& list, const std::string& item)
    {
        // Selects by index through select, so the list's handler runs as it would on a click. An
        // item that is missing becomes index 0 (see indexOf).
        EXPECT_FALSE(form.select(list, indexOf(form, list, item), sinks)) << list << " " << item;
    }
    const std::string& text(const std::string& name) const
    {
        // A list name is tried first; every other name goes to field(), which for an unknown name
        // gives a blank control and records the name in unknownNames.
        return form.hasList(name) ? form.list(name).text : form.field(name).text;
    }
    // Sets the form's W/B working value the way a user can: through a calculation.
    void useWaterBinderRatio(const std::string& wb)
    {
        // Water 187 keeps the calculation from refusing a blank or zero water before the report.
        form.setFieldText(FieldId::Text9, wb);
        form.setFieldText(FieldId::Text10, "187");
        // A separate sink keeps this calculation's report and boxes out of the fixture's sinks,
        // which the tests inspect.
        RecordingSinks report;
        EXPECT_FALSE(form.calculate(report, report)) << wb;
        // Compared exactly: working().wb holds the value as typed, not the two-decimal text the
        // field shows afterwards (0.456 stays 0.456 while Text9 reads "0.46").
        EXPECT_EQ(form.working().wb, std::stod(wb));
    }

    MixDesignForm form;
    RecordingSinks sinks;
};

TEST(MixDesignForm, OpensWithTheInitialTextsAndNoSelection)
{
    for (CalculationMethod method : {CalculationMethod::Mass, CalculationMethod::Volume}) {
        // Constructed without load: no list has a selection and every result field is empty.
        const MixDesignForm form(method);
        for (const std::string& name : form.listNames())
            EXPECT_EQ(form.list(name).selected, -1) << name;
        EXPECT_EQ(form.list("Combo1").text, "30");
        EXPECT_EQ(form.list("Combo10").text, "中砂Mx2.3-3.0");
        EXPECT_EQ(form.field("Text1").text, "42");
        EXPECT_FALSE(form.field("Text3").enabled);
        EXPECT_FALSE(form.field("Text4").enabled);
        EXPECT_FALSE(form.field("Text5").enabled);
        // Option 1 is the default, so cement strength comes from the grade list, not from Text5.
        EXPECT_TRUE(form.option1Selected());
        const bool mass = method == CalculationMethod::Mass;
        EXPECT_EQ(form.field("Text7").text, mass ? "38" : "");
        EXPECT_EQ(form.field("Text9").text, mass ? "0.6" : "");
        EXPECT_EQ(form.field("Text10").text, mass ? "187" : "");
        // Text6 is one id with two meanings: the assumed mass 2400 in the mass window and the
        // cement density 2900 in the volume window.
        EXPECT_EQ(form.field("Text6").text, mass ? "2400" : "2900");
        // Result fields begin at Text11 in the mass window and at Text27 in the volume window.
        EXPECT_EQ(form.resultFieldNames().front(), mass ? "Text11" : "Text27");
        for (const std::string& name : form.resultFieldNames())
            EXPECT_EQ(form.field(name).text, "") << name;
    }
}

TEST(MixDesignForm, LoadSelectsEveryListAndFillsTheDerivedFields)
{
    struct Expected {
        CalculationMethod method;
        const char* sandType;
        const char* water;
    };
    // Load gives the two windows different defaults for the sand type and the water; everything
    // else checked below is shared.
    for (const Expected e : {Expected{CalculationMethod::Mass, "细砂Mx1.6-2.2", "187"}, Expected{CalculationMethod::Volume, "中砂Mx2.3-3.0", "210"}}) {
        LoadedForm f(e.method);
        for (const std::string& name : f.form.listNames())
            EXPECT_GE(f.form.list(name).selected, 0) << name;
        EXPECT_EQ(f.text("Combo1"), "15");
        EXPECT_EQ(f.text("Text3"), "4.0");
        EXPECT_FALSE(f.form.field("Text3").enabled);
        EXPECT_EQ(f.text("Text4"), "49.3");
        EXPECT_FALSE(f.form.field("Text4").enabled);
        EXPECT_EQ(f.text("Text5"), "36.4");
        EXPECT_EQ(f.text("Text9"), "0.97");
        EXPECT_EQ(f.text("Text7"), "39");
        EXPECT_EQ(f.text("Combo10"), e.sandType);
        EXPECT_EQ(f.text("Text10"), e.water);
        // Grade 15 with sigma 4.0 gives 15 + 1.645 × 4.0 = 21.58.
        EXPECT_EQ(f.form.working().fcuoText, "21.58");
        EXPECT_EQ(f.form.working().gammaF, 0);
        EXPECT_EQ(f.form.working().gammaS, 0);
        EXPECT_TRUE(f.sinks.boxes.empty());
    }
}

TEST(MixDesignForm, StandardDeviationFollowsTheDesignStrength)
{
    struct Case {
        const char* grade;
        const char* sigma;
    };
    // Sigma by design strength: up to C20 it is 4.0, C25 to C45 it is 5.0, C50 and C55 it is 6.0.
    // Text3 is first set to "keep", so the test can tell whether the handler wrote to it.
    const Case cases[] = {
        {"15", "4.0"}, {"20", "4.0"}, {"25", "5.0"}, {"45", "5.0"}, {"50", "6.0"}, {"55", "6.0"},
        // From C60 up sigma does not enter: the field keeps its text.
        {"60", "keep"}, {"100", "keep"},
    };
    for (const Case& c : cases) {
        LoadedForm f(CalculationMethod::Mass);
        f.form.setFieldText("Text3", "keep");
        f.pick("Combo1", c.grade);
        EXPECT_EQ(f.text("Text3"), c.sigma) << c.grade;
    }
}

// The target is read after the Combo3 handler has run. For C60 it is 1.15 × 60 = 69. For C30 it is
// 30 + 1.645 × 5.0 = 38.225.
TEST(MixDesignForm, HighStrengthTargetIsOnePointOneFiveTimesTheGrade)
{
    LoadedForm f(CalculationMethod::Mass);
    f.pick("Combo1", "60");
    f.pick("Combo3", "碎石");
    EXPECT_EQ(f.form.working().fcuoText, "69");
    f.pick("Combo1", "30");
    f.pick("Combo3", "碎石");
    EXPECT_EQ(f.form.working().fcuoText, "38.225");
    // 26.129 / (38.225 + 5.2258) = 0.6013, shown as "0.6".
    EXPECT_EQ(f.text("Text9"), "0.6");   // (0.53*49.3)/(38.225+0.53*0.2*49.3)
}

TEST(MixDesignForm, CementStrengthFromTheGrade)
{
    struct Case {
        const char* grade;
        const char* fce;
    };
    // fce is the grade times its surplus factor: 1.12 × 32.5 = 36.4, 1.16 × 42.5 = 49.3, 1.10 ×
    // 52.5 = 57.75.
    for (const Case c : {Case{"32.5", "36.4"}, Case{"42.5", "49.3"}, Case{"52.5", "57.75"}}) {
        LoadedForm f(CalculationMethod::Mass);
        f.pick("Combo9", c.grade);
        EXPECT_EQ(f.text("Text5"), c.fce);
    }

    for (CalculationMethod method : {CalculationMethod::Mass, CalculationMethod::Volume}) {
        LoadedForm f(method);
        // Option 2 disables the grade list and enables Text5 for a measured strength. Option 1
        // reverses both.
        EXPECT_FALSE(f.form.clickOption2(f.sinks));
        EXPECT_FALSE(f.form.list("Combo9").enabled);
        EXPECT_TRUE(f.form.field("Text5").enabled);
        f.form.setFieldText("Text5", "40");
        f.pick("Combo9", "42.5");   // measured strength chosen: the grade changes nothing
        EXPECT_EQ(f.text("Text5"), "40");
        EXPECT_FALSE(f.form.clickOption1(f.sinks));
        EXPECT_TRUE(f.form.list("Combo9").enabled);
        EXPECT_FALSE(f.form.field("Text5").enabled);
        // Only the mass-method window recomputes on the radio click.
        EXPECT_EQ(f.text("Text5"), method == CalculationMethod::Mass ? "49.3" : "40");
    }
}

TEST(MixDesignForm, BinderStrengthFromTheInfluenceCoefficients)
{
    struct Case {
        const char* slagGrade;
        const char* flyAsh;
        const char* slag;
        double gammaF;
        double gammaS;
        const char* fb;
    };
    // fb = γf × γs × 36.4. For example 0.65 × 0.85 × 36.4 = 20.111 → 20.11, and 0.85 × 1.05 × 36.4
    // = 32.487 → 32.49.
    const Case cases[] = {
        {"S75级矿渣粉", "20", "0", 0.75, 1, "27.3"},
        {"S75级矿渣粉", "15", "0", 0.85, 1, "30.94"},
        {"S75级矿渣粉", "0", "20", 1, 0.95, "34.58"},
        {"S95级矿渣粉", "40", "50", 0.65, 0.85, "20.11"},
        {"S95级矿渣粉", "5", "45", 1, 0.9, "32.76"},
        // S105 adds 0.05 to gamma-s only, and not at the 0 % row.
        {"S105级矿渣粉", "0", "0", 1, 1, "36.4"},
        {"S105级矿渣粉", "0", "5", 1, 1, "36.4"},
        {"S105级矿渣粉", "20", "30", 0.85, 1.05, "32.49"},
    };
    for (const Case& c : cases) {
        LoadedForm f(CalculationMethod::Volume);
        // The slag grade is picked before the two dosages, so the dosage handlers see the grade
        // when they look up γs.
        f.pick("Combo5", c.slagGrade);
        f.pick("Combo2", c.flyAsh);
        f.pick("Combo6", c.slag);
        EXPECT_DOUBLE_EQ(f.form.working().gammaF, c.gammaF) << c.slagGrade << c.flyAsh << c.slag;
        EXPECT_DOUBLE_EQ(f.form.working().gammaS, c.gammaS) << c.slagGrade << c.flyAsh << c.slag;
        EXPECT_EQ(f.text("Text4"), c.fb) << c.slagGrade << c.flyAsh << c.slag;
    }

    // With a measured binder strength the typed value stays.
    LoadedForm f(CalculationMethod::Mass);
    // A measured binder strength enables Text4, and later dosage changes leave the typed 45 in
    // place.
    f.pick("Combo8", "有统计值");
    EXPECT_TRUE(f.form.field("Text4").enabled);
    f.form.setFieldText("Text4", "45");
    f.pick("Combo6", "30");
    EXPECT_EQ(f.text("Text4"), "45");
}

TEST(MixDesignForm, WaterFromTheTableOrAsTyped)
{
    struct Case {
        const char* stone;
        const char* size;
        const char* slump;
        const char* water;
    };
    // For crushed 10 mm stone the slump bands give 200 up to 30 mm, 210 from 32 to 50, 220 at 52
    // and 230 from 72 to 90. At 95 mm, 216.25 is 5 × 5 / 20 = 1.25 kg above the crushed 20 mm
    // value at 90 mm.
    const Case cases[] = {
        {"碎石", "20", "42", "195"}, {"卵石", "20", "42", "180"}, {"卵石", "16", "42", "200"},
        {"碎石", "10", "10", "200"}, {"碎石", "10", "5", "200"}, {"碎石", "10", "30", "200"},
        {"碎石", "10", "32", "210"}, {"碎石", "10", "50", "210"}, {"碎石", "10", "52", "220"},
        {"碎石", "10", "72", "230"}, {"碎石", "10", "90", "230"}, {"碎石", "31.5", "60", "195"},
        {"卵石", "40", "80", "175"},
        // Above 90 mm: 5 kg more for every 20 mm.
        {"碎石", "20", "95", "216.25"}, {"碎石", "20", "180", "237.5"}, {"卵石", "10", "110", "220"},
    };
    for (const Case& c : cases) {
        LoadedForm f(CalculationMethod::Volume);
        // Text10 is blanked before each pick, so the value read afterwards is the one the handlers
        // wrote.
        f.form.setFieldText("Text10", "");
        f.form.setFieldText("Text1", c.slump);
        f.pick("Combo4", c.size);
        f.form.setFieldText("Text10", "");
        f.pick("Combo3", c.stone);
        EXPECT_EQ(f.text("Text10"), c.water) << c.stone << " " << c.size << " " << c.slump;
        // The working water follows the field text exactly, with table values and decimals alike.
        EXPECT_EQ(f.form.working().mwo, std::stod(c.water));
    }

    LoadedForm f(CalculationMethod::Mass);
    // In the mass window a typed water of 187.3 survives the size handler and becomes the working
    // value.
    f.form.setFieldText("Text10", "187.3");
    f.pick("Combo4", "20");
    EXPECT_EQ(f.text("Text10"), "187.3");
    EXPECT_EQ(f.form.working().mwo, 187.3);
}

TEST(MixDesignForm, SandRatioFromTheTable)
{
    struct Case {
        const char* wb;
        const char* size;
        const char* sand;
        const char* stone;
        const char* ratio;
    };
    // With medium sand, crushed stone and 20 mm, W/B 0.39 gives 29 and 0.40 gives 32. W/B 0.8
    // gives the same 38 as 0.65. Coarser sand raises the ratio: 33 becomes 38 at 40 mm.
    const Case cases[] = {
        {"0.39", "20", "中砂Mx2.3-3.0", "碎石", "29"}, {"0.40", "20", "中砂Mx2.3-3.0", "碎石", "32"},
        {"0.55", "40", "中砂Mx2.3-3.0", "碎石", "33"}, {"0.55", "40", "粗砂Mx3.1-3.7", "碎石", "38"},
        {"0.55", "31.5", "中砂Mx2.3-3.0", "碎石", "33"}, {"0.65", "20", "中砂Mx2.3-3.0", "碎石", "38"},
        {"0.8", "20", "中砂Mx2.3-3.0", "碎石", "38"}, {"0.5", "10", "细砂Mx1.6-2.2", "卵石", "33"},
        {"0.45", "16", "粗砂Mx3.1-3.7", "卵石", "35"},
    };
    for (const Case& c : cases) {
        LoadedForm f(CalculationMethod::Mass);
        f.pick("Combo3", c.stone);
        // W/B is set through a calculation before the list picks, so the sand-ratio handler sees
        // the new working value.
        f.useWaterBinderRatio(c.wb);
        f.pick("Combo10", c.sand);
        f.pick("Combo4", c.size);
        EXPECT_EQ(f.text("Text7"), c.ratio) << c.wb << " " << c.size << " " << c.sand << " " << c.stone;
    }

    // A typed sand ratio is replaced whenever the operation runs, even by
    // choosing the item that is already selected.
    LoadedForm f(CalculationMethod::Mass);
    f.form.setFieldText("Text7", "50");
    // Fine sand is already selected after the mass load. Picking it again still overwrites the
    // typed 50 with the table's 39.
    f.pick("Combo10", "细砂Mx1.6-2.2");
    EXPECT_EQ(f.text("Text7"), "39");

    // A sand type typed instead of selected leaves no end of the range: 0.
    f.form.setListText("Combo10", "河砂");
    // Typed text that matches no item clears the selection to -1.
    EXPECT_EQ(f.form.list("Combo10").selected, -1);
    f.pick("Combo4", "20");
    EXPECT_EQ(f.text("Text7"), "0");
}

TEST(MixDesignForm, TypingTheSelectedItemKeepsTheSelection)
{
    LoadedForm f(CalculationMethod::Mass);
    // "10" matches item 0, so the selection is kept. "12" matches no item: the selection becomes
    // -1 and the text shows as typed.
    f.form.setListText("Combo4", "10");
    EXPECT_EQ(f.form.list("Combo4").selected, 0);
    f.form.setListText("Combo4", "12");
    EXPECT_EQ(f.form.list("Combo4").selected, -1);
    EXPECT_EQ(f.text("Combo4"), "12");
}

TEST(MixDesignForm, StatisticsChoicesEnableTheirFields)
{
    LoadedForm f(CalculationMethod::Mass);
    f.pick("Combo7", "有统计值");
    EXPECT_TRUE(f.form.field("Text3").enabled);
    f.pick("Combo7", "无统计值");
    EXPECT_FALSE(f.form.field("Text3").enabled);
    f.pick("Combo8", "有统计值");
    EXPECT_TRUE(f.form.field("Text4").enabled);
    f.pick("Combo8", "无统计值");
    EXPECT_FALSE(f.form.field("Text4").enabled);
}

TEST(MixDesignForm, HandlerErrorsAreReportedAndKeepTheWindowUsable)
{
    LoadedForm f(CalculationMethod::Mass);
    f.form.setFieldText("Text1", "abc");
    f.form.setFieldText("Text7", "50");
    // Index 2 of Combo4 is the 20 mm item. The slump "abc" cannot be read, so the water handler
    // fails with TypeMismatch.
    const auto error = f.form.select("Combo4", 2, f.sinks);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), TypeMismatch);
    ASSERT_EQ(f.sinks.boxes.size(), 1u);
    EXPECT_EQ(f.sinks.boxes[0].text, "填写错误，请重新填写，查看是否有数据没有填写。或不是数字。");
    EXPECT_EQ(f.sinks.boxes[0].title, "错误提示");
    EXPECT_TRUE(f.sinks.boxes[0].critical);
    // The selection stays, and the sand ratio ran before the water failed and
    // keeps its new value: W/B 0.97, 20 mm, fine sand, crushed stone gives 38.
    EXPECT_EQ(f.text("Combo4"), "20");
    EXPECT_EQ(f.text("Text7"), "38");
    f.form.setFieldText("Text1", "42");
    EXPECT_FALSE(f.form.select("Combo4", 2, f.sinks));

    // A negative grade makes the target formula "-30+1.645*4.0", which evaluates to code 9. Its
    // box is the generic unknown-error text carrying that number.
    f.form.setListText("Combo1", "-30");
    const auto sigmaError = f.form.select("Combo3", 0, f.sinks);   // target formula "-30+1.645*4.0"
    ASSERT_TRUE(sigmaError);
    EXPECT_EQ(sigmaError->code(), SubscriptOutOfRange);
    EXPECT_EQ(f.sinks.boxes.back().text, "未知错误，错误代码：9 请截图发送给作者修改！");
}

TEST(MixDesignForm, ControlsByIdAndByName)
{
    // One table gives every id its name, and the names lead back to the ids.
    for (std::size_t i = 0; i < kListCount; ++i) {
        // Ids map to names by position plus one: ListId 0 is Combo1 and FieldId 0 is Text1. Each
        // name leads back to the same id.
        const auto id = static_cast<ListId>(i);
        EXPECT_EQ(nameOf(id), "Combo" + std::to_string(i + 1));
        EXPECT_EQ(listByName(nameOf(id)), id);
    }
    for (std::size_t i = 0; i < kFieldCount; ++i) {
        const auto id = static_cast<FieldId>(i);
        EXPECT_EQ(nameOf(id), "Text" + std::to_string(i + 1));
        EXPECT_EQ(fieldByName(nameOf(id)), id);
    }
    // nameOf can run at compile time, and listByName gives an empty result for a field's name.
    static_assert(nameOf(FieldId::Text27) == "Text27" && !listByName("Text1"));

    LoadedForm f(CalculationMethod::Volume);
    // The lookups by name and by id return the same control object, not copies.
    EXPECT_EQ(&f.form.list("Combo3"), &f.form.list(ListId::Combo3));
    EXPECT_EQ(&f.form.field("Text14"), &f.form.field(FieldId::Text14));
    EXPECT_TRUE(f.form.hasField(FieldId::Text27));
    EXPECT_TRUE(f.form.hasField(FieldId::Text1));
    // The mass window has no Text2, so hasField is false for it.
    EXPECT_FALSE(MixDesignForm(CalculationMethod::Mass).hasField(FieldId::Text2));
    EXPECT_TRUE(f.form.unknownNames().empty());
    EXPECT_EQ(MixDesignForm::label(CalculationMethod::Volume, FieldId::Text14), "砂表观密度kg/m3");
    EXPECT_EQ(MixDesignForm::label(CalculationMethod::Mass, FieldId::Text6), "砼假定质量kg/m3");
    EXPECT_EQ(MixDesignForm::label(CalculationMethod::Mass, ListId::Combo1), "混凝土设计强度MPa");

    // A misspelt name ends nothing: blank controls, no change, a reported error.
    const std::string before = f.form.field(FieldId::Text7).text;
    // Every unknown-name lookup or setter appends the name to unknownNames, duplicates kept.
    // Combo12 appears twice because it is looked up twice. Names are case-sensitive, so "combo3"
    // is unknown.
    EXPECT_EQ(f.form.list("Combo12").items.size(), 0u);
    EXPECT_FALSE(f.form.list("Combo12").enabled);
    EXPECT_EQ(f.form.field("Txet7").text, "");
    EXPECT_EQ(f.form.field("Text22x").enabled, false);
    f.form.setFieldText("Txet7", "50");
    f.form.setListText("combo3", "卵石");
    EXPECT_EQ(f.form.field(FieldId::Text7).text, before);
    EXPECT_EQ(f.form.list(ListId::Combo3).text, "碎石");
    const auto unknownList = f.form.select("Combo0", 0, f.sinks);
    ASSERT_TRUE(unknownList);
    EXPECT_EQ(unknownList->code(), SubscriptOutOfRange);
    EXPECT_EQ(f.form.unknownNames(),
              (std::vector<std::string>{"Combo12", "Combo12", "Txet7", "Text22x", "Txet7", "combo3", "Combo0"}));
    // The mass window has no Text27: by name it is unknown too.
    MixDesignForm mass(CalculationMethod::Mass);
    // hasField and field are both called with "Text27", yet only one entry is recorded. As field()
    // records unknown names above, hasField is the one that records nothing.
    EXPECT_FALSE(mass.hasField("Text27"));
    EXPECT_EQ(mass.field("Text27").text, "");
    EXPECT_EQ(mass.unknownNames(), std::vector<std::string>{"Text27"});

    // An item that is not in the list is a reported error too, by id or by name.
    for (int index : {-1, 5, 100}) {
        f.sinks.boxes.clear();
        const auto error = f.form.select(ListId::Combo4, index, f.sinks);
        ASSERT_TRUE(error) << index;
        EXPECT_EQ(error->code(), SubscriptOutOfRange);
        ASSERT_EQ(f.sinks.boxes.size(), 1u);
        EXPECT_EQ(f.sinks.boxes[0].text, "未知错误，错误代码：9 请截图发送给作者修改！");
        EXPECT_TRUE(f.form.select("Combo4", index, f.sinks));
    }
    // The rejected selects leave the selection unchanged.
    EXPECT_EQ(f.form.list(ListId::Combo4).selected, 0);
}

TEST(MixDesignForm, SlumpKeyFilter)
{
    // Carriage return (13) moves the focus. ASCII digits, the point and backspace (8) are
    // accepted. Letters, minus, space, a full-width digit and tab are dropped.
    EXPECT_EQ(filterSlumpKey(13), SlumpKey::MoveFocus);
    for (char32_t c : {U'0', U'5', U'9', U'.', char32_t(8)})
        EXPECT_EQ(filterSlumpKey(c), SlumpKey::Accept);
    for (char32_t c : {U'a', U'-', U' ', U'５', U'E', char32_t(9)})
        EXPECT_EQ(filterSlumpKey(c), SlumpKey::Drop);
}

} // namespace
