#pragma once
// RGBA to I420 with the BT.601 limited-range (studio swing) coefficients that the
// H.264 decoders of the agent's browser assume. Alpha is ignored.
#include <cstdint>
#include <span>
#include <vector>

#include "support_native/picture_scaling.h"

namespace quorvel::support {

struct I420Picture {
  PictureSize size;
  std::vector<std::uint8_t> y;  // width x height
  std::vector<std::uint8_t> u;  // width/2 x height/2
  std::vector<std::uint8_t> v;  // width/2 x height/2
};

// `size` must have even sides. The planes are resized and reused across calls.
void convert_rgba_to_i420(std::span<const std::uint8_t> rgba, PictureSize size, I420Picture& picture);

}  // namespace quorvel::support

namespace quorvel::support {

// Fits the captured picture into the stream (see encoded_size) and converts it.
// `scaled` is the reused buffer for the resampled picture when one is needed.
void scale_and_convert(std::span<const std::uint8_t> rgba, PictureSize captured, std::vector<std::uint8_t>& scaled,
                       I420Picture& picture);

}  // namespace quorvel::support
