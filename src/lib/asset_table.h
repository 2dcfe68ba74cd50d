#pragma once
// The front end's built files, compiled into the executable brotli-compressed, and
// the lookup that maps a request path to one of them.
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/result.h"

namespace quorvel {

struct AssetEntry {
  std::string_view path;  // absolute key: "/index.html", "/assets/…"
  std::span<const unsigned char> brotli_bytes;
};

struct Asset {
  std::string path;  // the key that was hit
  std::string content_type;
  std::string bytes;  // decompressed
};

class AssetTable {
 public:
  explicit AssetTable(std::span<const AssetEntry> entries) : entries_(entries) {}

  // Tries the path, then path + ".html", then path + "/index.html", then
  // "/index.html", so every other path lands on the single-page front end.
  std::optional<AssetEntry> find(std::string_view request_path) const;

  // Finds and decompresses; fails only when the table itself is damaged.
  Result<Asset> load(std::string_view request_path) const;

  std::size_t size() const { return entries_.size(); }
  std::span<const AssetEntry> entries() const { return entries_; }

 private:
  std::optional<AssetEntry> exact(std::string_view path) const;
  std::span<const AssetEntry> entries_;
};

std::string content_type_for(std::string_view path);

Result<std::string> brotli_decompress(std::span<const unsigned char> compressed);

// The table generated from the front-end build.
std::span<const AssetEntry> compiled_assets();

}  // namespace quorvel
