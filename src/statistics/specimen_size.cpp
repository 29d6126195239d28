/*
 * Chooses the factor that converts a cube's strength to the 150 mm cube and words it for reports.
 * specimenSizeFactor validates the size, the grade and any typed factor; convertedStrength applies
 * the factor to each specimen; sizeFactorNote describes any result other than the plain 150 mm
 * case.
 */
#include "specimen_size.h"

#include "cube_group.h"
#include "number_text.h"

#include <cmath>

namespace quorvane::statistics {

namespace {

constexpr double kHighStrengthGrade = 60;

std::string factorText(double factor)
{
    // Rounds to four decimals, then pads to at least two: 1 becomes "1.00", 0.8 becomes "0.80",
    // and 0.9512 is kept as it is.
    std::string text = numtext::general(numtext::roundHalfEven(factor, 4));
    if (text.find('.') == std::string::npos)
        text += ".00";
    else if (text.size() - text.find('.') == 2)
        text += "0";
    return text;
}

} // namespace

bool isKnownSpecimenSize(int millimetres)
{
    return millimetres == 100 || millimetres == 150 || millimetres == 200;
}

SizeFactor specimenSizeFactor(int millimetres, double grade, std::optional<double> typedFactor)
{
    SizeFactor result;
    if (!isKnownSpecimenSize(millimetres)) {
        result.error = "试件尺寸应为 100、150 或 200 mm";
        return result;
    }
    // A non-finite grade counts as below C60.
    const bool highStrength = std::isfinite(grade) && grade >= kHighStrengthGrade;
    // A typed factor is handled before any size default. From C60, a factor within range is
    // accepted for any known size, 150 mm included.
    if (typedFactor) {
        if (!highStrength) {
            result.error = "C60 以下的尺寸换算系数由标准规定（100 mm 为 0.95，200 mm 为 1.05），不能另行填写";
            return result;
        }
        if (!std::isfinite(*typedFactor) || *typedFactor < kMinTypedFactor || *typedFactor > kMaxTypedFactor) {
            result.error = "尺寸换算系数应在 " + factorText(kMinTypedFactor) + " 至 "
                + factorText(kMaxTypedFactor) + " 之间";
            return result;
        }
        result.factor = *typedFactor;
        result.typed = true;
        return result;
    }
    // 150 mm with nothing typed keeps the default 1.0 whatever the grade.
    if (millimetres == kStandardCube)
        return result;
    if (highStrength) {
        result.error = "C60 及以上采用非标准尺寸试件时，尺寸换算系数应由试验确定，请填写尺寸换算系数";
        return result;
    }
    result.factor = millimetres == 100 ? 0.95 : 1.05;
    return result;
}

double convertedStrength(double strength, double factor)
{
    return comparableDecimal(strength * factor);
}

std::string sizeFactorNote(int millimetres, const SizeFactor& factor)
{
    // Nothing is said for an error or for 150 mm at factor 1.
    if (!factor.ok() || (millimetres == kStandardCube && factor.factor == 1.0))
        return {};
    return "试件尺寸 " + std::to_string(millimetres) + " mm，各试件强度乘以尺寸换算系数 "
        + factorText(factor.factor) + (factor.typed ? "（试验确定）" : "")
        + " 换算为 150 mm 立方体强度（GB/T 50107-2010 第 4.3.2 条）";
}

} // namespace quorvane::statistics
