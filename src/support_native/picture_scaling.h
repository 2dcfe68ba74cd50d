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

// Rows of the picture scaled from `from` to `to`, one at a time, so the converter
// reads each scaled row while it is still in cache instead of a whole scaled copy.
// Output row y is source row floor(y * from.height / to.height) sampled at source
// columns floor(x * from.width / to.width). The column table and two row buffers are
// kept across frames and rebuilt only when the sizes change.
class NearestRows {
 public:
  void prepare(PictureSize from, PictureSize to);
  // Output row `y` of `rgba` (packed rows of the `from` size). Unscaled widths point
  // straight into `rgba`; otherwise the row is sampled into buffer `slot` (0 or 1),
  // which stays valid until that slot is used again.
  const std::uint8_t* row(std::span<const std::uint8_t> rgba, std::uint32_t y, unsigned slot);

 private:
  PictureSize from_, to_;
  std::vector<std::uint32_t> source_columns_;
  std::vector<std::uint8_t> rows_;
};

}  // namespace quorvel::support
