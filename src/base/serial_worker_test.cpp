#include "base/serial_worker.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <vector>

namespace quorvel {
namespace {

TEST(SerialWorker, PostingNeverWaitsForARunningJobAndJobsRunInOrder) {
  std::promise<void> release;
  auto released = release.get_future().share();
  std::mutex mutex;
  std::vector<int> ran;
  std::promise<void> all_ran;
  {
    SerialWorker worker;
    worker.post([&] {
      // Held until the test has posted the rest: a post that waited for this job
      // would never get there, and the job gives up after a while.
      const bool was_released = released.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
      const std::lock_guard lock(mutex);
      ran.push_back(was_released ? 1 : -1);
    });
    for (int job = 2; job <= 4; ++job)
      worker.post([&, job] {
        const std::lock_guard lock(mutex);
        ran.push_back(job);
        if (job == 4) all_ran.set_value();
      });
    release.set_value();
    all_ran.get_future().wait();
  }
  EXPECT_EQ(ran, (std::vector<int>{1, 2, 3, 4}));
}

}  // namespace
}  // namespace quorvel
