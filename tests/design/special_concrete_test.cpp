// The rules of the special concretes (JGJ 55-2011 chapter 7), one by one, as
// tables of cases: each table's rows and the edges between them, the limits a
// design collects and the checks of a finished mix.

#include "special_concrete.h"

#include "design_input.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace quorvane::design {
namespace {

// Scans the checks in order and returns the first one whose id matches, or nullptr. The pointer
// refers into the caller's vector, so it is only usable while that vector lives and is not
// resized.
const Check* findCheck(const std::vector<Check>& checks, std::string_view id)
{
    for (const Check& c : checks)
        if (c.id == id)
            return &c;
    return nullptr;
}

// Records a non-fatal failure when the id is absent but still returns Note, so the caller's own
// comparison runs as well. A case that expects Note for a missing id is still reported as failing
// by the EXPECT_NE.
CheckState stateIn(const std::vector<Check>& checks, std::string_view id)
{
    const Check* c = findCheck(checks, id);
    EXPECT_NE(c, nullptr) << "no check " << id;
    return c ? c->state : CheckState::Note;
}

// Keeps the checks' order. Comparing the whole sequence then catches a missing id, an extra id and
// a reordering.
std::vector<std::string> ids(const std::vector<Check>& checks)
{
    std::vector<std::string> out;
    for (const Check& c : checks)
        out.push_back(c.id);
    return out;
}

// ---- Table 7.1.2: impermeable maximum W/B -------------------------------------

struct ImpermeableCase {
    // The grade's number without its letter, e.g. 8 for P8.
    int p;
    double grade;
    // Compared with EXPECT_EQ, so the table must give back exactly the double written here.
    double maxWb;
};

class ImpermeableMaxWb : public ::testing::TestWithParam<ImpermeableCase> {};

TEST_P(ImpermeableMaxWb, ReadsTheRowOfThePGradeAndTheColumnOfTheStrength)
{
    const ImpermeableCase& c = GetParam();
    // The streamed grade names the failing row, because parameterised cases share one test name.
    EXPECT_EQ(impermeableMaxWb(c.p, c.grade), c.maxWb) << "P" << c.p << " C" << c.grade;
}

// Edges held here: a P grade between rows reads the lower row (P7 gives 0.60, P13 gives 0.50). A
// strength below C20 reads the first column, and C31 already reads the second.
INSTANTIATE_TEST_SUITE_P(Cases, ImpermeableMaxWb, ::testing::Values(
    // rows P6 | P8–P12 | above P12; columns C20–C30 | above C30
    ImpermeableCase{6, 20, 0.60}, ImpermeableCase{6, 30, 0.60}, ImpermeableCase{6, 31, 0.55},
    ImpermeableCase{6, 15, 0.60},                                   // below C20 reads C20–C30
    ImpermeableCase{7, 30, 0.60},                                   // between P6 and P8: the P6 row
    ImpermeableCase{8, 30, 0.55}, ImpermeableCase{8, 35, 0.50},
    ImpermeableCase{10, 25, 0.55}, ImpermeableCase{12, 30, 0.55}, ImpermeableCase{12, 40, 0.50},
    ImpermeableCase{13, 30, 0.50}, ImpermeableCase{14, 30, 0.50}, ImpermeableCase{20, 50, 0.45}));

// Exact comparison. Any change to how the trial pressure is computed must still produce these very
// doubles, e.g. P8 gives 8 / 10 + 0.2 = 1.0.
TEST(ImpermeableTrial, SeepagePressureIsPOverTenPlusTwoTenths)
{
    // P6: 0.6 + 0.2 = 0.8; P8: 1.0; P12: 1.4; P20: 2.2 (MPa)
    const struct { int p; double pt; } cases[] = {{6, 0.8}, {8, 1.0}, {10, 1.2}, {12, 1.4}, {20, 2.2}};
    for (const auto& c : cases)
        EXPECT_EQ(impermeabilityTrialPressure(c.p), c.pt) << "P" << c.p;

    // P8 asks for 1.0 MPa: 1.0 passes, 0.9 fails, none entered is a note.
    EXPECT_EQ(impermeabilityTrialCheck(8, 1.0)->state, CheckState::Pass);
    // The limit is inclusive from above: 1.0 and anything over it pass, and only a lower Pt fails.
    EXPECT_EQ(impermeabilityTrialCheck(8, 1.1)->state, CheckState::Pass);
    EXPECT_EQ(impermeabilityTrialCheck(8, 0.9)->state, CheckState::Fail);
    // With a grade but no measured Pt, the check is still produced as a Note carrying the required
    // limit and its clause, so the required value stays visible.
    const std::optional<Check> none = impermeabilityTrialCheck(8, std::nullopt);
    ASSERT_TRUE(none);
    EXPECT_EQ(none->state, CheckState::Note);
    EXPECT_EQ(none->id, "imperm_pt");
    EXPECT_EQ(none->limit, "≥ 1.0 MPa");
    EXPECT_EQ(none->clause, "JGJ 55-2011 第 7.1.3 条");

    // No impermeability grade: a Pt entered is recorded, never judged (even 0.1
    // MPa is no failure); nothing entered, nothing shown.
    const std::optional<Check> recorded = impermeabilityTrialCheck(std::nullopt, 0.1);
    // Without a grade there is nothing to judge against. The value is echoed with one decimal and
    // the text says no verdict is given.
    ASSERT_TRUE(recorded);
    EXPECT_EQ(recorded->state, CheckState::Note);
    EXPECT_EQ(recorded->value, "0.1 MPa");
    EXPECT_NE(recorded->text.find("不作判定"), std::string::npos) << recorded->text;
    // Neither grade nor value: the optional is empty and no check is listed at all.
    EXPECT_FALSE(impermeabilityTrialCheck(std::nullopt, std::nullopt));
}

// ---- Table 7.2.2-1: frost-resistant W/B and binder ----------------------------

struct FrostCase {
    // The F grade's number, e.g. 150 for F150.
    int grade;
    bool air;
    // An empty optional here means the row gives no W/B cap, because without air entrainment the
    // grade is not allowed.
    std::optional<double> maxWb;   // none: an air-entraining agent is required
    double minBinder;
};

class FrostTable : public ::testing::TestWithParam<FrostCase> {};

TEST_P(FrostTable, ReadsTheRowOfTheFGrade)
{
    const FrostCase& c = GetParam();
    // The environment is fixed at Cold here. These rows vary only with grade and air entrainment.
    EXPECT_EQ(frostMaxWb(FrostInput{c.grade, c.air, FrostEnvironment::Cold}), c.maxWb) << "F" << c.grade;
    // The least binder depends on the grade alone, so air entrainment does not change it.
    EXPECT_EQ(frostMinBinder(c.grade), c.minBinder) << "F" << c.grade;
}

// Grades between rows read the lower row: F99 reads F50, F149 reads F100. From F150 on, no cap is
// given without air entrainment, whatever the grade.
INSTANTIATE_TEST_SUITE_P(Cases, FrostTable, ::testing::Values(
    FrostCase{50, false, 0.55, 300}, FrostCase{50, true, 0.60, 300},
    FrostCase{99, false, 0.55, 300},                                   // below F100: the F50 row
    FrostCase{100, false, 0.50, 320}, FrostCase{100, true, 0.55, 320},
    FrostCase{149, true, 0.55, 320},
    FrostCase{150, false, std::nullopt, 350}, FrostCase{150, true, 0.50, 350},
    FrostCase{300, false, std::nullopt, 350}, FrostCase{300, true, 0.50, 350}));

TEST(FrostComposite, ByWbAndCement)
{
    // Table 7.2.2-2: W/B ≤ 0.40 60 / 50 %, above 50 / 40 % (P·Ⅰ/P·Ⅱ / P·O)
    EXPECT_EQ(frostCompositeMax(0.40, CementType::PI_PII), 60);
    EXPECT_EQ(frostCompositeMax(0.40, CementType::PO), 50);
    // Just above 0.40, both cement types drop by 10 points. At 0.30 and below, the lower band
    // still applies.
    EXPECT_EQ(frostCompositeMax(0.41, CementType::PI_PII), 50);
    EXPECT_EQ(frostCompositeMax(0.41, CementType::PO), 40);
    EXPECT_EQ(frostCompositeMax(0.30, CementType::PO), 50);
}

// ---- Table 3.0.7: least air content --------------------------------------------

struct AirCase {
    // Largest aggregate size in mm, which selects the row of the table.
    double maxSize;
    FrostEnvironment env;
    double minAir;
};

class MinimumAir : public ::testing::TestWithParam<AirCase> {};

TEST_P(MinimumAir, ReadsTheSizeRowAndTheEnvironment)
{
    const AirCase& c = GetParam();
    // Exact comparison of the percentage read from the row and environment column.
    EXPECT_EQ(minimumAir(c.maxSize, c.env), c.minAir) << c.maxSize << " mm";
}

// Sizes off the listed rows: 31.5 mm reads the 25 mm row, and 16 and 10 mm read the 20 mm row.
// Salt exposure is always 0.5 above cold in these rows.
INSTANTIATE_TEST_SUITE_P(Cases, MinimumAir, ::testing::Values(
    AirCase{40, FrostEnvironment::Cold, 4.5}, AirCase{40, FrostEnvironment::Salt, 5.0},
    AirCase{31.5, FrostEnvironment::Cold, 5.0}, AirCase{31.5, FrostEnvironment::Salt, 5.5},   // the 25 mm row
    AirCase{25, FrostEnvironment::Cold, 5.0}, AirCase{25, FrostEnvironment::Salt, 5.5},
    AirCase{20, FrostEnvironment::Cold, 5.5}, AirCase{20, FrostEnvironment::Salt, 6.0},
    AirCase{16, FrostEnvironment::Cold, 5.5}, AirCase{10, FrostEnvironment::Salt, 6.0}));     // the 20 mm row

// The third argument is whether air entrainment is used. Frost's own airEntrained flag also
// triggers a requirement, but an impermeability grade needs the argument.
TEST(AirRequirement, FrostImpermeableBothAndNeither)
{
    SpecialInput none;
    // No requirement at all gives an empty result even when entrainment is on.
    EXPECT_FALSE(airRequirement(none, 20, true));

    SpecialInput plainFrost;
    plainFrost.frost = FrostInput{100, false, FrostEnvironment::Cold};
    // Frost without air entrainment asks for no air content. Its failure is reported through
    // frost_max_wb instead.
    EXPECT_FALSE(airRequirement(plainFrost, 20, false)) << "no air entrainment, no air content required";

    SpecialInput frost;
    frost.frost = FrostInput{150, true, FrostEnvironment::Salt};
    // F150 air-entrained in salt at 20 mm: 6.0 % from the size row, with 7.0 % as the upper end.
    const auto f = airRequirement(frost, 20, false);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->min, 6.0);
    EXPECT_EQ(f->max, 7.0);
    EXPECT_EQ(f->checkId, "frost_air");
    EXPECT_FALSE(f->empty);

    SpecialInput imperm;
    imperm.impermeability = 8;
    EXPECT_FALSE(airRequirement(imperm, 20, false)) << "impermeable without air entrainment";
    // Impermeable with entrainment gives a fixed 3.0–5.0 % range, independent of size.
    const auto i = airRequirement(imperm, 20, true);
    ASSERT_TRUE(i);
    EXPECT_EQ(i->min, 3.0);
    EXPECT_EQ(i->max, 5.0);
    EXPECT_EQ(i->checkId, "imperm_air");

    // Both: 40 mm cold frost 4.5–7.0 with impermeable 3.0–5.0 gives 4.5–5.0;
    // 20 mm salt frost 6.0–7.0 does not meet 3.0–5.0.
    SpecialInput both = frost;
    both.impermeability = 8;
    both.frost->environment = FrostEnvironment::Cold;
    // Cold at 40 mm gives 4.5–7.0 %, which meets 3.0–5.0 % in 4.5–5.0 %, and the larger minimum
    // and smaller maximum win.
    const auto b = airRequirement(both, 40, false);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->min, 4.5);
    EXPECT_EQ(b->max, 5.0);
    EXPECT_FALSE(b->empty);
    both.frost->environment = FrostEnvironment::Salt;
    // Disjoint ranges still return a requirement, flagged empty, so the conflict can be reported
    // rather than silently dropped.
    const auto e = airRequirement(both, 20, false);
    ASSERT_TRUE(e);
    EXPECT_TRUE(e->empty);
}

// ---- Table 7.3.2: high strength -------------------------------------------------

struct HighStrengthCase {
    // Grade in MPa. The expected row bounds follow, and middle holds the expected default W/B,
    // binder and sand ratio.
    double grade;
    double wbMin, wbMax, binderMin, binderMax;
    HighStrengthDefaults middle;
};

class HighStrengthTable : public ::testing::TestWithParam<HighStrengthCase> {};

TEST_P(HighStrengthTable, RowAndMiddleDefaults)
{
    const HighStrengthCase& c = GetParam();
    // Returns a reference to the row itself. Grades inside a band share the row of its lower edge,
    // e.g. C75 reads the C60 row.
    const tables::HighStrengthRow& row = highStrengthRow(c.grade);
    EXPECT_EQ(row.wbMin, c.wbMin);
    EXPECT_EQ(row.wbMax, c.wbMax);
    EXPECT_EQ(row.binderMin, c.binderMin);
    EXPECT_EQ(row.binderMax, c.binderMax);
    // Defaults are the midpoints of the row's ranges, with the sand ratio rounded half to even.
    const HighStrengthDefaults d = highStrengthDefaults(c.grade);
    EXPECT_EQ(d.wb, c.middle.wb);
    EXPECT_EQ(d.binder, c.middle.binder);
    EXPECT_EQ(d.sandRatio, c.middle.sandRatio);
}

// Each band is tested at its lower edge and at a grade inside it. C95 still reads the C80 row, and
// C100 opens the last one.
INSTANTIATE_TEST_SUITE_P(Cases, HighStrengthTable, ::testing::Values(
    // middles: (0.28 + 0.34)/2 = 0.31, (480 + 560)/2 = 520; (35 + 42)/2 = 38.5 → 38 (half to even)
    HighStrengthCase{60, 0.28, 0.34, 480, 560, {0.31, 520, 38}},
    HighStrengthCase{75, 0.28, 0.34, 480, 560, {0.31, 520, 38}},
    // (0.26 + 0.28)/2 = 0.27, (520 + 580)/2 = 550
    HighStrengthCase{80, 0.26, 0.28, 520, 580, {0.27, 550, 38}},
    HighStrengthCase{95, 0.26, 0.28, 520, 580, {0.27, 550, 38}},
    // (0.24 + 0.26)/2 = 0.25, (550 + 600)/2 = 575
    HighStrengthCase{100, 0.24, 0.26, 550, 600, {0.25, 575, 38}}));

TEST(HighStrength, FromC60)
{
    // High strength starts at C60 inclusive. C59 is still ordinary.
    EXPECT_FALSE(isHighStrength(55));
    EXPECT_FALSE(isHighStrength(59));
    EXPECT_TRUE(isHighStrength(60));
}

TEST(HighStrengthConfirmation, ThreeBatchesEachAtLeastTheTarget)
{
    // fcu,0 = 1.15 × 80 = 92.0 MPa
    const double three[] = {93.1, 92.0, 95.4};
    // A batch equal to the target counts as reaching it, so 92.0 passes.
    EXPECT_EQ(highStrengthConfirmationCheck(three, 92.0).state, CheckState::Pass);
    const double low[] = {93.1, 91.9, 95.4};
    // One batch just under the target fails the whole check, and the text names the offending
    // strength.
    const Check l = highStrengthConfirmationCheck(low, 92.0);
    EXPECT_EQ(l.state, CheckState::Fail);
    EXPECT_NE(l.text.find("91.9"), std::string::npos) << l.text;
    const double two[] = {93.1, 95.4};
    // Fewer than three batches fails even when every entered value is high enough.
    EXPECT_EQ(highStrengthConfirmationCheck(two, 92.0).state, CheckState::Fail);
    // No batches entered gives a Note, not a failure, under the fixed id hs_confirmation.
    EXPECT_EQ(highStrengthConfirmationCheck({}, 92.0).state, CheckState::Note);
    EXPECT_EQ(highStrengthConfirmationCheck({}, 92.0).id, "hs_confirmation");
}

// ---- Table 7.4.1: pump pipe ratio ---------------------------------------------------

struct PumpCase {
    // Crushed stone and pebble have separate columns of the ratio table.
    StoneType stone;
    double height;
    // Pipe diameter over largest aggregate size, read from the column of the pumping height.
    double ratio;
    double pipe;
    double largest;   // pipe / ratio, rounded down to 0.1 mm
};

class PumpRatio : public ::testing::TestWithParam<PumpCase> {};

TEST_P(PumpRatio, ByStoneAndHeight)
{
    const PumpCase& c = GetParam();
    // Height boundaries: a height of exactly 50 or 100 m belongs to the lower end of the next
    // column only at 50, and 100 still reads the 50–100 m column.
    EXPECT_EQ(pumpPipeRatio(c.stone, c.height), c.ratio) << c.height << " m";
    // The largest size is truncated, not rounded: 125 / 3 = 41.67 gives 41.6, and 125 / 4 = 31.25
    // gives 31.2.
    EXPECT_EQ(pumpLargestSize(c.stone, c.height, c.pipe), c.largest);
}

// Heights just around each column edge: 49.9, 50, 100 and 100.1 m for crushed stone, and 49, 50
// and 101 m for pebble. 150 / 4.0 = 37.5 divides evenly.
INSTANTIATE_TEST_SUITE_P(Cases, PumpRatio, ::testing::Values(
    PumpCase{StoneType::Crushed, 0, 3.0, 125, 41.6},        // 125 / 3 = 41.67
    PumpCase{StoneType::Crushed, 49.9, 3.0, 125, 41.6},
    PumpCase{StoneType::Crushed, 50, 4.0, 125, 31.2},       // 50 m opens the 50–100 m column: 31.25
    PumpCase{StoneType::Crushed, 100, 4.0, 100, 25.0},
    PumpCase{StoneType::Crushed, 100.1, 5.0, 125, 25.0},
    PumpCase{StoneType::Pebble, 49, 2.5, 100, 40.0},
    PumpCase{StoneType::Pebble, 50, 3.0, 125, 41.6},
    PumpCase{StoneType::Pebble, 101, 4.0, 150, 37.5}));

// ---- 7.5.4: adiabatic temperature rise ---------------------------------------------

TEST(TemperatureRise, BinderTimesHeatOverSpecificHeatTimesDensity)
{
    // 350 × 250 / (0.97 × 2400) = 87500 / 2328 = 37.586 → 37.6
    EXPECT_EQ(temperatureRise(350, 250, 2400), 37.6);
    // 480 × 260 / (0.97 × 2400) = 124800 / 2328 = 53.608 → 53.6
    EXPECT_EQ(temperatureRise(480, 260, 2400), 53.6);
    // A density of zero yields no value instead of dividing by zero.
    EXPECT_FALSE(temperatureRise(350, 250, 0));
}

// ---- Limits collected from several requirements ------------------------------------

TEST(SpecialLimits, EachApplicableTableGivesALimitAndTheStrictestHolds)
{
    // A pumped C35 P8 F100 (air-entrained) mass raft:
    // max W/B: 7.1.2 P8 above C30 0.50; 7.2.2-1 F100 air 0.55; 7.5.3 0.55 → 0.50 (7.1.2)
    // min binder: 7.1.2 320; 7.2.2-1 F100 320; 7.4.2 300 → 320 (7.1.2, first on the tie)
    SpecialInput s;
    // A case where three requirements each supply a cap and a minimum, chosen so the
    // impermeability row governs both.
    s.impermeability = 8;
    s.frost = FrostInput{100, true, FrostEnvironment::Cold};
    s.pumped = PumpedInput{60, 125};
    s.mass = MassInput{60, std::nullopt};
    // One limit per applicable table. Pumping adds no W/B cap here, and mass concrete adds no
    // binder minimum, so both lists have three entries.
    const std::vector<Limit> caps = specialMaxWb(s, 35);
    ASSERT_EQ(caps.size(), 3u);
    // The lowest cap governs. Its check id and clause identify the table that supplied it.
    const Limit* cap = strictestMax(caps);
    ASSERT_NE(cap, nullptr);
    EXPECT_EQ(cap->value, 0.50);
    EXPECT_EQ(cap->checkId, "imperm_max_wb");
    EXPECT_EQ(cap->clause, "JGJ 55-2011 第 7.1.2 条、表 7.1.2");

    const std::vector<Limit> mins = specialMinBinder(s);
    ASSERT_EQ(mins.size(), 3u);
    // 320 from impermeability and 320 from frost tie. The earlier entry in the list is kept, so
    // the impermeability check id is reported.
    EXPECT_EQ(strictestMin(mins)->value, 320);
    EXPECT_EQ(strictestMin(mins)->checkId, "imperm_min_binder");

    // F150 raises the binder to 350 and, air-entrained, caps W/B at 0.50.
    s.frost->grade = 150;
    EXPECT_EQ(strictestMin(specialMinBinder(s))->value, 350);
    EXPECT_EQ(strictestMin(specialMinBinder(s))->checkId, "frost_min_binder");
    // Without air entrainment F150 gives no cap (its check fails instead).
    s.frost->airEntrained = false;
    const std::vector<Limit> without = specialMaxWb(s, 35);
    for (const Limit& l : without)
        EXPECT_NE(l.checkId, "frost_max_wb");

    // Mass concrete alone: 0.55 (7.5.3); nothing else.
    SpecialInput mass;
    // A default MassInput is enough to switch mass concrete on.
    mass.mass = MassInput{};
    ASSERT_EQ(specialMaxWb(mass, 30).size(), 1u);
    EXPECT_EQ(specialMaxWb(mass, 30)[0].value, 0.55);
    EXPECT_TRUE(specialMinBinder(mass).empty());

    // An empty list has no strictest limit, so the result is nullptr.
    EXPECT_EQ(strictestMax({}), nullptr);
    EXPECT_TRUE(specialMaxWb(SpecialInput{}, 30).empty());
}

struct SandCase {
    // Which requirements are switched on for the row. The grade can additionally switch on high
    // strength from C60.
    bool imperm, pumped, mass;
    double grade;
    double min, max;
    // Whether any sand ratio range applies. min and max are compared only when it does.
    bool any;
};

class SandRatioIntersection : public ::testing::TestWithParam<SandCase> {};

TEST_P(SandRatioIntersection, OfTheApplicableRanges)
{
    const SandCase& c = GetParam();
    SpecialInput s;
    if (c.imperm)
        s.impermeability = 6;
    if (c.pumped)
        s.pumped = PumpedInput{};
    if (c.mass)
        s.mass = MassInput{};
    // Ranges are collected first and then intersected, so the bounds reflect every applicable
    // requirement at once.
    const SandRatioBounds b = sandRatioBounds(sandRatioRanges(s, c.grade));
    EXPECT_EQ(b.any, c.any);
    // In every row here the applicable ranges overlap, so the intersection is never empty.
    EXPECT_FALSE(b.empty);
    if (c.any) {
        EXPECT_EQ(b.min, c.min);
        EXPECT_EQ(b.max, c.max);
    }
}

// Impermeable and pumped both give 35–45, and mass concrete narrows it to 38–42. Grade 60 or 80
// switches on the high strength range 35–42 without any flag, and at 35 it does not.
INSTANTIATE_TEST_SUITE_P(Cases, SandRatioIntersection, ::testing::Values(
    SandCase{false, false, false, 30, 0, 0, false},
    SandCase{true, false, false, 30, 35, 45, true},
    SandCase{false, true, false, 30, 35, 45, true},
    SandCase{false, false, true, 30, 38, 42, true},
    SandCase{false, false, false, 60, 35, 42, true},     // high strength alone
    SandCase{true, true, false, 35, 35, 45, true},
    SandCase{true, true, true, 35, 38, 42, true},
    SandCase{false, true, false, 80, 35, 42, true}));

TEST(SandRatioIntersection, MovesAValueToTheNearerEnd)
{
    // Bounds of 38–42 with a range present and not empty.
    const SandRatioBounds b{38, 42, true, false};
    // Values outside are moved to the nearer end, and both ends count as inside: 37 becomes 38, 46
    // becomes 42, and 38, 40 and 42 are kept.
    EXPECT_EQ(moveIntoBounds(37, b), 38);
    EXPECT_EQ(moveIntoBounds(38, b), 38);
    EXPECT_EQ(moveIntoBounds(40, b), 40);
    EXPECT_EQ(moveIntoBounds(42, b), 42);
    EXPECT_EQ(moveIntoBounds(46, b), 42);
    // Default bounds mean no range applies, so the value is returned as given.
    EXPECT_EQ(moveIntoBounds(46, SandRatioBounds{}), 46) << "no range: unchanged";
    // 35–40 and 41–45 have no common value, so the intersection is flagged empty.
    const SandRatioRange disjoint[] = {{35, 40, "a", "", ""}, {41, 45, "b", "", ""}};
    EXPECT_TRUE(sandRatioBounds(disjoint).empty);
}

// ---- Checks of a finished mix -----------------------------------------------------------

SpecialMix ordinaryMix()
{
    // A C35 mix that none of the tested checks flags when no requirement is set. The per-check
    // cases change one value of it at a time.
    SpecialMix m;
    m.grade = 35;
    m.wb = 0.45;
    // Both W/B values are set. The ordinary checks read wb while the high strength W/B check reads
    // wbEffective, as the cases below show.
    m.wbEffective = 0.45;
    m.binder = 380;
    m.cement = 260;
    m.water = 171;
    m.sandRatio = 40;
    m.air = 1;
    m.flyAshPercent = 15;
    m.slagPercent = 15;
    m.maxSize = 25;
    m.waterReduction = 20;
    m.density = 2400;
    return m;
}

TEST(SpecialChecks, NoneWithoutRequirementsBelowC60)
{
    // Below C60 and with no requirement set, no special check is produced at all.
    EXPECT_TRUE(specialChecks(SpecialInput{}, ordinaryMix()).empty());
}

TEST(SpecialChecks, EachRequirementListsItsIdsInOrder)
{
    SpecialInput s;
    s.impermeability = 8;
    s.frost = FrostInput{100, true, FrostEnvironment::Cold};
    s.pumped = PumpedInput{60, 125};
    s.mass = MassInput{60, 250};
    SpecialMix m = ordinaryMix();
    // 5 % is the least air for 25 mm in cold, so the frost air check has a value in its range.
    m.air = 5;
    const std::vector<std::string> expected = {
        "imperm_max_wb", "imperm_min_binder", "imperm_sand_ratio", "frost_max_wb", "frost_min_binder",
        "frost_air", "frost_composite_max", "pump_size_ratio", "pump_min_binder", "pump_sand_ratio",
        "pump_admixture", "mass_max_wb", "mass_water_max", "mass_sand_ratio", "mass_max_size",
        "mass_temperature_rise"};
    // The ids come grouped by requirement, impermeability, frost, pumping and mass concrete, and
    // in a fixed order inside each group.
    EXPECT_EQ(ids(specialChecks(s, m)), expected);

    // Raising only the grade to 60 switches on the high strength group with no other requirement
    // set.
    m.grade = 60;
    const std::vector<Check> hs = specialChecks(SpecialInput{}, m);
    const std::vector<std::string> hsIds = {"hs_wb", "hs_binder", "hs_sand_ratio", "hs_cement_max",
                                            "hs_silica_fume_max", "hs_mineral_total", "hs_max_size",
                                            "hs_water_reducer", "hs_sand"};
    EXPECT_EQ(ids(hs), hsIds);
}

// One check, one changed value: the state it must take.
struct CheckCase {
    const char* id;
    // A captureless lambda converts to this plain function pointer, so each case carries its own
    // setup.
    void (*setup)(SpecialInput&, SpecialMix&);
    CheckState state;
};

class SpecialCheckStates : public ::testing::TestWithParam<CheckCase> {};

TEST_P(SpecialCheckStates, FollowTheLimit)
{
    const CheckCase& c = GetParam();
    // Each case starts from an empty input and the baseline mix, so only the changes its setup
    // makes are tested.
    SpecialInput s;
    SpecialMix m = ordinaryMix();
    c.setup(s, m);
    EXPECT_EQ(stateIn(specialChecks(s, m), c.id), c.state) << c.id;
}

// Pairs sit exactly on a limit and just past it, so inclusive and exclusive ends are both pinned.
// In the combined impermeable and salt frost case, 6 % air lies inside frost's own range, so its
// failure comes only from the empty intersection with 3.0–5.0 %.
INSTANTIATE_TEST_SUITE_P(Cases, SpecialCheckStates, ::testing::Values(
    // P8 above C30: W/B ≤ 0.50
    CheckCase{"imperm_max_wb", [](SpecialInput& s, SpecialMix& m) { s.impermeability = 8; m.wb = 0.50; }, CheckState::Pass},
    CheckCase{"imperm_max_wb", [](SpecialInput& s, SpecialMix& m) { s.impermeability = 8; m.wb = 0.51; }, CheckState::Fail},
    CheckCase{"imperm_min_binder", [](SpecialInput& s, SpecialMix& m) { s.impermeability = 6; m.binder = 320; }, CheckState::Pass},
    CheckCase{"imperm_min_binder", [](SpecialInput& s, SpecialMix& m) { s.impermeability = 6; m.binder = 319; }, CheckState::Fail},
    CheckCase{"imperm_sand_ratio", [](SpecialInput& s, SpecialMix& m) { s.impermeability = 6; m.sandRatio = 45; }, CheckState::Pass},
    CheckCase{"imperm_sand_ratio", [](SpecialInput& s, SpecialMix& m) { s.impermeability = 6; m.sandRatio = 46; }, CheckState::Fail},
    CheckCase{"imperm_air", [](SpecialInput& s, SpecialMix& m) { s.impermeability = 6; m.airEntrained = true; m.air = 3; }, CheckState::Pass},
    CheckCase{"imperm_air", [](SpecialInput& s, SpecialMix& m) { s.impermeability = 6; m.airEntrained = true; m.air = 5.5; }, CheckState::Fail},
    // F100 air-entrained: W/B ≤ 0.55, binder ≥ 320; F150 without air: fails
    CheckCase{"frost_max_wb", [](SpecialInput& s, SpecialMix& m) { s.frost = FrostInput{100, true}; m.wb = 0.55; m.air = 5; }, CheckState::Pass},
    CheckCase{"frost_max_wb", [](SpecialInput& s, SpecialMix& m) { s.frost = FrostInput{100, false}; m.wb = 0.51; }, CheckState::Fail},
    CheckCase{"frost_max_wb", [](SpecialInput& s, SpecialMix& m) { s.frost = FrostInput{150, false}; m.wb = 0.30; }, CheckState::Fail},
    CheckCase{"frost_min_binder", [](SpecialInput& s, SpecialMix& m) { s.frost = FrostInput{150, true}; m.binder = 349; }, CheckState::Fail},
    // 25 mm cold: 5.0–7.0 %
    CheckCase{"frost_air", [](SpecialInput& s, SpecialMix& m) { s.frost = FrostInput{100, true}; m.air = 5.0; }, CheckState::Pass},
    CheckCase{"frost_air", [](SpecialInput& s, SpecialMix& m) { s.frost = FrostInput{100, true}; m.air = 4.9; }, CheckState::Fail},
    CheckCase{"frost_air", [](SpecialInput& s, SpecialMix& m) { s.frost = FrostInput{100, true}; m.air = 7.1; }, CheckState::Fail},
    CheckCase{"frost_air", [](SpecialInput& s, SpecialMix&) { s.frost = FrostInput{100, false}; }, CheckState::Note},
    // imperm + salt frost at 20 mm: 6.0–7.0 and 3.0–5.0 do not meet
    CheckCase{"frost_air", [](SpecialInput& s, SpecialMix& m) { s.impermeability = 8; s.frost = FrostInput{100, true, FrostEnvironment::Salt}; m.maxSize = 20; m.air = 6; }, CheckState::Fail},
    // P·O, W/B 0.45: composite ≤ 40 %; 15 + 15 + 10 silica fume = 40
    CheckCase{"frost_composite_max", [](SpecialInput& s, SpecialMix& m) { s.frost = FrostInput{50, false}; m.silicaFumePercent = 10; }, CheckState::Pass},
    CheckCase{"frost_composite_max", [](SpecialInput& s, SpecialMix& m) { s.frost = FrostInput{50, false}; m.silicaFumePercent = 11; }, CheckState::Fail},
    // C80: W/B 0.26–0.28, binder 520–580, cement ≤ 500, silica fume ≤ 10 %
    CheckCase{"hs_wb", [](SpecialInput&, SpecialMix& m) { m.grade = 80; m.wbEffective = 0.28; }, CheckState::Pass},
    CheckCase{"hs_wb", [](SpecialInput&, SpecialMix& m) { m.grade = 80; m.wbEffective = 0.29; }, CheckState::Fail},
    CheckCase{"hs_binder", [](SpecialInput&, SpecialMix& m) { m.grade = 80; m.binder = 520; }, CheckState::Pass},
    CheckCase{"hs_binder", [](SpecialInput&, SpecialMix& m) { m.grade = 80; m.binder = 581; }, CheckState::Fail},
    CheckCase{"hs_sand_ratio", [](SpecialInput&, SpecialMix& m) { m.grade = 60; m.sandRatio = 43; }, CheckState::Fail},
    CheckCase{"hs_cement_max", [](SpecialInput&, SpecialMix& m) { m.grade = 60; m.cement = 500; }, CheckState::Pass},
    CheckCase{"hs_cement_max", [](SpecialInput&, SpecialMix& m) { m.grade = 60; m.cement = 501; }, CheckState::Fail},
    CheckCase{"hs_silica_fume_max", [](SpecialInput&, SpecialMix& m) { m.grade = 80; m.silicaFumePercent = 10; }, CheckState::Pass},
    CheckCase{"hs_silica_fume_max", [](SpecialInput&, SpecialMix& m) { m.grade = 80; m.silicaFumePercent = 10.5; }, CheckState::Fail},
    CheckCase{"hs_mineral_total", [](SpecialInput&, SpecialMix& m) { m.grade = 60; m.flyAshPercent = 10; m.slagPercent = 14; }, CheckState::Note},
    CheckCase{"hs_mineral_total", [](SpecialInput&, SpecialMix& m) { m.grade = 60; m.flyAshPercent = 10; m.slagPercent = 15; }, CheckState::Pass},
    CheckCase{"hs_max_size", [](SpecialInput&, SpecialMix& m) { m.grade = 60; m.maxSize = 31.5; }, CheckState::Fail},
    CheckCase{"hs_water_reducer", [](SpecialInput&, SpecialMix& m) { m.grade = 60; m.waterReduction = 24; }, CheckState::Fail},
    CheckCase{"hs_water_reducer", [](SpecialInput&, SpecialMix& m) { m.grade = 60; m.waterReduction = 25; }, CheckState::Pass},
    CheckCase{"hs_sand", [](SpecialInput&, SpecialMix& m) { m.grade = 60; m.sand = SandType::Coarse; }, CheckState::Fail},
    // crushed, 60 m, pipe 125: 25 × 4.0 = 100 ≤ 125; 31.5 × 4.0 = 126 > 125
    CheckCase{"pump_size_ratio", [](SpecialInput& s, SpecialMix& m) { s.pumped = PumpedInput{60, 125}; m.maxSize = 25; }, CheckState::Pass},
    CheckCase{"pump_size_ratio", [](SpecialInput& s, SpecialMix& m) { s.pumped = PumpedInput{60, 125}; m.maxSize = 31.5; }, CheckState::Fail},
    // pebble, 40 m: 40 × 2.5 = 100 ≤ 100
    CheckCase{"pump_size_ratio", [](SpecialInput& s, SpecialMix& m) { s.pumped = PumpedInput{40, 100}; m.stone = StoneType::Pebble; m.maxSize = 40; }, CheckState::Pass},
    CheckCase{"pump_min_binder", [](SpecialInput& s, SpecialMix& m) { s.pumped = PumpedInput{}; m.binder = 299; }, CheckState::Fail},
    CheckCase{"pump_sand_ratio", [](SpecialInput& s, SpecialMix& m) { s.pumped = PumpedInput{}; m.sandRatio = 34; }, CheckState::Fail},
    CheckCase{"pump_admixture", [](SpecialInput& s, SpecialMix& m) { s.pumped = PumpedInput{}; m.waterReduction = 0; }, CheckState::Fail},
    CheckCase{"mass_max_wb", [](SpecialInput& s, SpecialMix& m) { s.mass = MassInput{}; m.wb = 0.56; }, CheckState::Fail},
    CheckCase{"mass_water_max", [](SpecialInput& s, SpecialMix& m) { s.mass = MassInput{}; m.water = 175; }, CheckState::Pass},
    CheckCase{"mass_water_max", [](SpecialInput& s, SpecialMix& m) { s.mass = MassInput{}; m.water = 176; }, CheckState::Fail},
    CheckCase{"mass_sand_ratio", [](SpecialInput& s, SpecialMix& m) { s.mass = MassInput{}; m.sandRatio = 43; }, CheckState::Fail},
    CheckCase{"mass_max_size", [](SpecialInput& s, SpecialMix& m) { s.mass = MassInput{}; m.maxSize = 25; }, CheckState::Note},
    CheckCase{"mass_max_size", [](SpecialInput& s, SpecialMix& m) { s.mass = MassInput{}; m.maxSize = 31.5; }, CheckState::Pass},
    // 380 × 250 / (0.97 × 2400) = 40.8 ≤ 50; 380 × 320 / 2328 = 52.2 > 50
    CheckCase{"mass_temperature_rise", [](SpecialInput& s, SpecialMix&) { s.mass = MassInput{60, 250}; }, CheckState::Pass},
    CheckCase{"mass_temperature_rise", [](SpecialInput& s, SpecialMix&) { s.mass = MassInput{60, 320}; }, CheckState::Fail},
    CheckCase{"mass_temperature_rise", [](SpecialInput& s, SpecialMix&) { s.mass = MassInput{60, std::nullopt}; }, CheckState::Note}));

TEST(SpecialChecks, TextsNameTheGoverningFiguresAndTheAllowedLargestSize)
{
    SpecialInput s;
    s.pumped = PumpedInput{60, 125};
    s.mass = MassInput{60, 250};
    SpecialMix m = ordinaryMix();
    m.maxSize = 31.5;
    const std::vector<Check> checks = specialChecks(s, m);
    const Check* pump = findCheck(checks, "pump_size_ratio");
    ASSERT_NE(pump, nullptr);
    EXPECT_EQ(pump->limit, "≤ 31.2 mm");
    EXPECT_EQ(pump->value, "31.5 mm");
    EXPECT_NE(pump->text.find("最大粒径应不大于 31.2 mm"), std::string::npos) << pump->text;
    const Check* rise = findCheck(checks, "mass_temperature_rise");
    ASSERT_NE(rise, nullptr);
    EXPECT_EQ(rise->value, "40.8 ℃");   // 380 × 250 / 2328 = 40.81
    EXPECT_NE(rise->text.find("380 × 250 / (0.97 × 2400)"), std::string::npos) << rise->text;
}

// ---- Names and fields -----------------------------------------------------------------

TEST(SpecialNames, GradesWithTheirLetters)
{
    EXPECT_EQ(impermeabilityName(8), "P8");
    EXPECT_EQ(frostGradeName(150), "F150");
}

TEST(SpecialFields, RefusedValuesNameTheFieldAndTheRange)
{
    struct Case {
        // Changes one field of a default DesignInput. A null field means the input must validate
        // with no errors.
        void (*setup)(DesignInput&);
        const char* field;   // nullptr: accepted
    };
    // Each pair sits on either side of a range edge or tests a fraction or NaN. The binder
    // override is accepted at C60 and refused at C55.
    const Case cases[] = {
        {[](DesignInput& in) { in.special.impermeability = 6; }, nullptr},
        {[](DesignInput& in) { in.special.impermeability = 5; }, "special.impermeability"},
        {[](DesignInput& in) { in.special.impermeability = 41; }, "special.impermeability"},
        {[](DesignInput& in) { in.special.impermeability = 8.5; }, "special.impermeability"},
        {[](DesignInput& in) { in.special.frost = FrostInput{50}; }, nullptr},
        {[](DesignInput& in) { in.special.frost = FrostInput{49}; }, "special.frost.grade"},
        {[](DesignInput& in) { in.special.frost = FrostInput{100.5}; }, "special.frost.grade"},
        {[](DesignInput& in) { in.special.pumped = PumpedInput{0, 125}; }, nullptr},
        {[](DesignInput& in) { in.special.pumped = PumpedInput{-1, 125}; }, "special.pumped.height_m"},
        {[](DesignInput& in) { in.special.pumped = PumpedInput{60, 49}; }, "special.pumped.pipe_mm"},
        {[](DesignInput& in) { in.special.pumped = PumpedInput{60, std::nan("")}; }, "special.pumped.pipe_mm"},
        {[](DesignInput& in) { in.special.mass = MassInput{90, std::nullopt}; }, nullptr},
        {[](DesignInput& in) { in.special.mass = MassInput{45, std::nullopt}; }, "special.mass.design_age_days"},
        {[](DesignInput& in) { in.special.mass = MassInput{60, 0.0}; }, "special.mass.heat_of_hydration_kj_kg"},
        {[](DesignInput& in) { in.special.mass = MassInput{60, 601.0}; }, "special.mass.heat_of_hydration_kj_kg"},
        {[](DesignInput& in) { in.silicaFume.percent = 10; }, nullptr},
        {[](DesignInput& in) { in.silicaFume.percent = -1; }, "silica_fume.percent"},
        {[](DesignInput& in) { in.silicaFume.percent = 31; }, "silica_fume.percent"},
        // fly ash 40 + slag 45 + silica fume 10 = 95 > 90: no cement left to speak of
        {[](DesignInput& in) { in.flyAsh.percent = 40; in.slag.percent = 45; in.silicaFume.percent = 10; }, "silica_fume.percent"},
        {[](DesignInput& in) { in.grade = 60; in.overrides.binder = 520; }, nullptr},
        {[](DesignInput& in) { in.grade = 55; in.overrides.binder = 520; }, "overrides.binder"},
    };
    for (const Case& c : cases) {
        DesignInput in;
        c.setup(in);
        const std::vector<FieldError> errors = validate(in);
        if (!c.field) {
            // gtest evaluates the streamed operands only when the expectation fails, so
            // errors.front() is reached only on a non-empty vector.
            EXPECT_TRUE(errors.empty()) << errors.front().field << ": " << errors.front().message;
            continue;
        }
        // Exactly one error: a single bad field must not produce further errors. The combined
        // admixture percentage is reported on the silica fume field.
        ASSERT_EQ(errors.size(), 1u) << c.field;
        EXPECT_EQ(errors[0].field, c.field);
        // The message text is not pinned here, only that one is given.
        EXPECT_FALSE(errors[0].message.empty());
    }
}

TEST(SpecialFields, GradesAreTypedWithOrWithoutTheirLetter)
{
    // The letter is optional and its case ignored, and surrounding spaces are trimmed before the
    // number is read.
    EXPECT_EQ(readField("special.impermeability", "P8").value, 8);
    EXPECT_EQ(readField("special.impermeability", " p10 ").value, 10);
    EXPECT_EQ(readField("special.impermeability", "12").value, 12);
    // A blank field is not an error, because the requirement is optional.
    EXPECT_FALSE(readField("special.impermeability", "").error) << "blank: not required";
    // A letter with no number, a doubled letter and a grade below the allowed range are all
    // refused.
    EXPECT_TRUE(readField("special.impermeability", "P").error);
    EXPECT_TRUE(readField("special.impermeability", "PP8").error);
    EXPECT_TRUE(readField("special.impermeability", "P4").error);
    EXPECT_EQ(readField("special.frost.grade", "F150").value, 150);
    // The letter must belong to the field: P is refused for a frost grade.
    EXPECT_TRUE(readField("special.frost.grade", "P150").error);
}

TEST(MaterialNotes, OnePerRequirementWithItsClause)
{
    SpecialInput s;
    // No requirement at C30 gives no material notes.
    EXPECT_TRUE(materialNotes(s, 30).empty());
    s.impermeability = 8;
    s.pumped = PumpedInput{};
    // Grade 60 adds the high strength note on its own, without a flag, so two flags give three
    // notes, ordered by clause.
    const std::vector<MaterialNote> notes = materialNotes(s, 60);
    ASSERT_EQ(notes.size(), 3u);
    EXPECT_EQ(notes[0].clause, "JGJ 55-2011 第 7.1.1 条");
    EXPECT_EQ(notes[1].clause, "JGJ 55-2011 第 7.3.1 条");
    EXPECT_EQ(notes[2].clause, "JGJ 55-2011 第 7.4.1 条");
    // The pumping note mentions 315 μm.
    EXPECT_NE(notes[2].text.find("315 μm"), std::string::npos);
}

} // namespace
} // namespace quorvane::design
