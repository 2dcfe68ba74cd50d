/*
 * Compares a signature's trusted comment, as one whole text, with the comment expected for the
 * platform and manifest version, and then requires that version to be newer than the running one.
 */
#include "lib/updater/signed_release.h"

namespace quorvel::updater {

namespace {

constexpr std::string_view kProduct = "quorvel";

}  // namespace

std::string release_comment(std::string_view platform, std::string_view version) {
  return std::string(kProduct) + " " + std::string(platform) + " " + std::string(version);
}

Outcome check_signed_release(std::string_view trusted_comment, std::string_view platform,
                             std::string_view manifest_version, const SemanticVersion& current) {
  const std::string expected = release_comment(platform, manifest_version);
  if (trusted_comment != expected) {
    // The comment comes from the download: only printable ASCII of it is repeated.
    std::string shown;
    for (const char c : trusted_comment.substr(0, 80)) shown += c >= 0x20 && c < 0x7f ? c : '?';
    return fail("the update is signed as \"" + shown + "\", not as \"" + expected + "\"");
  }
  // The comments matched, so the manifest's version is also the signed one. An equal version is
  // refused just like an older one.
  const auto signed_version = parse_semantic_version(manifest_version);
  if (!signed_version || *signed_version <= current)
    return fail("the signed version " + std::string(manifest_version) + " is not newer than the running version");
  return succeeded();
}

}  // namespace quorvel::updater
