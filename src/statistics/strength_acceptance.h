#pragma once
// Acceptance of a batch of concrete by its strength (GB/T 50107-2010): from
// the groups' strengths to 合格 or 不合格.
//
// Methods:
// - Statistical, known σ0 (a batch of exactly three consecutive groups):
//   mfcu ≥ fcu,k + 0.7σ0, fcu,min ≥ fcu,k − 0.7σ0, and fcu,min ≥ 0.85·fcu,k
//   up to C20 or ≥ 0.90·fcu,k above C20. σ0 below 2.5 MPa is taken as 2.5.
// - Statistical, σ unknown (at least 10 groups): mfcu ≥ fcu,k + λ1·Sfcu and
//   fcu,min ≥ λ2·fcu,k, with λ1, λ2 by the number of groups (10–14: 1.15,
//   0.90; 15–19: 1.05, 0.85; 20 and more: 0.95, 0.85). Sfcu is the sample
//   standard deviation (n − 1); below 2.5 MPa it is taken as 2.5.
// - Non-statistical (1 to 9 groups): mfcu ≥ λ3·fcu,k and fcu,min ≥ λ4·fcu,k,
//   λ3 = 1.15 below C60 and 1.10 from C60, λ4 = 0.95.
// - Automatic: σ unknown from 10 valid groups, non-statistical below 10.
//
// Numbers:
// - As GB/T 50107-2010 5.1 and 5.2 take them: the mean mfcu and the minimum
//   fcu,min to 0.1 MPa, Sfcu and σ0 to 0.01 MPa (GB/T 8170, halves to even
//   on the 15-digit decimal form), before anything is compared or computed
//   from them. So 34.4 34.4 34.5 34.5 34.5 at C30 have the mean 34.5 (not
//   34.46), which meets 1.15 × 30 = 34.5.
// - A criterion's right side is computed from those rounded values and kept
//   in full: a product of two-decimal numbers is an exact decimal (30 +
//   1.15 × 3.47 = 33.9905), taken as comparableDecimal() gives it. The left side is
//   compared with that full value, so 34.0 does not meet 34.0005, and both
//   sides are shown as they were compared (the left to 0.1).
// - Group values: a single value is used as entered; three cubes give the
//   group value by the three-cube rule (cube_group.h), to 0.1 MPa.
// - Specimen size (GB/T 50107-2010 4.3.2, specimen_size.h): cubes of 100 or
//   200 mm are converted to the 150 mm cube, each specimen by itself before
//   the three-cube rule. A single group value given directly is converted
//   too and, being a group value, taken to 0.1 MPa. Below C60 the factor is
//   the standard's (0.95, 1.05) and a typed one is refused; from C60 it must
//   be typed for 100 and 200 mm cubes. 150 mm cubes take no typed factor.
//
// Input checks (each problem is reported, none is dropped):
// - The grade fcu,k: "30" or "C30", more than 0 and at most kMaxStrength.
// - Every strength (group value or cube): a number, more than 0 and at most
//   kMaxStrength MPa. A group has one or three values.
// - σ0 (known σ0 only): a number from 0 to kMaxStrength. Ignored by the
//   other methods, so a window may keep the field's text.
// - The specimen size: 100, 150 or 200 mm; the typed size factor: a number
//   from kMinTypedFactor to kMaxTypedFactor where the standard asks for one.
// - A group that the three-cube rule makes invalid is not an input error: it
//   is listed with its reason and does not count towards n.
// - Too few (or, for known σ0 and non-statistical, too many) valid groups
//   for the method refuse the evaluation with the counts in the message.
//
// evaluateStrength never throws; it is cheap enough to run on every change.

#include "cube_group.h"
#include "number_text.h"
#include "specimen_size.h"
#include "strength_text.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvane::statistics {

enum class AcceptanceMethod {
    Auto,             // σ unknown from 10 groups, non-statistical below 10
    KnownSigma,       // statistical, known σ0, exactly three groups
    Statistical,      // statistical, σ unknown, at least 10 groups
    NonStatistical,   // non-statistical, 1 to 9 groups
};

// "auto", "known-sigma", "statistical", "non-statistical".
const char* methodId(AcceptanceMethod method);
std::optional<AcceptanceMethod> methodFromId(std::string_view id);
// "自动", "统计方法（标准差已知）", "统计方法（标准差未知）", "非统计方法".
const char* methodName(AcceptanceMethod method);

// Group counts of the methods.
inline constexpr int kKnownSigmaGroups = 3;
inline constexpr int kStatisticalMinGroups = 10;
inline constexpr int kNonStatisticalMaxGroups = 9;
// The floor of Sfcu and σ0, MPa.
inline constexpr double kDeviationFloor = 2.5;

// λ1 and λ2 for n groups (n ≥ 10); λ3 for the grade; λ4.
struct LambdaPair {
    double first;
    double second;
};
LambdaPair statisticalLambdas(int groups);
double lambda3For(double grade);
inline constexpr double kLambda4 = 0.95;
// The minimum factor of the known-σ0 method: 0.85 up to C20, 0.90 above.
double knownSigmaMinimumFactor(double grade);

struct AcceptanceInput {
    std::string grade;                 // "30" or "C30"
    AcceptanceMethod method = AcceptanceMethod::Auto;
    std::string sigma0;                // known σ0 only, MPa
    std::vector<GroupEntry> groups;    // in order; group numbers count from 1
    int specimenMillimetres = kStandardCube;   // cube size, mm: 100, 150 or 200
    std::string sizeFactor;            // the typed size factor (from C60, 100/200 mm); empty: none
    // Where σ0 came from, for the report (known σ0 only): "σ0＝3.46 MPa，由强度
    // 记录计算：…"; empty when it was typed.
    std::string sigma0Source;
};

// A refused input: which entry and why, in Chinese, naming the entry
// ("第3组第2块试件强度“abc”不是数字：…").
struct InputProblem {
    enum class Field { Grade, Sigma0, Group, GroupCount, SpecimenSize, SizeFactor };
    Field field = Field::Group;
    int group = 0;   // 1-based for Group, else 0
    int cube = 0;    // 1 to 3 for one cube of a three-cube group, else 0
    std::string message;
};

enum class GroupState {
    Valid,     // counts towards n
    Invalid,   // the three-cube rule gave no result; does not count
    Refused,   // an entry error (see InputProblem)
};

// "valid", "invalid", "refused" (for machine-readable output).
const char* groupStateId(GroupState state);

// One per group; a batch may have a million, so it is kept small.
struct GroupOutcome {
    int number = 0;                 // 1-based
    int sourceLine = 0;             // as in GroupEntry
    std::vector<double> cubes;      // the three cubes as read (empty for one value or when unread)
    GroupState state = GroupState::Refused;
    std::optional<CubeRule> rule;   // three-cube groups that were read
    double value = 0;               // the group strength, MPa (Valid only)
    // A single group value as entered when the size factor converted it
    // (value is then the converted one, to 0.1 MPa); 0 otherwise.
    double enteredValue = 0;
    // "单个组强度值", the three-cube rule's explanation, or the refusal.
    std::string note;
};

// The cubes of a group converted to the 150 mm cube by the result's size
// factor, as the three-cube rule took them; empty at factor 1 or without cubes.
std::vector<double> convertedCubes(const GroupOutcome& group, double sizeFactor);

// A value that has a floor: as computed (rounded) and as used.
struct FlooredValue {
    double computed = 0;
    double used = 0;
    bool floorApplied = false;
};

struct Coefficient {
    std::string name;   // "λ1", "λ2", "λ3", "λ4"
    double value = 0;
};

enum class CriterionState { Met, NotMet };

struct Criterion {
    std::string id;         // "mean", "minimum", "minimum-grade"
    std::string text;       // the inequality, "mfcu ≥ fcu,k + λ1·Sfcu"
    std::string rightFormula;   // its right side with the numbers, "30 + 1.15×3.47"
    double left = 0;
    double right = 0;
    std::string leftText;   // as compared, to 0.1: "33.9"
    std::string rightText;  // "33.9905"
    CriterionState state = CriterionState::NotMet;
};
// "满足" / "不满足"; "met" / "not-met".
const char* criterionStateName(CriterionState state);
const char* criterionStateId(CriterionState state);

enum class Verdict { Refused, Accepted, Rejected };
// "合格", "不合格"; the empty text for a refused evaluation.
const char* verdictText(Verdict verdict);

struct AcceptanceStatistics {
    int n = 0;                          // valid groups
    double mean = 0;                    // mfcu, to 0.1
    std::optional<double> deviation;    // Sfcu to 0.01, from 2 valid groups
    double minimum = 0;                 // fcu,min, to 0.1
    // Sfcu as used by the σ-unknown method (floor 2.5); σ0 as used by the
    // known-σ0 method (floor 2.5). Each set only for its method.
    std::optional<FlooredValue> deviationUsed;
    std::optional<FlooredValue> sigma0;
    std::vector<Coefficient> lambdas;   // the λ values used, in order
};

struct AcceptanceResult {
    // What was asked and what was applied (Auto resolved; Auto when refused
    // before the count was known).
    AcceptanceMethod requested = AcceptanceMethod::Auto;
    AcceptanceMethod applied = AcceptanceMethod::Auto;
    std::optional<double> grade;        // fcu,k when it could be read
    int specimenMillimetres = kStandardCube;
    // The size factor applied to every specimen (1 for 150 mm cubes), whether
    // the user typed it, and what the report says of it (empty at 1).
    double sizeFactor = 1.0;
    bool sizeFactorTyped = false;
    std::string sizeNote;
    std::vector<GroupOutcome> groups;   // one per entry, in order
    std::vector<int> invalidGroups;     // numbers of the groups the cube rule set aside
    std::vector<InputProblem> problems; // empty unless refused
    // n, mean, deviation and minimum whenever every group could be read and
    // one at least is valid, even when the evaluation is refused for another
    // reason (a window can still show them); the rest when not refused.
    AcceptanceStatistics statistics;
    std::vector<Criterion> criteria;    // filled when not refused
    Verdict verdict = Verdict::Refused;
    // Why Auto chose its method ("自动选择评定方法：有效试件12组，不少于10组，
    // 采用统计方法（标准差未知）"); empty for a method chosen by the user.
    std::string methodNote;
    // One sentence per group the three-cube rule set aside, with its reason.
    std::vector<std::string> notes;

    bool refused() const { return verdict == Verdict::Refused; }
    // All problem messages joined by "；" (empty when not refused).
    std::string refusalText() const;
};

AcceptanceResult evaluateStrength(const AcceptanceInput& input);

// One group by itself, as the evaluation reads each of its groups: the
// entry's one or three strengths, the size factor on each specimen, the
// three-cube rule. Refusals name the group as "第1组" (or by its line).
GroupOutcome evaluateGroup(const GroupEntry& entry, double sizeFactor);
// The same for a batch too large to hold twice: the texts of every group that
// could be read are released as soon as it is read, so the entries and the
// outcomes are not both held in full. The input stays good for the report
// (acceptanceReportLines quotes only the entries that were refused).
AcceptanceResult evaluateStrengthReleasingTexts(AcceptanceInput& input);

// Numbers as the results and the report show them: the decimal form with at
// least `minDecimals` decimals ("30" → "30.00" for 2, 33.9905 stays), and
// the grade as "C30" (src/core's number texts).
using numtext::decimalText;
using numtext::gradeText;

} // namespace quorvane::statistics
