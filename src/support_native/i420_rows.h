#pragma once
// Row kernels of the RGBA -> I420 conversion: one pair of picture rows gives two luma
// rows and one row of each chroma plane. Every kernel gives the same bytes; the fast
// ones exist only for speed. Kept free of inline code so the AVX2 file, compiled
// for that instruction set alone, shares nothing with the rest of the program.
#include <cstddef>
#include <cstdint>

namespace quorvel::support {

struct I420RowPair {
  const std::uint8_t* top;     // packed RGBA
  const std::uint8_t* bottom;  // packed RGBA, the row below
  std::uint8_t* luma_top;
  std::uint8_t* luma_bottom;
  std::uint8_t* u;
  std::uint8_t* v;
};

// `width` is even; reads width * 4 bytes of each picture row.
void convert_row_pair_portable(const I420RowPair& rows, std::size_t width);

#if defined(QUORVEL_AVX2_ROWS)
// Needs a CPU with AVX2; the caller checks.
void convert_row_pair_avx2(const I420RowPair& rows, std::size_t width);
#endif

}  // namespace quorvel::support
