#include "platform/linux/page_bridge.h"

#include <glib.h>
#include <sodium.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>

#include "platform/file_drop.h"
#include "platform/linux/gobject_ptr.h"

namespace quorvel::platform::gtk {

namespace {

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
  const std::size_t length = std::strlen(kAppOrigin);
  return std::strncmp(uri, kAppOrigin, length) == 0 && (uri[length] == '\0' || uri[length] == '/');
}

PageBridge::PageBridge() : token_(random_token()) {}

PageBridge::~PageBridge() {
  detach();
  if (manager_ && message_handler_) g_signal_handler_disconnect(manager_.get(), message_handler_);
}

std::string PageBridge::bridge_script() const {
  // Defined only in the app's own page; the handler's bound post function and the key
  // live in this closure, so script in another origin or frame cannot call in.
  return R"js(
(() => {
  if (window.top !== window || location.origin !== "app://main" || window.__QUORVEL__) return;
  // Bound before any page script runs: replacing postMessage later, on the handler
  // or its prototype, never sees the key.
  const handler = window.webkit.messageHandlers.quorvel;
  const post = Object.getPrototypeOf(handler).postMessage.bind(handler);
  const token = ")js" +
         token_ + R"js(";
  const listeners = new Map();
  // A result arrives as one string, which nothing on the way reads as a value: "=" and
  // its JSON text, or "#" and the base64 of bytes, which become an array of integers.
  const bytesOf = (base64) => {
    const binary = atob(base64);
    const bytes = new Array(binary.length);
    for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
    return bytes;
  };
  const send = (kind, name, args) =>
    post({ kind, name: String(name), args: JSON.stringify(args ?? {}), token })
      .then((reply) => (reply[0] === "#" ? bytesOf(reply.slice(1)) : JSON.parse(reply.slice(1))),
            (error) => { throw typeof error === "string" ? error : String(error?.message ?? error); });
  const bridge = {
    invoke: (name, args) => send("invoke", name, args),
    shell: (name, args) => send("shell", name, args),
    listen(event, handler) {
      if (!listeners.has(event)) listeners.set(event, new Set());
      listeners.get(event).add(handler);
      return () => listeners.get(event)?.delete(handler);
    },
    deliver(event, payload) {
      for (const handler of [...(listeners.get(event) ?? [])]) {
        try { handler({ event, payload }); } catch (error) { console.error(error); }
      }
    },
  };
  Object.defineProperty(window, "__QUORVEL__", { value: Object.freeze(bridge) });
  // Drag regions: pressing on a marked element itself and moving drags the window;
  // a double click toggles maximisation. Children of the element behave normally.
  // The drag starts on the first movement, not on the press, because a window
  // manager's move grabs the pointer and the second click would never arrive.
  let pressed = false;
  const onRegion = (event) =>
    event.button === 0 && event.target instanceof Element && event.target.hasAttribute("data-drag-region");
  window.addEventListener("mousedown", (event) => {
    if (!onRegion(event)) return;
    event.preventDefault();
    pressed = event.detail < 2;
    if (event.detail === 2) bridge.shell("window_toggle_maximize").catch(() => {});
  });
  window.addEventListener("mousemove", (event) => {
    if (!pressed) return;
    pressed = false;
    if (event.buttons & 1) bridge.shell("window_start_dragging").catch(() => {});
  });
  window.addEventListener("mouseup", () => { pressed = false; });
})();
)js";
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
}

void PageBridge::detach() {
  view_ = nullptr;
  commands_ = nullptr;
  shell_commands_ = nullptr;
}

gboolean PageBridge::on_script_message(WebKitUserContentManager*, JSCValue* body, WebKitScriptMessageReply* reply,
                                       gpointer self) {
  return static_cast<PageBridge*>(self)->handle_message(body, reply);
}

gboolean PageBridge::handle_message(JSCValue* body, WebKitScriptMessageReply* reply) {
  // Messages from another origin, or without our token (another frame), reach no
  // command and learn nothing beyond the refusal.
  const bool trusted = view_ && is_app_origin(webkit_web_view_get_uri(view_)) && jsc_value_is_object(body) &&
                       js_string(body, "token") == token_;
  const std::string kind = trusted ? js_string(body, "kind") : "";
  MessageHandler* table = kind == "invoke" ? commands_ : kind == "shell" ? shell_commands_ : nullptr;
  if (!table) {
    webkit_script_message_reply_return_error_message(reply, "not allowed");
    return TRUE;
  }

  auto shared_reply = std::shared_ptr<WebKitScriptMessageReply>(webkit_script_message_reply_ref(reply), ReplyDeleter{});
  GObjectPtr<JSCContext> context(JSC_CONTEXT(g_object_ref(jsc_value_get_context(body))));
  auto shared_context = std::shared_ptr<JSCContext>(context.release(), GObjectUnref{});

  table->dispatch(
      js_string(body, "name"), js_string(body, "args"), window_, [shared_reply, shared_context](MessageResult result) {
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
            text = "#" + base64_encode(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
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
  std::string script = "window.__QUORVEL__ && window.__QUORVEL__.deliver(" + nlohmann::json(std::string(event)).dump() +
                       ", " + payload.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + ");";
  on_main_thread([this, script = std::move(script)] {
    // Events go only to the app's own page: a page navigated elsewhere hears nothing.
    if (!view_ || !is_app_origin(webkit_web_view_get_uri(view_))) return;
    webkit_web_view_evaluate_javascript(view_, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                        nullptr, nullptr, nullptr);
  });
}

}  // namespace quorvel::platform::gtk
