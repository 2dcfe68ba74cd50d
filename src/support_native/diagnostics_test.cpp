/*
 * Pins down the status records the client reports: their JSON text, the millisecond clock, the
 * table from stage to likely cause, and the sending. The first three are plain functions checked
 * by value. The last goes through a RecordingEvents, which keeps what was sent in order.
 */
#include "support_native/diagnostics.h"

#include <gtest/gtest.h>

#include "support_native/testing/recording_events.h"

namespace quorvel::support {
namespace {

TEST(DiagnosticRecord, WritesAllEightKeysInOrderWithNullsForAbsentValues) {
  // Seven values give eight keys: "side" is not among the initialisers and still comes out as
  // "client". Comparing the dumped text checks the key order too.
  const auto json = to_json(DiagnosticRecord{"s-1", "support:stop", DiagnosticStatus::Ok, "Stopping", {}, {}, 42});
  EXPECT_EQ(json.dump(),
            R"({"sessionId":"s-1","side":"client","stage":"support:stop","status":"ok","message":"Stopping",)"
            R"("detail":null,"likelyCause":null,"timestampMs":42})");
}

TEST(UnixMillis, TruncatesAndClampsBeforeTheEpochToZero) {
  using namespace std::chrono;
  // The 999'999 ns beyond the last whole millisecond are dropped; rounding would give a value
  // ending in 124.
  EXPECT_EQ(unix_millis(system_clock::time_point(nanoseconds(1'700'000'000'123'999'999))), 1'700'000'000'123);
  EXPECT_EQ(unix_millis(system_clock::time_point(seconds(-5))), 0);
  EXPECT_EQ(unix_millis(system_clock::time_point(nanoseconds(-1))), 0);
}

TEST(LikelyCause, IsLookedUpByExactStage) {
  EXPECT_EQ(likely_cause_for("capture:failed"), "Native app-window capture failed on the client machine");
  EXPECT_EQ(likely_cause_for("webrtc:ice-connection-state"), "Firewall, proxy, or TURN/WebRTC connectivity issue");
  EXPECT_EQ(likely_cause_for("media:first-frame-received-timeout"),
            "Video stream connected but no frames were received");
  EXPECT_EQ(likely_cause_for("create-offer:failed"), std::nullopt);
  // The trailing space alone makes the lookup miss.
  EXPECT_EQ(likely_cause_for("capture:failed "), std::nullopt);
}

TEST(Diagnostics, SendsEachRecordOnBothEventsBackToBack) {
  RecordingEvents events;
  Diagnostics diagnostics(events, "s-9");
  diagnostics.emit_failure("encoder:failed", "Native frame encode failed", "bad size");
  diagnostics.emit_failure("create-offer:failed", "No offer", std::nullopt);

  const auto sent = events.all();
  ASSERT_EQ(sent.size(), 4u);
  EXPECT_EQ(sent[0].name, "support:native-status");
  EXPECT_EQ(sent[1].name, "support:diagnostic");
  // Equality covers timestampMs as well, so both events must carry the same time.
  EXPECT_EQ(sent[0].payload, sent[1].payload);
  EXPECT_EQ(sent[0].payload["status"], "failed");
  EXPECT_EQ(sent[0].payload["likelyCause"], "Video encoder failed on the client machine");
  EXPECT_EQ(sent[0].payload["detail"], "bad size");
  // A clock counted in seconds would stand near 1.7 billion and miss this bound.
  EXPECT_GT(sent[0].payload["timestampMs"].get<std::int64_t>(), 1'600'000'000'000);
  EXPECT_TRUE(sent[2].payload["likelyCause"].is_null());
}

}  // namespace
}  // namespace quorvel::support
