#include <glib.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <future>
#include <thread>

#include "base/testing/test_files.h"
#include "platform/single_instance.h"

namespace quorvel::platform {
namespace {

using Words = std::vector<std::string>;

// A later start runs on its own thread while this one serves the first instance's main
// loop, as the two processes would.
Result<std::unique_ptr<InstanceListener>> start_later(const std::filesystem::path& folder, const Words& words) {
  auto later = std::async(std::launch::async, [&] { return claim_single_instance(folder, words); });
  while (later.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
    g_main_context_iteration(nullptr, FALSE);
  // What arrived is queued for the main loop before the later start hears back.
  while (g_main_context_pending(nullptr)) g_main_context_iteration(nullptr, FALSE);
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
  for (const Words& words : {Words{"quorvel://welcome?token=abc"}, Words{}, Words{"a b", "", "c"}}) {
    const auto later = start_later(temp.path(), words);
    ASSERT_TRUE(later) << later.error();
    EXPECT_EQ(later.value(), nullptr) << "a later start does not listen";
  }
  EXPECT_EQ(received, (std::vector<Words>{{"quorvel://welcome?token=abc"}, {}, {"a b", "", "c"}}));

  // Once the first instance has gone, the next start listens in its place.
  first.value().reset();
  EXPECT_FALSE(std::filesystem::exists(temp.path() / "instance.socket"));
  const auto next = claim_single_instance(temp.path(), {});
  ASSERT_TRUE(next) << next.error();
  EXPECT_NE(next.value(), nullptr);
}

// Connects to the running app like a later start would, then sends one byte at a time,
// slowly, for several seconds. Returns whether the app cut it off before it finished.
bool trickle(const std::filesystem::path& socket_path, const std::atomic<bool>& stop) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, socket_path.c_str(), sizeof address.sun_path - 1);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return false;
  bool cut_off = false;
  for (int sent = 0; sent < 30 && !stop && !cut_off; ++sent) {
    cut_off = ::send(fd, "x", 1, MSG_NOSIGNAL) != 1;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  ::close(fd);
  return cut_off;
}

TEST(SingleInstance, ASlowClientNeitherHoldsUpTheWindowNorKeepsALaterStartFromBeingAnswered) {
  const quorvel::testing::TempFolder temp;
  auto first = claim_single_instance(temp.path(), {});
  ASSERT_TRUE(first && first.value());
  std::vector<Words> received;
  first.value()->on_later_start([&](Words words) { received.push_back(std::move(words)); });

  std::atomic<bool> stop = false;
  auto slow = std::async(std::launch::async, [&] { return trickle(temp.path() / "instance.socket", stop); });
  // Let the app take the slow client first, so it is reading it when the link comes.
  for (int i = 0; i < 20; ++i) {
    g_main_context_iteration(nullptr, FALSE);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  const auto later = start_later(temp.path(), {"quorvel://welcome?token=abc"});
  ASSERT_TRUE(later) << later.error();  // a failure here would let a second app start
  EXPECT_EQ(later.value(), nullptr);
  EXPECT_EQ(received, (std::vector<Words>{{"quorvel://welcome?token=abc"}}));

  // The slow client gets one limit for its whole message, however steadily it sends.
  const auto cut_off = slow.wait_for(std::chrono::seconds(10));
  stop = true;
  ASSERT_EQ(cut_off, std::future_status::ready);
  EXPECT_TRUE(slow.get());
  EXPECT_EQ(received.size(), 1u);
}

TEST(SingleInstance, ASocketLeftByAnAppThatDiedIsTakenOver) {
  const quorvel::testing::TempFolder temp;
  const auto path = temp.path() / "instance.socket";
  {
    const int dead = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(dead, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(dead);  // the file stays, nobody listens
  }
  const auto claimed = claim_single_instance(temp.path(), {});
  ASSERT_TRUE(claimed) << claimed.error();
  EXPECT_NE(claimed.value(), nullptr);
}

TEST(SingleInstance, AFolderTooDeepForASocketIsAnErrorNotAHandOver) {
  const quorvel::testing::TempFolder temp;
  const auto deep = temp.path() / std::string(120, 'd');
  const auto claimed = claim_single_instance(deep, {});
  ASSERT_FALSE(claimed);
  EXPECT_NE(claimed.error().find("too long"), std::string::npos);
}

}  // namespace
}  // namespace quorvel::platform
