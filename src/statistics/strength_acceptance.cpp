/*
 * Judges strength groups against GB/T 50107-2010. evaluate reads the grade, σ0 (for the known-σ0
 * method only) and the size factor, then each group as one group value or three cube values,
 * collecting every entry problem rather than stopping at the first. Readable groups become valid
 * or are set aside by the three-cube rule. Under Auto the method is picked from the valid count
 * before the count rule is checked. Statistics need all groups read and a known factor; criteria
 * and a verdict need no problem at all.
 */
#include "strength_acceptance.h"

#include "number_text.h"
#include "standard_deviation_form.h"

#include <algorithm>
#include <cmath>

namespace quorvane::statistics {

namespace {

using Field = InputProblem::Field;

std::string strengthAllowed()
{
    // The range text appended to every strength refusal.
    return "应为大于0且不大于" + numtext::general(kMaxStrength) + "的数（MPa）";
}

// GB/T 50107-2010 5.1 and 5.2: the mean and the minimum to 0.1 MPa, the
// standard deviations to 0.01 MPa.
double round1(double value)
{
    return numtext::roundHalfEven(value, 1);
}

double round2(double value)
{
    return numtext::roundHalfEven(value, 2);
}

// "第3组" or "第3组（第5行）".
std::string groupName(int number, int sourceLine)
{
    std::string name = "第" + std::to_string(number) + "组";
    if (sourceLine > 0)
        name += "（第" + std::to_string(sourceLine) + "行）";
    return name;
}

// A strength text as the messages quote it.
std::string quoted(const std::string& text)
{
    return "“" + text + "”";
}

std::string joinNumbers(const std::vector<int>& numbers)
{
    // {2, 5} gives "2、5", used to list groups set aside.
    std::string text;
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        if (i > 0)
            text += "、";
        text += std::to_string(numbers[i]);
    }
    return text;
}

// Whether a text holds nothing but blanks (half- or full-width).
bool isBlankText(const std::string& text)
{
    return toHalfWidth(text).find_first_not_of(" \t") == std::string::npos;
}

// Reads one strength of a group; on failure adds the problem and returns
// nothing. The entry's name ("第3组第2块试件强度") is built only for a message.
template <typename EntryName>
std::optional<double> readStrength(const std::string& text, const EntryName& entryName, int group, int cube,
                                   std::vector<InputProblem>& problems)
{
    // An accepted value returns before any message is built, so entryName is called only on
    // failure. Failures are classed in this order: blank, not a number, then parsed but ≤ 0 or
    // beyond the range.
    const std::optional<double> value = readNumberText(text);
    if (value && isPlausibleStrength(*value))
        return value;
    auto refuse = [&](const std::string& why) {
        problems.push_back({Field::Group, group, cube, entryName() + why + "：" + strengthAllowed()});
        return std::nullopt;
    };
    if (isBlankText(text))
        return refuse("为空");
    if (!value)
        return refuse(quoted(text) + "不是数字");
    return refuse(quoted(text) + (*value <= 0 ? "不大于0" : "超出范围"));
}

void readGroup(const GroupEntry& entry, int number, double sizeFactor, GroupOutcome& outcome,
               std::vector<InputProblem>& problems)
{
    outcome.number = number;
    outcome.sourceLine = entry.sourceLine;
    auto name = [&] { return groupName(number, entry.sourceLine); };
    const std::size_t count = entry.texts.size();
    // The count is checked before any text is read: two or four values refuse the whole group.
    if (count != 1 && count != 3) {
        outcome.note = name() + "有" + std::to_string(count) + "个数值：每组应为1个组强度或3个试件强度";
        problems.push_back({Field::Group, number, 0, outcome.note});
        return;
    }
    // Marks where this group's problems begin, so the check after the loop can tell whether any
    // cube failed and quote the first one.
    const std::size_t before = problems.size();
    if (count == 1) {
        const std::optional<double> value =
            readStrength(entry.texts[0], [&] { return name() + "强度"; }, number, 0, problems);
        if (!value) {
            outcome.note = problems.back().message;
            return;
        }
        outcome.state = GroupState::Valid;
        outcome.value = *value;
        outcome.note = "单个组强度值";
        // A single group value is converted and rounded to 0.1 MPa at once, keeping the entered
        // value: 30.0 at factor 1.05 becomes 31.5.
        if (sizeFactor != 1.0) {
            outcome.enteredValue = *value;
            outcome.value = round1(convertedStrength(*value, sizeFactor));
            outcome.note += "，已乘尺寸换算系数";
        }
        return;
    }
    std::array<double, 3> cubes{};
    // All three cubes are read even after one fails, so each bad entry is reported.
    for (int i = 0; i < 3; ++i) {
        auto cubeName = [&] { return name() + "第" + std::to_string(i + 1) + "块试件强度"; };
        const std::optional<double> value = readStrength(entry.texts[i], cubeName, number, i + 1, problems);
        if (value)
            cubes[i] = *value;
    }
    if (problems.size() != before) {
        outcome.note = problems[before].message;
        return;
    }
    // Keeps the strengths as entered; convertedCubes derives the converted ones again for display.
    outcome.cubes.assign(cubes.begin(), cubes.end());
    if (sizeFactor != 1.0)
        for (double& c : cubes)
            c = convertedStrength(c, sizeFactor);
    // The converted cubes are not rounded here; the group value comes from the three-cube rule.
    const CubeGroupResult cube = evaluateCubeGroup(cubes);
    outcome.rule = cube.rule;
    outcome.note = cube.explanation;
    if (cube.valid()) {
        outcome.state = GroupState::Valid;
        outcome.value = cube.value;
    } else {
        outcome.state = GroupState::Invalid;
    }
}

void readGrade(const std::string& text, AcceptanceResult& result)
{
    const std::string allowed = "应为如30或C30的强度等级，大于0且不大于" + numtext::general(kMaxStrength) + " MPa";
    auto refuse = [&](const std::string& why) {
        // The grade is left empty on refusal. readSizeFactor and the criteria step both test for
        // that.
        result.problems.push_back({Field::Grade, 0, 0, "设计强度等级" + why + "：" + allowed});
    };
    if (toHalfWidth(text).find_first_not_of(" \t") == std::string::npos)
        return refuse("为空");
    const std::optional<double> grade = readGradeText(text);
    if (!grade)
        return refuse(quoted(text) + "无法识别");
    if (!isPlausibleStrength(*grade))
        return refuse(quoted(text) + "超出范围");
    result.grade = *grade;
}

std::optional<double> readSigma0(const std::string& text, std::vector<InputProblem>& problems)
{
    const std::string allowed = "应为0至" + numtext::general(kMaxStrength) + "的数（MPa）";
    auto refuse = [&](const std::string& why) {
        problems.push_back({Field::Sigma0, 0, 0, "已知标准差σ0" + why + "：" + allowed});
        return std::nullopt;
    };
    if (toHalfWidth(text).find_first_not_of(" \t") == std::string::npos)
        return refuse("为空（统计方法（标准差已知）需要σ0）");
    const std::optional<double> value = readNumberText(text);
    if (!value)
        return refuse(quoted(text) + "不是数字");
    // Written as a negation so that a NaN, which fails both comparisons, is refused. Zero is
    // allowed.
    if (!(*value >= 0 && *value <= kMaxStrength))
        return refuse(quoted(text) + "超出范围");
    return value;
}

// The size factor for the specimens; false when it cannot be set (the
// problem is added unless the grade is what is missing).
bool readSizeFactor(const AcceptanceInput& input, AcceptanceResult& result)
{
    // The size is recorded even when it is refused.
    result.specimenMillimetres = input.specimenMillimetres;
    if (!isKnownSpecimenSize(input.specimenMillimetres)) {
        result.problems.push_back({Field::SpecimenSize, 0, 0,
                                   "试件尺寸“" + std::to_string(input.specimenMillimetres)
                                       + " mm”不可用：应为 100、150 或 200 mm"});
        return false;
    }
    const std::string allowed = "：应为 " + decimalText(kMinTypedFactor, 2) + " 至 " + decimalText(kMaxTypedFactor, 2)
        + " 的数（C60 及以上采用 100 或 200 mm 试件时由试验确定）";
    std::optional<double> typed;
    // A blank factor field means no factor was typed.
    if (toHalfWidth(input.sizeFactor).find_first_not_of(" \t") != std::string::npos) {
        typed = readNumberText(input.sizeFactor);
        if (!typed) {
            result.problems.push_back({Field::SizeFactor, 0, 0, "尺寸换算系数" + quoted(input.sizeFactor) + "不是数字" + allowed});
            return false;
        }
        // Refused here for 150 mm at any grade, although specimenSizeFactor would take a factor
        // from C60.
        if (input.specimenMillimetres == kStandardCube) {
            result.problems.push_back({Field::SizeFactor, 0, 0,
                                       "尺寸换算系数" + quoted(input.sizeFactor)
                                           + "不能填写：150 mm 立方体是标准试件，换算系数为 1.00"});
            return false;
        }
    }
    // Without a grade no factor can be chosen. The only case treated as known is 150 mm with
    // nothing typed, whose factor is 1 at any grade, so statistics can still be shown.
    if (!result.grade)
        return input.specimenMillimetres == kStandardCube && !typed;
    const SizeFactor factor = specimenSizeFactor(input.specimenMillimetres, *result.grade, typed);
    if (!factor.ok()) {
        result.problems.push_back({Field::SizeFactor, 0, 0,
                                   (typed ? "尺寸换算系数" + quoted(input.sizeFactor) + "不可用：" : std::string())
                                       + factor.error});
        return false;
    }
    result.sizeFactor = factor.factor;
    result.sizeFactorTyped = factor.typed;
    result.sizeNote = sizeFactorNote(input.specimenMillimetres, factor);
    return true;
}

// The group-count rule of a method; the problem's message when it is broken.
std::optional<std::string> countProblem(AcceptanceMethod method, int valid, const std::vector<int>& invalid)
{
    std::string have = "现有" + std::to_string(valid) + "组有效";
    // Groups set aside are named to explain a shortfall in the valid count.
    if (!invalid.empty())
        have += "（第" + joinNumbers(invalid) + "组按三块试件规则无效）";
    switch (method) {
    case AcceptanceMethod::KnownSigma:
        // The known-σ0 method needs an exact count, not a minimum.
        if (valid != kKnownSigmaGroups)
            return "统计方法（标准差已知）需恰好" + std::to_string(kKnownSigmaGroups) + "组有效试件，" + have;
        break;
    case AcceptanceMethod::Statistical:
        if (valid < kStatisticalMinGroups)
            return "统计方法（标准差未知）需不少于" + std::to_string(kStatisticalMinGroups) + "组有效试件，" + have;
        break;
    case AcceptanceMethod::NonStatistical:
        // Too many groups adds the hint that the statistical method applies.
        if (valid < 1 || valid > kNonStatisticalMaxGroups)
            return "非统计方法用于1至" + std::to_string(kNonStatisticalMaxGroups) + "组有效试件，" + have +
                   (valid > kNonStatisticalMaxGroups
                        ? "；" + std::to_string(kStatisticalMinGroups) + "组及以上应采用统计方法"
                        : std::string());
        break;
    case AcceptanceMethod::Auto:
        // Reached only with no valid groups, since evaluate resolves Auto whenever n ≥ 1.
        if (valid < 1)
            return "没有可评定的试件组：" + have;
        break;
    }
    return std::nullopt;
}

Criterion criterion(std::string id, std::string text, std::string rightFormula, double left, double right)
{
    Criterion c;
    c.id = std::move(id);
    c.text = std::move(text);
    c.rightFormula = std::move(rightFormula);
    c.left = left;
    // The right side is brought to the decimal it stands for before it is compared and printed.
    // Equality meets: a mean of 34.5 against 1.15×30 is met.
    c.right = comparableDecimal(right);
    c.leftText = decimalText(c.left, 1);
    c.rightText = decimalText(c.right, 2);
    c.state = c.left >= c.right ? CriterionState::Met : CriterionState::NotMet;
    return c;
}

FlooredValue withFloor(double computed)
{
    FlooredValue v;
    v.computed = computed;
    // A value below kDeviationFloor is replaced by it; the computed value is kept for the report.
    v.floorApplied = computed < kDeviationFloor;
    v.used = v.floorApplied ? kDeviationFloor : computed;
    return v;
}

std::string coefficientText(double value)
{
    return decimalText(value, 2);
}

} // namespace

const char* methodId(AcceptanceMethod method)
{
    switch (method) {
    case AcceptanceMethod::Auto:
        return "auto";
    case AcceptanceMethod::KnownSigma:
        return "known-sigma";
    case AcceptanceMethod::Statistical:
        return "statistical";
    case AcceptanceMethod::NonStatistical:
        return "non-statistical";
    }
    return "";
}

std::optional<AcceptanceMethod> methodFromId(std::string_view id)
{
    for (AcceptanceMethod m : {AcceptanceMethod::Auto, AcceptanceMethod::KnownSigma, AcceptanceMethod::Statistical,
                               AcceptanceMethod::NonStatistical})
        if (id == methodId(m))
            return m;
    return std::nullopt;
}

const char* methodName(AcceptanceMethod method)
{
    switch (method) {
    case AcceptanceMethod::Auto:
        return "自动";
    case AcceptanceMethod::KnownSigma:
        return "统计方法（标准差已知）";
    case AcceptanceMethod::Statistical:
        return "统计方法（标准差未知）";
    case AcceptanceMethod::NonStatistical:
        return "非统计方法";
    }
    return "";
}

LambdaPair statisticalLambdas(int groups)
{
    // 12 valid groups give λ1 1.15 and λ2 0.90; 15 to 19 give 1.05 and 0.85; 20 or more give 0.95
    // and 0.85.
    if (groups >= 20)
        return {0.95, 0.85};
    if (groups >= 15)
        return {1.05, 0.85};
    return {1.15, 0.90};
}

double lambda3For(double grade)
{
    // λ3 is 1.15 below C60 and 1.10 from C60.
    return grade < 60 ? 1.15 : 1.10;
}

double knownSigmaMinimumFactor(double grade)
{
    // 0.85 up to C20, 0.90 above.
    return grade <= 20 ? 0.85 : 0.90;
}

std::vector<double> convertedCubes(const GroupOutcome& group, double sizeFactor)
{
    std::vector<double> converted;
    // Empty at factor 1, meaning there is no conversion to show.
    if (sizeFactor == 1.0)
        return converted;
    for (double cube : group.cubes)
        converted.push_back(convertedStrength(cube, sizeFactor));
    return converted;
}

const char* groupStateId(GroupState state)
{
    switch (state) {
    case GroupState::Valid:
        return "valid";
    case GroupState::Invalid:
        return "invalid";
    case GroupState::Refused:
        break;
    }
    // Refused, and any value outside the enumeration, gives "refused".
    return "refused";
}

const char* criterionStateName(CriterionState state)
{
    return state == CriterionState::Met ? "满足" : "不满足";
}

const char* criterionStateId(CriterionState state)
{
    return state == CriterionState::Met ? "met" : "not-met";
}

const char* verdictText(Verdict verdict)
{
    switch (verdict) {
    case Verdict::Accepted:
        return "合格";
    case Verdict::Rejected:
        return "不合格";
    case Verdict::Refused:
        break;
    }
    // Refused has no verdict text.
    return "";
}

std::string AcceptanceResult::refusalText() const
{
    std::string text;
    // Messages are joined in the order they were added: grade, σ0, size factor, groups, then the
    // count.
    for (const InputProblem& problem : problems) {
        if (!text.empty())
            text += "；";
        text += problem.message;
    }
    return text;
}

namespace {

AcceptanceResult evaluate(const AcceptanceInput& input, std::vector<GroupEntry>* release)
{
    AcceptanceResult result;
    result.requested = input.method;
    readGrade(input.grade, result);

    std::optional<double> sigma0;
    // σ0 is read only when requested; Auto never resolves to the known-σ0 method.
    if (input.method == AcceptanceMethod::KnownSigma)
        sigma0 = readSigma0(input.sigma0, result.problems);

    // Without a factor the groups are still read (and their entry errors
    // named), but no statistics are shown for unconverted strengths.
    const bool factorKnown = readSizeFactor(input, result);

    result.groups.resize(input.groups.size());
    std::vector<InputProblem> groupProblems;
    for (std::size_t i = 0; i < input.groups.size(); ++i) {
        // Groups are numbered from 1 by position and read even when the factor is not known.
        readGroup(input.groups[i], static_cast<int>(i) + 1, result.sizeFactor, result.groups[i], groupProblems);
        // Groups that were read, valid or invalid, have their texts freed. Swapping with an empty
        // vector releases the capacity, which clear() would keep. Refused groups keep their texts.
        if (release && result.groups[i].state != GroupState::Refused)
            std::vector<std::string>().swap((*release)[i].texts);
    }
    // Group problems are kept apart first so that groupProblems.empty() can tell whether every
    // group was readable.
    result.problems.insert(result.problems.end(), groupProblems.begin(), groupProblems.end());

    std::vector<double> values;
    values.reserve(result.groups.size());
    for (const GroupOutcome& group : result.groups) {
        if (group.state == GroupState::Valid)
            values.push_back(group.value);
        if (group.state == GroupState::Invalid) {
            result.invalidGroups.push_back(group.number);
            result.notes.push_back(groupName(group.number, group.sourceLine) + "按三块试件规则无效（" + group.note +
                                   "），不参与评定");
        }
    }
    const int n = static_cast<int>(values.size());

    if (input.groups.empty()) {
        result.problems.push_back({Field::GroupCount, 0, 0, "没有试件组：请输入各组的组强度或三块试件强度"});
    } else if (groupProblems.empty()) {
        // The count is known only when every group could be read.
        AcceptanceMethod method = input.method;
        // The method is chosen only once the count is known. An applied method is set only when
        // the count rule holds.
        if (method == AcceptanceMethod::Auto && n >= 1) {
            method = n >= kStatisticalMinGroups ? AcceptanceMethod::Statistical : AcceptanceMethod::NonStatistical;
            result.methodNote = "自动选择评定方法：有效试件" + std::to_string(n) + "组，" +
                                (n >= kStatisticalMinGroups ? "不少于" : "少于") +
                                std::to_string(kStatisticalMinGroups) + "组，采用" + methodName(method);
        }
        if (const std::optional<std::string> problem = countProblem(method, n, result.invalidGroups))
            result.problems.push_back({Field::GroupCount, 0, 0, *problem});
        else
            result.applied = method;
    }
    AcceptanceStatistics& s = result.statistics;
    // Statistics can be shown despite a grade or σ0 problem, as long as the groups and the factor
    // are known. The deviation needs two values.
    if (groupProblems.empty() && n >= 1 && factorKnown) {
        s.n = n;
        double sum = 0;
        for (double v : values)
            sum += v;
        s.mean = round1(sum / n);
        s.minimum = round1(*std::min_element(values.begin(), values.end()));
        if (n >= 2)
            s.deviation = round2(sampleStandardDeviation(values));
    }
    // Any problem returns without criteria and without a verdict.
    if (!result.problems.empty())
        return result;

    // The grade is present here, since a missing grade always adds a problem.
    const double grade = *result.grade;
    const std::string k = numtext::general(grade);

    switch (result.applied) {
    case AcceptanceMethod::KnownSigma: {
        // σ0 is rounded to 0.01 before the floor. At C30 with σ0 4.00 the thresholds are 32.8,
        // 27.2 and 0.90×30 = 27.0.
        s.sigma0 = withFloor(round2(*sigma0));
        const double sigma = s.sigma0->used;
        const std::string sigmaText = decimalText(sigma, 2);
        const double factor = knownSigmaMinimumFactor(grade);
        result.criteria.push_back(criterion("mean", "mfcu ≥ fcu,k + 0.7σ0", k + " + 0.7×" + sigmaText, s.mean,
                                            grade + 0.7 * sigma));
        result.criteria.push_back(criterion("minimum", "fcu,min ≥ fcu,k − 0.7σ0", k + " − 0.7×" + sigmaText,
                                            s.minimum, grade - 0.7 * sigma));
        result.criteria.push_back(criterion("minimum-grade", "fcu,min ≥ " + coefficientText(factor) + "·fcu,k",
                                            coefficientText(factor) + "×" + k, s.minimum, factor * grade));
        break;
    }
    case AcceptanceMethod::Statistical: {
        // The floor is applied to S; the unfloored S remains in s.deviation.
        s.deviationUsed = withFloor(*s.deviation);
        const double deviation = s.deviationUsed->used;
        const LambdaPair lambda = statisticalLambdas(n);
        s.lambdas = {{"λ1", lambda.first}, {"λ2", lambda.second}};
        result.criteria.push_back(criterion("mean", "mfcu ≥ fcu,k + λ1·Sfcu",
                                            k + " + " + coefficientText(lambda.first) + "×" +
                                                decimalText(deviation, 2),
                                            s.mean, grade + lambda.first * deviation));
        result.criteria.push_back(criterion("minimum", "fcu,min ≥ λ2·fcu,k",
                                            coefficientText(lambda.second) + "×" + k, s.minimum,
                                            lambda.second * grade));
        break;
    }
    case AcceptanceMethod::NonStatistical:
    // Auto is listed with non-statistical so that every enumerator has a case.
    case AcceptanceMethod::Auto: {
        const double lambda3 = lambda3For(grade);
        s.lambdas = {{"λ3", lambda3}, {"λ4", kLambda4}};
        result.criteria.push_back(criterion("mean", "mfcu ≥ λ3·fcu,k", coefficientText(lambda3) + "×" + k, s.mean,
                                            lambda3 * grade));
        result.criteria.push_back(criterion("minimum", "fcu,min ≥ λ4·fcu,k", coefficientText(kLambda4) + "×" + k,
                                            s.minimum, kLambda4 * grade));
        break;
    }
    }

    const bool allMet = std::all_of(result.criteria.begin(), result.criteria.end(),
                                    [](const Criterion& c) { return c.state == CriterionState::Met; });
    // Accepted only when every criterion is met.
    result.verdict = allMet ? Verdict::Accepted : Verdict::Rejected;
    return result;
}

} // namespace

GroupOutcome evaluateGroup(const GroupEntry& entry, double sizeFactor)
{
    GroupOutcome outcome;
    std::vector<InputProblem> problems;
    // The group is numbered 1 and its problems are discarded; the note holds the first message.
    readGroup(entry, 1, sizeFactor, outcome, problems);
    return outcome;
}

AcceptanceResult evaluateStrength(const AcceptanceInput& input)
{
    return evaluate(input, nullptr);
}

AcceptanceResult evaluateStrengthReleasingTexts(AcceptanceInput& input)
{
    // After this call, the texts of every group that was read are empty in `input`, so it cannot
    // be evaluated again from them.
    return evaluate(input, &input.groups);
}

} // namespace quorvane::statistics
