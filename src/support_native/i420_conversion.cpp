/*
 * Scales a captured RGBA picture to its encoded size and converts it to I420, two rows at a time.
 * Each call sizes the planes and prepares the sampler first, because the loop then hands raw
 * pointers into both to the chosen row kernel.
 */
#include "support_native/i420_conversion.h"

#include "support_native/i420_rows.h"

namespace quorvel::support {

namespace {
using RowPairConverter = void (*)(const I420RowPair&, std::size_t);

// Without QUORVEL_AVX2_ROWS, a request for Avx2 also gets the portable kernel.
RowPairConverter converter_for(RowKernel kernel) {
#if defined(QUORVEL_AVX2_ROWS)
  if (kernel == RowKernel::Avx2) return convert_row_pair_avx2;
#endif
  (void)kernel;
  return convert_row_pair_portable;
}
}  // namespace

RowKernel fastest_row_kernel() {
#if defined(QUORVEL_AVX2_ROWS)
  static const RowKernel fastest = __builtin_cpu_supports("avx2") ? RowKernel::Avx2 : RowKernel::Portable;
  return fastest;
#else
  return RowKernel::Portable;
#endif
}

void scale_and_convert(std::span<const std::uint8_t> rgba, PictureSize captured, NearestRows& scaling,
                       I420Picture& picture, RowKernel kernel) {
  const PictureSize size = encoded_size(captured);
  const std::size_t width = size.width, half_width = width / 2;
  picture.size = size;
  picture.y.resize(width * size.height);
  picture.u.resize(half_width * (size.height / 2));
  picture.v.resize(half_width * (size.height / 2));
  scaling.prepare(captured, size);
  const RowPairConverter convert = converter_for(kernel);
  // Two luma rows share one chroma row, so the height must be even. With width 1280, row 6 puts
  // luma at offsets 7680 and 8960 and chroma at 3 * 640 = 1920.
  for (std::uint32_t row = 0; row < size.height; row += 2) {
    const I420RowPair rows{scaling.row(rgba, row, 0),
                           scaling.row(rgba, row + 1, 1),
                           picture.y.data() + row * width,
                           picture.y.data() + (row + 1) * width,
                           picture.u.data() + (row / 2) * half_width,
                           picture.v.data() + (row / 2) * half_width};
    convert(rows, width);
  }
}

}  // namespace quorvel::support
