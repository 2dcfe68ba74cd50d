// The webrtcbin peer connection's waits for the stack, against a receiving webrtcbin.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include "platform/gstreamer/testing/answering_peer.h"
#include "platform/peer_connection.h"

namespace quorvel::platform {
namespace {

// Applying an answer whose reply does not come (webrtcbin's thread is held in a
// state report) fails at the step deadline instead of waiting for ever.
TEST(WebrtcbinPeer, AnAnswerWithoutReplyFailsAtTheStepDeadline) {
  std::mutex mutex;
  std::condition_variable changed;
  bool released = false;
  PeerObserver observer;
  observer.on_signaling_state = [&](const std::string& state) {
    if (state != "stable") return;
    std::unique_lock lock(mutex);
    changed.wait_for(lock, std::chrono::seconds(20), [&] { return released; });
  };
  auto peer = create_peer_connection({{}, true, std::chrono::milliseconds(3000)}, observer);
  ASSERT_TRUE(peer) << peer.error();
  ASSERT_TRUE(peer.value()->add_h264_track({"track", "stream"}));
  auto offer = peer.value()->create_offer();
  ASSERT_TRUE(offer) << offer.error();
  ASSERT_TRUE(peer.value()->set_local_offer(offer.value()));
  testing::AnsweringPeer agent([](unsigned, const std::string&) {});
  auto answer = agent.answer(offer.value());
  ASSERT_TRUE(answer) << answer.error();

  const auto applied = peer.value()->set_remote_answer(answer.value());
  {
    std::lock_guard lock(mutex);
    released = true;
  }
  changed.notify_all();
  ASSERT_FALSE(applied);
  EXPECT_EQ(applied.error(), "Applying the answer failed: no reply from the WebRTC stack within 3000 ms");
}

}  // namespace
}  // namespace quorvel::platform
