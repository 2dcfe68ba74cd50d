/*
 * Reads the manifest JSON and decides whether it offers an update for one platform. The version is
 * judged before the platform entry, so a manifest that is not newer gives an empty optional even
 * if it has no entry for this platform. The signature is only brought into text form here;
 * checking it is left to the caller.
 */
#include "lib/updater/update_manifest.h"

#include <nlohmann/json.hpp>

#include "base/base64.h"

namespace quorvel::updater {

namespace {

using nlohmann::json;

// A missing field and one of another type both read as "", so a number under "notes" does not
// throw.
std::string text_field(const json& object, const char* name) {
  const auto found = object.find(name);
  return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// The release process may publish the .sig file as it is or as base64 of it.
std::string signature_text(const std::string& field) {
  // Base64 contains neither spaces nor colons, so this prefix cannot begin an encoded signature.
  if (field.starts_with("untrusted comment:")) return field;
  const auto bytes = base64_decode(field);
  return bytes ? std::string(bytes->begin(), bytes->end()) : field;
}

}  // namespace

Result<std::optional<AvailableUpdate>> find_update(std::string_view manifest_json, const SemanticVersion& current,
                                                   std::string_view platform) {
  // The false argument turns exceptions off: bad JSON yields a discarded value, tested next.
  const json manifest = json::parse(manifest_json, nullptr, false);
  if (manifest.is_discarded() || !manifest.is_object()) return fail("the update manifest is not a JSON object");
  const std::string version_text = text_field(manifest, "version");
  const auto version = parse_semantic_version(version_text);
  if (!version) return fail("the update manifest's version \"" + version_text + "\" is not a semantic version");
  if (*version <= current) return std::optional<AvailableUpdate>();

  const auto platforms = manifest.find("platforms");
  if (platforms == manifest.end() || !platforms->is_object() || !platforms->contains(platform))
    return fail("the update manifest has no entry for " + std::string(platform));
  const json& entry = platforms->at(std::string(platform));
  if (!entry.is_object()) return fail("the update manifest's entry for " + std::string(platform) + " is not an object");
  AvailableUpdate update{version_text, text_field(manifest, "notes"), text_field(manifest, "pub_date"),
                         text_field(entry, "url"), signature_text(text_field(entry, "signature"))};
  // Of the entry's fields only the address is required here; notes, date and signature may be
  // empty.
  if (update.url.empty()) return fail("the update manifest gives no download address for " + std::string(platform));
  return std::optional<AvailableUpdate>(std::move(update));
}

}  // namespace quorvel::updater
