#pragma once
// The updater: checks the manifest, downloads the new executable with progress
// events, verifies its minisign signature against the configured key and only then
// installs it. A refused or failed update leaves the installed files as they were.
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <string>

#include "base/result.h"
#include "lib/updater/update_manifest.h"

namespace quorvel::platform {
class HttpClient;
}  // namespace quorvel::platform

namespace quorvel::updater {

struct UpdaterSettings {
  std::string manifest_url;  // empty: no update endpoint configured
  std::string public_key;    // minisign public key (base64 of the key file, or its key line)
  std::string current_version;
  std::string platform{kLinuxPlatform};
  std::uint64_t max_download_bytes = 512ull << 20;
};

// Manifests and downloads go over HTTPS; plain HTTP only to this machine (tests).
Outcome check_update_address(std::string_view url);

struct DownloadEvent {
  enum class Kind { Started, Progress, Finished } kind;
  std::optional<std::uint64_t> content_length;  // Started
  std::uint64_t chunk_length = 0;               // Progress
};
using DownloadListener = std::function<void(const DownloadEvent&)>;

// Puts verified bytes in place of the running executable.
using InstallStep = std::function<Outcome(std::span<const unsigned char> contents)>;

class Updater {
 public:
  Updater(UpdaterSettings settings, platform::HttpClient& http, InstallStep install);

  // The update the manifest offers, or nullopt when it is not newer. Remembers it
  // for download_and_install.
  Result<std::optional<AvailableUpdate>> check();

  // Downloads the update found by the last check, verifies it and installs it.
  Outcome download_and_install(const DownloadListener& listener);

 private:
  Result<std::string> fetch_text(const std::string& url);

  UpdaterSettings settings_;
  platform::HttpClient& http_;
  InstallStep install_;
  std::mutex mutex_;
  std::optional<AvailableUpdate> found_;
  bool installing_ = false;
};

}  // namespace quorvel::updater
