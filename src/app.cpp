#include "app.h"

#include <algorithm>
#include <stdexcept>
#include <thread>

#include "lib/asset_table.h"
#include "lib/command_table.h"
#include "lib/external_url.h"
#include "lib/shell_commands.h"
#include "lib/state_registry.h"
#include "lib/task_runner.h"
#include "platform/shell.h"
#ifdef QUORVEL_WITH_SUPPORT_NATIVE
#include "support_native/support_commands.h"
#endif

namespace quorvel {

AppExit run_app(const LaunchOptions& options) {
  // 1. The shell's application builder. The opener's link-click script is switched on.
  auto shell = platform::create_shell(platform::ShellOptions{
      .window = config::kMainWindow,
      .automation = options.automation,
      .page_scripts = {std::string(link_click_script())},
  });
  if (!shell) throw std::runtime_error("cannot start the desktop shell: " + shell.error());
  platform::Shell& desktop = *shell.value();

  // 2. Managed state, before any service or command.
  StateRegistry registry;
#ifdef QUORVEL_WITH_SUPPORT_NATIVE
  manage_support_state(registry);
#endif

  // 3. Shell services: external opener, then process control (the updater joins here).
  TaskRunner runtime(std::max(2u, std::thread::hardware_concurrency()));
  CommandServices services{registry, desktop.events(), runtime};
  CommandTable shell_commands(services);
  add_window_commands(shell_commands, desktop.window_control());
  add_app_commands(shell_commands);
  add_opener_commands(shell_commands, desktop.opener());
  add_process_commands(shell_commands, desktop.process());

  // 4. The command table.
  CommandTable commands(services);
#ifdef QUORVEL_WITH_SUPPORT_NATIVE
  add_support_commands(commands);
#endif

  // 5. Run: the main window opens on the entry page; returns when the app exits.
  const AssetTable assets(compiled_assets());
  auto exit_code = desktop.run(platform::ShellRunContext{assets, commands, shell_commands});
  if (!exit_code) throw std::runtime_error("the desktop shell failed: " + exit_code.error());
  return AppExit{exit_code.value(), desktop.restart_requested()};
}

}  // namespace quorvel
