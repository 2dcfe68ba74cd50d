#pragma once
// Made-up captures for encoder tests and the benchmark: a screen-like picture (flat
// background, text-like strokes, one moving box) and full-motion gradients.
#include <cstdint>
#include <vector>

#include "support_native/picture_scaling.h"

namespace quorvel::support {

enum class PictureContent { ScreenLike, FullMotion };

// Packed RGBA of picture number `frame`; `rgba` is resized to fit.
void draw_synthetic_picture(std::vector<std::uint8_t>& rgba, PictureSize size, int frame, PictureContent content);

}  // namespace quorvel::support
