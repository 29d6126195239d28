// The five parameter operations that refresh the derived fields from the
// standard tables.

#include "formula_evaluator.h"
#include "mix_design_form.h"
#include "number_text.h"
#include "standard_tables.h"

namespace quorvane::mix {

using enum ListId;
using enum FieldId;

namespace {

// Row of the influence-coefficient table for the index of a dosage list
// (0 %, 5 %, 10 %, ... in steps of 5): 0 and 5 % read the 0 % row, 10 and
// 15 % the 10 % row, and so on.
int influenceRow(int dosageIndex)
{
    return dosageIndex / 2;
}

// Water-table row for a slump, and how far above the last row it lies.
struct SlumpRow {
    int row;             // 0..3
    double above90mm;    // mm beyond 90, else 0
};

SlumpRow slumpRow(double slump)
{
    // Slumps up to 90 mm only pick a row. For example, 130 mm gives row 3 with 40 mm beyond 90.
    if (slump <= 30)
        return {0, 0};
    if (slump <= 50)
        return {1, 0};
    if (slump <= 70)
        return {2, 0};
    if (slump <= 90)
        return {3, 0};
    return {3, slump - 90};
}

int waterColumn(double size)
{
    // Compares exactly with the size parsed from the list text; 10, 16 and any other size all fall
    // to column 0.
    if (size == 20)
        return 1;
    if (size == 31.5)
        return 2;
    if (size == 40)
        return 3;
    return 0;
}

} // namespace

void MixDesignForm::ShuiNiJiaoShaErBaTianKangYaQiangDu()
{
    // Only with option 1 is fce derived; otherwise the typed Text5 stays as it is.
    if (!option1_)
        return;
    const std::string& grade = item(Combo9);
    for (const auto& row : tables::kSurplusCoefficients) {
        if (grade == row.grade) {
            // For example, grade 42.5 times 1.16 gives 49.3.
            fieldRef(Text5).text = numtext::general(numtext::readStrict(grade) * row.gammaC);
            return;
        }
    }
}

void MixDesignForm::JiaoNingCaiLiaoErShiBaTianKangYaQiangDu()
{
    // fb is derived only when Combo8 index is 0; otherwise Text4 keeps its typed value.
    if (index(Combo8) != 0)
        return;
    const int slagGrade = index(Combo5);
    // Slag grade index 1 or 2 (S95, S105) reads the upper end of each range; S75 or no selection
    // reads the lower end.
    const auto end = static_cast<int>(slagGrade >= 1 ? tables::RangeEnd::Upper : tables::RangeEnd::Lower);

    // Both factors are reset to 1, so an unselected dosage keeps no value from an earlier run.
    working_.gammaF = 1;
    if (const int flyAsh = index(Combo2); flyAsh >= 0)
        working_.gammaF = tables::kInfluenceCoefficients[influenceRow(flyAsh)].gammaF[end];

    working_.gammaS = 1;
    if (const int slag = index(Combo6); slag >= 0) {
        const int row = influenceRow(slag);
        working_.gammaS = tables::kInfluenceCoefficients[row].gammaS[end];
        // For example, 20 % slag at the upper end gives 1, and S105 makes it 1.05.
        if (slagGrade == tables::kSlagGradeS105 && row != 0)
            working_.gammaS += tables::kS105SlagAddend;
    }

    const double fce = numtext::readStrict(field(Text5).text);
    // For example, fce 50, γf 0.85 and γs 1 give fb 42.5.
    fieldRef(Text4).text = numtext::general(numtext::roundHalfEven(fce * working_.gammaF * working_.gammaS, 2));
}

void MixDesignForm::RatioOfWaterToCementitiousMaterial()
{
    // With no stone type selected, alpha-a and alpha-b keep their earlier values.
    if (const int stone = index(Combo3); stone >= 0) {
        working_.alphaA = tables::kAlphaByStone[stone].alphaA;
        working_.alphaB = tables::kAlphaByStone[stone].alphaB;
    }
    const std::string aa = numtext::general(working_.alphaA);
    const std::string ab = numtext::general(working_.alphaB);
    const std::string& fb = field(Text4).text;
    // The formula is built from texts, so fcu,o must already be computed. For example, αa 0.53, αb
    // 0.20, fb 42.5 and fcu,o 38.2 give 22.525 / 42.705, about 0.527, which is then kept to two
    // decimals.
    const std::string formula = "(" + aa + "*" + fb + ")/(" + working_.fcuoText + "+" + aa + "*" + ab + "*" + fb + ")";
    const double ratio = numtext::readLeading(formula::EvaluateFormula(formula));
    working_.wb = numtext::readStrict(numtext::twoDecimals(ratio));
    fieldRef(Text9).text = numtext::general(working_.wb);
}

void MixDesignForm::YSLJSHS()
{
    working_.mwo = 200;
    const SlumpRow slump = slumpRow(numtext::readStrict(field(Text1).text));
    // Missing size and stone selections are set to their first codes before they are read.
    if (index(Combo4) < 0)
        selectByCode(Combo4, 0);
    const double size = numtext::readStrict(item(Combo4));
    if (index(Combo3) < 0) {
        selectByCode(Combo3, 0);
        if (index(Combo4) < 0)
            selectByCode(Combo4, 0);
    }
    const int stone = index(Combo3);
    // For example, crushed stone, slump 50 and size 20 give 195 kg; a slump of 130 adds 5 × 40 /
    // 20 = 10 kg.
    working_.mwo = tables::kWater[stone][slump.row][waterColumn(size)]
                   + tables::kWaterPer20mmAbove90 * slump.above90mm / 20;
    // A typed water amount replaces the table value and is written back in general form.
    if (const std::string& typed = field(Text10).text; !typed.empty())
        working_.mwo = numtext::readStrict(typed);
    fieldRef(Text10).text = numtext::general(working_.mwo);
}

void MixDesignForm::SandCoarseAggregateRatio()
{
    working_.betaS = 29;
    int row = 0;
    // Rows follow the W/B thresholds; a W/B below 0.4 also reads row 0.
    if (working_.wb >= 0.4)
        row = 1;
    if (working_.wb >= 0.5)
        row = 2;
    if (working_.wb >= 0.6)
        row = 3;

    int column = 0;
    // Size index 0 or 1 (10, 16 mm) reads column 0, index 2 (20 mm) reads column 1, and index 3 or
    // 4 (31.5, 40 mm) reads column 2.
    switch (index(Combo4)) {
    case 2: column = 1; break;
    case 3:
    case 4: column = 2; break;
    default: column = 0; break;
    }

    const int sand = index(Combo10);
    const int stone = index(Combo3);
    // With no stone type selected, beta-s stays at 29.
    if (stone >= 0) {
        if (sand < 0)
            working_.betaS = 0;   // no sand type, no end of the range
        else
            working_.betaS = tables::kSandRatio[stone][row][column][sand == 2 ? 1 : 0];
    }
    fieldRef(Text7).text = numtext::general(working_.betaS);
}

} // namespace quorvane::mix
