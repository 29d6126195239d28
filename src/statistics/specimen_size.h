#pragma once
// Strengths of cubes that are not 150 mm, converted to the 150 mm cube
// (GB/T 50107-2010 4.3.2). Used by strength acceptance and by the trial
// results of a mix design alike.
//
// - Below C60: 100 mm cubes × 0.95, 200 mm cubes × 1.05, 150 mm × 1.00. A
//   factor typed for a grade below C60 is refused: the standard gives it.
// - From C60: 150 mm cubes × 1.00; for 100 mm and 200 mm cubes the factor
//   comes from the lab's own tests and must be typed (kMinTypedFactor to
//   kMaxTypedFactor).
// - The factor applies to each specimen before the three-cube rule; the
//   converted specimen is kept as the decimal it stands for
//   (comparableDecimal), and only the group value is rounded, to 0.1 MPa.

#include <optional>
#include <string>

namespace quorvane::statistics {

// The cube sizes a lab tests, mm.
inline constexpr int kStandardCube = 150;
bool isKnownSpecimenSize(int millimetres);   // 100, 150 or 200

inline constexpr double kMinTypedFactor = 0.80;
inline constexpr double kMaxTypedFactor = 1.20;

struct SizeFactor {
    double factor = 1.0;          // the factor applied
    bool typed = false;           // given by the user (from C60)
    std::string error;            // why no factor could be set (then factor is 1)

    bool ok() const { return error.empty(); }
};

// The factor for cubes of `millimetres` at grade fcu,k `grade` (MPa), with
// the factor the user typed, if any.
SizeFactor specimenSizeFactor(int millimetres, double grade, std::optional<double> typedFactor);

// A specimen's strength converted to the 150 mm cube.
double convertedStrength(double strength, double factor);

// What the report says of the conversion, e.g. "试件尺寸 100 mm，强度乘以尺寸
// 换算系数 0.95 换算为 150 mm 立方体强度（GB/T 50107-2010 第 4.3.2 条）";
// empty for 150 mm cubes at factor 1.
std::string sizeFactorNote(int millimetres, const SizeFactor& factor);

} // namespace quorvane::statistics
