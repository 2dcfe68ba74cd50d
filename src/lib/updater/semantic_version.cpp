/*
 * Turns version text into a SemanticVersion and orders two of them by Semantic Versioning
 * precedence. Parsing works from the end of the text inwards: the build part after '+' is checked
 * and dropped, the pre-release after the first '-' is cut off, and the rest must be three numbers.
 * The comparison relies on the parser having refused leading zeros, because it ranks numeric
 * identifiers by their length and digits without converting them.
 */
#include "lib/updater/semantic_version.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <tuple>

namespace quorvel::updater {

namespace {

bool all_digits(std::string_view text) {
  // The unsigned char parameter keeps std::isdigit defined for bytes above 0x7f.
  return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

// A numeric part: digits without a leading zero (except "0" itself).
std::optional<std::uint64_t> numeric(std::string_view text) {
  if (!all_digits(text) || (text.size() > 1 && text.front() == '0')) return std::nullopt;
  std::uint64_t value = 0;
  // A value beyond 64 bits comes back as an error, so 99999999999999999999 is refused rather than
  // wrapped.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Empty pieces are kept so that callers can refuse them: "a..b" gives "a", "" and "b". The pieces
// point into `text` and must not outlive it.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (;;) {
    const auto end = text.find(separator, start);
    parts.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

bool is_identifier(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isalnum(c) || c == '-'; });
}

std::strong_ordering compare_identifiers(const std::string& a, const std::string& b) {
  const bool a_numeric = all_digits(a), b_numeric = all_digits(b);
  if (a_numeric && b_numeric) {
    if (a.size() != b.size()) return a.size() <=> b.size();  // no leading zeros: longer is larger
    return a.compare(b) <=> 0;
  }
  if (a_numeric != b_numeric) return a_numeric ? std::strong_ordering::less : std::strong_ordering::greater;
  return a.compare(b) <=> 0;
}

}  // namespace

std::strong_ordering SemanticVersion::operator<=>(const SemanticVersion& other) const {
  if (auto order = std::tie(major, minor, patch) <=> std::tie(other.major, other.minor, other.patch); order != 0)
    return order;
  if (pre_release.empty() || other.pre_release.empty())
    return pre_release.empty() <=> other.pre_release.empty();  // the release is greater
  const auto common = std::min(pre_release.size(), other.pre_release.size());
  for (std::size_t i = 0; i < common; ++i)
    if (auto order = compare_identifiers(pre_release[i], other.pre_release[i]); order != 0) return order;
  // All shared identifiers are equal, so the longer list wins: alpha sorts before alpha.1.
  return pre_release.size() <=> other.pre_release.size();
}

std::optional<SemanticVersion> parse_semantic_version(std::string_view text) {
  // '+' is handled before '-' because build metadata may itself contain a dash, as in 1.0.0+a-b.
  if (const auto plus = text.find('+'); plus != std::string_view::npos) {
    for (auto part : split(text.substr(plus + 1), '.'))
      if (!is_identifier(part)) return std::nullopt;
    text = text.substr(0, plus);
  }
  std::string_view pre;
  if (const auto dash = text.find('-'); dash != std::string_view::npos) {
    pre = text.substr(dash + 1);
    text = text.substr(0, dash);
    if (pre.empty()) return std::nullopt;
  }
  const auto core = split(text, '.');
  if (core.size() != 3) return std::nullopt;
  SemanticVersion version;
  const auto major = numeric(core[0]), minor = numeric(core[1]), patch = numeric(core[2]);
  if (!major || !minor || !patch) return std::nullopt;
  version.major = *major;
  version.minor = *minor;
  version.patch = *patch;
  if (!pre.empty()) {
    for (auto part : split(pre, '.')) {
      // "01" is refused for its leading zero, while "0a" is alphanumeric and passes.
      if (!is_identifier(part) || (all_digits(part) && !numeric(part))) return std::nullopt;
      version.pre_release.emplace_back(part);
    }
  }
  return version;
}

}  // namespace quorvel::updater
