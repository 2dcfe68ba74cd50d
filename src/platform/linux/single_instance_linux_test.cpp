/*
 * Runs claim_single_instance on real sockets in temporary folders, with the first and the later
 * start in one process. A successful claim holds a listener when this start is the first, and null
 * when its command line went to a running one. The listener is served by the default GLib main
 * context, so a later start needs that context to be iterated while it waits for its answer. The
 * remaining tests cover a stale socket file and a path too long for a socket address.
 */
#include <glib.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <future>

#include "base/testing/test_files.h"
#include "platform/single_instance.h"

namespace quorvel::platform {
namespace {

using Words = std::vector<std::string>;

// A later start runs on its own thread while this one serves the first instance's main
// loop, as the two processes would.
Result<std::unique_ptr<InstanceListener>> start_later(const std::filesystem::path& folder, const Words& words) {
  auto later = std::async(std::launch::async, [&] { return claim_single_instance(folder, words); });
  // Blocking in get() would leave the connection unaccepted until the later start's two-second
  // limit ran out. A zero wait and FALSE keep both steps from blocking, so the loop sees the
  // finished claim even when no event is pending.
  while (later.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
    g_main_context_iteration(nullptr, FALSE);
  return later.get();
}

TEST(SingleInstance, TheFirstStartListensAndALaterOneHandsOverItsCommandLine) {
  const quorvel::testing::TempFolder temp;
  auto first = claim_single_instance(temp.path(), {"--automation"});
  ASSERT_TRUE(first) << first.error();
  ASSERT_NE(first.value(), nullptr);
  struct stat socket_file {};
  ASSERT_EQ(::stat((temp.path() / "instance.socket").c_str(), &socket_file), 0);
  EXPECT_EQ(socket_file.st_mode & 0777, 0600u);

  std::vector<Words> received;
  first.value()->on_later_start([&](Words words) { received.push_back(std::move(words)); });
  // These lists probe the wire format: no words encode to zero bytes, and the last list becomes "a
  // b", NUL, NUL, "c", NUL, which must decode to three words with the empty one kept.
  for (const Words& words : {Words{"quorvel://welcome?token=abc"}, Words{}, Words{"a b", "", "c"}}) {
    const auto later = start_later(temp.path(), words);
    ASSERT_TRUE(later) << later.error();
    EXPECT_EQ(later.value(), nullptr) << "a later start does not listen";
  }
  EXPECT_EQ(received, (std::vector<Words>{{"quorvel://welcome?token=abc"}, {}, {"a b", "", "c"}}));

  // Once the first instance has gone, the next start listens in its place.
  first.value().reset();
  // The listener's destructor unlinks the socket file.
  EXPECT_FALSE(std::filesystem::exists(temp.path() / "instance.socket"));
  const auto next = claim_single_instance(temp.path(), {});
  ASSERT_TRUE(next) << next.error();
  EXPECT_NE(next.value(), nullptr);
}

TEST(SingleInstance, ASocketLeftByAnAppThatDiedIsTakenOver) {
  const quorvel::testing::TempFolder temp;
  const auto path = temp.path() / "instance.socket";
  {
    const int dead = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    // Bound but never put into listening state, the socket refuses connections, which hand_over
    // takes as no app running.
    ASSERT_EQ(::bind(dead, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(dead);  // the file stays, nobody listens
  }
  const auto claimed = claim_single_instance(temp.path(), {});
  ASSERT_TRUE(claimed) << claimed.error();
  EXPECT_NE(claimed.value(), nullptr);
}

TEST(SingleInstance, AFolderTooDeepForASocketIsAnErrorNotAHandOver) {
  const quorvel::testing::TempFolder temp;
  // A name of 120 bytes is short enough for a folder to be created, but exceeds the 108 bytes of
  // sun_path on Linux wherever the temporary folder lies.
  const auto deep = temp.path() / std::string(120, 'd');
  const auto claimed = claim_single_instance(deep, {});
  ASSERT_FALSE(claimed);
  EXPECT_NE(claimed.error().find("too long"), std::string::npos);
}

}  // namespace
}  // namespace quorvel::platform
