#include "app.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "app_icon.h"
#include "lib/asset_table.h"
#include "lib/command_table.h"
#include "lib/content_security_policy.h"
#include "lib/environments.h"
#include "lib/external_url.h"
#include "lib/file_commands.h"
#include "lib/report_pdf/report_commands.h"
#include "lib/shell_commands.h"
#include "lib/state_registry.h"
#include "lib/task_runner.h"
#include "lib/token_store.h"
#include "lib/token_store_commands.h"
#include "lib/updater/updater_commands.h"
#include "platform/config_files.h"
#include "platform/executable_install.h"
#include "platform/file_dialog.h"
#include "platform/http_client.h"
#include "platform/peer_connection.h"
#include "platform/secret_storage.h"
#include "platform/shell.h"
#include "platform/user_paths.h"
#include "support_native/support_commands.h"

namespace quorvel {

namespace {

// The installer of an update: the verified executable in place of the running one.
Outcome install_over_running_executable(std::span<const unsigned char> contents) {
  auto executable = platform::current_executable();
  if (!executable) return fail(executable.error());
  return platform::replace_executable(executable.value(), contents);
}

// Dispatches an argument-less command and waits for its reply, whatever it is.
void run_to_completion(CommandTable& table, std::string_view name) {
  std::promise<void> replied;
  table.dispatch(name, "{}", WindowHandle{}, [&replied](const CommandResult&) { replied.set_value(); });
  replied.get_future().wait();
}

// A later start's command line (a link opened while the app runs): the window comes to
// the front, and a welcome link goes to the page, which opens the set-password form.
void take_later_start(platform::Shell& desktop, const std::vector<std::string>& words) {
  const std::vector<std::string_view> views(words.begin(), words.end());
  const auto later = parse_launch_arguments(views);
  desktop.window_control().bring_to_front();
  if (later.welcome_token) desktop.events().emit("app:welcome-link", {{"token", *later.welcome_token}});
}

}  // namespace

AppExit run_app(const LaunchArguments& arguments, std::unique_ptr<platform::InstanceListener> instance) {
  // Each environment's API address, stored in the page before the front end runs.
  const auto environments = read_environment_files(platform::environment_files());
  for (const auto& warning : environments.warnings) std::fprintf(stderr, "Quorvel: %s\n", warning.c_str());

  // Our folders are the user's alone; the page storage WebKit keeps in them is then too.
  for (const auto& folder : {platform::user_data_dir(), platform::user_cache_dir()})
    if (auto created = platform::create_private_folder(folder); !created)
      std::fprintf(stderr, "Quorvel: %s\n", created.error().c_str());

  // 1. The shell's application builder. The opener's link-click script is switched on.
  auto shell = platform::create_shell(platform::ShellOptions{
      .window = config::kMainWindow,
      .automation = arguments.automation,
      .entry_query = entry_page_query(arguments),
      .icon_png = app_icon_png(),
      .page_scripts = {std::string(link_click_script()), environment_provisioning_script(environments)},
      .navigation = decide_navigation,
      .content_security_policy = content_security_policy(environments),
  });
  if (!shell) throw std::runtime_error("cannot start the desktop shell: " + shell.error());
  platform::Shell& desktop = *shell.value();
  if (instance)
    instance->on_later_start([&desktop](const std::vector<std::string>& words) { take_later_start(desktop, words); });

  // 2. Managed state, before any service or command.
  StateRegistry registry;
  manage_support_state(registry);

  // Services the commands use; declared before the runtime, whose workers may still
  // be running a command when the app shuts down.
  const auto http =
      platform::create_http_client(std::string(config::kProductName) + "/" + std::string(config::app_version()));
  updater::Updater updater(updater::configured_updater_settings(std::getenv), *http, install_over_running_executable);
  const auto secrets = platform::open_secret_storage(platform::user_data_dir());
  TokenStore tokens(*secrets);
  PickedFiles picked_files;  // the files chosen in the file dialog during this run
  report_pdf::ReportExports report_exports;
  if (!tokens.load_error().empty())
    std::fprintf(stderr, "Quorvel: the token store (%s) cannot be read: %s\n", std::string(secrets->kind()).c_str(),
                 tokens.load_error().c_str());

  // 3. Shell services: external opener, updater, then process control.
  TaskRunner runtime(std::max(2u, std::thread::hardware_concurrency()));
  CommandServices services{registry, desktop.events(), runtime};
  CommandTable shell_commands(services);
  add_window_commands(shell_commands, desktop.window_control());
  add_app_commands(shell_commands);
  add_opener_commands(shell_commands, desktop.opener());
  updater::add_updater_commands(shell_commands, updater);
  add_process_commands(shell_commands, desktop.process());
  // The token store: session tokens in protected storage, never in page storage.
  add_token_store_commands(shell_commands, tokens);

  // 4. The command table. The file dialog is declared after the runtime, so closing the
  // app with the dialog open lets its waiting worker go before the workers are joined.
  const auto file_dialog = platform::create_file_dialog();
  CommandTable commands(services);
  add_file_commands(commands, *file_dialog, picked_files);
  report_pdf::add_report_commands(commands, report_exports, *file_dialog);
  add_support_commands(commands);
  // Loading the media stack takes most of a second on a new profile (its plugin
  // registry is built then); doing it now keeps that out of the first support session.
  runtime.post(platform::prepare_peer_connections);

  // 5. Run: the main window opens on the entry page; returns when the app exits.
  const AssetTable assets(compiled_assets());
  auto page_file = [&assets](std::string_view path) -> Result<platform::PageFile> {
    auto asset = assets.load(path);
    if (!asset) return fail(asset.error());
    return platform::PageFile{std::move(asset.value().content_type), std::move(asset.value().bytes)};
  };
  auto exit_code = desktop.run(platform::ShellRunContext{page_file, commands, shell_commands});
  instance.reset();  // the window has gone: a later start opens its own
  // A support session still running at exit ends through its stop sequence first:
  // its capture thread schedules work on the runtime, which is torn down next.
  run_to_completion(commands, "native_support_stop");
  if (!exit_code) throw std::runtime_error("the desktop shell failed: " + exit_code.error());
  return AppExit{exit_code.value(), desktop.restart_requested()};
}

}  // namespace quorvel
