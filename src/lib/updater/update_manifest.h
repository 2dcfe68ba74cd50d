#pragma once
// The update manifest: a static JSON file published by the release process.
//
//   {
//     "version": "0.1.32",                       semantic version of the release
//     "notes": "What changed",                   release notes
//     "pub_date": "2026-12-15T10:00:00Z",        RFC 3339
//     "platforms": {
//       "linux-x86_64": {
//         "url": "https://…/quorvel-0.1.32",     the new executable
//         "signature": "…"                       its minisign .sig file, as text or base64 of it
//       }
//     }
//   }
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "lib/updater/semantic_version.h"

namespace quorvel::updater {

inline constexpr std::string_view kLinuxPlatform = "linux-x86_64";

struct AvailableUpdate {
  std::string version;
  std::string notes;
  std::string pub_date;
  std::string url;
  std::string signature;  // the minisign signature file's text
};

// The manifest's entry for `platform` when its version is greater than `current`;
// nullopt when it is not newer. A malformed manifest is an error.
Result<std::optional<AvailableUpdate>> find_update(std::string_view manifest_json, const SemanticVersion& current,
                                                   std::string_view platform);

}  // namespace quorvel::updater
