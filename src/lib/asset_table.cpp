/*
 * Serves the front end's files from a table of brotli-compressed entries. load() resolves the
 * request path with find(), decompresses the entry that was hit and derives the content type from
 * the entry's key, not from the request. The table only views its entries, so their storage must
 * outlive it. Each load decompresses afresh, as nothing is cached.
 */
#include "lib/asset_table.h"

#include <brotli/decode.h>

#include <array>
#include <memory>
#include <utility>

namespace quorvel {

std::optional<AssetEntry> AssetTable::exact(std::string_view path) const {
  for (const auto& entry : entries_)
    if (entry.path == path) return entry;
  return std::nullopt;
}

std::optional<AssetEntry> AssetTable::find(std::string_view request_path) const {
  std::string path(request_path);
  // Keys start with a slash, so "about" is looked up as "/about" and an empty path as "/".
  if (path.empty() || path.front() != '/') path.insert(path.begin(), '/');
  // The order decides ties: an exact key wins over its ".html" sibling. For "/" the first three
  // candidates are "/", "/.html" and "//index.html", so the last one is what finds the entry page.
  for (const std::string& candidate : {path, path + ".html", path + "/index.html", std::string("/index.html")})
    if (auto hit = exact(candidate)) return hit;
  return std::nullopt;
}

Result<Asset> AssetTable::load(std::string_view request_path) const {
  auto entry = find(request_path);
  if (!entry) return fail("the asset table has no index.html");
  auto bytes = brotli_decompress(entry->brotli_bytes);
  if (!bytes) return fail("asset " + std::string(entry->path) + " is damaged: " + bytes.error());
  return Asset{std::string(entry->path), content_type_for(entry->path), std::move(bytes).value()};
}

std::string content_type_for(std::string_view path) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 13> kTypes{{
      {".html", "text/html; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".mjs", "text/javascript; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},
      {".json", "application/json"},
      {".woff2", "font/woff2"},
      {".woff", "font/woff"},
      {".png", "image/png"},
      {".svg", "image/svg+xml"},
      {".ico", "image/x-icon"},
      {".wasm", "application/wasm"},
      {".txt", "text/plain; charset=utf-8"},
      {".webp", "image/webp"},
  }};
  // The whole ending is compared, so ".json" is not taken for ".js" and the order of the rows does
  // not matter. Upper-case extensions do not match.
  for (const auto& [extension, type] : kTypes)
    if (path.ends_with(extension)) return std::string(type);
  return "application/octet-stream";
}

Result<std::string> brotli_decompress(std::span<const unsigned char> compressed) {
  std::unique_ptr<BrotliDecoderState, decltype(&BrotliDecoderDestroyInstance)> decoder(
      BrotliDecoderCreateInstance(nullptr, nullptr, nullptr), &BrotliDecoderDestroyInstance);
  if (!decoder) return fail("out of memory");

  std::string out;
  std::array<std::uint8_t, std::size_t{64} * 1024> chunk{};
  const std::uint8_t* next_in = compressed.data();
  std::size_t available_in = compressed.size();
  for (;;) {
    std::uint8_t* next_out = chunk.data();
    std::size_t available_out = chunk.size();
    auto state =
        BrotliDecoderDecompressStream(decoder.get(), &available_in, &next_in, &available_out, &next_out, nullptr);
    // The decoder moves next_in and available_in forward itself, while the output window starts
    // afresh each round; what it left unused is subtracted here.
    out.append(reinterpret_cast<const char*>(chunk.data()), chunk.size() - available_out);
    if (state == BROTLI_DECODER_RESULT_SUCCESS) return out;
    if (state == BROTLI_DECODER_RESULT_ERROR)
      return fail(BrotliDecoderErrorString(BrotliDecoderGetErrorCode(decoder.get())));
    // All the input was handed over at the start, so a wish for more means the stream is cut
    // short. The one remaining state, a full chunk, goes round again.
    if (state == BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT) return fail("truncated brotli stream");
  }
}

}  // namespace quorvel
