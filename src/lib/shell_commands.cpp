/*
 * Fills a command table with the services the page can call for the window, the version, opening
 * addresses, revealing paths, and restarting or exiting the process. Each add function registers
 * entries made of a name, a thread choice, parameter specs and a body that receives the call's
 * arguments. The bodies hold the platform service by reference, so it must outlive every dispatch
 * through the table. All entries run on the calling thread, and those with nothing to report
 * answer JSON null.
 */
#include "lib/shell_commands.h"

#include <cstdio>

#include "base/app_config.h"
#include "lib/external_url.h"

namespace quorvel {

using nlohmann::json;

namespace {

// Window control touches the toolkit, so it runs on the UI thread that received it.
Command window_command(std::string name, std::function<CommandResult(const CommandCall&)> body,
                       std::vector<Param> params = {}) {
  return Command{std::move(name), RunsOn::CallingThread, std::move(params), std::move(body)};
}

}  // namespace

void add_window_commands(CommandTable& table, platform::WindowControl& window) {
  table.add(window_command("window_minimize", [&window](const CommandCall&) -> CommandResult {
    window.minimize();
    return json(nullptr);
  }));
  // The answer does not say which state the toggle ended in; it is null either way.
  table.add(window_command("window_toggle_maximize", [&window](const CommandCall&) -> CommandResult {
    window.toggle_maximize();
    return json(nullptr);
  }));
  table.add(window_command("window_is_fullscreen",
                           [&window](const CommandCall&) -> CommandResult { return json(window.is_fullscreen()); }));
  table.add(window_command("window_set_fullscreen",
                           [&window](const CommandCall& call) -> CommandResult {
                             // Both at() and get<bool>() throw when the argument is absent or of
                             // another type, so the body relies on the a_boolean() spec registered
                             // with it.
                             window.set_fullscreen(call.args.at("fullscreen").get<bool>());
                             return json(nullptr);
                           },
                           {{"fullscreen", a_boolean()}}));
  table.add(window_command("window_close", [&window](const CommandCall&) -> CommandResult {
    window.close();
    return json(nullptr);
  }));
  // Starting a drag has an outcome, which becomes the answer, so the page can learn that it
  // failed.
  table.add(window_command("window_start_dragging",
                           [&window](const CommandCall&) { return null_or_error(window.start_dragging()); }));
  table.add(window_command("window_enable_webgl", [&window](const CommandCall&) -> CommandResult {
    window.enable_webgl();
    return json(nullptr);
  }));
}

void add_app_commands(CommandTable& table) {
  table.add(Command{"app_version", RunsOn::CallingThread, {}, [](const CommandCall&) -> CommandResult {
                      // The explicit std::string gives the JSON value its own copy of the text.
                      return json(std::string(config::app_version()));
                    }});
}

void add_opener_commands(CommandTable& table, platform::ExternalOpener& opener) {
  table.add(Command{"opener_open_url",
                    RunsOn::CallingThread,
                    {{"url", a_string()}},
                    [&opener](const CommandCall& call) -> CommandResult {
                      const auto url = call.args.at("url").get<std::string>();
                      // The address is checked before the opener is called, so a refused one never
                      // gets to the desktop. The message repeats only what the page itself sent.
                      if (!is_external_url_allowed(url))
                        return fail("opening " + url + " is not allowed: only http, https, mailto and tel addresses");
                      return null_or_error(opener.open_url(url));
                    }});
  // The page gets the same answer whether or not the path exists, so it cannot probe
  // the file system; why a reveal failed goes to the log only.
  table.add(Command{"opener_reveal_item",
                    RunsOn::CallingThread,
                    {{"path", a_string()}},
                    [&opener](const CommandCall& call) -> CommandResult {
                      // Success and failure both fall through to the same null below; the error
                      // text is used for the log line and nowhere else.
                      if (auto revealed = opener.reveal_item(call.args.at("path").get<std::string>()); !revealed)
                        std::fprintf(stderr, "Quorvel: %s\n", revealed.error().c_str());
                      return json(nullptr);
                    }});
}

void add_process_commands(CommandTable& table, platform::ProcessControl& process) {
  table.add(Command{"process_restart", RunsOn::CallingThread, {}, [&process](const CommandCall&) -> CommandResult {
                      // The null answer is reached only if restart() returns.
                      process.restart();
                      return json(nullptr);
                    }});
  // A POSIX parent sees just the low eight bits of an exit status, so 255 is the largest code that
  // arrives unchanged; 256 would look like 0, a success.
  table.add(Command{"process_exit",
                    RunsOn::CallingThread,
                    {{"code", an_unsigned_integer(255)}},
                    [&process](const CommandCall& call) -> CommandResult {
                      process.exit(call.args.at("code").get<int>());
                      return json(nullptr);
                    }});
}

}  // namespace quorvel
