/*
 * Covers the ways a call can end: a value, an error, an exception and a missed deadline. The last
 * is staged with promises, so the test itself decides when the late call returns.
 */
#include "base/deadline_call.h"

#include <gtest/gtest.h>

#include <future>
#include <stdexcept>

namespace quorvel {
namespace {

using std::chrono::milliseconds;

TEST(CallWithDeadline, GivesTheResultOrTheErrorOfTheCall) {
  EXPECT_EQ(call_with_deadline<int>([] { return Result<int>(7); }, milliseconds(10'000), "The sum").value(), 7);
  EXPECT_EQ(
      call_with_deadline<int>([]() -> Result<int> { return fail("no sum"); }, milliseconds(10'000), "The sum").error(),
      "no sum");
  EXPECT_EQ(call_with_deadline<int>([]() -> Result<int> { throw std::runtime_error("overflow"); }, milliseconds(10'000),
                                    "The sum")
                .error(),
            "The sum failed: overflow");
}

// What a late call made is released on its own thread once it returns.
struct Connection {
  explicit Connection(std::promise<void>* closed) : closed(closed) {}
  ~Connection() {
    if (closed) closed->set_value();
  }
  // The result is moved on its way into the shared state, and emptying the source lets only the
  // last holder signal. A second set_value() would throw out of a destructor and end the process.
  Connection(Connection&& other) noexcept : closed(std::exchange(other.closed, nullptr)) {}
  std::promise<void>* closed;
};

TEST(CallWithDeadline, ACallThatDoesNotAnswerFailsAtTheDeadlineAndIsLeftToFinish) {
  std::promise<void> answer;
  // Shared because std::function needs a callable that can be copied, which a plain future would
  // prevent.
  auto answered = answer.get_future().share();
  std::promise<void> closed;
  auto result = call_with_deadline<Connection>(
      [answered, &closed]() -> Result<Connection> {
        answered.wait();
        return Connection(&closed);
      },
      milliseconds(50), "Connecting");
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), "Connecting did not finish within 50 ms");
  // Only now can the call return; its unclaimed connection is then destroyed, which fulfils
  // `closed`.
  answer.set_value();
  EXPECT_EQ(closed.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
}

}  // namespace
}  // namespace quorvel
