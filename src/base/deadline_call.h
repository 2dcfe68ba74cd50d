#pragma once
// A call that may wait without end on something outside the process (a display server
// that accepted the connection and never answers), made with a deadline: it runs on a
// thread of its own, and a call still running at the deadline is left to finish on its
// own. Its result is then dropped on that thread, so whatever the call made (a
// connection, say) is released there once it returns.
#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>

#include "base/result.h"

namespace quorvel {

// `work` must hold everything it uses: the caller may be gone before it returns. Fails
// with "{what} did not finish within {n} ms", with the text of an exception `work`
// throws, or when no thread can be started for it.
template <typename T>
Result<T> call_with_deadline(std::function<Result<T>()> work, std::chrono::milliseconds deadline,
                             const std::string& what) {
  struct Shared {
    std::mutex mutex;
    std::condition_variable done;
    std::optional<Result<T>> result;
  };
  auto shared = std::make_shared<Shared>();
  try {
    std::thread([shared, work = std::move(work), what]() {
      std::optional<Result<T>> result;
      try {
        result.emplace(work());
      } catch (const std::exception& error) {
        result.emplace(fail(what + " failed: " + error.what()));
      } catch (...) {
        result.emplace(fail(what + " failed"));
      }
      const std::lock_guard lock(shared->mutex);
      shared->result.emplace(std::move(*result));
      shared->done.notify_all();
    }).detach();
  } catch (const std::system_error& error) {
    return fail("Unable to start a thread for " + what + ": " + error.what());
  }
  std::unique_lock lock(shared->mutex);
  if (!shared->done.wait_for(lock, deadline, [&] { return shared->result.has_value(); }))
    return fail(what + " did not finish within " + std::to_string(deadline.count()) + " ms");
  return std::move(*shared->result);
}

}  // namespace quorvel
