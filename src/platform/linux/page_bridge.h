#pragma once
// The bridge between the app's own page and the native side: calls from the page to
// the command tables, their replies, and named events from native code to the page.
// Only the app's own origin, in the main frame, reaches it.
#include <webkit2/webkit2.h>

#include <string>
#include <string_view>
#include <vector>

#include "base/event_sink.h"
#include "base/message_handler.h"
#include "base/window_handle.h"
#include "platform/linux/gobject_ptr.h"
#include "platform/shell.h"

namespace quorvel::platform::gtk {

inline constexpr std::string_view kAppScheme = kAppOrigin.substr(0, kAppOrigin.find(':'));
inline constexpr std::string_view kAppHost = kAppOrigin.substr(kAppOrigin.find("//") + 2);

// True for addresses of the app's own origin ("app://main/…").
bool is_app_origin(const char* uri);

class PageBridge final : public EventSink {
 public:
  PageBridge();
  ~PageBridge() override;
  PageBridge(const PageBridge&) = delete;
  PageBridge& operator=(const PageBridge&) = delete;

  // Installs the bridge script and the message handler. `page_scripts` run after
  // the bridge at document start, in the app's own page only.
  void install(WebKitUserContentManager* manager, const std::vector<std::string>& page_scripts);

  // Wires the handlers and the view; calls arriving before this are refused.
  void attach(WebKitWebView* view, WindowHandle window, MessageHandler* commands, MessageHandler* shell_commands);
  void detach();

  void emit(std::string_view event, const nlohmann::ordered_json& payload) override;

 private:
  static gboolean on_script_message(WebKitUserContentManager*, JSCValue* body, WebKitScriptMessageReply* reply,
                                    gpointer self);
  static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self);
  gboolean handle_message(JSCValue* body, WebKitScriptMessageReply* reply);
  std::string bridge_script() const;

  std::string token_;              // per launch: only the script we injected can call in
  std::string event_key_;          // per launch: only events sent from here are delivered
  WebKitWebView* view_ = nullptr;  // owned by the window
  gulong load_handler_ = 0;
  bool app_page_committed_ = false;  // the view's committed document is the app's own page
  WindowHandle window_;
  MessageHandler* commands_ = nullptr;
  MessageHandler* shell_commands_ = nullptr;
  // Held, so the handler can be disconnected whenever the bridge goes: the shell's
  // manager reference ends with its run, before the bridge.
  GObjectPtr<WebKitUserContentManager> manager_;
  gulong message_handler_ = 0;
};

}  // namespace quorvel::platform::gtk
