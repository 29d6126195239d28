// "计算配合比" of the volume-method window: the volumes of all materials and
// the air add up to 1 m3, and the sand ratio splits the aggregate.

#include "mix_report.h"
#include "number_text.h"

namespace quorvane::mix {

using enum ListId;
using enum FieldId;

using numtext::divide;
using numtext::general;

void MixDesignForm::calculateVolume(ReportSink& sink, MessageSink& messages)
{
    MixReport report(*this, sink);
    WorkingValues& w = working_;

    report.designRequirements("——————————水泥混凝土配合比设计（体积法）————————");
    report.assumption({"　　1.假定混凝土体积：", "　由体积法计算，假定混凝土体积为：1 "});
    report.targetStrength();

    report.waterBinderHeading();
    // Only a grade taken from the list derives fce from γc, so only then are the note and the fce
    // line written.
    if (option1_) {
        report.line("　　无水泥28d胶砂抗压实测值时，用fce＝γc×fce,g计算。");
        report.cementStrengthLine();
    }
    if (index(Combo8) == 0)
        report.surplusCoefficientLine();
    report.binderStrengthLines();
    // W/B is read from the field text, so a value typed over the derived one is the value used.
    w.wb = report.readField(Text9);
    report.alphaLine();
    report.waterBinderLines(w.wb);

    report.water();
    report.binderAndCement(messages);
    report.sandRatio();

    report.line("　水泥密度　ρc＝" + field(Text6).text + "（kg/m3）");
    report.line("　　粉煤灰密度　ρf＝" + field(Text8).text + "（kg/m3）");
    report.line("　　矿渣粉密度　ρk＝" + field(Text13).text + "（kg/m3）");
    report.line("　　砂表观密度　ρs＝" + field(Text14).text + "（kg/m3）");
    report.line("　　石子表观密度　ρg＝" + field(Text11).text + "（kg/m3）");
    report.line("　　　水的密度　ρw＝" + field(Text12).text + "（kg/m3）");
    report.line("　　混凝土含气量　α＝" + field(Text15).text + "（%）");
    report.line("　　由体积法公式　Mco／ρc＋Mfo／ρf＋Mko／ρk＋Mso／ρs＋Mgo／ρg＋Mwo／ρw＋0.01α＝1");
    report.line("　   和砂率公式 βs = Mso / (Mso + Mgo)");

    // Each mass divided by its density is a volume in m3; subtracting the binders, water and air
    // from 1 leaves V for sand and stone.
    double volume = 1 - divide(w.mco, report.readField(Text6));
    volume -= divide(w.mf, report.readField(Text8));
    volume -= divide(w.mk, report.readField(Text13));
    volume -= divide(w.mwo, report.readField(Text12));
    volume -= 0.01 * report.readField(Text15);
    // V is used rounded to one place; for example, 0.6843 becomes 0.7.
    volume = MixReport::aggregateVolume(volume, numtext::roundHalfEven(volume, 1));

    const double rhoS = report.readField(Text14);
    const double rhoG = report.readField(Text11);
    const double b = w.betaS / 100;
    // Solves Mso/ρs + Mgo/ρg = V together with βs = Mso/(Mso+Mgo). For example, V 0.7, ρs 2650, ρg
    // 2700 and βs 35 give 657 kg.
    const double sand = MixReport::notNegative(
        numtext::roundHalfEven(divide(volume * rhoS * b * rhoG, b * rhoG + rhoS - rhoS * b), 0), "砂用量 Mso");
    report.line("　　两公式联立方程，求解得：");
    report.line("　　　砂用量　Mso＝" + general(sand) + "（kg）");
    // Mgo = Mso(1 − βs)/βs uses the rounded sand, so 657 kg gives 1220 kg.
    const double stone =
        MixReport::notNegative(numtext::roundHalfEven(divide(sand - w.betaS * sand / 100, w.betaS / 100), 0), "石料用量 Mgo");
    report.line("　　　石料用量　Mgo＝" + general(stone) + "（kg）");

    report.line("　三、配合比 (每立方米混凝土材料质量比):");
    const std::array<double, 6> masses = {w.mco, w.mf, w.mk, sand, stone, w.mwo};
    // The same masses fill the upper row and are the base of the proportions.
    report.writeResults(masses, masses);
    report.line(report.mixRatio("　　　水泥∶粉煤灰∶粒化高炉矿渣粉∶砂∶石子∶水 ＝", "＝"));

    // The apparent density is the plain sum of the six masses in the upper row.
    double density = 0;
    for (double mass : masses)
        density += mass;
    report.line("　四、混凝土表观密度计算值＝水泥＋粉煤灰＋粒化高炉矿渣粉＋砂＋石子＋水＝" + general(density) + "（kg/m3）");
}

} // namespace quorvane::mix
