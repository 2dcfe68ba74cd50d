// The Linux desktop shell: a GTK 3 window holding one WebKitGTK view that shows the
// front end from the asset table through the private "app" scheme.
#include <gdk/gdkx.h>
#include <glib-unix.h>
#include <gtk/gtk.h>
#include <libsoup/soup.h>
#include <webkit2/webkit2.h>

#include <array>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "base/app_config.h"
#include "platform/linux/context_menu_gtk.h"
#include "platform/linux/external_opener_linux.h"
#include "platform/linux/file_drop_target.h"
#include "platform/linux/gobject_ptr.h"
#include "platform/linux/page_bridge.h"
#include "platform/linux/resize_borders_gtk.h"
#include "platform/shell.h"
#include "platform/user_paths.h"

namespace quorvel::platform {

namespace gtk {
namespace {

struct GdkEventDeleter {
  void operator()(GdkEvent* event) const { gdk_event_free(event); }
};

class GtkShell final : public Shell, public WindowControl, public ProcessControl {
 public:
  explicit GtkShell(ShellOptions options) : options_(std::move(options)) {}
  ~GtkShell() override {
    bridge_.detach();
    if (window_) gtk_widget_destroy(window_);
  }

  EventSink& events() override { return bridge_; }
  WindowControl& window_control() override { return *this; }
  ExternalOpener& opener() override { return opener_; }
  ProcessControl& process() override { return *this; }
  bool restart_requested() const override { return restart_; }

  Result<int> run(const ShellRunContext& context) override;

  // WindowControl
  void minimize() override { gtk_window_iconify(GTK_WINDOW(window_)); }
  void toggle_maximize() override {
    if (gtk_window_is_maximized(GTK_WINDOW(window_)))
      gtk_window_unmaximize(GTK_WINDOW(window_));
    else
      gtk_window_maximize(GTK_WINDOW(window_));
  }
  bool is_fullscreen() const override {
    GdkWindow* gdk_window = gtk_widget_get_window(window_);
    return gdk_window && (gdk_window_get_state(gdk_window) & GDK_WINDOW_STATE_FULLSCREEN);
  }
  void set_fullscreen(bool fullscreen) override {
    if (fullscreen)
      gtk_window_fullscreen(GTK_WINDOW(window_));
    else
      gtk_window_unfullscreen(GTK_WINDOW(window_));
  }
  void close() override { gtk_window_close(GTK_WINDOW(window_)); }
  void bring_to_front() override {
    if (window_) gtk_window_present(GTK_WINDOW(window_));
  }
  Outcome start_dragging() override;
  void enable_webgl() override;

  // ProcessControl
  void restart() override {
    restart_ = true;
    exit(0);
  }
  void exit(int code) override {
    exit_code_ = code;
    if (window_) gtk_widget_destroy(window_);
  }

 private:
  GtkWidget* create_window();
  WebKitWebView* create_web_view(WebKitWebContext* context, WebKitUserContentManager* manager);
  static void serve_asset(WebKitURISchemeRequest* request, gpointer self);
  static gboolean remember_press(GtkWidget*, GdkEventButton* event, gpointer self);
  static gboolean decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                gpointer self);
  void open_outside(const char* uri);
  static void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer self);

  ShellOptions options_;
  PageBridge bridge_;
  std::optional<FileDropTarget> file_drop_;      // lives while the view does
  std::optional<ResizeBorders> resize_borders_;  // outlives the view
  GioExternalOpener opener_;
  PageFiles page_files_;
  GtkWidget* window_ = nullptr;  // owned by GTK; destroyed on close
  WebKitWebView* view_ = nullptr;
  std::unique_ptr<GdkEvent, GdkEventDeleter> last_press_;
  int exit_code_ = 0;
  bool restart_ = false;
};

// A damaged icon is not worth failing start-up for: the window keeps the default one.
void set_icon(GtkWindow* window, std::span<const unsigned char> png) {
  if (png.empty()) return;
  GObjectPtr<GdkPixbufLoader> loader(gdk_pixbuf_loader_new_with_type("png", nullptr));
  // The loader is closed whether or not the bytes were taken, as GdkPixbuf requires.
  const bool written = gdk_pixbuf_loader_write(loader.get(), png.data(), png.size(), nullptr);
  const bool loaded = gdk_pixbuf_loader_close(loader.get(), nullptr) && written;
  if (GdkPixbuf* icon = loaded ? gdk_pixbuf_loader_get_pixbuf(loader.get()) : nullptr)
    gtk_window_set_icon(window, icon);
  else
    std::fprintf(stderr, "Quorvel: the window icon cannot be read\n");
}

GtkWidget* GtkShell::create_window() {
  const auto& config = options_.window;
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), std::string(config.title).c_str());
  gtk_window_set_role(GTK_WINDOW(window), std::string(config.label).c_str());
  gtk_window_set_default_size(GTK_WINDOW(window), config.width, config.height);
  gtk_window_set_decorated(GTK_WINDOW(window), config.decorated);
  gtk_window_set_resizable(GTK_WINDOW(window), config.resizable);
  // Height 1 is GTK's way of saying "no minimum height".
  GdkGeometry hints{};
  hints.min_width = config.min_width;
  hints.min_height = 1;
  gtk_window_set_geometry_hints(GTK_WINDOW(window), nullptr, &hints, GDK_HINT_MIN_SIZE);
  set_icon(GTK_WINDOW(window), options_.icon_png);
  return window;
}

WebKitWebView* GtkShell::create_web_view(WebKitWebContext* context, WebKitUserContentManager* manager) {
  GObjectPtr<WebKitSettings> settings(webkit_settings_new());
  // Compositing buys nothing for most of this UI and costs memory; the map turns it on.
  webkit_settings_set_hardware_acceleration_policy(settings.get(), WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  webkit_settings_set_enable_developer_extras(settings.get(), FALSE);
  webkit_settings_set_javascript_can_open_windows_automatically(settings.get(), FALSE);
  if (g_getenv("QUORVEL_CONSOLE")) webkit_settings_set_enable_write_console_messages_to_stdout(settings.get(), TRUE);

  return WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", manager,
                                      "settings", settings.get(), "is-controlled-by-automation",
                                      options_.automation ? TRUE : FALSE, nullptr));
}

void GtkShell::serve_asset(WebKitURISchemeRequest* request, gpointer self) {
  auto* shell = static_cast<GtkShell*>(self);
  GUri* uri = g_uri_parse(webkit_uri_scheme_request_get_uri(request), G_URI_FLAGS_NONE, nullptr);
  const char* host = uri ? g_uri_get_host(uri) : nullptr;
  const bool own_host = host && std::string_view(host) == kAppHost;
  if (uri) g_uri_unref(uri);

  auto asset = own_host ? shell->page_files_(webkit_uri_scheme_request_get_path(request))
                        : Result<PageFile>(fail("unknown host"));
  if (!asset) {
    GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, asset.error().c_str());
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
    return;
  }
  auto* bytes = new std::string(std::move(asset.value().bytes));
  GBytes* body = g_bytes_new_with_free_func(
      bytes->data(), bytes->size(), [](gpointer data) { delete static_cast<std::string*>(data); }, bytes);
  GObjectPtr<GInputStream> stream(g_memory_input_stream_new_from_bytes(body));
  const gint64 length = static_cast<gint64>(g_bytes_get_size(body));
  g_bytes_unref(body);

  GObjectPtr<WebKitURISchemeResponse> response(webkit_uri_scheme_response_new(stream.get(), length));
  const std::string& type = asset.value().content_type;
  webkit_uri_scheme_response_set_content_type(response.get(), type.c_str());
  // Without the header the page's Response.headers lacks the type.
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", type.c_str());
  if (const auto& policy = shell->options_.content_security_policy; !policy.empty())
    soup_message_headers_append(headers, "Content-Security-Policy", policy.c_str());
  webkit_uri_scheme_response_set_http_headers(response.get(), headers);  // takes ownership
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

gboolean GtkShell::remember_press(GtkWidget*, GdkEventButton* event, gpointer self) {
  if (event->button == GDK_BUTTON_PRIMARY)
    static_cast<GtkShell*>(self)->last_press_.reset(gdk_event_copy(reinterpret_cast<GdkEvent*>(event)));
  return FALSE;  // the page still gets the press
}

Outcome GtkShell::start_dragging() {
  if (!last_press_) return fail("no pointer press to drag from");
  const auto& press = last_press_->button;
  gtk_window_begin_move_drag(GTK_WINDOW(window_), static_cast<gint>(press.button), static_cast<gint>(press.x_root),
                             static_cast<gint>(press.y_root), press.time);
  return succeeded();
}

// WebKitGTK 2.50 draws a WebGL canvas only in accelerated compositing mode: without it the
// context works (it even reads its pixels back) but the page shows the canvas black. The
// policy takes effect on the live page; once the page has entered compositing mode, WebKit
// keeps it (and its memory) even if the policy goes back, so there is no way back offered.
void GtkShell::enable_webgl() {
  if (!view_) return;
  WebKitSettings* settings = webkit_web_view_get_settings(view_);
  if (webkit_settings_get_hardware_acceleration_policy(settings) != WEBKIT_HARDWARE_ACCELERATION_POLICY_ALWAYS)
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_ALWAYS);
}

gboolean GtkShell::decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                 gpointer self) {
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    // One window only; links meant for a new window go to the system browser.
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
    auto* action = webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    const bool clicked = webkit_navigation_action_get_navigation_type(action) == WEBKIT_NAVIGATION_TYPE_LINK_CLICKED &&
                         webkit_navigation_action_is_user_gesture(action);
    auto* shell = static_cast<GtkShell*>(self);
    const auto verdict =
        shell->options_.navigation ? shell->options_.navigation(uri ? uri : "", clicked) : NavigationVerdict::Refuse;
    switch (verdict) {
      case NavigationVerdict::Load:
        return FALSE;
      case NavigationVerdict::OpenOutside:
        shell->open_outside(uri);
        break;
      case NavigationVerdict::Refuse:
        break;
    }
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  return FALSE;
}

void GtkShell::open_outside(const char* uri) {
  if (auto opened = opener_.open_url(uri); !opened) std::fprintf(stderr, "Quorvel: %s\n", opened.error().c_str());
}

void GtkShell::on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer self) {
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, std::string(config::kProductName).c_str());
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view",
                   G_CALLBACK(+[](WebKitAutomationSession*, gpointer shell) -> WebKitWebView* {
                     return static_cast<GtkShell*>(shell)->view_;
                   }),
                   self);
}

Result<int> GtkShell::run(const ShellRunContext& context) {
  page_files_ = context.page_files;

  const auto data_dir = user_data_dir() / "webview";
  const auto cache_dir = user_cache_dir() / "webview";
  GObjectPtr<WebKitWebsiteDataManager> data_manager(webkit_website_data_manager_new(
      "base-data-directory", data_dir.c_str(), "base-cache-directory", cache_dir.c_str(), nullptr));
  GObjectPtr<WebKitWebContext> web_context(webkit_web_context_new_with_website_data_manager(data_manager.get()));
  webkit_web_context_set_sandbox_enabled(web_context.get(), TRUE);
  webkit_web_context_register_uri_scheme(web_context.get(), std::string(kAppScheme).c_str(), &GtkShell::serve_asset,
                                         this, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(web_context.get());
  webkit_security_manager_register_uri_scheme_as_secure(security, std::string(kAppScheme).c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, std::string(kAppScheme).c_str());
  if (options_.automation) {
    webkit_web_context_set_automation_allowed(web_context.get(), TRUE);
    g_signal_connect(web_context.get(), "automation-started", G_CALLBACK(&GtkShell::on_automation_started), this);
  }

  GObjectPtr<WebKitUserContentManager> content_manager(webkit_user_content_manager_new());
  bridge_.install(content_manager.get(), options_.page_scripts);

  window_ = create_window();
  view_ = create_web_view(web_context.get(), content_manager.get());
  gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
  g_signal_connect(view_, "button-press-event", G_CALLBACK(&GtkShell::remember_press), this);
  g_signal_connect(view_, "decide-policy", G_CALLBACK(&GtkShell::decide_policy), this);
  limit_context_menu(view_);
  resize_borders_.emplace(GTK_WINDOW(window_), GTK_WIDGET(view_));
  file_drop_.emplace(GTK_WIDGET(view_), bridge_);
  g_signal_connect_swapped(view_, "close", G_CALLBACK(gtk_widget_destroy), window_);
  g_signal_connect(window_, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer self) {
                     auto* shell = static_cast<GtkShell*>(self);
                     shell->bridge_.detach();
                     shell->file_drop_.reset();
                     shell->window_ = nullptr;
                     shell->view_ = nullptr;
                     gtk_main_quit();
                   }),
                   this);

  gtk_widget_show_all(window_);
  gtk_window_present(GTK_WINDOW(window_));

  WindowHandle handle{"XWindow", 0};
  if (GdkWindow* gdk_window = gtk_widget_get_window(window_); gdk_window && GDK_IS_X11_WINDOW(gdk_window))
    handle.native_id = GDK_WINDOW_XID(gdk_window);
  bridge_.attach(view_, handle, &context.commands, &context.shell_commands);

  auto entry = std::string(kAppOrigin) + "/" + std::string(config::kEntryPage);
  if (!options_.entry_query.empty()) entry += "?" + options_.entry_query;
  webkit_web_view_load_uri(view_, entry.c_str());

  // A request to end (the desktop session ending, kill, Ctrl+C in a terminal) closes the
  // window as its close button does, so the normal shutdown runs: a support session
  // stops, the single-instance socket goes.
  const auto close_on_signal = +[](gpointer self) -> gboolean {
    static_cast<GtkShell*>(self)->exit(0);
    return G_SOURCE_CONTINUE;
  };
  const std::array signal_watches{g_unix_signal_add(SIGTERM, close_on_signal, this),
                                  g_unix_signal_add(SIGINT, close_on_signal, this),
                                  g_unix_signal_add(SIGHUP, close_on_signal, this)};
  gtk_main();
  for (const guint watch : signal_watches) g_source_remove(watch);
  return exit_code_;
}

}  // namespace
}  // namespace gtk

Result<std::unique_ptr<Shell>> create_shell(ShellOptions options) {
  // The window capture speaks Xlib from a thread of its own, so Xlib must lock its
  // shared state; that is switched on only by a call that precedes every other Xlib
  // call of the process, GDK's display included.
  XInitThreads();
  // Window capture, the window icon and drag moves speak X11; in a Wayland session the
  // window goes through XWayland rather than GTK's Wayland backend.
  gdk_set_allowed_backends("x11");
  if (!gtk_init_check(nullptr, nullptr)) return fail("cannot open a display (is DISPLAY set and an X server running?)");
  return std::unique_ptr<Shell>(std::make_unique<gtk::GtkShell>(std::move(options)));
}

}  // namespace quorvel::platform
