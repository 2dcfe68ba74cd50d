#pragma once
// The desktop shell: one frameless main window whose whole surface is a web view
// showing the front end from the asset table, with the page bridge wired to the
// command tables. Each platform provides create_shell().
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "lib/app_config.h"
#include "lib/asset_table.h"
#include "lib/command_table.h"
#include "lib/event_sink.h"
#include "lib/result.h"
#include "platform/shell_services.h"

namespace quorvel::platform {

struct ShellOptions {
  config::WindowConfig window;
  bool automation = false;                  // allow a WebDriver session to control the view (desktop tests)
  std::string entry_query;                  // query of the entry page's address, e.g. a welcome token
  std::span<const unsigned char> icon_png;  // the window's icon; empty for none
  std::vector<std::string> page_scripts;    // run at document start in the app's own page
};

struct ShellRunContext {
  const AssetTable& assets;
  CommandTable& commands;        // the command table the page calls with invoke()
  CommandTable& shell_commands;  // window control, version, opener, process
};

class Shell {
 public:
  virtual ~Shell() = default;

  virtual EventSink& events() = 0;
  virtual WindowControl& window_control() = 0;
  virtual ExternalOpener& opener() = 0;
  virtual ProcessControl& process() = 0;

  // Creates the main window, navigates it to the entry page and runs the event loop
  // until the window closes. Returns the process exit code.
  virtual Result<int> run(const ShellRunContext& context) = 0;

  // True when the process asked to be restarted before run() returned.
  virtual bool restart_requested() const = 0;
};

// Replaces the current process with a fresh start of the same executable; returns
// only on failure.
Outcome relaunch_self(char** argv);

// Fails when the windowing system cannot be reached.
Result<std::unique_ptr<Shell>> create_shell(ShellOptions options);

}  // namespace quorvel::platform
