#pragma once
// The 800 x 600 picture of the splash window and About box.

#include <QImage>

namespace quorvane {

inline constexpr int kSplashPictureWidth = 800;
inline constexpr int kSplashPictureHeight = 600;

// Product name, subtitle, the two notes, "Tools" and the balls 泥, 砂 and 石.
QImage splashPicture();

} // namespace quorvane
