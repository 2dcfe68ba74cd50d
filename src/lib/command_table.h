#pragma once
// The command table: the page calls a command by name with one JSON object of
// camelCase arguments and gets back a JSON result or one error text. Arguments are
// decoded and checked here, before any command body runs.
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "base/event_sink.h"
#include "base/message_handler.h"
#include "base/result.h"
#include "lib/arg_checks.h"
#include "lib/state_registry.h"
#include "lib/task_runner.h"

namespace quorvel {

enum class RunsOn {
  AsyncRuntime,   // started on a worker; the reply arrives when it finishes
  CallingThread,  // runs to completion on the thread that received the call (the UI thread)
};

struct CommandServices {
  StateRegistry& state;
  EventSink& events;
  TaskRunner& runtime;
};

struct CommandCall {
  const nlohmann::json& args;  // checked against the command's parameters
  const WindowHandle& window;  // the window the call came from
  CommandServices& services;
};

// Results keep their keys in the order the body wrote them (some formats fix it).
using CommandResult = MessageResult;
using CommandBody = std::function<CommandResult(const CommandCall&)>;

// The result of a command that yields nothing: null, or the outcome's error text.
CommandResult null_or_error(const Outcome& outcome);
using CommandReply = MessageReply;

struct Param {
  std::string name;
  ArgCheck check;
  bool required = true;  // an optional parameter may be absent or null
};

struct Command {
  std::string name;
  RunsOn runs_on = RunsOn::AsyncRuntime;
  std::vector<Param> params;
  CommandBody body;
};

class CommandTable final : public MessageHandler {
 public:
  explicit CommandTable(CommandServices services) : services_(services) {}

  // A second command with the same name is a programming error.
  void add(Command command);

  // Decodes `args_json`, checks every parameter, then runs the body on the
  // command's thread. `reply` is called exactly once, possibly on a worker thread.
  // The arguments of a command on the async runtime are decoded there too: a large
  // payload (a report's page images) is not parsed on the UI thread.
  void dispatch(std::string_view name, std::string_view args_json, const WindowHandle& window,
                CommandReply reply) override;

  bool contains(std::string_view name) const { return commands_.contains(std::string(name)); }

 private:
  Result<nlohmann::json> decode_args(const Command& command, std::string_view args_json) const;

  CommandServices services_;
  std::map<std::string, Command, std::less<>> commands_;
};

}  // namespace quorvel
