#pragma once
// The managed state of native support: at most one session, in two slots with a
// lock each (never both held). A slot whose holder failed while holding it is
// broken: from then on it refuses every operation.
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "base/result.h"
#include "base/serial_worker.h"
#include "base/window_handle.h"
#include "platform/peer_connection.h"
#include "platform/window_capture.h"

namespace quorvel::support {

inline constexpr const char* kStateLocked = "Native support state is locked";
inline constexpr const char* kSessionNotActive = "Native support session is not active";

template <typename T>
class GuardedSlot {
 public:
  // Runs `action(value)`, which returns a Result, under the lock; "Native support
  // state is locked" when the slot is broken. An exception escaping `action` breaks
  // the slot and propagates.
  template <typename Action>
  auto with(Action&& action) -> decltype(action(std::declval<T&>())) {
    std::lock_guard lock(mutex_);
    if (broken_) return fail(kStateLocked);
    try {
      return action(value_);
    } catch (...) {
      broken_ = true;
      throw;
    }
  }

  // For actions that yield nothing.
  template <typename Action>
  Outcome update(Action&& action) {
    return with([&](T& value) -> Outcome {
      action(value);
      return succeeded();
    });
  }

 private:
  std::mutex mutex_;
  bool broken_ = false;
  T value_{};
};

using SharedFlag = std::shared_ptr<std::atomic<bool>>;
using SharedCount = std::shared_ptr<std::atomic<std::uint64_t>>;

// Whether the session still takes samples. A sample-writing task runs under its lock
// and only while live; the stop ends it under the same lock, so it waits for a write
// in progress, and no write or its diagnostics come after "support:stopped".
struct SessionLiveness {
  std::mutex mutex;
  bool live = true;
};

struct NativeSupportSession {
  // The state's generation when the offer for this session began (see NativeSupportState).
  std::uint64_t generation = 0;
  // Sample writes run here one at a time, in the order the frames were encoded: an
  // access unit written out of order corrupts the agent's picture until the next intra
  // picture. Shared with the capture's frame handler; the jobs themselves do not hold it.
  std::shared_ptr<SerialWorker> sample_writes = std::make_shared<SerialWorker>();
  WindowHandle window;  // the capture target
  std::string session_id;
  std::shared_ptr<platform::PeerConnection> peer;
  std::shared_ptr<platform::VideoTrack> track;
  SharedFlag first_frame_sent = std::make_shared<std::atomic<bool>>(false);
  SharedFlag save_next_frame = std::make_shared<std::atomic<bool>>(true);
  // Set when the agent needs a full picture at once (connection up, or its request).
  SharedFlag keyframe_wanted = std::make_shared<std::atomic<bool>>(false);
  std::shared_ptr<SessionLiveness> liveness = std::make_shared<SessionLiveness>();
  // Samples the track left out because its send queue was full.
  SharedCount samples_dropped = std::make_shared<std::atomic<std::uint64_t>>(0);
  // Empty until the answer is applied. Declared last so that it is destroyed first:
  // a session dropped without the stop sequence still ends its capture thread.
  std::unique_ptr<platform::WindowCapture> capture;
};

struct NativeSupportState {
  GuardedSlot<std::optional<std::string>> active_session_id;
  GuardedSlot<std::optional<NativeSupportSession>> session;
  // Raised by every offer and every stop. A command that waited (for webrtcbin) goes on
  // only while the generation it began in is still current, so a stop or a newer offer
  // that came meanwhile is never undone by a session stored or started after it.
  std::atomic<std::uint64_t> generation{0};
};

}  // namespace quorvel::support
