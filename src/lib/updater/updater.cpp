/*
 * Finds an update and installs it in two separate calls. check() fetches the manifest and stores
 * the outcome of find_update in found_; download_and_install() works on a copy of that, collects
 * the file in memory, verifies its signature and hands the same bytes to the install step. A
 * failure at one stage keeps the later ones from running. mutex_ guards found_ and installing_ and
 * is not held during network transfers or the install.
 */
#include "lib/updater/updater.h"

#include <vector>

#include "lib/updater/minisign.h"
#include "lib/web_address.h"
#include "platform/http_client.h"

namespace quorvel::updater {

namespace {

constexpr std::uint64_t kMaxManifestBytes = 1 << 20;
// Progress events are coalesced to this many bytes: one per network read would
// flood the page with events for a large download.
constexpr std::uint64_t kProgressStep = 256 << 10;

// `body` is held by reference and must outlive the handlers. An announced length over the limit is
// refused before any chunk arrives; on_chunk counts again because the length may be absent or
// wrong.
platform::HttpGetHandlers collect_into(std::vector<unsigned char>& body, std::uint64_t limit, const std::string& what) {
  return platform::HttpGetHandlers{
      .allow_address = check_update_address,
      .on_start = [limit, what](std::optional<std::uint64_t> length) -> Outcome {
        if (length && *length > limit) return fail(what + " is too large (" + std::to_string(*length) + " bytes)");
        return succeeded();
      },
      .on_chunk = [&body, limit, what](std::span<const unsigned char> chunk) -> Outcome {
        if (body.size() + chunk.size() > limit) return fail(what + " is too large");
        body.insert(body.end(), chunk.begin(), chunk.end());
        return succeeded();
      },
  };
}

}  // namespace

Outcome check_update_address(std::string_view url) {
  const auto address = parse_web_address(url);
  if (!address) return fail("\"" + std::string(url) + "\" is not an http(s) address");
  if (address->scheme == "https" || is_loopback_host(address->host)) return succeeded();
  return fail("refusing " + std::string(url) + ": updates are only fetched over HTTPS");
}

Updater::Updater(UpdaterSettings settings, platform::HttpClient& http, InstallStep install)
    : settings_(std::move(settings)), http_(http), install_(std::move(install)) {}

Result<std::string> Updater::fetch_text(const std::string& url) {
  std::vector<unsigned char> body;
  if (auto fetched = http_.get(url, collect_into(body, kMaxManifestBytes, "the update manifest")); !fetched)
    return fail(fetched.error());
  return std::string(body.begin(), body.end());
}

Result<std::optional<AvailableUpdate>> Updater::check() {
  if (settings_.manifest_url.empty()) return fail("no update endpoint is configured");
  const auto current = parse_semantic_version(settings_.current_version);
  if (!current) return fail("the running version \"" + settings_.current_version + "\" is not a semantic version");
  auto manifest = fetch_text(settings_.manifest_url);
  if (!manifest) return fail(manifest.error());
  auto update = find_update(manifest.value(), *current, settings_.platform);
  if (!update) return update;
  // An offer that is not newer stores an empty optional and so withdraws an earlier find. A failed
  // check has returned above and leaves found_ as it was.
  std::lock_guard lock(mutex_);
  found_ = update.value();
  return update;
}

Outcome Updater::download_and_install(const DownloadListener& listener) {
  AvailableUpdate update;
  {
    std::lock_guard lock(mutex_);
    if (!found_) return fail("there is no update to install: check for one first");
    if (installing_) return fail("the update is already being installed");
    // The flag is tested and set under one lock, so of two simultaneous calls only one goes on.
    // The copy keeps this run unaffected by a check() that replaces found_ meanwhile.
    installing_ = true;
    update = *found_;
  }
  // Each return below goes through here, or the flag would block later attempts. The argument is
  // evaluated before the lock is taken, so install_ runs without mutex_ held. found_ is kept,
  // which allows another try.
  auto done = [this](Outcome outcome) {
    std::lock_guard lock(mutex_);
    installing_ = false;
    return outcome;
  };

  // The key is checked before anything is downloaded: without a valid key no
  // update can be installed.
  const auto key = parse_minisign_public_key(settings_.public_key);
  if (!key) return done(fail(key.error()));

  std::vector<unsigned char> contents;
  auto handlers = collect_into(contents, settings_.max_download_bytes, "the update");
  std::uint64_t unreported = 0;
  handlers.on_start = [&listener,
                       limit = settings_.max_download_bytes](std::optional<std::uint64_t> length) -> Outcome {
    if (length && *length > limit) return fail("the update is too large (" + std::to_string(*length) + " bytes)");
    listener({DownloadEvent::Kind::Started, length, 0});
    return succeeded();
  };
  // `collect` is a copy of the handler being replaced, taken before the assignment. With 100 KiB
  // chunks the counter goes 100, 200, 300, then one event reports 300 KiB and it restarts at 0.
  handlers.on_chunk = [&, collect = handlers.on_chunk](std::span<const unsigned char> chunk) -> Outcome {
    if (auto kept = collect(chunk); !kept) return kept;
    unreported += chunk.size();
    if (unreported >= kProgressStep) {
      listener({DownloadEvent::Kind::Progress, std::nullopt, unreported});
      unreported = 0;
    }
    return succeeded();
  };
  if (auto downloaded = http_.get(update.url, handlers); !downloaded) return done(downloaded);
  // Sends the remainder below one step, so the reported lengths add up to the whole file.
  if (unreported > 0) listener({DownloadEvent::Kind::Progress, std::nullopt, unreported});
  // Finished marks the end of the download; verification and install can still fail after it.
  listener({DownloadEvent::Kind::Finished, std::nullopt, 0});

  if (auto verified = verify_minisign(contents, update.signature, key.value()); !verified)
    return done(fail(verified.error()));
  return done(install_(contents));
}

}  // namespace quorvel::updater
