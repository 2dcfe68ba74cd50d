/*
 * Takes a call from name and argument text to exactly one reply. dispatch() finds the command,
 * decode_args() parses and checks the text, and run_body() runs the body, turning exceptions into
 * error text. Commands for the calling thread do all this before dispatch() returns; the others do
 * their decoding and body in a task posted to the runtime.
 */
#include "lib/command_table.h"

#include <exception>
#include <stdexcept>
#include <variant>

#include "lib/strict_json.h"

namespace quorvel {

namespace {

std::string invalid_args(std::string_view key, std::string_view command, std::string_view reason) {
  return "invalid args `" + std::string(key) + "` for command `" + std::string(command) + "`: " + std::string(reason);
}

// A body that throws reports the failure as its error text instead of ending the process.
CommandResult run_body(const Command& command, const CommandCall& call) {
  try {
    return command.body(call);
  } catch (const std::exception& error) {
    return fail(error.what());
  }
}

}  // namespace

CommandResult null_or_error(const Outcome& outcome) {
  if (!outcome) return fail(outcome.error());
  return nlohmann::ordered_json(nullptr);
}

void CommandTable::add(Command command) {
  // Copied first, because the command is moved into the map and the error text still needs the
  // name.
  const std::string name = command.name;
  if (!commands_.emplace(name, std::move(command)).second)
    throw std::logic_error("command " + name + " is registered twice");
}

Result<nlohmann::json> CommandTable::decode_args(const Command& command, std::string_view args_json) const {
  auto parsed = parse_strict_json(args_json.empty() ? std::string_view("{}") : args_json);
  if (auto* duplicate = std::get_if<DuplicateKey>(&parsed))
    return fail(invalid_args(duplicate->top_level_key, command.name, "duplicate field `" + duplicate->key + "`"));
  if (auto* syntax = std::get_if<SyntaxError>(&parsed))
    return fail("invalid args for command `" + command.name + "`: " + syntax->message);

  auto& args = std::get<nlohmann::json>(parsed);
  // No text, "null" and "{}" all mean a call without arguments.
  if (args.is_null()) args = nlohmann::json::object();
  if (!args.is_object())
    return fail("invalid args for command `" + command.name + "`: " + invalid_type(args, "a map of named arguments"));

  // Parameters are checked in the order they were declared and the first failure is reported.
  // Arguments that no parameter names are left in place and not refused.
  for (const auto& param : command.params) {
    auto found = args.find(param.name);
    if (!param.required && (found == args.end() || found->is_null())) continue;
    if (found == args.end()) return fail("command " + command.name + " missing required key " + param.name);
    if (auto reason = param.check(*found)) return fail(invalid_args(param.name, command.name, *reason));
  }
  return std::move(args);
}

void CommandTable::dispatch(std::string_view name, std::string_view args_json, const WindowHandle& window,
                            CommandReply reply) {
  auto found = commands_.find(name);
  if (found == commands_.end()) {
    reply(fail("command " + std::string(name) + " not found"));
    return;
  }
  const Command& command = found->second;
  if (command.runs_on == RunsOn::CallingThread) {
    auto args = decode_args(command, args_json);
    reply(args ? run_body(command, CommandCall{args.value(), window, services_}) : fail(args.error()));
    return;
  }
  // The text and the window are copied since the caller's may be gone when the task runs. The
  // command is held by reference: map nodes keep their address when others are added.
  auto task = [this, &command, args_json = std::string(args_json), window, reply]() mutable {
    auto args = decode_args(command, args_json);
    args_json = std::string();  // the text is not needed once decoded; a large one is let go now
    reply(args ? run_body(command, CommandCall{args.value(), window, services_}) : fail(args.error()));
  };
  // A task the runtime refuses (shutting down) still answers, so no caller waits forever.
  auto shared_task = std::make_shared<decltype(task)>(std::move(task));
  // The task captured its own copy of reply, which leaves this one usable when the post is
  // refused.
  if (!services_.runtime.post([shared_task] { (*shared_task)(); })) reply(fail("the application is shutting down"));
}

}  // namespace quorvel
