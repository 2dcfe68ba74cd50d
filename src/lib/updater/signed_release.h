#pragma once
// What an update's signature says it is. The release process signs each executable
// with the trusted comment "quorvel <platform> <version>"; the global signature binds
// that text to the file, so unlike the manifest it cannot be changed by whoever
// serves the manifest. An update is installed only when that signed identity names
// this platform and the manifest's version, and that version is newer than ours.
#include <string>
#include <string_view>

#include "base/result.h"
#include "lib/updater/semantic_version.h"

namespace quorvel::updater {

// The trusted comment the release process gives the signature of `version` for `platform`.
std::string release_comment(std::string_view platform, std::string_view version);

Outcome check_signed_release(std::string_view trusted_comment, std::string_view platform,
                             std::string_view manifest_version, const SemanticVersion& current);

}  // namespace quorvel::updater
