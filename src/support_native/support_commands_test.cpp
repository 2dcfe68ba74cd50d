// The six commands as the page meets them: through the command table, with the real
// webrtcbin peer, a real X window under Xvfb as capture target and a receiving
// webrtcbin on loopback as the agent.
#include "support_native/support_commands.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>

#include "base/testing/test_files.h"
#include "platform/gstreamer/testing/answering_peer.h"
#include "platform/linux/testing/silent_x_server.h"
#include "platform/linux/testing/x11_test_window.h"
#include "support_native/capture_start.h"
#include "support_native/native_support_state.h"
#include "support_native/testing/recording_events.h"

namespace quorvel::support {
namespace {

using nlohmann::json;

// Fixture that runs the commands against real parts and no page: each test gets its own state
// registry, event sink, workers, command table and X window, and reads the outcome from the
// command's reply and from the events recorded in the sink.
class SupportCommands : public ::testing::Test {
 protected:
  // Both variables are set before any command can run, and the last argument 1 overwrites values
  // from the outer environment. With XDG_RUNTIME_DIR on the temporary folder, the debug pictures
  // land where the streaming test looks for them. The state is registered before the commands that
  // fetch it from the registry.
  SupportCommands() {
    setenv("QUORVEL_SUPPORT_LOOPBACK_ICE", "1", 1);
    setenv("XDG_RUNTIME_DIR", runtime_folder.path().c_str(), 1);
    manage_support_state(registry);
    add_support_commands(table);
  }
  // Ends whatever session a test left while the sink, workers and registry still exist. The reply
  // is ignored because some tests break the session id slot, which makes the stop report an error.
  // For StreamingSession, its agent is already gone when this runs.
  ~SupportCommands() override { (void)call("native_support_stop"); }

  // Sends the command as if from the fixture's own window, so a session offered this way captures
  // that 640x360 window.
  CommandResult call(std::string_view name, const std::string& args = "{}") {
    return call_from(window.handle(), name, args);
  }
  // Turns the asynchronous dispatch into a blocking call: the reply callback fills the promise and
  // this thread waits for it. The callback may hold the promise by reference because this function
  // does not return before the reply. There is no time limit, so tests that expect a command to
  // hang use dispatch and a timed wait instead.
  CommandResult call_from(const WindowHandle& from, std::string_view name, const std::string& args) {
    std::promise<CommandResult> reply;
    table.dispatch(name, args, from, [&](CommandResult result) { reply.set_value(std::move(result)); });
    return reply.get_future().get();
  }
  // Returns the offer SDP, or an empty string after recording a failure that does not end the
  // test. The session id is pasted into the JSON text as it is, so it must not need escaping.
  std::string offer(const std::string& session_id = "session-1") {
    auto result =
        call("native_support_create_offer", R"({"config":{"sessionId":")" + session_id + R"(","iceServers":[]}})");
    EXPECT_TRUE(result) << result.error();
    return result ? result.value()["description"]["sdp"].get<std::string>() : "";
  }
  int count(std::string_view stage) {
    auto stages = events.stages();
    return static_cast<int>(std::count(stages.begin(), stages.end(), stage));
  }

  // Destroyed in reverse: the state (and any session) before the runtime and sink.
  quorvel::testing::TempFolder runtime_folder;  // the user's runtime folder, for debug pictures
  RecordingEvents events;
  // Two workers are the minimum here: several tests keep one command blocked while a stop has to
  // run on the other. With a single worker the stop would stay queued behind the very command it
  // should interrupt.
  TaskRunner runtime{2};
  StateRegistry registry;
  // Built from the registry, sink and workers above and then used to build the table below, so
  // these members have to stay declared in this order.
  CommandServices services{registry, events, runtime};
  CommandTable table{services};
  platform::testing::X11TestWindow window{640, 360};
};

// Gives one entry for each matching diagnostic, in the order sent. A detail that is not a string
// becomes an empty string rather than being skipped, so the size of the result is also the number
// of such events.
std::vector<std::string> details_of(const RecordingEvents& events, std::string_view stage) {
  std::vector<std::string> details;
  for (const auto& event : events.all())
    if (event.name == "support:diagnostic" && event.payload["stage"] == stage)
      details.push_back(event.payload["detail"].is_string() ? event.payload["detail"].get<std::string>() : "");
  return details;
}

TEST_F(SupportCommands, WithoutASessionOnlyAvailableAndStopSucceed) {
  EXPECT_EQ(call("native_support_available").value(), json(true));
  // The second set_answer carries the type "offer" on purpose: the missing session has to be
  // reported before the wrong type is, so both calls give the same error.
  const std::pair<const char*, const char*> calls[] = {
      {"native_support_set_answer", R"({"description":{"type":"answer","sdp":"v=0"}})"},
      {"native_support_set_answer", R"({"description":{"type":"offer","sdp":"v=0"}})"},
      {"native_support_add_ice_candidate", R"({"candidate":{"candidate":"candidate:1 1 UDP 1 127.0.0.1 9 typ host"}})"},
      {"native_support_save_next_frame", "{}"},
  };
  for (auto [name, args] : calls) {
    auto result = call(name, args);
    ASSERT_FALSE(result) << name;
    EXPECT_EQ(result.error(), "Native support session is not active") << name;
  }
  // Stop takes an empty slot without complaint, so it can be repeated. Its diagnostics come only
  // from ending a stored session, which is why the sink is still empty at the end of the test.
  EXPECT_EQ(call("native_support_stop").value(), json(nullptr));
  EXPECT_EQ(call("native_support_stop").value(), json(nullptr));
  EXPECT_TRUE(events.all().empty());
}

TEST_F(SupportCommands, MalformedRecordsAreRefusedBeforeAnythingRuns) {
  // Each pair is the raw argument text and the exact error for it: a missing key, a missing field,
  // a field given twice, and wrong types both at the top level and inside an ICE server record.
  const std::pair<const char*, const char*> cases[] = {
      {R"({})", "command native_support_create_offer missing required key config"},
      {R"({"config":{"sessionId":"s"}})",
       "invalid args `config` for command `native_support_create_offer`: missing field `iceServers`"},
      {R"({"config":{"sessionId":"s","sessionId":"t","iceServers":[]}})",
       "invalid args `config` for command `native_support_create_offer`: duplicate field `sessionId`"},
      {R"({"config":{"sessionId":7,"iceServers":[]}})",
       "invalid args `config` for command `native_support_create_offer`: invalid type: integer `7`, expected a string"},
      {R"({"config":{"sessionId":"s","iceServers":[{"urls":"stun:x","username":5}]}})",
       "invalid args `config` for command `native_support_create_offer`: invalid type: integer `5`, expected a string"},
  };
  for (auto [args, error] : cases) {
    auto result = call("native_support_create_offer", args);
    ASSERT_FALSE(result) << args;
    EXPECT_EQ(result.error(), error);
  }
  // An m-line index has to fit 16 bits, so 70000 is over the limit of 65535 and is refused even
  // though there is no session to add the candidate to.
  auto candidate = call("native_support_add_ice_candidate", R"({"candidate":{"candidate":"c","sdpMLineIndex":70000}})");
  EXPECT_EQ(candidate.error(),
            "invalid args `candidate` for command `native_support_add_ice_candidate`: invalid value: integer `70000`, "
            "expected an integer from 0 to 65535");
  auto description = call("native_support_set_answer", R"({"description":{"type":"answer"}})");
  EXPECT_EQ(description.error(),
            "invalid args `description` for command `native_support_set_answer`: missing field `sdp`");
  // The offer handler emits "create-offer:start" right after decoding its config, so an empty sink
  // shows that no refused call got that far.
  EXPECT_TRUE(events.all().empty());
}

TEST_F(SupportCommands, OfferCarriesTheH264TrackWithoutCandidatesAndReportsEachStep) {
  // The first three server records have urls that are a number, an empty list and a list without
  // strings. They must not make the offer fail; only the last record holds a usable address.
  auto result = call("native_support_create_offer",
                     R"({"config":{"sessionId":"s-1","iceServers":[{"urls":5},{"urls":[]},{"urls":[1,null]},)"
                     R"({"urls":["stun:127.0.0.1:3478"]}]}})");
  ASSERT_TRUE(result) << result.error();
  const auto& description = result.value()["description"];
  EXPECT_EQ(description["type"], "offer");
  // Compares the serialized text because key order is lost on a lookup by key. The handler builds
  // its reply as ordered_json; a plain json object would sort the keys and put "sdp" before
  // "type".
  EXPECT_TRUE(description.dump().starts_with(R"({"type":"offer","sdp":)")) << "the description keeps type before sdp";
  const std::string sdp = description["sdp"];
  EXPECT_NE(sdp.find("m=video"), std::string::npos);
  EXPECT_NE(sdp.find(" H264/90000"), std::string::npos);
  EXPECT_NE(sdp.find(" level-asymmetry-allowed=1;packetization-mode=1\r\n"), std::string::npos);
  EXPECT_NE(sdp.find("a=msid:os-quorvel-support app-window"), std::string::npos) << sdp;
  // The offer goes out without waiting for candidates; they follow one by one as
  // "support:native-ice-candidate" events, which the last part of this test examines.
  EXPECT_EQ(sdp.find("a=candidate"), std::string::npos);

  // "create-offer:start" is expected twice: the command handler sends the first, and the second
  // comes from the making of the peer and offer that it then calls.
  const std::vector<std::string> first_steps = {"create-offer:start",   "create-offer:start", "webrtc:peer-created",
                                                "webrtc:track-created", "webrtc:offer-sdp",   "webrtc:offer-created"};
  auto stages = events.stages();
  // Has to stop the test when there are fewer than six stages, since the next check reads the
  // first six without looking at the size again.
  ASSERT_GE(stages.size(), first_steps.size());
  EXPECT_EQ(std::vector<std::string>(stages.begin(), stages.begin() + 6), first_steps);
  EXPECT_EQ(count("webrtc:local-description-set"), 1);

  // Every candidate event comes right after its diagnostic, with the four keys in order.
  ASSERT_TRUE(events.wait_for([](const auto& sent) {
    for (const auto& event : sent)
      if (event.name == "support:native-ice-candidate") return true;
    return false;
  }));
  const auto sent = events.all();
  // Reading the entry at i - 1 is fine for every candidate, because the first event of an offer is
  // the handler's own diagnostic and so no candidate can be at index 0.
  for (std::size_t i = 0; i < sent.size(); ++i) {
    if (sent[i].name != "support:native-ice-candidate") continue;
    const auto& candidate = sent[i].payload;
    EXPECT_EQ(sent[i - 1].name, "support:diagnostic");
    EXPECT_EQ(sent[i - 1].payload["stage"], "webrtc:ice-candidate");
    EXPECT_EQ(sent[i - 1].payload["detail"], candidate["candidate"]);
    // Iterating an ordered_json object yields the keys in the order they were inserted, so this
    // compares their order as well as their names.
    std::vector<std::string> keys;
    for (auto it = candidate.begin(); it != candidate.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"candidate", "sdpMid", "sdpMLineIndex", "usernameFragment"}));
    EXPECT_TRUE(candidate["candidate"].get<std::string>().starts_with("candidate:"));
    EXPECT_EQ(candidate["sdpMLineIndex"], 0);
    EXPECT_TRUE(candidate["sdpMid"].is_string());
  }
}

// webrtcbin takes one STUN server: the addresses it leaves out are reported, not dropped
// silently.
TEST_F(SupportCommands, TheOfferReportsTheIceServerAddressesTheStackCannotUse) {
  ASSERT_TRUE(
      call("native_support_create_offer",
           R"({"config":{"sessionId":"s-1","iceServers":[{"urls":["stun:127.0.0.1:3478","stun:127.0.0.1:3479"]},)"
           R"({"urls":"stuns:127.0.0.1:5349"},{"urls":"turn:127.0.0.1:3478","username":"u","credential":"c"}]}})"));
  const auto stages = events.stages();
  const auto unused = std::find(stages.begin(), stages.end(), "webrtc:ice-servers-unused");
  // Also guards the line after it: the iterator is only dereferenced when the stage was found, and
  // "create-offer:start" always comes earlier, so there is an element before it.
  ASSERT_NE(unused, stages.end());
  EXPECT_EQ(*(unused - 1), "webrtc:peer-created");
  // Of four addresses, the first stun one is taken and the turn one is not reported either. The
  // second stun address and the stuns address are left over and come in one diagnostic, joined by
  // a comma in config order.
  EXPECT_EQ(details_of(events, "webrtc:ice-servers-unused"),
            std::vector<std::string>{"stun:127.0.0.1:3479, stuns:127.0.0.1:5349"});
}

// A candidate the stack cannot use is refused with the reason and reported, instead of
// being dropped unseen.
TEST_F(SupportCommands, ARemoteCandidateTheStackCannotUseIsRefusedAndReported) {
  offer();
  // The candidate is well formed apart from its address, a host name that is neither an IP address
  // nor a .local name, so the refusal can only be about the address.
  const std::string text = "candidate:1 1 udp 2122260223 agent.example.org 9 typ host";
  auto added =
      call("native_support_add_ice_candidate", json{{"candidate", {{"candidate", text}, {"sdpMLineIndex", 0}}}}.dump());
  ASSERT_FALSE(added);
  const std::string reason =
      "The WebRTC stack cannot use the remote candidate: its address is neither an IP address nor a .local name";
  EXPECT_EQ(added.error(), reason);
  // The returned error is the bare reason, while the diagnostic adds the candidate text in
  // brackets, so that a log shows which candidate was refused.
  EXPECT_EQ(details_of(events, "webrtc:remote-candidate-refused"),
            std::vector<std::string>{reason + " (" + text + ")"});
  // The same line with an IP address is accepted afterwards, though no answer has been set yet: a
  // refused candidate leaves the session usable.
  EXPECT_TRUE(call(
      "native_support_add_ice_candidate",
      json{{"candidate", {{"candidate", "candidate:1 1 udp 2122260223 127.0.0.1 9 typ host"}, {"sdpMLineIndex", 0}}}}
          .dump()));
}

TEST_F(SupportCommands, AnAnswerMustBeOfTypeAnswerAndParse) {
  offer();
  // "Answer" shows that the type is compared with its exact case. The type is checked before the
  // SDP reaches the peer, so the minimal "v=0" is never parsed here.
  for (const char* type : {"Answer", "offer"}) {
    auto result =
        call("native_support_set_answer", R"({"description":{"type":")" + std::string(type) + R"(","sdp":"v=0"}})");
    EXPECT_EQ(result.error(), "Native support expected an answer SDP");
  }
  // With the right type the text does reach the parser. The failure comes before the capture
  // start, which only follows an answer the peer has applied, hence no "capture:start".
  auto garbage = call("native_support_set_answer", R"({"description":{"type":"answer","sdp":"not sdp"}})");
  ASSERT_FALSE(garbage);
  EXPECT_EQ(garbage.error(), "Unable to parse the answer SDP");
  EXPECT_EQ(count("capture:start"), 0);
}

TEST_F(SupportCommands, BrokenSessionLockRefusesEverythingButStop) {
  offer();
  auto& state = registry.get<NativeSupportState>();
  // An exception that leaves the update callback marks the slot as broken; from then on, access to
  // it fails with the "locked" error instead of handing out a value that may be half changed.
  EXPECT_THROW((void)state.session.update([](auto&) { throw std::runtime_error("failed while holding the lock"); }),
               std::runtime_error);
  for (const char* name : {"native_support_save_next_frame", "native_support_set_answer"}) {
    auto result =
        call(name, std::string(name) == "native_support_set_answer" ? R"({"description":{"type":"answer","sdp":"v=0"}})"
                                                                    : "{}");
    EXPECT_EQ(result.error(), "Native support state is locked") << name;
  }
  events.clear();
  // Stop ignores a failed update of the session slot and only reports a failure of the session id
  // slot. The latter is intact here, so the reply is a success although the session could not be
  // taken out.
  EXPECT_EQ(call("native_support_stop").value(), json(nullptr));
  EXPECT_TRUE(events.stages().empty());  // the broken slot counts as empty
}

TEST_F(SupportCommands, BrokenSessionIdLockRefusesOfferAndStop) {
  auto& state = registry.get<NativeSupportState>();
  EXPECT_THROW((void)state.active_session_id.update([](auto&) { throw std::runtime_error("x"); }), std::runtime_error);
  EXPECT_EQ(call("native_support_create_offer", R"({"config":{"sessionId":"s","iceServers":[]}})").error(),
            "Native support state is locked");
  // The offer announces itself before it writes the session id and returns when that write fails,
  // so there is a single stage and no peer was made.
  EXPECT_EQ(events.stages(), std::vector<std::string>{"create-offer:start"});
  EXPECT_EQ(call("native_support_stop").error(), "Native support state is locked");
}

// Stop reports the broken id slot, yet still ends the stored session and empties its slot.
TEST_F(SupportCommands, StopWithABrokenSessionIdLockStillEndsTheSession) {
  offer("kept");
  auto& state = registry.get<NativeSupportState>();
  EXPECT_THROW((void)state.active_session_id.update([](auto&) { throw std::runtime_error("x"); }), std::runtime_error);
  events.clear();
  // The id slot's error is kept until the session has been ended and only then returned, so the
  // caller sees a failure although the work was done, as the next two checks show.
  EXPECT_EQ(call("native_support_stop").error(), "Native support state is locked");
  EXPECT_EQ(events.stages().back(), "support:stopped");
  EXPECT_EQ(call("native_support_save_next_frame").error(), "Native support session is not active");
}

TEST_F(SupportCommands, ANewOfferFirstStopsTheStoredSession) {
  offer("first");
  events.clear();
  offer("second");
  const auto sent = events.all();
  std::vector<std::string> stop_sessions;
  for (const auto& event : sent)
    if (event.name == "support:diagnostic" && event.payload["stage"] == "support:stopped")
      stop_sessions.push_back(event.payload["sessionId"]);
  // The new session is stored before the replaced one is ended. The diagnostics of that ending
  // carry the id of the old session, and the session just stored must not be among those stopped.
  EXPECT_EQ(stop_sessions, std::vector<std::string>{"first"});
}

// The agent side on loopback: candidates travel both ways through the commands and events.
class StreamingSession : public SupportCommands {
 protected:
  // Passes each candidate of the app's peer to the agent as soon as it is sent. The other
  // direction goes through the callback given to the agent below, so neither side needs candidates
  // in its SDP.
  StreamingSession() {
    events.listener = [this](std::string_view name, const nlohmann::ordered_json& payload) {
      if (name == "support:native-ice-candidate")
        agent.add_candidate(payload["sdpMLineIndex"].get<unsigned>(), payload["candidate"].get<std::string>());
    };
  }
  // The listener uses the agent, which is destroyed before the base fixture sends its final stop.
  // Clearing it here keeps events of that stop from reaching an agent that no longer exists.
  ~StreamingSession() override { events.listener = nullptr; }

  // Runs the whole handshake and returns the first failure or the reply to set_answer. The window
  // in from is stored with the session by the offer and is the one captured; the answer is sent
  // from the fixture's window, which makes no difference because set_answer does not look at its
  // caller's window.
  CommandResult answer_offer(const WindowHandle& from, const std::string& session_id = "s-1") {
    auto offered = call_from(from, "native_support_create_offer",
                             R"({"config":{"sessionId":")" + session_id + R"(","iceServers":[]}})");
    if (!offered) return offered;
    auto answer = agent.answer(offered.value()["description"]["sdp"]);
    if (!answer) return fail(answer.error());
    last_answer = answer.value();
    json description = {{"description", {{"type", "answer"}, {"sdp", answer.value()}}}};
    return call("native_support_set_answer", description.dump());
  }

  std::string last_answer;  // the agent's answer SDP, as answer_offer sent it

  // Sends the agent's candidates without waiting, since this runs on a thread of the agent's
  // choosing. The replies are dropped: a candidate that arrives after a stop is merely refused
  // because no session is active.
  platform::testing::AnsweringPeer agent{[this](unsigned mline, std::string candidate) {
    json args = {{"candidate", {{"candidate", candidate}, {"sdpMLineIndex", mline}}}};
    table.dispatch("native_support_add_ice_candidate", args.dump(), window.handle(), [](CommandResult) {});
  }};
};

// Keeps only the permission bits, so the result compares directly with values such as 0700. If
// stat fails, the zeroed struct gives 0, which matches none of the expected modes.
unsigned mode_of(const std::filesystem::path& path) {
  struct stat info {};
  ::stat(path.c_str(), &info);
  return info.st_mode & 0777;
}

// Polls about every 20 ms and returns whether the condition came true in time. The condition is
// tested before the clock, so it runs at least once; a condition that blocks is not cut short by
// the timeout.
bool eventually(const std::function<bool()>& done, std::chrono::seconds timeout = std::chrono::seconds(15)) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

TEST_F(StreamingSession, TheAgentDecodesTheWindowUntilStop) {
  auto answered = answer_offer(window.handle());
  ASSERT_TRUE(answered) << answered.error();
  // Ten pictures rather than one, so that the stream has to keep running after its first keyframe.
  ASSERT_TRUE(eventually([&] { return agent.decoded_pictures() >= 10; })) << agent.decoded_pictures();
  EXPECT_EQ(agent.last_picture().width, 640);
  EXPECT_EQ(agent.last_picture().height, 360);
  EXPECT_EQ(count("media:first-frame-sent"), 1);
  EXPECT_EQ(count("capture:started"), 1);
  EXPECT_EQ(details_of(events, "capture:window-handle-found"), std::vector<std::string>{window.handle().describe()});
  const auto first_encoded = details_of(events, "encoder:first-frame-encoded");
  ASSERT_EQ(first_encoded.size(), 1u);
  EXPECT_TRUE(first_encoded[0].starts_with("640x360 -> 640x360, ")) << first_encoded[0];
  // In H.264, NAL unit types 7, 8 and 5 are the sequence parameter set, the picture parameter set
  // and an IDR slice. A decoder that joins at this frame needs all three, and the three flags have
  // to agree with the list.
  EXPECT_TRUE(first_encoded[0].ends_with("annexB=true, nalTypes=[7, 8, 5], hasSps=true, hasPps=true, hasIdr=true"));

  // The first frame of a session is saved; another is saved on request. The pictures go
  // to a folder of the user's alone, readable by the user only.
  auto saved = details_of(events, "capture:debug-frame-saved");
  ASSERT_EQ(saved.size(), 1u);
  const auto folder = runtime_folder.path() / "com.brenmark.quorvel" / "support-frames";
  EXPECT_EQ(std::filesystem::path(saved[0]).parent_path(), folder);
  EXPECT_TRUE(std::filesystem::path(saved[0]).filename().string().starts_with("os-quorvel-support-frame-s-1-"));
  EXPECT_EQ(mode_of(folder), 0700u);
  EXPECT_EQ(mode_of(saved[0]), 0600u);
  ASSERT_TRUE(call("native_support_save_next_frame"));
  ASSERT_TRUE(eventually([&] { return details_of(events, "capture:debug-frame-saved").size() == 2; }));

  // A second answer never starts a second capture: the peer, stable now, refuses even
  // a valid answer, and the session, capturing already, starts no other capture.
  json again = {{"description", {{"type", "answer"}, {"sdp", last_answer}}}};
  auto second_answer = call("native_support_set_answer", again.dump());
  ASSERT_FALSE(second_answer);
  EXPECT_TRUE(second_answer.error().starts_with("Applying the answer failed: ")) << second_answer.error();
  // Calls start_capture directly while holding the session slot, as the command does, because the
  // peer refuses the second answer before the command gets that far. It has to succeed without a
  // second "capture:start".
  auto capturing_again = registry.get<NativeSupportState>().session.with(
      [&](std::optional<NativeSupportSession>& session) -> Outcome { return start_capture(*session, events); });
  EXPECT_TRUE(capturing_again) << capturing_again.error();
  EXPECT_EQ(count("capture:start"), 1);

  ASSERT_EQ(call("native_support_stop").value(), json(nullptr));
  auto stages = events.stages();
  ASSERT_GE(stages.size(), 2u);
  EXPECT_EQ(stages.back(), "support:stopped");
  // Once stop has replied, the sample tasks, the capture and the peer must all be silent, so the
  // number of events may not grow during the pause.
  const auto after_stop = events.all().size();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(events.all().size(), after_stop);
}

TEST_F(StreamingSession, CaptureStartFailuresAreReturnedAndReported) {
  // The handle kind is checked before the window is looked up, so the error shows the kind and the
  // value in hex: 42 is 0x2a. The session stays stored after the failure, hence the explicit stop.
  auto not_x11 = answer_offer({"HWND", 42});
  ASSERT_FALSE(not_x11);
  EXPECT_EQ(not_x11.error(), "The window has no X11 handle (HWND(0x2a))");
  EXPECT_EQ(count("capture:window-handle-found"), 0);
  ASSERT_TRUE(call("native_support_stop"));

  events.clear();
  // A fresh agent answers the second offer, as the fixture's agent has already answered the first.
  // It ignores its candidates because the capture fails before any media is needed.
  platform::testing::AnsweringPeer second_agent([](unsigned, std::string) {});
  // This handle is of the right kind but names no existing window, so the failure comes from the X
  // server's BadWindow reply and not from the check on the handle.
  auto offered = call_from({"XWindow", 0x7ffffff}, "native_support_create_offer",
                           R"({"config":{"sessionId":"s-2","iceServers":[]}})");
  ASSERT_TRUE(offered);
  auto answer = second_agent.answer(offered.value()["description"]["sdp"]);
  json description = {{"description", {{"type", "answer"}, {"sdp", answer.value()}}}};
  auto result = call("native_support_set_answer", description.dump());
  ASSERT_FALSE(result);
  const std::string reason =
      "The app window cannot be read from the X server: BadWindow (invalid Window parameter) (3)";
  EXPECT_EQ(result.error(), "Unable to start app-window capture: " + reason);
  const auto sent = events.all();
  const auto& failure = sent[sent.size() - 1].payload;
  EXPECT_EQ(failure["stage"], "capture:failed");
  EXPECT_EQ(failure["detail"], reason);
  EXPECT_EQ(failure["likelyCause"], "Native app-window capture failed on the client machine");
  EXPECT_EQ(details_of(events, "capture:window-valid").size(), 1u);
}

TEST_F(StreamingSession, AToolWindowFailsThePreflightButIsCaptured) {
  platform::testing::X11TestWindow tool(320, 200, /*tool_window=*/true);
  // The preflight only warns about such a window: the answer still succeeds, and "capture:started"
  // has to follow the warning.
  ASSERT_TRUE(answer_offer(tool.handle()));
  std::vector<nlohmann::ordered_json> checks;
  for (const auto& event : events.all())
    if (event.name == "support:diagnostic" && event.payload["stage"] == "capture:window-valid")
      checks.push_back(event.payload);
  ASSERT_EQ(checks.size(), 1u);
  EXPECT_EQ(checks[0]["status"], "warning");
  EXPECT_EQ(checks[0]["likelyCause"], "The native window may be frameless, hidden, or reported unusually by Windows");
  EXPECT_EQ(count("capture:started"), 1);
}

// A window that can no longer be grabbed ends the capture after a bounded run of
// failed grabs, with the last X error; the session stays until stopped.
TEST_F(StreamingSession, AWindowThatCannotBeGrabbedEndsTheCaptureWithItsError) {
  auto target = std::make_unique<platform::testing::X11TestWindow>(320, 200);
  ASSERT_TRUE(answer_offer(target->handle()));
  // Waits for a real frame first, so that destroying the window hits a running capture and not the
  // checks made while it starts.
  ASSERT_TRUE(eventually([&] { return count("capture:first-frame-received") == 1; }));
  target.reset();  // the window is destroyed under the running capture

  ASSERT_TRUE(eventually([&] { return count("capture:failed") == 1; }));
  nlohmann::ordered_json failure;
  for (const auto& event : events.all())
    if (event.name == "support:diagnostic" && event.payload["stage"] == "capture:failed") failure = event.payload;
  EXPECT_EQ(failure["status"], "failed");
  EXPECT_EQ(failure["message"], "Native app-window capture stopped");
  EXPECT_EQ(failure["detail"],
            "30 grabs in a row failed, the last: The app window cannot be read from the X server: BadWindow (invalid "
            "Window parameter) (3)");
  EXPECT_EQ(failure["likelyCause"], "Native app-window capture failed on the client machine");

  // A capture thread that was still alive would go on sending stats or report a failure again, so
  // an unchanged sum after the pause means that it has ended.
  const auto after_failure = count("capture:stats") + count("capture:failed");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(count("capture:stats") + count("capture:failed"), after_failure) << "the capture has ended";
  ASSERT_EQ(call("native_support_stop").value(), json(nullptr));
  EXPECT_EQ(events.stages().back(), "support:stopped");
}

// The X server stops answering: the capture start, which holds the session, fails at its
// deadline with a "capture:failed" diagnostic instead of holding every command, and a
// stop sent meanwhile ends the session.
TEST_F(StreamingSession, ADisplayThatNeverAnswersFailsTheCaptureStartAndLeavesTheStopWorking) {
  // The offer and answer are made while the real display is still in use. Only the capture start,
  // the step under test, then meets the silent server.
  auto offered = call("native_support_create_offer", R"({"config":{"sessionId":"s-1","iceServers":[]}})");
  ASSERT_TRUE(offered);
  auto answer = agent.answer(offered.value()["description"]["sdp"]);
  ASSERT_TRUE(answer);
  std::promise<CommandResult> applied;
  std::promise<CommandResult> stopped;
  auto applied_result = applied.get_future();
  auto stopped_result = stopped.get_future();
  // Recorded inside the block but checked after it, so that the hung server is gone, and any
  // command still waiting on it is freed, before the replies are collected without a time limit.
  bool answered_in_time = false;
  bool stopped_in_time = false;
  {
    platform::testing::SilentXServer hung;
    const platform::testing::DisplayOverride pointed(hung.display_name());
    json description = {{"description", {{"type", "answer"}, {"sdp", answer.value()}}}};
    table.dispatch("native_support_set_answer", description.dump(), window.handle(),
                   [&](CommandResult result) { applied.set_value(std::move(result)); });
    // This stage shows that the capture start is under way and holds the session slot. The stop
    // sent next therefore has to wait for the slot, which is the situation to test.
    ASSERT_TRUE(eventually([&] { return count("capture:window-handle-found") == 1; }));
    table.dispatch("native_support_stop", "{}", window.handle(),
                   [&](CommandResult result) { stopped.set_value(std::move(result)); });
    // The start gives up after 5000 ms, so 20 seconds leaves room for a slow machine and still
    // tells a bounded wait from an endless one.
    answered_in_time = applied_result.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    stopped_in_time = stopped_result.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
  }  // the silent server goes away: whatever still waits for it ends
  EXPECT_TRUE(answered_in_time) << "the capture start waited for the display without end";
  EXPECT_TRUE(stopped_in_time) << "the stop waited behind the capture start";
  const auto result = applied_result.get();
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(),
            "Unable to start app-window capture: Checking the app window did not finish within 5000 ms");
  EXPECT_EQ(details_of(events, "capture:failed"),
            std::vector<std::string>{"Checking the app window did not finish within 5000 ms"});
  EXPECT_EQ(stopped_result.get().value(), json(nullptr));
  EXPECT_EQ(events.stages().back(), "support:stopped");
  EXPECT_EQ(call("native_support_save_next_frame").error(), "Native support session is not active");
}

// Blocks the thread that sends a chosen event until released or until a time passes.
class EventHold {
 public:
  explicit EventHold(std::chrono::milliseconds timeout) : timeout_(timeout) {}

  // Called from the listener with whether the event is the one to hold at.
  void hold_if(bool matches) {
    // Events that do not match return without touching the mutex, so other threads can go on
    // sending while one is held.
    if (!matches) return;
    std::unique_lock lock(mutex_);
    held_ = true;
    changed_.notify_all();
    // The wait gives up the mutex, which lets wait_until_held and release get in. The released
    // flag is never reset, so a release that comes before the event still counts and later matches
    // pass straight through.
    changed_.wait_for(lock, timeout_, [this] { return released_; });
  }
  // The held flag stays set once the event has come, so this also returns true when the hold is
  // already over. It returns false if no matching event arrives within 10 seconds.
  bool wait_until_held() {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(10), [this] { return held_; });
  }
  void release() {
    std::lock_guard lock(mutex_);
    released_ = true;
    changed_.notify_all();
  }

 private:
  std::chrono::milliseconds timeout_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool held_ = false;
  bool released_ = false;
};

// Leaves out "support:native-status" events, which can carry the same stage name as a diagnostic.
// Without the filter, the held status event would be taken for the later diagnostic whose place is
// being checked.
std::vector<std::string> stages_in_order(const std::vector<SentEvent>& sent) {
  std::vector<std::string> stages;
  for (const auto& event : sent)
    if (event.name == "support:diagnostic") stages.push_back(event.payload["stage"]);
  return stages;
}

// A stop that lands while the first sample is written waits for that write: its
// "media:first-frame-sent" never follows "support:stopped".
TEST_F(StreamingSession, AStopDuringTheFirstSampleWriteWaitsForIt) {
  // The sample task is held between its two events; with the stop waiting for the
  // task, the hold ends by its timeout.
  EventHold hold(std::chrono::milliseconds(1500));
  // Replaces the fixture's listener, so it has to pass the candidates on itself; without them the
  // peers would not connect and no sample would be sent.
  events.listener = [&](std::string_view name, const nlohmann::ordered_json& payload) {
    if (name == "support:native-ice-candidate")
      agent.add_candidate(payload["sdpMLineIndex"].get<unsigned>(), payload["candidate"].get<std::string>());
    // If the stop did not wait for the write, this release would let the held task go on only
    // after "support:stopped", and its diagnostic would then land behind it and fail the test.
    // When the stop does wait, the release comes too late to matter and the 1500 ms run out first.
    if (name == "support:diagnostic" && payload["stage"] == "support:stopped") hold.release();
    hold.hold_if(name == "support:native-status" && payload["stage"] == "media:first-frame-sent");
  };
  ASSERT_TRUE(answer_offer(window.handle()));
  ASSERT_TRUE(hold.wait_until_held());
  ASSERT_EQ(call("native_support_stop").value(), json(nullptr));

  const auto stages = stages_in_order(events.all());
  // If the stage is missing, this is the end iterator, which is not less than the position of
  // "support:stopped", so the comparison below fails in that case too.
  const auto sent = std::find(stages.begin(), stages.end(), "media:first-frame-sent");
  const auto stopped = std::find(stages.begin(), stages.end(), "support:stopped");
  ASSERT_NE(stopped, stages.end());
  EXPECT_LT(sent, stopped) << "media:first-frame-sent came after support:stopped";
  EXPECT_EQ(stopped, stages.end() - 1);
}

// A stop while webrtcbin applies the answer ends the wait with a clear error instead
// of leaving the command waiting for a reply that never comes; the slot ends empty.
TEST_F(StreamingSession, AStopWhileTheAnswerIsAppliedEndsItsWait) {
  // Applying the answer moves the signaling state to stable; its report is held, and
  // with it webrtcbin's reply.
  EventHold hold(std::chrono::seconds(20));
  // Candidates are not passed to the agent here: the test ends before any media is needed.
  events.listener = [&](std::string_view name, const nlohmann::ordered_json& payload) {
    hold.hold_if(name == "support:native-status" && payload["message"] == "Signaling state changed: stable");
  };
  auto offered = call("native_support_create_offer", R"({"config":{"sessionId":"s-1","iceServers":[]}})");
  ASSERT_TRUE(offered);
  auto answer = agent.answer(offered.value()["description"]["sdp"]);
  ASSERT_TRUE(answer);
  std::promise<CommandResult> applied;
  json description = {{"description", {{"type", "answer"}, {"sdp", answer.value()}}}};
  table.dispatch("native_support_set_answer", description.dump(), window.handle(),
                 [&](CommandResult result) { applied.set_value(std::move(result)); });
  ASSERT_TRUE(hold.wait_until_held());

  std::promise<CommandResult> stopped;
  // The stop can take the session at this point because set_answer copies the peer out of the slot
  // and does not hold the slot while the answer is applied. Closing the peer is what ends the
  // other command's wait.
  table.dispatch("native_support_stop", "{}", window.handle(),
                 [&](CommandResult result) { stopped.set_value(std::move(result)); });
  auto applied_result = applied.get_future();
  // The hold lasts up to 20 seconds, so a reply within 5 can only be due to the stop and not to
  // the hold running out.
  const bool ended_by_the_stop = applied_result.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
  hold.release();
  const auto result = applied_result.get();  // once released, webrtcbin replies
  EXPECT_TRUE(ended_by_the_stop) << "the answer's wait outlived the stop";
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), "Applying the answer failed: the peer connection was closed");
  EXPECT_EQ(stopped.get_future().get().value(), json(nullptr));
  EXPECT_EQ(count("capture:start"), 0);
  EXPECT_EQ(events.stages().back(), "support:stopped");
  EXPECT_EQ(call("native_support_save_next_frame").error(), "Native support session is not active");
}

// On Linux this folder has one entry for each thread of the process, including those started by
// libraries.
std::size_t thread_count() {
  const auto tasks = std::filesystem::directory_iterator("/proc/self/task");
  return static_cast<std::size_t>(std::distance(begin(tasks), end(tasks)));
}

// The comm file holds the thread's name, which the kernel cuts to 15 characters, so only the start
// is compared. A thread that ends between the listing and the read gives an empty name and is not
// counted.
std::size_t webrtcbin_threads() {
  std::size_t count = 0;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream comm(task.path() / "comm");
    std::string name;
    std::getline(comm, name);
    if (name.starts_with("webrtcbin")) ++count;
  }
  return count;
}

TEST_F(StreamingSession, SessionsInARowLeaveNoThreadsBehind) {
  // One full session runs first, so that threads which libraries start once and then keep are
  // already part of the baseline and do not look like a leak.
  ASSERT_TRUE(answer_offer(window.handle(), "warm-up"));
  ASSERT_TRUE(call("native_support_stop"));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const auto before = thread_count();
  const auto before_webrtcbin = webrtcbin_threads();
  for (int i = 0; i < 5; ++i) {
    ASSERT_TRUE(call("native_support_create_offer", R"({"config":{"sessionId":"s","iceServers":[]}})"));
    ASSERT_TRUE(call("native_support_stop"));
  }
  // Threads wind down asynchronously; on a busy machine that takes a moment.
  eventually([&] { return webrtcbin_threads() == before_webrtcbin && thread_count() <= before; });
  EXPECT_EQ(webrtcbin_threads(), before_webrtcbin);  // every peer connection was freed
  // At most, not exactly, the earlier number: idle pool threads from the warm-up may have ended in
  // the meantime.
  EXPECT_LE(thread_count(), before);                 // streaming threads return to GStreamer's pool
}

// The page stops a session whose offer is still being made (the user pressed the
// button, or the server ended it): the offer must not store it afterwards, and its peer
// must not stay open gathering candidates.
TEST_F(SupportCommands, AStopWhileTheOfferIsMadeLeavesNoSessionBehind) {
  const auto threads_before = webrtcbin_threads();
  std::promise<CommandResult> stopped;
  // The listener runs on the thread that sends the event, so waiting in it pauses the offer after
  // its SDP is made and before its session is stored.
  events.listener = [&](std::string_view name, const nlohmann::ordered_json& payload) {
    if (name != "support:diagnostic" || payload["stage"] != "webrtc:offer-created") return;
    // On the offer's own thread, between its steps: the stop runs on another worker.
    table.dispatch("native_support_stop", "{}", window.handle(),
                   [&](CommandResult result) { stopped.set_value(std::move(result)); });
    // The stop finds an empty slot but still raises the generation. If the offer had taken 1, the
    // state is at 2 when it resumes, so it closes its own peer and returns the "not active" error
    // instead of storing the session.
    stopped.get_future().wait();
  };
  auto offered = call("native_support_create_offer", R"({"config":{"sessionId":"s-1","iceServers":[]}})");
  // The listener refers to the local promise, whose future can be taken only once, so it must not
  // be called again by the commands below or by the fixture's final stop.
  events.listener = nullptr;
  ASSERT_FALSE(offered);
  EXPECT_EQ(offered.error(), "Native support session is not active");
  EXPECT_EQ(call("native_support_save_next_frame").error(), "Native support session is not active");
  EXPECT_EQ(count("support:stopped"), 0) << "nothing was stored for the stop to end";
  EXPECT_TRUE(eventually([&] { return webrtcbin_threads() == threads_before; })) << "the peer was left open";
}

}  // namespace
}  // namespace quorvel::support
