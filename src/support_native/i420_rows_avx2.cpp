// AVX2 kernel of the RGBA -> I420 rows, byte for byte the portable kernel's results:
// the same integer formulas regrouped so that byte multiplies (vpmaddubsw) never
// saturate, 32 pixels of a row pair per step. Built with -mavx2 and called only
// after the CPU has been checked.
#include <immintrin.h>

#include "support_native/i420_coefficients.h"
#include "support_native/i420_rows.h"

namespace quorvel::support {

namespace {

constexpr std::size_t kStep = 32;  // pixels per iteration: four 8-pixel vectors per row

__m256i load(const std::uint8_t* pixels) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pixels)); }

// Repeats four signed bytes (or two signed 16-bit values) across a vector.
__m256i bytes4(int b0, int b1, int b2, int b3) {
  return _mm256_set1_epi32(
      static_cast<int>((static_cast<unsigned>(b0) & 0xFFu) | (static_cast<unsigned>(b1) & 0xFFu) << 8 |
                       (static_cast<unsigned>(b2) & 0xFFu) << 16 | static_cast<unsigned>(b3) << 24));
}
__m256i words2(int low, int high) {
  return _mm256_set1_epi32(
      static_cast<int>((static_cast<unsigned>(high) << 16) | (static_cast<unsigned>(low) & 0xFFFFu)));
}
__m256i lane_shuffle(const signed char (&pattern)[16]) {
  const __m128i lane = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pattern));
  return _mm256_broadcastsi128_si256(lane);
}

// Luma: 66 R + 129 G + 25 B = 2 (33 R + 64 G) + (25 B + G). Each pixel becomes
// R G B G, one byte multiply gives the two bracketed terms (at most 24735 and 6630)
// and one 16-bit multiply-add the exact sum. The +16 offset is a whole multiple of
// 256, so it is added to the bytes at the end.
__m256i luma_of(__m256i pixels) {
  static constexpr signed char kRgbg[16] = {0, 1, 2, 1, 4, 5, 6, 5, 8, 9, 10, 9, 12, 13, 14, 13};
  static_assert(2 * 33 == kYr && 2 * 64 + 1 == kYg && kYb == 25);
  const __m256i terms = _mm256_maddubs_epi16(_mm256_shuffle_epi8(pixels, lane_shuffle(kRgbg)), bytes4(33, 64, 25, 1));
  return _mm256_srli_epi32(_mm256_madd_epi16(terms, words2(2, 1)), 8);
}

// _mm256_packus_epi16(_mm256_packs_epi32(a, b), _mm256_packs_epi32(c, d)) leaves
// 4-byte groups a0-3 b0-3 c0-3 d0-3 a4-7 b4-7 ...; this puts them in order.
__m256i in_order(__m256i packed) {
  return _mm256_permutevar8x32_epi32(packed, _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
}

void store_luma(std::uint8_t* target, const __m256i (&pixels)[4]) {
  const __m256i low = _mm256_packs_epi32(luma_of(pixels[0]), luma_of(pixels[1]));
  const __m256i high = _mm256_packs_epi32(luma_of(pixels[2]), luma_of(pixels[3]));
  const __m256i luma = _mm256_add_epi8(in_order(_mm256_packus_epi16(low, high)), _mm256_set1_epi8(kLumaOffset >> 8));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(target), luma);
}

// The channel sums of the 2 x 2 blocks under 8 columns: 16-bit R G B A per block.
__m256i block_sums(__m256i top, __m256i bottom) {
  // Each pixel pair becomes R0 R1 G0 G1 B0 B1 A0 A1, summed pairwise by one multiply.
  static constexpr signed char kPairs[16] = {0, 4, 1, 5, 2, 6, 3, 7, 8, 12, 9, 13, 10, 14, 11, 15};
  const __m256i pairs = lane_shuffle(kPairs), ones = _mm256_set1_epi8(1);
  return _mm256_add_epi16(_mm256_maddubs_epi16(_mm256_shuffle_epi8(top, pairs), ones),
                          _mm256_maddubs_epi16(_mm256_shuffle_epi8(bottom, pairs), ones));
}

// One chroma plane of 16 blocks as 16-bit values without the +128 offset (a whole
// multiple of 1024, added to the bytes at the end), in the lane order of
// _mm256_packs_epi32 after the horizontal adds: blocks 0 1 4 5 8 9 12 13 | 2 3 6 7 ...
__m256i chroma_of(const __m256i (&sums)[4], short red, short green, short blue) {
  const __m256i factors =
      _mm256_set_epi16(0, blue, green, red, 0, blue, green, red, 0, blue, green, red, 0, blue, green, red);
  __m256i blocks[2];
  for (std::size_t half = 0; half < 2; ++half) {
    // [R G] and [B A] products per block, then the two halves of each block added.
    const __m256i pairs =
        _mm256_hadd_epi32(_mm256_madd_epi16(sums[2 * half], factors), _mm256_madd_epi16(sums[2 * half + 1], factors));
    blocks[half] = _mm256_srai_epi32(pairs, 10);  // floor, as (x + 128 * 1024) >> 10 - 128
  }
  return _mm256_packs_epi32(blocks[0], blocks[1]);
}

void store_chroma(const I420RowPair& rows, std::size_t block, const __m256i (&top)[4], const __m256i (&bottom)[4]) {
  __m256i sums[4];
  for (int i = 0; i < 4; ++i) sums[i] = block_sums(top[i], bottom[i]);
  // Signed bytes -112..112, then the offset: 16 bytes of U (blocks in pairs 0 1 4 5 8 9
  // 12 13 | 2 3 6 7 ...) and likewise V.
  __m256i both = _mm256_packs_epi16(chroma_of(sums, kUr, kUg, kUb), chroma_of(sums, kVr, kVg, kVb));
  both = _mm256_add_epi8(both, _mm256_set1_epi8(static_cast<char>(kChromaOffset >> 10)));
  // 8-byte groups U(0 1 4 5 8 9 12 13) V(..) | U(2 3 6 7 10 11 14 15) V(..): gather the
  // U groups in the low lane, then interleave the 2-byte runs.
  both = _mm256_permute4x64_epi64(both, 0xD8);
  static constexpr signed char kRuns[16] = {0, 1, 8, 9, 2, 3, 10, 11, 4, 5, 12, 13, 6, 7, 14, 15};
  both = _mm256_shuffle_epi8(both, lane_shuffle(kRuns));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(rows.u + block), _mm256_castsi256_si128(both));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(rows.v + block), _mm256_extracti128_si256(both, 1));
}

}  // namespace

void convert_row_pair_avx2(const I420RowPair& rows, std::size_t width) {
  std::size_t x = 0;
  for (; x + kStep <= width; x += kStep) {
    __m256i top[4], bottom[4];
    for (std::size_t i = 0; i < 4; ++i) {
      top[i] = load(rows.top + 4 * x + 32 * i);
      bottom[i] = load(rows.bottom + 4 * x + 32 * i);
    }
    store_luma(rows.luma_top + x, top);
    store_luma(rows.luma_bottom + x, bottom);
    store_chroma(rows, x / 2, top, bottom);
  }
  if (x == width) return;
  const I420RowPair rest{rows.top + 4 * x,     rows.bottom + 4 * x, rows.luma_top + x,
                         rows.luma_bottom + x, rows.u + x / 2,      rows.v + x / 2};
  convert_row_pair_portable(rest, width - x);
}

}  // namespace quorvel::support
