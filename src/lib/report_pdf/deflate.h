#pragma once
// zlib-format compression (FlateDecode) with libdeflate, which compresses several
// times faster than zlib at the same level and ratio.
#include <cstdint>
#include <span>
#include <vector>

struct libdeflate_compressor;

namespace quorvel::report_pdf {

class Deflater {
 public:
  explicit Deflater(int level);  // 1 (fastest) to 12
  ~Deflater();
  Deflater(const Deflater&) = delete;
  Deflater& operator=(const Deflater&) = delete;

  std::vector<std::uint8_t> compress(std::span<const std::uint8_t> bytes);

 private:
  libdeflate_compressor* compressor_;
};

}  // namespace quorvel::report_pdf
