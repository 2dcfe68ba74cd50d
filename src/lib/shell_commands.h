#pragma once
// The shell's built-in services the page may call besides the command table:
// window control for the title bar, the application version, the external opener
// and process control. Nothing else of the shell is reachable from the page.
#include "lib/command_table.h"
#include "platform/shell_services.h"

namespace quorvel {

void add_window_commands(CommandTable& table, platform::WindowControl& window);
void add_app_commands(CommandTable& table);
void add_opener_commands(CommandTable& table, platform::ExternalOpener& opener);
void add_process_commands(CommandTable& table, platform::ProcessControl& process);

}  // namespace quorvel
