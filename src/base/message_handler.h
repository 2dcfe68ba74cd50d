#pragma once
// Calls from the page to native code: a name and the JSON text of its arguments in,
// one JSON result or one error text out. The shell hands each call to a handler and
// knows nothing of what runs behind it (the product's command tables).
#include <functional>
#include <nlohmann/json.hpp>
#include <string_view>

#include "base/result.h"
#include "base/window_handle.h"

namespace quorvel {

// Keys keep the order the handler wrote them in (some formats fix it).
using MessageResult = Result<nlohmann::ordered_json>;
using MessageReply = std::function<void(MessageResult)>;

class MessageHandler {
 public:
  virtual ~MessageHandler() = default;
  // `window` is the window the call came from. `reply` is called exactly once,
  // possibly on a worker thread.
  virtual void dispatch(std::string_view name, std::string_view args_json, const WindowHandle& window,
                        MessageReply reply) = 0;
};

}  // namespace quorvel
