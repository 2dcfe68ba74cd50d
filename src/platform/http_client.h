#pragma once
// Plain HTTP GET for the updater, with the body streamed to the caller.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/result.h"

namespace quorvel::platform {

struct HttpGetHandlers {
  // Asked before the first request and before following each redirect; a failure
  // stops the request with that text.
  std::function<Outcome(std::string_view url)> allow_address;
  // A 2xx answer arrived; the length is absent when the server did not announce it.
  std::function<Outcome(std::optional<std::uint64_t> content_length)> on_start;
  // Each received piece of the body, in order; a failure stops the download.
  std::function<Outcome(std::span<const unsigned char> chunk)> on_chunk;
};

class HttpClient {
 public:
  virtual ~HttpClient() = default;
  // Fails with a text naming the address and the cause: a refused address, no
  // answer, a non-2xx status, or a handler's failure.
  virtual Outcome get(std::string_view url, const HttpGetHandlers& handlers) = 0;
};

// `user_agent` names the client and its version to the server "Quorvel/0.1.31" for version 0.1.31.
std::unique_ptr<HttpClient> create_http_client(std::string user_agent);

}  // namespace quorvel::platform
