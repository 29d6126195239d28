#pragma once
// Window lengths are kept in twips: 1/1440 inch, 15 twips per pixel at 96 dpi.

#include <cmath>

namespace quorvane {

inline constexpr int kTwipsPerPixel = 15;

inline int twipsToPixels(double twips)
{
    return static_cast<int>(std::lround(twips / kTwipsPerPixel));
}

inline int pixelsToTwips(int pixels)
{
    return pixels * kTwipsPerPixel;
}

} // namespace quorvane
