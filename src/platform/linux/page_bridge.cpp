#include "platform/linux/page_bridge.h"

#include <glib.h>
#include <sodium.h>

#include <array>
#include <cstdlib>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string_view>

#include "base/base64.h"
#include "platform/linux/gobject_ptr.h"

// The bridge script, embedded from page_bridge.js; the build passes this folder to the
// assembler's include path.
__asm__(
    ".section .rodata\n.global quorvel_page_bridge_js\nquorvel_page_bridge_js:\n"
    ".incbin \"page_bridge.js\"\n.global quorvel_page_bridge_js_end\nquorvel_page_bridge_js_end:\n.previous\n");
extern "C" const char quorvel_page_bridge_js[], quorvel_page_bridge_js_end[];

namespace quorvel::platform::gtk {

namespace {

const std::string_view kBridgeScript(quorvel_page_bridge_js,
                                     static_cast<std::size_t>(quorvel_page_bridge_js_end - quorvel_page_bridge_js));

// Puts `value` in place of the script's one `placeholder`.
void fill_placeholder(std::string& script, std::string_view placeholder, const std::string& value) {
  const auto at = script.find(placeholder);
  if (at == std::string::npos || script.find(placeholder, at + 1) != std::string::npos)
    throw std::logic_error("the bridge script must hold " + std::string(placeholder) + " exactly once");
  script.replace(at, placeholder.size(), value);
}

// The key that marks the app page's own bridge calls: 128 bits from the system's
// secure random source.
std::string random_token() {
  if (sodium_init() < 0) std::abort();
  std::array<unsigned char, 16> bytes{};
  randombytes_buf(bytes.data(), bytes.size());
  std::array<char, bytes.size() * 2 + 1> hex{};
  sodium_bin2hex(hex.data(), hex.size(), bytes.data(), bytes.size());
  return hex.data();
}

std::string js_string(const JSCValue* object, const char* property) {
  GObjectPtr<JSCValue> value(jsc_value_object_get_property(const_cast<JSCValue*>(object), property));
  if (!value || !jsc_value_is_string(value.get())) return {};
  GCharPtr text(jsc_value_to_string(value.get()));
  return text ? text.get() : "";
}

// Runs `work` on the main context; the GTK and JavaScriptCore objects it touches
// are not thread-safe.
void on_main_thread(std::function<void()> work) {
  auto* heap = new std::function<void()>(std::move(work));
  g_main_context_invoke_full(
      nullptr, G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        (*static_cast<std::function<void()>*>(data))();
        return G_SOURCE_REMOVE;
      },
      heap, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

struct ReplyDeleter {
  void operator()(WebKitScriptMessageReply* reply) const { webkit_script_message_reply_unref(reply); }
};
using ReplyPtr = std::unique_ptr<WebKitScriptMessageReply, ReplyDeleter>;

}  // namespace

bool is_app_origin(const char* uri) {
  if (!uri) return false;
  const std::string_view address(uri);
  return address.starts_with(kAppOrigin) && (address.size() == kAppOrigin.size() || address[kAppOrigin.size()] == '/');
}

PageBridge::PageBridge() : token_(random_token()), event_key_(random_token()) {}

PageBridge::~PageBridge() {
  detach();
  if (manager_ && message_handler_) g_signal_handler_disconnect(manager_.get(), message_handler_);
}

std::string PageBridge::bridge_script() const {
  std::string script(kBridgeScript);
  fill_placeholder(script, "\"{{appOrigin}}\"", nlohmann::json(std::string(kAppOrigin)).dump());
  fill_placeholder(script, "\"{{token}}\"", nlohmann::json(token_).dump());
  fill_placeholder(script, "\"{{eventKey}}\"", nlohmann::json(event_key_).dump());
  return script;
}

void PageBridge::install(WebKitUserContentManager* manager, const std::vector<std::string>& page_scripts) {
  manager_.reset(WEBKIT_USER_CONTENT_MANAGER(g_object_ref(manager)));
  webkit_user_content_manager_register_script_message_handler_with_reply(manager, "quorvel", nullptr);
  message_handler_ = g_signal_connect(manager, "script-message-with-reply-received::quorvel",
                                      G_CALLBACK(&PageBridge::on_script_message), this);

  auto add_script = [manager](const std::string& source) {
    WebKitUserScript* script = webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(manager, script);
    webkit_user_script_unref(script);
  };
  add_script(bridge_script());
  // Further scripts run only where the bridge exists, i.e. in the app's own page.
  for (const auto& source : page_scripts) add_script("if (window.__QUORVEL__) {\n" + source + "\n}");
}

void PageBridge::attach(WebKitWebView* view, WindowHandle window, MessageHandler* commands,
                        MessageHandler* shell_commands) {
  view_ = view;
  window_ = std::move(window);
  commands_ = commands;
  shell_commands_ = shell_commands;
  app_page_committed_ = false;
  load_handler_ = g_signal_connect(view, "load-changed", G_CALLBACK(&PageBridge::on_load_changed), this);
}

void PageBridge::detach() {
  if (view_ && load_handler_) g_signal_handler_disconnect(view_, load_handler_);
  load_handler_ = 0;
  app_page_committed_ = false;
  view_ = nullptr;
  commands_ = nullptr;
  shell_commands_ = nullptr;
}

void PageBridge::on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self) {
  // The committed address is the document's own; the view's current address already
  // names a page that is only being requested.
  if (event == WEBKIT_LOAD_COMMITTED)
    static_cast<PageBridge*>(self)->app_page_committed_ = is_app_origin(webkit_web_view_get_uri(view));
}

gboolean PageBridge::on_script_message(WebKitUserContentManager*, JSCValue* body, WebKitScriptMessageReply* reply,
                                       gpointer self) {
  return static_cast<PageBridge*>(self)->handle_message(body, reply);
}

gboolean PageBridge::handle_message(JSCValue* body, WebKitScriptMessageReply* reply) {
  // Messages while the view's committed page is not the app's own, or without our
  // token (another frame), reach no command and learn nothing beyond the refusal.
  const bool trusted = view_ && app_page_committed_ && jsc_value_is_object(body) && js_string(body, "token") == token_;
  const std::string kind = trusted ? js_string(body, "kind") : "";
  MessageHandler* table = kind == "invoke" ? commands_ : kind == "shell" ? shell_commands_ : nullptr;
  if (!table) {
    webkit_script_message_reply_return_error_message(reply, "not allowed");
    return TRUE;
  }

  auto shared_reply = std::shared_ptr<WebKitScriptMessageReply>(webkit_script_message_reply_ref(reply), ReplyDeleter{});
  GObjectPtr<JSCContext> context(JSC_CONTEXT(g_object_ref(jsc_value_get_context(body))));
  auto shared_context = std::shared_ptr<JSCContext>(context.release(), GObjectUnref{});

  table->dispatch(js_string(body, "name"), js_string(body, "args"), window_,
                  [shared_reply, shared_context](MessageResult result) {
                    on_main_thread([shared_reply, shared_context, result = std::move(result)] {
                      if (!result) {
                        webkit_script_message_reply_return_error_message(shared_reply.get(), result.error().c_str());
                        return;
                      }
                      // The result crosses to the page as one string, decoded there: a JavaScript value
                      // built here would cross element by element, which takes seconds for a file's
                      // bytes. Bytes travel as base64 and become an array of integers in the page.
                      const auto& answer = result.value();
                      std::string text;
                      if (answer.is_binary()) {
                        const auto& bytes = answer.get_binary();
                        text = "#" + base64_encode(std::span<const unsigned char>(bytes.data(), bytes.size()));
                      } else {
                        text = "=" + answer.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
                      }
                      GObjectPtr<JSCValue> value(jsc_value_new_string(shared_context.get(), text.c_str()));
                      webkit_script_message_reply_return_value(shared_reply.get(), value.get());
                    });
                  });
  return TRUE;
}

void PageBridge::emit(std::string_view event, const nlohmann::ordered_json& payload) {
  std::string script = "window.__QUORVEL__ && window.__QUORVEL__.deliver(" + nlohmann::json(event_key_).dump() + ", " +
                       nlohmann::json(std::string(event)).dump() + ", " +
                       payload.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + ");";
  on_main_thread([this, script = std::move(script)] {
    // Events go only to the app's own page: a page navigated elsewhere hears nothing.
    if (!view_ || !app_page_committed_) return;
    webkit_web_view_evaluate_javascript(view_, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                        nullptr, nullptr, nullptr);
  });
}

}  // namespace quorvel::platform::gtk
