/*
 * Drives the command table through dispatch() with real worker threads and checks results, error
 * texts and whether a body ran. The fixture registers commands for both kinds of thread, and its
 * call() turns the reply callback into a plain return value. Bodies count their runs in body_runs,
 * so a test can show that a refused call never reached one.
 */
#include "lib/command_table.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <mutex>
#include <vector>

#include "base/testing/no_events.h"

namespace quorvel {
namespace {

using nlohmann::json;

struct Fixture {
  StateRegistry state;
  testing::NoEvents events;
  TaskRunner runtime{3};
  // Holds references to the three members above, which are declared first so that they are built
  // before it and destroyed after it.
  CommandServices services{state, events, runtime};
  CommandTable table{services};
  WindowHandle window{"XWindow", 0x2a};
  // Atomic because bodies on different workers increment it at the same time.
  std::atomic<int> body_runs{0};

  Fixture() {
    table.add(Command{"read_file_bytes",
                      RunsOn::AsyncRuntime,
                      {{"path", a_string()}},
                      [this](const CommandCall& call) -> CommandResult {
                        ++body_runs;
                        return json(call.args.at("path").get<std::string>() + " read");
                      }});
    table.add(Command{"set_level",
                      RunsOn::CallingThread,
                      {{"level", an_unsigned_integer(10)}},
                      [this](const CommandCall& call) -> CommandResult {
                        ++body_runs;
                        return json(call.args.at("level").get<int>() * 2);
                      }});
    table.add(Command{"greet",
                      RunsOn::AsyncRuntime,
                      {{"name", a_string()}, {"title", a_string(), false}},
                      [this](const CommandCall& call) -> CommandResult {
                        ++body_runs;
                        const auto title = call.args.find("title");
                        // Both tests are needed: decode_args() lets an optional null through
                        // unchecked and leaves it in the arguments, where get<std::string>() would
                        // throw.
                        const bool titled = title != call.args.end() && !title->is_null();
                        return json((titled ? title->get<std::string>() + " " : "") +
                                    call.args.at("name").get<std::string>());
                      }});
    table.add(Command{"failing", RunsOn::AsyncRuntime, {}, [](const CommandCall&) -> CommandResult {
                        return fail("disk full (28)");
                      }});
    table.add(Command{"throwing", RunsOn::AsyncRuntime, {}, [](const CommandCall&) -> CommandResult {
                        throw std::runtime_error("boom");
                      }});
  }

  CommandResult call(std::string_view name, std::string_view args) {
    std::promise<CommandResult> result;
    // The lambda refers to a local promise, so call() must not return before the reply; get()
    // below waits for it. For a command on the calling thread the value is already set when
    // dispatch() returns.
    table.dispatch(name, args, window, [&result](CommandResult r) { result.set_value(std::move(r)); });
    return result.get_future().get();
  }
};

TEST(CommandTable, RunsBodiesAndReturnsTheirResults) {
  Fixture f;
  auto async_result = f.call("read_file_bytes", R"({"path":"/tmp/a"})");
  ASSERT_TRUE(async_result.ok());
  EXPECT_EQ(async_result.value(), "/tmp/a read");
  auto sync_result = f.call("set_level", R"({"level":4})");
  ASSERT_TRUE(sync_result.ok());
  EXPECT_EQ(sync_result.value(), 8);
}

TEST(CommandTable, RefusesBadArgumentsBeforeTheBodyRuns) {
  struct Case {
    const char* name;
    const char* args;
    const char* error;
  };
  // The rows follow the steps of decode_args(). Empty text is read as "{}" and so ends as a
  // missing key, while a null for a required parameter is present and fails its type check. A
  // duplicate key is caught during parsing, before any parameter is looked at. 11 and -1 lie just
  // outside the range 0 to 10.
  const Case cases[] = {
      {"read_file_bytes", "{}", "command read_file_bytes missing required key path"},
      {"read_file_bytes", "", "command read_file_bytes missing required key path"},
      {"read_file_bytes", R"({"path":5})",
       "invalid args `path` for command `read_file_bytes`: invalid type: integer `5`, expected a string"},
      {"read_file_bytes", R"({"path":null})",
       "invalid args `path` for command `read_file_bytes`: invalid type: null, expected a string"},
      {"read_file_bytes", R"({"path":"a","path":"b"})",
       "invalid args `path` for command `read_file_bytes`: duplicate field `path`"},
      {"set_level", R"({"level":11})",
       "invalid args `level` for command `set_level`: invalid value: integer `11`, expected an integer from 0 to 10"},
      {"set_level", R"({"level":-1})",
       "invalid args `level` for command `set_level`: invalid value: integer `-1`, expected an integer from 0 to 10"},
      {"set_level", R"({"level":"3"})",
       "invalid args `level` for command `set_level`: invalid type: string \"3\", expected an integer from 0 to 10"},
      {"set_level", "[1]",
       "invalid args for command `set_level`: invalid type: sequence, expected a map of named arguments"},
      {"greet", R"({"title":"Dr"})", "command greet missing required key name"},
      {"greet", R"({"name":"Ada","title":7})",
       "invalid args `title` for command `greet`: invalid type: integer `7`, expected a string"},
  };
  Fixture f;
  for (const auto& c : cases) {
    auto result = f.call(c.name, c.args);
    ASSERT_FALSE(result.ok()) << c.args;
    EXPECT_EQ(result.error(), c.error);
  }
  // One fixture serves all the rows, so a single body run in any of them would show here.
  EXPECT_EQ(f.body_runs, 0);
}

TEST(CommandTable, AnOptionalParameterMayBeAbsentOrNull) {
  Fixture f;
  EXPECT_EQ(f.call("greet", R"({"name":"Ada"})").value(), "Ada");
  EXPECT_EQ(f.call("greet", R"({"name":"Ada","title":null})").value(), "Ada");
  EXPECT_EQ(f.call("greet", R"({"name":"Ada","title":"Dr"})").value(), "Dr Ada");
}

TEST(CommandTable, ReportsMalformedJsonAndUnknownNames) {
  Fixture f;
  // The object breaks off after the colon, so parsing fails before any parameter is checked.
  auto malformed = f.call("read_file_bytes", R"({"path":)");
  ASSERT_FALSE(malformed.ok());
  // Only the start is compared, as the rest is the JSON parser's own message.
  EXPECT_TRUE(malformed.error().starts_with("invalid args for command `read_file_bytes`: ")) << malformed.error();

  // Names match exactly: another case, an empty name and a trailing space are all unknown.
  for (const char* name : {"pick_file", "READ_FILE_BYTES", "", "read_file_bytes "}) {
    auto unknown = f.call(name, "{}");
    ASSERT_FALSE(unknown.ok());
    EXPECT_EQ(unknown.error(), "command " + std::string(name) + " not found");
  }
  EXPECT_EQ(f.body_runs, 0);
}

TEST(CommandTable, BodyFailuresReachTheCallerAsText) {
  Fixture f;
  EXPECT_EQ(f.call("failing", "{}").error(), "disk full (28)");
  // run_body() catches the exception on the worker and passes on its what() text, so a throw looks
  // like a returned failure to the caller.
  EXPECT_EQ(f.call("throwing", "{}").error(), "boom");
}

TEST(CommandTable, ConcurrentCallsEachGetTheirOwnReply) {
  Fixture f;
  constexpr int kCalls = 200;
  // Sized up front, so the vector never reallocates while threads and workers refer to its
  // elements; each call writes only its own.
  std::vector<std::promise<CommandResult>> replies(kCalls);
  std::vector<std::thread> callers;
  for (int i = 0; i < kCalls; ++i)
    callers.emplace_back([&f, &replies, i] {
      const std::string args = R"({"path":"file-)" + std::to_string(i) + R"("})";
      // args ends with this thread's lambda, perhaps before a worker decodes it, so the test also
      // relies on dispatch() copying the text.
      f.table.dispatch("read_file_bytes", args, f.window,
                       [&replies, i](CommandResult r) { replies[i].set_value(std::move(r)); });
    });
  // Joining only means that every call was posted; the replies may still be on their way, and
  // get() below waits for each.
  for (auto& caller : callers) caller.join();
  for (int i = 0; i < kCalls; ++i) {
    auto result = replies[i].get_future().get();
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.value(), "file-" + std::to_string(i) + " read");
  }
  // A body counts its run before its reply is sent, so after 200 replies the count is complete.
  EXPECT_EQ(f.body_runs, kCalls);
}

TEST(CommandTable, SecondCommandWithTheSameNameIsAProgrammingError) {
  Fixture f;
  // The empty body is never called: add() throws because the fixture already registered "failing".
  EXPECT_THROW(f.table.add(Command{"failing", RunsOn::AsyncRuntime, {}, {}}), std::logic_error);
}

}  // namespace
}  // namespace quorvel
