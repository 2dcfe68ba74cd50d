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

// Which row kernel converts: all give the same bytes.
enum class RowKernel { Portable, Avx2 };

// The fastest kernel this CPU runs, checked once.
RowKernel fastest_row_kernel();

// Fits the captured picture into the stream (see encoded_size) and converts it, one
// pair of rows at a time. `scaling` and the planes of `picture` are reused across
// calls.
void scale_and_convert(std::span<const std::uint8_t> rgba, PictureSize captured, NearestRows& scaling,
                       I420Picture& picture, RowKernel kernel = fastest_row_kernel());

}  // namespace quorvel::support
