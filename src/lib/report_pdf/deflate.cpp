/*
 * Compresses bytes into a zlib stream with a libdeflate compressor that is allocated once and
 * reused by later calls.
 */
#include "lib/report_pdf/deflate.h"

#include <libdeflate.h>

#include <new>

namespace quorvel::report_pdf {

Deflater::Deflater(int level) : compressor_(libdeflate_alloc_compressor(level)) {
  if (!compressor_) throw std::bad_alloc();
}

Deflater::~Deflater() { libdeflate_free_compressor(compressor_); }

std::vector<std::uint8_t> Deflater::compress(std::span<const std::uint8_t> bytes) {
  // The bound covers the worst case, so the output always fits; the buffer is then cut to the size
  // actually written.
  std::vector<std::uint8_t> compressed(libdeflate_zlib_compress_bound(compressor_, bytes.size()));
  compressed.resize(
      libdeflate_zlib_compress(compressor_, bytes.data(), bytes.size(), compressed.data(), compressed.size()));
  compressed.shrink_to_fit();
  return compressed;
}

}  // namespace quorvel::report_pdf
