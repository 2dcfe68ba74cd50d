#pragma once
// The desktop shell: one frameless main window whose whole surface is a web view
// showing the front end, with the page bridge handing the page's calls to message
// handlers. Each platform provides create_shell().
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/app_config.h"
#include "base/event_sink.h"
#include "base/message_handler.h"
#include "base/result.h"
#include "platform/shell_services.h"

namespace quorvel::platform {

// The app's own origin: its private scheme and the one host it serves.
inline constexpr std::string_view kAppOrigin = "app://main";

// What the window does with a navigation of its view.
enum class NavigationVerdict {
  Load,         // the app's own pages
  OpenOutside,  // handed to the system's default handler
  Refuse,
};

// The verdict for an address, and whether the user clicked a link to it.
using NavigationPolicy = std::function<NavigationVerdict(std::string_view url, bool clicked_by_user)>;

struct ShellOptions {
  config::WindowConfig window;
  bool automation = false;                  // allow a WebDriver session to control the view (desktop tests)
  std::string entry_query;                  // query of the entry page's address, e.g. a welcome token
  std::span<const unsigned char> icon_png;  // the window's icon; empty for none
  std::vector<std::string> page_scripts;    // run at document start in the app's own page
  NavigationPolicy navigation;              // unset: every navigation is refused
  std::string content_security_policy;      // sent with every page file; empty for none
};

// One file of the front end, as the web view receives it.
struct PageFile {
  std::string content_type;
  std::string bytes;
};

// The front end's file for a request path under the app's own origin, or why there is none.
using PageFiles = std::function<Result<PageFile>(std::string_view request_path)>;

struct ShellRunContext {
  PageFiles page_files;
  MessageHandler& commands;        // what the page calls with invoke()
  MessageHandler& shell_commands;  // what the page calls with shell(): window control, version, opener, process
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
