/*
 * Runs the Updater from manifest to install without a network. FixedServer answers requests from
 * maps, MinisignTool supplies real keys and signatures, and the install step in Fixture records
 * the bytes it is given instead of replacing an executable. A typical test publishes a manifest
 * and a file, lets an updater check, installs, and then looks at the error, the events and the
 * recorded installs. Updaters made from one Fixture share its server, key and records, but each
 * remembers its own found update.
 */
#include "lib/updater/updater.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <map>
#include <nlohmann/json.hpp>

#include "base/app_config.h"
#include "base/base64.h"
#include "lib/updater/signed_release.h"
#include "lib/updater/testing/minisign_tool.h"
#include "lib/updater/updater_commands.h"
#include "platform/http_client.h"

namespace quorvel::updater {
namespace {

using nlohmann::json;
using testing::MinisignTool;

constexpr const char* kManifestUrl = "https://updates.example/quorvel-updates/latest.json";
constexpr const char* kDownloadUrl = "https://updates.example/quorvel-updates/quorvel-0.1.32";

// Serves fixed bodies and redirects; the network itself is exercised by the desktop tests.
class FixedServer final : public platform::HttpClient {
 public:
  // With announce_length off, on_start receives nullopt, as from a server that sends no length.
  struct Body {
    std::vector<unsigned char> bytes;
    bool announce_length = true;
  };
  std::map<std::string, Body> bodies;
  // Maps an address to its target. get() follows entries until an address has none, so a cycle
  // here would never end.
  std::map<std::string, std::string> redirects;
  // Addresses that passed allow_address, in order. A refused address is not in the list, so an
  // empty list shows that nothing was fetched.
  std::vector<std::string> requested;

  Outcome get(std::string_view first_url, const platform::HttpGetHandlers& handlers) override {
    std::string url(first_url);
    for (;;) {
      // The check runs for the first address and again for each redirect target, before the
      // address is recorded or looked up.
      if (auto allowed = handlers.allow_address(url); !allowed) return allowed;
      requested.push_back(url);
      const auto redirect = redirects.find(url);
      if (redirect == redirects.end()) break;
      url = redirect->second;
    }
    // The lookup uses the last address of the chain, so a redirected file has to be stored under
    // its target.
    const auto found = bodies.find(url);
    if (found == bodies.end()) return fail("GET " + std::string(url) + " answered 404 Not Found");
    const auto& bytes = found->second.bytes;
    // An error from on_start ends the request before the first chunk, which is how a too large
    // announced length is refused.
    if (auto started = handlers.on_start(found->second.announce_length ? std::optional(bytes.size()) : std::nullopt);
        !started)
      return started;
    // Pieces of 100 KiB are smaller than the updater's 256 KiB progress step, so several of them
    // are merged into one event. The last piece may be shorter.
    for (std::size_t at = 0; at < bytes.size(); at += 100 * 1024) {
      const auto size = std::min<std::size_t>(100 * 1024, bytes.size() - at);
      if (auto kept = handlers.on_chunk({bytes.data() + at, size}); !kept) return kept;
    }
    return succeeded();
  }
};

std::vector<unsigned char> bytes_of(const std::string& text) { return {text.begin(), text.end()}; }

// 700 KiB crosses the progress step more than once and still leaves a remainder: seven chunks of
// 100 KiB. Random content gives each fixture a different payload.
std::vector<unsigned char> new_executable() {
  std::vector<unsigned char> bytes(700 * 1024);
  randombytes_buf(bytes.data(), bytes.size());
  return bytes;
}

// The platform key is fixed to the default of UpdaterSettings::platform. Only the download address
// has a default here, so that a test can point it elsewhere.
json manifest(const std::string& version, const std::string& signature, const std::string& url = kDownloadUrl) {
  return {{"version", version},
          {"notes", "Faster sign-in"},
          {"pub_date", "2026-12-15T10:00:00Z"},
          {"platforms", {{"linux-x86_64", {{"url", url}, {"signature", signature}}}}}};
}

// What one test scenario shares. The updaters made here keep a reference to `server` and a pointer
// to the fixture, so the fixture must outlive them and stay in place.
struct Fixture {
  MinisignTool signer;
  FixedServer server;
  std::vector<std::vector<unsigned char>> installed;
  Outcome install_result = succeeded();
  std::vector<DownloadEvent> events;
  std::vector<unsigned char> payload = new_executable();

  // Updater holds a mutex and cannot be moved; returning it directly from the constructor call
  // builds it in the caller's variable.
  Updater updater(std::string manifest_url = kManifestUrl) {
    return Updater(UpdaterSettings{.manifest_url = std::move(manifest_url),
                                   .public_key = signer.public_key_base64(),
                                   .current_version = "0.1.31"},
                   server, [this](std::span<const unsigned char> contents) {
                     // The bytes are recorded before the result is returned, so `installed` counts
                     // attempts that reached the install step, including those that install_result
                     // makes fail.
                     installed.emplace_back(contents.begin(), contents.end());
                     return install_result;
                   });
  }
  // The signature the release process makes: prehashed, with the release's identity.
  std::string release_signature(const std::string& version = "0.1.32",
                                const std::string& platform = std::string(kLinuxPlatform)) const {
    return signer.sign(payload, /*legacy=*/false, release_comment(platform, version));
  }
  // Replaces both bodies as a whole, which also sets announce_length back to true. The payload is
  // the same for whatever version is named.
  void publish(const std::string& version, const std::string& signature) {
    server.bodies[kManifestUrl] = {bytes_of(manifest(version, signature).dump())};
    server.bodies[kDownloadUrl] = {payload};
  }
  // Events are appended and not cleared, so a second install on the same fixture adds to those of
  // the first.
  Outcome install(Updater& updater) {
    return updater.download_and_install([this](const DownloadEvent& event) { events.push_back(event); });
  }
  // Publishes version 0.1.32 with `signature` and lets `updater` find it.
  void offer(Updater& updater, const std::string& signature) {
    publish("0.1.32", signature);
    // ASSERT_TRUE returns from this helper only, which is why it returns void; the calling test
    // goes on after a failure here.
    ASSERT_TRUE(updater.check().value());
  }
};

TEST(Updater, OffersOnlyAVersionGreaterThanTheRunningOne) {
  Fixture f;
  auto updater = f.updater();
  for (const auto& [version, offered] : std::vector<std::pair<std::string, bool>>{
           {"0.1.32", true}, {"0.2.0", true}, {"0.1.31", false}, {"0.1.30", false}, {"0.1.31-rc.1", false}}) {
    // "sig" is no real signature, which does not matter here because check() does not verify it.
    // The running version is 0.1.31, so its own release candidate 0.1.31-rc.1 counts as older.
    f.publish(version, "sig");
    const auto found = updater.check();
    ASSERT_TRUE(found) << found.error();
    EXPECT_EQ(found.value().has_value(), offered) << version;
  }
  // The last round of the loop left a version that is not offered, so a newer one has to be
  // published again.
  f.publish("0.1.32", "sig");
  const auto found = updater.check().value();
  ASSERT_TRUE(found);
  EXPECT_EQ(found->notes, "Faster sign-in");
  EXPECT_EQ(found->pub_date, "2026-12-15T10:00:00Z");
  EXPECT_EQ(found->url, kDownloadUrl);
}

TEST(Updater, ReportsBrokenManifestsAndMissingSettingsAsFailures) {
  Fixture f;
  auto updater = f.updater();
  // Each body gets one step further through find_update than the one before. The last two need a
  // version above 0.1.31, or the check would end with an empty result before it looks at the
  // platforms.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"not json", "the update manifest is not a JSON object"},
      {R"({"version":"latest"})", "the update manifest's version \"latest\" is not a semantic version"},
      {R"({"version":"0.1.32","platforms":{"windows-x86_64":{}}})",
       "the update manifest has no entry for linux-x86_64"},
      {R"({"version":"0.1.32","platforms":{"linux-x86_64":{"signature":"x"}}})",
       "the update manifest gives no download address for linux-x86_64"},
  };
  for (const auto& [body, error] : cases) {
    f.server.bodies[kManifestUrl] = {bytes_of(body)};
    EXPECT_EQ(updater.check().error(), error);
  }
  EXPECT_EQ(f.updater("").check().error(), "no update endpoint is configured");
  // None of the checks above succeeded, so this updater has no found update to install.
  EXPECT_EQ(updater.download_and_install([](const DownloadEvent&) {}).error(),
            "there is no update to install: check for one first");
}

TEST(Updater, FetchesOnlyOverHttpsOrFromThisMachine) {
  for (const auto* url :
       {"https://updates.example/x", "http://127.0.0.1:7300/x", "http://localhost/x", "http://[::1]:80/x"}) {
    bool loopback_so_far = true;
    EXPECT_TRUE(check_update_address(url, loopback_so_far)) << url;
  }
  for (const auto* url : {"http://updates.example/x", "http://127.0.0.1.evil.example/x", "ftp://updates.example/x",
                          "http://127.0.0.1@updates.example/x", "file:///tmp/quorvel"}) {
    bool loopback_so_far = true;
    EXPECT_FALSE(check_update_address(url, loopback_so_far)) << url;
  }

  Fixture f;
  auto updater = f.updater("http://updates.example/quorvel-updates/latest.json");
  EXPECT_EQ(updater.check().error(),
            "refusing http://updates.example/quorvel-updates/latest.json: updates are only fetched over HTTPS");
  EXPECT_TRUE(f.server.requested.empty());

  // A plain-HTTP download address in an HTTPS manifest is refused before any byte moves.
  auto plain = f.updater();
  f.server.bodies[kManifestUrl] = {bytes_of(manifest("0.1.32", f.release_signature(), "http://cdn.example/q").dump())};
  // check() passes because it does not look at the download address; that address is tested only
  // when the install requests it.
  ASSERT_TRUE(plain.check().value());
  EXPECT_EQ(f.install(plain).error(), "refusing http://cdn.example/q: updates are only fetched over HTTPS");
  EXPECT_TRUE(f.installed.empty());
}

TEST(Updater, AllowsPlainHttpToThisMachineOnlyWhenTheWholeChainStaysOnIt) {
  constexpr const char* kLocalManifest = "http://127.0.0.1:7300/quorvel-updates/latest.json";
  constexpr const char* kLocalFile = "http://127.0.0.1:7300/quorvel-updates/quorvel-0.1.32";
  const auto refused_local_file = std::string("refusing ") + kLocalFile + ": updates are only fetched over HTTPS";

  // All on this machine: allowed (the desktop tests run so).
  Fixture local;
  auto updater = local.updater(kLocalManifest);
  // The bodies are set one by one because publish() stores them under the fixed HTTPS addresses.
  local.server.bodies[kLocalManifest] = {bytes_of(manifest("0.1.32", local.release_signature(), kLocalFile).dump())};
  local.server.bodies[kLocalFile] = {local.payload};
  ASSERT_TRUE(updater.check().value());
  ASSERT_TRUE(local.install(updater));

  // A remote HTTPS manifest naming a plain-HTTP file on this machine.
  Fixture remote;
  auto from_remote = remote.updater();
  remote.server.bodies[kManifestUrl] = {bytes_of(manifest("0.1.32", remote.release_signature(), kLocalFile).dump())};
  remote.server.bodies[kLocalFile] = {remote.payload};
  ASSERT_TRUE(from_remote.check().value());
  EXPECT_EQ(remote.install(from_remote).error(), refused_local_file);

  // A remote HTTPS address redirecting to plain HTTP on this machine, for the manifest or the file.
  Fixture redirected;
  redirected.server.redirects[kManifestUrl] = kLocalManifest;
  EXPECT_EQ(redirected.updater().check().error(),
            std::string("refusing ") + kLocalManifest + ": updates are only fetched over HTTPS");
  // Without this the manifest would still be redirected, and the check below could not get as far
  // as the file.
  redirected.server.redirects.clear();
  auto redirected_file = redirected.updater();
  redirected.publish("0.1.32", redirected.release_signature());
  redirected.server.redirects[kDownloadUrl] = kLocalFile;
  redirected.server.bodies[kLocalFile] = {redirected.payload};
  ASSERT_TRUE(redirected_file.check().value());
  EXPECT_EQ(redirected.install(redirected_file).error(), refused_local_file);

  // A manifest on this machine redirected away and back.
  Fixture away;
  away.server.redirects[kLocalManifest] = "https://updates.example/elsewhere";
  away.server.redirects["https://updates.example/elsewhere"] = "http://localhost:7300/latest.json";
  EXPECT_EQ(away.updater(kLocalManifest).check().error(),
            "refusing http://localhost:7300/latest.json: updates are only fetched over HTTPS");
  EXPECT_TRUE(local.installed.size() == 1 && remote.installed.empty() && redirected.installed.empty());
}

TEST(Updater, DownloadsWithProgressEventsVerifiesThenInstalls) {
  Fixture f;
  auto updater = f.updater();
  f.offer(updater, f.release_signature());
  const auto installed = f.install(updater);
  ASSERT_TRUE(installed) << installed.error();
  ASSERT_EQ(f.installed.size(), 1u);
  EXPECT_EQ(f.installed[0], f.payload);

  // With the sizes used here the events are Started, Progress of 300, 300 and 100 KiB, and
  // Finished. The test asks for three or more, so it does not depend on how the server cuts its
  // chunks.
  ASSERT_GE(f.events.size(), 3u);
  EXPECT_EQ(f.events.front().kind, DownloadEvent::Kind::Started);
  EXPECT_EQ(f.events.front().content_length, f.payload.size());
  EXPECT_EQ(f.events.back().kind, DownloadEvent::Kind::Finished);
  // The sum equals the payload only if the last 100 KiB, which stay below one progress step, are
  // reported too.
  std::uint64_t received = 0;
  for (std::size_t i = 1; i + 1 < f.events.size(); ++i) {
    EXPECT_EQ(f.events[i].kind, DownloadEvent::Kind::Progress);
    received += f.events[i].chunk_length;
  }
  EXPECT_EQ(received, f.payload.size());
}

TEST(Updater, AcceptsTheSignatureFieldAsTextOrBase64AndDownloadsWithoutAnnouncedLength) {
  Fixture f;
  auto updater = f.updater();
  // The whole signature file is encoded, and find_update decodes it back to text.
  f.offer(updater, base64_encode(f.release_signature()));
  // This has to follow offer(), which publishes a new body with the length announced.
  f.server.bodies[kDownloadUrl].announce_length = false;
  ASSERT_TRUE(f.install(updater));
  // Started is still the first event, only without a length.
  EXPECT_FALSE(f.events.front().content_length.has_value());
}

TEST(Updater, NeverInstallsAnUnsignedTamperedOrForeignUpdate) {
  Fixture f;
  // A second tool object has its own key pair, so its signatures are well formed but made with a
  // key the updater does not know.
  MinisignTool stranger;
  auto tampered = f.payload;
  // One flipped bit leaves the length unchanged, so only the signature over the content can tell
  // the two files apart.
  tampered[1000] ^= 0x20;
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", "the update signature is not a minisign signature"},
      {f.signer.sign(tampered), "the update signature does not match the downloaded file"},
      {stranger.sign(f.payload), "the update was signed with another key"},
      // Signed by the release key, but as another release than the manifest offers.
      {f.release_signature("0.1.30"),
       "the update is signed as \"quorvel linux-x86_64 0.1.30\", not as \"quorvel linux-x86_64 0.1.32\""},
      {f.release_signature("0.1.32", "windows-x86_64"), "the update is signed as \"quorvel windows-x86_64 0.1.32\""},
      {f.signer.sign(f.payload), "the update is signed as \"timestamp:1765790000?file:quorvel\""},
      {f.signer.sign(f.payload, /*legacy=*/true, release_comment(kLinuxPlatform, "0.1.32")),
       "the update signature uses the legacy unhashed minisign form"},
  };
  for (const auto& [signature, error] : cases) {
    auto updater = f.updater();
    f.offer(updater, signature);
    const auto refused = f.install(updater);
    ASSERT_FALSE(refused);
    // Only the beginning of the message is compared, so a case may leave out the rest of a long
    // one.
    EXPECT_EQ(refused.error().substr(0, error.size()), error);
    EXPECT_TRUE(f.installed.empty());
  }
}

TEST(Updater, InstallsOnlyASignedVersionNewerThanTheRunningOne) {
  const auto running = parse_semantic_version("0.1.31").value();
  EXPECT_TRUE(check_signed_release("quorvel linux-x86_64 0.1.32", "linux-x86_64", "0.1.32", running));
  // The comment is built from the same version it is checked against, so the text matches and the
  // version alone decides. "latest" does not parse and is refused with the same message as an old
  // version.
  for (const char* version : {"0.1.31", "0.1.30", "0.1.31-rc.1", "latest"})
    EXPECT_EQ(check_signed_release(release_comment("linux-x86_64", version), "linux-x86_64", version, running).error(),
              std::string("the signed version ") + version + " is not newer than the running version");
  // Extra text or control characters in the comment are refused and not repeated as they are.
  EXPECT_EQ(check_signed_release("quorvel linux-x86_64 0.1.32\n\x1b[2J", "linux-x86_64", "0.1.32", running).error(),
            "the update is signed as \"quorvel linux-x86_64 0.1.32??[2J\", not as \"quorvel linux-x86_64 0.1.32\"");
}

TEST(Updater, PassesOnAFailedInstallAndAllowsAnotherTry) {
  Fixture f;
  auto updater = f.updater();
  f.offer(updater, f.release_signature());
  // The download and the signature are good in this test, so the failure comes from the install
  // step alone.
  f.install_result = fail("cannot replace /opt/quorvel/quorvel: Permission denied (13)");
  EXPECT_EQ(f.install(updater).error(), "cannot replace /opt/quorvel/quorvel: Permission denied (13)");
  f.install_result = succeeded();
  // No new check is needed: the found update is kept after a failure and the installing flag has
  // been cleared. The file is downloaded and verified again.
  EXPECT_TRUE(f.install(updater));
}

TEST(Updater, TakesTheEnvironmentsSettingsOnlyInATestBuild) {
  // Answers every name, so a setting that ignores it shows that the environment was not consulted.
  const auto environment = [](const char* name) -> const char* {
    return std::string_view(name) == "QUORVEL_UPDATE_MANIFEST_URL" ? "http://127.0.0.1:9/quorvel-updates/latest.json"
                                                                   : "KEY";
  };
  const auto release = configured_updater_settings(environment, /*environment_overrides=*/false);
  EXPECT_EQ(release.current_version, config::app_version());
  EXPECT_EQ(release.manifest_url, "");  // the built-in setting (none in this build)
  EXPECT_EQ(release.public_key, "");
  const auto test_build = configured_updater_settings(environment, /*environment_overrides=*/true);
  EXPECT_EQ(test_build.manifest_url, "http://127.0.0.1:9/quorvel-updates/latest.json");
  EXPECT_EQ(test_build.public_key, "KEY");
}

}  // namespace
}  // namespace quorvel::updater
