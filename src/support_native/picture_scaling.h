#pragma once
// Fits a captured RGBA picture into the stream's 1600 x 1000 limit with even sides,
// as the I420 encoder needs, by nearest-neighbour sampling.
#include <cstdint>
#include <span>
#include <vector>

namespace quorvel::support {

struct PictureSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool operator==(const PictureSize&) const = default;
};

inline constexpr PictureSize kMaxStreamSize{1600, 1000};

// The size a captured picture is encoded at.
PictureSize encoded_size(PictureSize captured);

// Nearest-neighbour resampling of packed RGBA rows into `output` (resized to fit).
void scale_nearest(std::span<const std::uint8_t> rgba, PictureSize from, PictureSize to,
                   std::vector<std::uint8_t>& output);

}  // namespace quorvel::support
