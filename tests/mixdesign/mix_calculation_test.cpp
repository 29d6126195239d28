// "计算配合比" of both windows: the worked examples line by line, the binder
// minimum, the error boxes and the cases we handle differently from the
// letter of the old program.

#include "mix_design_form.h"
#include "recording_sinks.h"

#include <gtest/gtest.h>

using namespace quorvane;
using namespace quorvane::mix;

namespace {

struct Calculator {
    explicit Calculator(CalculationMethod method) : form(method) { EXPECT_FALSE(form.load(sinks)); }

    void pick(const std::string& list, const std::string& item)
    {
        const auto& items = form.list(list).items;
        for (std::size_t i = 0; i < items.size(); ++i)
            if (items[i] == item) {
                EXPECT_FALSE(form.select(list, static_cast<int>(i), sinks));
                return;
            }
        ADD_FAILURE() << item;
    }
    void type(const std::string& field, const std::string& text) { form.setFieldText(field, text); }
    std::optional<CalcError> calculate()
    {
        sinks.boxes.clear();
        return form.calculate(sinks, sinks);
    }
    std::vector<std::string> results() const
    {
        std::vector<std::string> out;
        for (const std::string& name : form.resultFieldNames())
            out.push_back(form.field(name).text);
        return out;
    }
    bool reportHas(const std::string& line) const
    {
        for (const std::string& l : sinks.lines())
            if (l == line)
                return true;
        return false;
    }

    MixDesignForm form;
    RecordingSinks sinks;
};

// A worked example typed into a freshly opened window: 20 % fly ash, then
// the water-binder ratio, the water and the sand ratio.
Calculator example(CalculationMethod method, const char* wb, const char* water, const char* sandRatio)
{
    Calculator c(method);
    c.pick("Combo2", "20");
    c.type("Text9", wb);
    c.type("Text10", water);
    c.type("Text7", sandRatio);
    return c;
}

Calculator massExample()
{
    return example(CalculationMethod::Mass, "0.6", "187", "38");
}

Calculator volumeExample()
{
    return example(CalculationMethod::Volume, "0.5", "180", "35");
}

const std::vector<std::string> kRequirements = {
    "一、设计要求：", "混凝土设计强度 fcu,k＝15（MPa）", "水泥强度等级 fce,g＝32.5（MPa）", "粗骨料类型:碎石",
    "粗骨料最大粒径：10（mm）",
};
const std::vector<std::string> kMaterials = {
    "坍落度：42（mm）", "粉煤灰级别:Ⅰ级粉煤灰", "粉煤灰掺量 βf＝20（%）", "粒化高炉矿渣粉级别:S75级矿渣粉",
    "粒化高炉矿渣粉掺量 βk＝0（%）", "二、计算配合比：",
};

std::vector<std::string> joined(std::initializer_list<std::vector<std::string>> parts)
{
    std::vector<std::string> out;
    for (const auto& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

TEST(MassCalculation, WorkedExampleLineByLine)
{
    Calculator c = massExample();
    EXPECT_FALSE(c.calculate());
    EXPECT_TRUE(c.sinks.boxes.empty());
    const std::vector<std::string> expected = joined({
        {"", "——————————水泥混凝土配合比设计（质量法）————————"},
        kRequirements,
        {"细骨料类型:细砂"},
        kMaterials,
        {"　　1.假定混凝土质量：",
         "　　每立方米混凝土的假定质量 Mcp＝2400（kg）",
         "　　2.计算混凝土配制强度：",
         "　　无混凝土强度统计资料时，按规程混凝土强度等级≤C20时，选取混凝土强度标准差 σ＝4.0 (MPa)",
         "　　混凝土配制强度 fcu,o＝fcu,k＋1.645×σ＝21.58（MPa）",
         "　　3.计算水胶比：",
         "　　无胶凝材料28d胶砂抗压实测值时，用fb=γf×γs×fce计算。",
         "　　无水泥28d胶砂抗压实测值时，用fce＝γc×fce,g计算。",
         "　　按规程水泥强度等级值为32.5MPa时，选取水泥强度等级富余系数 γc＝1.12",
         "　　水泥28d胶砂抗压强度 fce＝γc×fce,g＝36.4（MPa）",
         "　　粉煤灰影响系数 γf = 0.75",
         "　　矿渣粉影响系数 γs = 1",
         "　　胶凝材料28d胶砂抗压强度 fb＝γf×γs×fce＝27.3（MPa）",
         "　　水胶比公式系数 αa＝0.53，αb＝0.2",
         "　　水胶比 W/B＝αa×fb／（fcu,o＋αa×αb×fb）＝0.6",
         "　　 选取水胶比 W / B = 0.6",
         "　　　4.选取用水量：",
         "选取用水量 Mwo＝187（kg）",
         "　　5.计算胶凝材料用量：",
         "　　胶凝材料用量 Mbo＝Mwo／(W/B)＝311.67（kg）",
         "　　　粉煤灰用量 Mf＝Mbo×粉煤灰掺量βf＝62.33（kg）",
         "　　粒化高炉矿渣粉用量 Mk＝Mbo×粒化高炉矿渣粉掺量βk＝0（kg）",
         "　　　水泥用量 Mco＝Mbo－Mfo－Mko＝249.34（kg）",
         "　　　6.选取砂率，计算细骨料和粗骨料用量：",
         "　　　选取砂率 βs＝38（%）",
         "　　 由质量法公式 Mco + Mfo + Mko + Mso + Mgo + Mwo = Mcp",
         "　　推导出 （Mso＋Mgo）＝Mcp－Mco－Mfo－Mko－Mwo＝1901.33（kg）",
         "　　　砂用量 Mso＝（Mso＋Mgo）×βs＝723（kg）",
         "　　　石子用量 Mgo＝（Mso＋Mgo）－Mso＝1178.33（kg）",
         "　　三、配合比 (每立方米混凝土材料质量比):",
         "　　　　水泥∶粉煤灰∶粒化高炉矿渣粉∶砂∶石子∶水 ＝249∶62∶0∶723∶1178∶187=1∶0.2∶0∶2.9∶4.7∶0.7",
         "　　四、混凝土表观密度计算值＝水泥＋粉煤灰＋粒化高炉矿渣粉＋砂＋石子＋水＝2399（kg/m3）"},
    });
    EXPECT_EQ(c.sinks.lines(), expected);
    EXPECT_EQ(c.results(), (std::vector<std::string>{"249", "62", "0", "723", "1178", "187", "1", "0.2", "0", "2.9", "4.7", "0.7"}));
    EXPECT_EQ(c.form.field("Text9").text, "0.6");
    EXPECT_EQ(c.form.working().mbo, 311.67);

    // A second click appends a second complete report.
    const std::size_t first = c.sinks.lines().size();
    EXPECT_FALSE(c.calculate());
    EXPECT_EQ(c.sinks.lines().size(), 2 * first - 1);
}

TEST(VolumeCalculation, WorkedExampleLineByLine)
{
    Calculator c = volumeExample();
    EXPECT_FALSE(c.calculate());
    EXPECT_TRUE(c.sinks.boxes.empty());
    const std::vector<std::string> expected = joined({
        {"", "——————————水泥混凝土配合比设计（体积法）————————"},
        kRequirements,
        {"细骨料类型:中砂"},
        kMaterials,
        {"　　1.假定混凝土体积：",
         "　由体积法计算，假定混凝土体积为：1 ",
         "　　2.计算混凝土配制强度：",
         "　　无混凝土强度统计资料时，按规程混凝土强度等级≤C20时，选取混凝土强度标准差 σ＝4.0 (MPa)",
         "　　混凝土配制强度 fcu,o＝fcu,k＋1.645×σ＝21.58（MPa）",
         "　　3.计算水胶比：",
         "　　无胶凝材料28d胶砂抗压实测值时，用fb=γf×γs×fce计算。",
         "　　无水泥28d胶砂抗压实测值时，用fce＝γc×fce,g计算。",
         "　　水泥28d胶砂抗压强度 fce＝γc×fce,g＝36.4（MPa）",
         "　　按规程水泥强度等级值为32.5MPa时，选取水泥强度等级富余系数 γc＝1.12",
         "　　粉煤灰影响系数 γf = 0.75",
         "　　矿渣粉影响系数 γs = 1",
         "　　胶凝材料28d胶砂抗压强度 fb＝γf×γs×fce＝27.3（MPa）",
         "　　水胶比公式系数 αa＝0.53，αb＝0.2",
         "　　水胶比 W/B＝αa×fb／（fcu,o＋αa×αb×fb）＝0.5",
         "　　 选取水胶比 W / B = 0.5",
         "　　　4.选取用水量：",
         "选取用水量 Mwo＝180（kg）",
         "　　5.计算胶凝材料用量：",
         "　　胶凝材料用量 Mbo＝Mwo／(W/B)＝360（kg）",
         "　　　粉煤灰用量 Mf＝Mbo×粉煤灰掺量βf＝72（kg）",
         "　　粒化高炉矿渣粉用量 Mk＝Mbo×粒化高炉矿渣粉掺量βk＝0（kg）",
         "　　　水泥用量 Mco＝Mbo－Mfo－Mko＝288（kg）",
         "　　　6.选取砂率，计算细骨料和粗骨料用量：",
         "　　　选取砂率 βs＝35（%）",
         "　水泥密度　ρc＝2900（kg/m3）",
         "　　粉煤灰密度　ρf＝2400（kg/m3）",
         "　　矿渣粉密度　ρk＝2900（kg/m3）",
         "　　砂表观密度　ρs＝2600（kg/m3）",
         "　　石子表观密度　ρg＝2700（kg/m3）",
         "　　　水的密度　ρw＝1000（kg/m3）",
         "　　混凝土含气量　α＝1（%）",
         "　　由体积法公式　Mco／ρc＋Mfo／ρf＋Mko／ρk＋Mso／ρs＋Mgo／ρg＋Mwo／ρw＋0.01α＝1",
         "　   和砂率公式 βs = Mso / (Mso + Mgo)",
         "　　两公式联立方程，求解得：",
         "　　　砂用量　Mso＝653（kg）",
         "　　　石料用量　Mgo＝1213（kg）",
         "　三、配合比 (每立方米混凝土材料质量比):",
         "　　　水泥∶粉煤灰∶粒化高炉矿渣粉∶砂∶石子∶水 ＝288∶72∶0∶653∶1213∶180＝1∶0.2∶0∶2.3∶4.2∶0.6",
         "　四、混凝土表观密度计算值＝水泥＋粉煤灰＋粒化高炉矿渣粉＋砂＋石子＋水＝2406（kg/m3）"},
    });
    EXPECT_EQ(c.sinks.lines(), expected);
    EXPECT_EQ(c.results(), (std::vector<std::string>{"288", "72", "0", "653", "1213", "180", "1", "0.2", "0", "2.3", "4.2", "0.6"}));
    EXPECT_EQ(c.form.field("Text9").text, "0.5");   // not written back
}

TEST(MixCalculation, BinderBelowTheMinimumIsRaisedTo250WithANotice)
{
    struct Case {
        CalculationMethod method;
        const char* wb;
        const char* water;
        bool notice;
        const char* binderLine;
        const char* flyAshLine;
    };
    const Case cases[] = {
        {CalculationMethod::Mass, "0.8", "187", true, "　　胶凝材料用量 Mbo＝Mwo／(W/B)＝250（kg）", "　　　粉煤灰用量 Mf＝Mbo×粉煤灰掺量βf＝50（kg）"},
        {CalculationMethod::Mass, "0.8", "200", false, "　　胶凝材料用量 Mbo＝Mwo／(W/B)＝250（kg）", "　　　粉煤灰用量 Mf＝Mbo×粉煤灰掺量βf＝50（kg）"},
        {CalculationMethod::Volume, "0.8", "180", true, "　　胶凝材料用量 Mbo＝Mwo／(W/B)＝250（kg）", "　　　粉煤灰用量 Mf＝Mbo×粉煤灰掺量βf＝50（kg）"},
        {CalculationMethod::Volume, "0.4", "99.9984", false, "　　胶凝材料用量 Mbo＝Mwo／(W/B)＝250（kg）", "　　　粉煤灰用量 Mf＝Mbo×粉煤灰掺量βf＝50（kg）"},
        {CalculationMethod::Mass, "0.456", "187", false, "　　胶凝材料用量 Mbo＝Mwo／(W/B)＝410.09（kg）", "　　　粉煤灰用量 Mf＝Mbo×粉煤灰掺量βf＝82.02（kg）"},
    };
    for (const Case& k : cases) {
        Calculator c = example(k.method, k.wb, k.water, "35");
        EXPECT_FALSE(c.calculate());
        if (k.notice) {
            ASSERT_EQ(c.sinks.boxes.size(), 1u) << k.wb << " " << k.water;
            EXPECT_EQ(c.sinks.boxes[0].text, "注意胶凝材料用量小于 250 Kg 自动修正为250 Kg");
            EXPECT_EQ(c.sinks.boxes[0].title, "提示");
            EXPECT_FALSE(c.sinks.boxes[0].critical);
        } else {
            EXPECT_TRUE(c.sinks.boxes.empty()) << k.wb << " " << k.water;
        }
        EXPECT_TRUE(c.reportHas(k.binderLine)) << k.wb << " " << k.water;
        EXPECT_TRUE(c.reportHas(k.flyAshLine)) << k.wb << " " << k.water;
    }
}

TEST(MixCalculation, WaterBinderRatioIsShownToTwoDecimals)
{
    Calculator c(CalculationMethod::Mass);
    c.type("Text9", "0.456");
    EXPECT_FALSE(c.calculate());
    EXPECT_TRUE(c.reportHas("　　水胶比 W/B＝αa×fb／（fcu,o＋αa×αb×fb）＝0.46"));
    EXPECT_TRUE(c.reportHas("　　 选取水胶比 W / B = 0.46"));
    EXPECT_EQ(c.form.field("Text9").text, "0.46");
    EXPECT_EQ(c.form.working().wb, 0.456);   // the unrounded value is used
}

TEST(MixCalculation, ErrorsStopTheReportWithTheirBox)
{
    struct Case {
        CalculationMethod method;
        const char* field;
        const char* text;
        int code;
        const char* lastLine;
        const char* box;
        const char* mended;   // typed afterwards: the window stays usable
    };
    const Case cases[] = {
        {CalculationMethod::Mass, "Text9", "", TypeMismatch, "　　水胶比公式系数 αa＝0.53，αb＝0.2",
         "填写错误，请重新填写，查看是否有数据没有填写。或不是数字。", "0.6"},
        {CalculationMethod::Mass, "Text6", "abc", TypeMismatch, "　　 由质量法公式 Mco + Mfo + Mko + Mso + Mgo + Mwo = Mcp",
         "填写错误，请重新填写，查看是否有数据没有填写。或不是数字。", "2400"},
        {CalculationMethod::Volume, "Text9", "", TypeMismatch, "　　胶凝材料28d胶砂抗压强度 fb＝γf×γs×fce＝27.3（MPa）",
         "填写错误，请重新填写，查看是否有数据没有填写。或不是数字。", "0.5"},
        // A sand ratio of 0 gives no sand, and the stone divides 0 by 0.
        {CalculationMethod::Volume, "Text7", "0", Overflow, "　　　砂用量　Mso＝0（kg）", "数据计算范围出错。请截图发送给作者修改！", "35"},
        // A density too large for any calculation.
        {CalculationMethod::Volume, "Text14", "1e999", Overflow, "　   和砂率公式 βs = Mso / (Mso + Mgo)",
         "数据计算范围出错。请截图发送给作者修改！", "2600"},
    };
    for (const Case& k : cases) {
        Calculator c = k.method == CalculationMethod::Mass ? massExample() : volumeExample();
        EXPECT_FALSE(c.calculate());   // earlier results on the screen
        const std::vector<std::string> before = c.results();
        c.sinks.document.clear();
        c.type(k.field, k.text);
        const auto error = c.calculate();
        ASSERT_TRUE(error) << k.field << "=" << k.text;
        EXPECT_EQ(error->code(), k.code) << k.field << "=" << k.text;
        EXPECT_EQ(c.sinks.lines().back(), k.lastLine) << k.field << "=" << k.text;
        ASSERT_EQ(c.sinks.boxes.size(), 1u);
        EXPECT_EQ(c.sinks.boxes[0].text, k.box);
        EXPECT_EQ(c.sinks.boxes[0].title, "错误提示");
        EXPECT_TRUE(c.sinks.boxes[0].critical);
        EXPECT_EQ(c.results(), before) << k.field << "=" << k.text;
        c.type(k.field, k.mended);
        EXPECT_FALSE(c.calculate()) << k.field;
        EXPECT_EQ(c.results(), before) << k.field;
    }
}

// Values no concrete can have are refused before the first report line, in
// the "错误提示" box that names the field by its label; the results on the
// screen stay as they were.
TEST(MixCalculation, InputsNoConcreteCanHaveAreRefusedBeforeTheReport)
{
    struct Case {
        CalculationMethod method;
        FieldId field;
        const char* text;
        const char* box;
    };
    const char* const positive = "必须大于 0，请重新填写。";
    const char* const below1000 = "必须是大于 0、小于 1000 的数，请重新填写。";
    const char* const percent = "必须在 0 到 100 之间，请重新填写。";
    using enum FieldId;
    const Case cases[] = {
        {CalculationMethod::Mass, Text6, "0", "“砼假定质量kg/m3”"},
        {CalculationMethod::Mass, Text6, "-2400", "“砼假定质量kg/m3”"},
        {CalculationMethod::Mass, Text10, "-1", "“用水量kg”"},
        {CalculationMethod::Mass, Text10, "0", "“用水量kg”"},
        {CalculationMethod::Mass, Text9, "0", "“水胶比”"},   // was 187 / 0: error 11 after half a report
        {CalculationMethod::Mass, Text7, "-1", "“砂率 %”"},
        {CalculationMethod::Mass, Text7, "100.5", "“砂率 %”"},
        {CalculationMethod::Mass, Text7, "1e999", "“砂率 %”"},
        {CalculationMethod::Mass, Text1, "-5", "“坍落度mm”"},
        {CalculationMethod::Mass, Text3, "1e999", "“砼强度标准差MPa”"},   // 30+1.645*1e999 read token by token
        {CalculationMethod::Mass, Text3, "1000", "“砼强度标准差MPa”"},
        {CalculationMethod::Mass, Text3, "0", "“砼强度标准差MPa”"},
        {CalculationMethod::Mass, Text3, "abc", "“砼强度标准差MPa”"},
        {CalculationMethod::Mass, Text4, "-27.3", "“胶凝材料强度MPa”"},
        {CalculationMethod::Mass, Text5, "1e400", "“实测水泥强度MPa”"},
        {CalculationMethod::Volume, Text14, "0", "“砂表观密度kg/m3”"},
        {CalculationMethod::Volume, Text6, "-1", "“水泥密度kg/m3”"},   // was sand 287 474 kg
        {CalculationMethod::Volume, Text6, "0", "“水泥密度kg/m3”"},
        {CalculationMethod::Volume, Text8, "0", "“粉煤灰表观密度kg/m3”"},
        {CalculationMethod::Volume, Text13, "0", "“矿渣粉表观密度kg/m3”"},   // was 0 / 0 with no slag
        {CalculationMethod::Volume, Text11, "-2700", "“石料表观密度kg/m3”"},
        {CalculationMethod::Volume, Text12, "0", "“水密度kg/m3”"},
        {CalculationMethod::Volume, Text15, "101", "“砼含气量α%”"},
        {CalculationMethod::Volume, Text15, "-1", "“砼含气量α%”"},
        {CalculationMethod::Volume, Text3, "", "“砼强度标准差MPa”"},   // was "15+1.645*": error 9
        {CalculationMethod::Volume, Text9, "-0.5", "“水胶比”"},
    };
    for (const Case& k : cases) {
        const std::string what = std::string(nameOf(k.field)) + "=" + k.text;
        Calculator c = k.method == CalculationMethod::Mass ? massExample() : volumeExample();
        EXPECT_FALSE(c.calculate());
        const std::vector<std::string> before = c.results();
        c.sinks.document.clear();
        c.form.setFieldText(k.field, k.text);
        const auto error = c.calculate();
        ASSERT_TRUE(error) << what;
        EXPECT_EQ(error->code(), InvalidInput) << what;
        EXPECT_EQ(c.sinks.document, "") << what;
        ASSERT_EQ(c.sinks.boxes.size(), 1u) << what;
        const std::string& box = c.sinks.boxes[0].text;
        EXPECT_EQ(box.rfind(k.box, 0), 0u) << what << ": " << box;
        const std::string& rule = k.field == Text7 || k.field == Text15                   ? percent
                                  : k.field == Text3 || k.field == Text4 || k.field == Text5 ? below1000
                                  : k.field == Text1                                      ? "不能小于 0，请重新填写。"
                                                                                          : positive;
        EXPECT_EQ(box, k.box + rule) << what;
        EXPECT_EQ(errorBoxText(*error), box);
        EXPECT_EQ(c.sinks.boxes[0].title, "错误提示");
        EXPECT_TRUE(c.sinks.boxes[0].critical);
        EXPECT_EQ(c.results(), before) << what;
    }
}

TEST(MixCalculation, TheEdgesOfWhatIsAllowedStillCalculate)
{
    struct Case {
        CalculationMethod method;
        FieldId field;
        const char* text;
    };
    using enum FieldId;
    const Case cases[] = {
        {CalculationMethod::Mass, Text7, "0"},   {CalculationMethod::Mass, Text7, "100"},   {CalculationMethod::Mass, Text1, "0"},
        {CalculationMethod::Mass, Text5, "999"}, {CalculationMethod::Volume, Text15, "0"}, {CalculationMethod::Volume, Text4, "0.01"},
    };
    for (const Case& k : cases) {
        Calculator c = k.method == CalculationMethod::Mass ? massExample() : volumeExample();
        c.form.setFieldText(k.field, k.text);
        EXPECT_FALSE(c.calculate()) << nameOf(k.field) << "=" << k.text;
        EXPECT_TRUE(c.sinks.boxes.empty()) << nameOf(k.field) << "=" << k.text;
    }
    // From C60 up sigma is not used, so whatever its field holds is no error.
    Calculator high = massExample();
    high.pick("Combo1", "60");
    high.form.setFieldText(FieldId::Text3, "abc");
    EXPECT_FALSE(high.calculate());
}

// A mass that comes out negative stops the report before the line that would
// show it, with a box that names it; the results keep their old texts.
TEST(MixCalculation, ANegativeMassStopsBeforeItIsShown)
{
    struct Case {
        CalculationMethod method;
        void (*change)(MixDesignForm&);
        const char* lastLine;
        const char* box;
    };
    const Case cases[] = {
        // Mcp 400 − Mco 249.34 − Mf 62.33 − Mk 0 − Mwo 187 = −98.67
        {CalculationMethod::Mass, [](MixDesignForm& f) { f.setFieldText(FieldId::Text6, "400"); },
         "　　 由质量法公式 Mco + Mfo + Mko + Mso + Mgo + Mwo = Mcp",
         "计算出的砂石用量（Mso＋Mgo）为负数（-98.67kg），配合比不成立。请检查填写的参数。"},
        // 150 % fly ash typed into the list: Mf = 311.67 × 150 / 100 = 467.505 → 467.51,
        // Mco = 311.67 − 467.51 = −155.84
        {CalculationMethod::Mass, [](MixDesignForm& f) { f.setListText(ListId::Combo2, "150"); },
         "　　粒化高炉矿渣粉用量 Mk＝Mbo×粒化高炉矿渣粉掺量βk＝0（kg）",
         "计算出的水泥用量 Mco为负数（-155.84kg），配合比不成立。请检查填写的参数。"},
        // The number in the box is written as the program writes numbers, not
        // as the double comes out: Mcp 500.37 − 249.34 − 62.33 − 0 − 187 =
        // 1.7 (1.69999999999999 in the report line), βs 100 %: Mso =
        // 1.7 × 100 / 100 = 1.7 → 2, Mgo = 1.7 − 2 = −0.300000000000011 → −0.3.
        {CalculationMethod::Mass,
         [](MixDesignForm& f) {
             f.setFieldText(FieldId::Text6, "500.37");
             f.setFieldText(FieldId::Text7, "100");
         },
         "　　　砂用量 Mso＝（Mso＋Mgo）×βs＝2（kg）",
         "计算出的石子用量 Mgo为负数（-0.3kg），配合比不成立。请检查填写的参数。"},
    };
    for (const Case& k : cases) {
        Calculator c = k.method == CalculationMethod::Mass ? massExample() : volumeExample();
        EXPECT_FALSE(c.calculate());
        const std::vector<std::string> before = c.results();
        c.sinks.document.clear();
        k.change(c.form);
        const auto error = c.calculate();
        ASSERT_TRUE(error) << k.box;
        EXPECT_EQ(error->code(), InvalidInput);
        EXPECT_EQ(c.sinks.lines().back(), k.lastLine);
        ASSERT_EQ(c.sinks.boxes.size(), 1u);
        EXPECT_EQ(c.sinks.boxes[0].text, k.box);
        EXPECT_TRUE(c.sinks.boxes[0].critical);
        EXPECT_EQ(c.results(), before);
    }
}

// When the materials and the air fill the whole cubic metre, no volume is left
// for sand and stone: the calculation stops with a box that says so, before
// the sand line, instead of a "mix" of sand 0 and stone 0. The example
// (W/B 0.5, Mwo 180, βf 20 %, βs 35 %) has Mco 288, Mf 72, Mk 0, and
// V = 1 − 288/ρc − 72/ρf − 0/2900 − 180/1000 − 1/100, used rounded to one decimal.
TEST(VolumeCalculation, NoRoomLeftForAggregatesStops)
{
    struct Case {
        const char* field;
        const char* text;
        const char* exact;     // V to four decimals
        const char* rounded;   // V to one decimal, as the calculation would use it
    };
    const Case cases[] = {
        // ρf 100: 72/100 = 0.72, V = 1 − 0.09931 − 0.72 − 0.18 − 0.01 = −0.00931 → 0
        {"Text8", "100", "-0.0093", "0"},
        // ρf 105: 72/105 = 0.685714, V = 1 − 0.09931 − 0.685714 − 0.19 = 0.024976,
        // positive but 0 to one decimal: sand would be 0 kg
        {"Text8", "105", "0.025", "0"},
        // ρc 100: V = 1 − 2.88 − 0.03 − 0 − 0.18 − 0.01 = −2.1
        {"Text6", "100", "-2.1", "-2.1"},
        // α 70 %: V = 1 − 0.09931 − 0.03 − 0.18 − 0.7 = −0.00931
        {"Text15", "70", "-0.0093", "0"},
    };
    for (const Case& k : cases) {
        Calculator c = volumeExample();
        EXPECT_FALSE(c.calculate());
        const std::vector<std::string> before = c.results();
        c.sinks.document.clear();
        c.type(k.field, k.text);
        const auto error = c.calculate();
        ASSERT_TRUE(error) << k.field << " " << k.text;
        EXPECT_EQ(error->code(), InvalidInput);
        ASSERT_EQ(c.sinks.boxes.size(), 1u);
        EXPECT_EQ(c.sinks.boxes[0].title, "错误提示");
        EXPECT_TRUE(c.sinks.boxes[0].critical);
        EXPECT_EQ(c.sinks.boxes[0].text,
                  std::string("计算出的砂石体积 V＝1－Mco／ρc－Mfo／ρf－Mko／ρk－Mwo／ρw－0.01α＝") + k.exact
                      + "（m3），取一位小数为 " + k.rounded
                      + "，不是正数：没有留给砂和石子的体积，配合比不成立。请检查填写的密度、含气量、用水量和掺量。");
        // The report stops after the two equations; no sand, stone or results.
        EXPECT_EQ(c.sinks.lines().back(), "　   和砂率公式 βs = Mso / (Mso + Mgo)");
        EXPECT_EQ(c.results(), before);
    }
    // ρf 110 leaves V = 0.056145 → 0.1: a (thin) mix is still calculated.
    Calculator thin = volumeExample();
    thin.type("Text8", "110");
    EXPECT_FALSE(thin.calculate());
    EXPECT_EQ(thin.form.field("Text24").text, "93");   // 0.1×2600×0.35×2700/2635 = 93.24
}

TEST(MixCalculation, ZeroCementStopsAtTheProportions)
{
    // 50 % fly ash typed by hand and 50 % slag leave no cement: the upper row
    // and the 1 are written, then the first proportion divides by zero.
    Calculator c = massExample();
    c.pick("Combo6", "50");
    c.form.setListText("Combo2", "50");
    c.type("Text9", "0.5");   // 374 kg of binder, split evenly
    const auto error = c.calculate();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), DivisionByZero);
    EXPECT_EQ(c.form.field("Text11").text, "0");
    EXPECT_EQ(c.form.field("Text17").text, "1");
    EXPECT_EQ(c.form.field("Text18").text, "");
    EXPECT_EQ(c.sinks.lines().back(), "　　三、配合比 (每立方米混凝土材料质量比):");
}

TEST(MixCalculation, HighStrengthUsesOnePointOneFiveTimesTheGrade)
{
    for (CalculationMethod method : {CalculationMethod::Mass, CalculationMethod::Volume}) {
        Calculator c = method == CalculationMethod::Mass ? massExample() : volumeExample();
        c.pick("Combo1", "60");
        EXPECT_FALSE(c.calculate());
        EXPECT_EQ(c.form.working().fcuoText, "69");
        EXPECT_TRUE(c.reportHas("　　混凝土强度等级≥C60时，按规程取混凝土配制强度 fcu,o＝1.15×fcu,k"));
        EXPECT_TRUE(c.reportHas("　　混凝土配制强度 fcu,o＝1.15×fcu,k＝69（MPa）"));
        for (const std::string& line : c.sinks.lines())
            EXPECT_EQ(line.find("选取混凝土强度标准差"), std::string::npos) << line;

        // With statistics the same rule holds.
        c.pick("Combo7", "有统计值");
        c.type("Text3", "4.5");
        c.pick("Combo1", "80");
        c.sinks.document.clear();
        EXPECT_FALSE(c.calculate());
        EXPECT_TRUE(c.reportHas("　　混凝土配制强度 fcu,o＝1.15×fcu,k＝92（MPa）"));
    }
}

TEST(MixCalculation, StandardDeviationLinesFollowTheChoices)
{
    // Statistics given: sigma as typed.
    Calculator c = massExample();
    c.pick("Combo1", "30");
    c.pick("Combo7", "有统计值");
    c.type("Text3", "4.5");
    EXPECT_FALSE(c.calculate());
    EXPECT_TRUE(c.reportHas("　　选取混凝土强度标准差 σ＝4.5 (MPa)"));
    EXPECT_EQ(c.form.working().fcuoText, "37.4025");   // 30+1.645*4.5

    // A typed strength between the table's rows writes no sigma line.
    for (const char* typed : {"22", "58"}) {
        Calculator g = massExample();
        g.form.setListText("Combo1", typed);
        EXPECT_FALSE(g.calculate()) << typed;
        for (const std::string& line : g.sinks.lines())
            EXPECT_EQ(line.find("标准差"), std::string::npos) << typed << ": " << line;
        EXPECT_TRUE(g.reportHas(std::string("混凝土设计强度 fcu,k＝") + typed + "（MPa）"));
        EXPECT_EQ(g.form.working().fcuoText, std::string(typed) == "22" ? "28.58" : "64.58");
    }
}

TEST(MixCalculation, ChoicesShapeTheReport)
{
    // Measured cement strength: its text is reported and the gamma-c lines are left out.
    Calculator c = massExample();
    EXPECT_FALSE(c.form.clickOption2(c.sinks));
    c.type("Text5", "45.2");
    EXPECT_FALSE(c.calculate());
    EXPECT_TRUE(c.reportHas("水泥强度等级 fce,g＝45.2（MPa）"));
    for (const std::string& line : c.sinks.lines())
        EXPECT_EQ(line.find("γc"), std::string::npos) << line;

    // A sand type typed by hand: no sand line.
    Calculator t = massExample();
    t.form.setListText("Combo10", "机制砂");
    EXPECT_FALSE(t.calculate());
    for (const std::string& line : t.sinks.lines())
        EXPECT_EQ(line.rfind("细骨料类型", 0), std::string::npos) << line;

    // A stone type typed by hand: the first item is selected, and its handler runs.
    Calculator s = massExample();
    s.form.setListText("Combo3", "碎卵石");
    EXPECT_FALSE(s.calculate());
    EXPECT_EQ(s.form.list("Combo3").selected, 0);
    EXPECT_TRUE(s.reportHas("粗骨料类型:碎石"));

    // A sand ratio with digits single precision cannot hold is reported as typed.
    Calculator r = massExample();
    r.type("Text7", "37.3");
    EXPECT_FALSE(r.calculate());
    EXPECT_TRUE(r.reportHas("　　　选取砂率 βs＝37.3（%）"));
}

TEST(MassCalculation, SandAtAnExactHalfGoesToTheEvenKilogram)
{
    Calculator c = massExample();
    c.type("Text6", "1943.67");   // aggregate 1445 kg
    c.type("Text7", "50");
    EXPECT_FALSE(c.calculate());
    EXPECT_TRUE(c.reportHas("　　　砂用量 Mso＝（Mso＋Mgo）×βs＝722（kg）"));
    EXPECT_EQ(c.form.field("Text14").text, "722");
    EXPECT_EQ(c.form.field("Text15").text, "723");
}

TEST(VolumeCalculation, AggregateVolumeIsRoundedToOneDecimal)
{
    Calculator c = volumeExample();
    c.type("Text10", "135");   // V = 0.758 before rounding: 0.8
    EXPECT_FALSE(c.calculate());
    EXPECT_EQ(c.form.field("Text24").text, "746");   // 0.8*2600*0.35*2700/2635
}

} // namespace
