#pragma once
// Semantic versions (MAJOR.MINOR.PATCH[-pre.release][+build]) and their precedence.
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::updater {

struct SemanticVersion {
  std::uint64_t major = 0, minor = 0, patch = 0;
  std::vector<std::string> pre_release;  // empty for a release; build metadata is dropped

  // Precedence: a pre-release sorts before its release; build metadata is ignored.
  std::strong_ordering operator<=>(const SemanticVersion& other) const;
  bool operator==(const SemanticVersion& other) const { return (*this <=> other) == 0; }
};

std::optional<SemanticVersion> parse_semantic_version(std::string_view text);

}  // namespace quorvel::updater
