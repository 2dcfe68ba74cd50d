// HTTP GET through libsoup 3 (already part of WebKitGTK), for the updater.
#include <libsoup/soup.h>

#include <array>

#include "platform/http_client.h"
#include "platform/linux/gobject_ptr.h"

namespace quorvel::platform {

namespace {

using gtk::GCharPtr;
using gtk::GObjectPtr;

// Counting starts at 0, so five redirects are followed and a sixth redirect answer fails: at most
// six requests per get.
constexpr int kMaxRedirects = 5;
// libsoup applies this to socket operations that make no progress, not to the whole transfer, so a
// long download may take more than a minute.
constexpr guint kTimeoutSeconds = 60;

// Takes ownership of `error` and frees it once the text is copied; the caller must not touch it
// afterwards.
std::string take_message(GError* error) {
  std::string text = error ? error->message : "unknown error";
  if (error) g_error_free(error);
  return text;
}

// Keeps only the user agent between requests. Handlers run in a fixed order: allow_address before
// each request, on_start once after a successful status, then on_chunk for each piece read. A
// handler's failure ends the get and is returned unchanged.
class SoupHttpClient final : public HttpClient {
 public:
  explicit SoupHttpClient(std::string user_agent) : user_agent_(std::move(user_agent)) {}

  Outcome get(std::string_view url, const HttpGetHandlers& handlers) override {
    // One session per request and thread: a libsoup session belongs to the thread
    // that made it, and downloads run on the async runtime's workers.
    GObjectPtr<SoupSession> session(
        soup_session_new_with_options("user-agent", user_agent_.c_str(), "timeout", kTimeoutSeconds, nullptr));
    // The exact bytes that were signed: no transparent decompression.
    soup_session_remove_feature_by_type(session.get(), SOUP_TYPE_CONTENT_DECODER);

    std::string current(url);
    for (int redirects = 0;; ++redirects) {
      if (auto allowed = handlers.allow_address(current); !allowed) return allowed;
      GObjectPtr<SoupMessage> message(soup_message_new("GET", current.c_str()));
      if (!message) return fail("\"" + current + "\" is not a valid address");
      // Redirects are followed here, so that every hop passes allow_address.
      soup_message_add_flags(message.get(), SOUP_MESSAGE_NO_REDIRECT);
      GError* error = nullptr;
      // Returns once the headers are in; the body is still to be read from the stream. An answer
      // such as 404 is no GError, so the status is checked separately below.
      GObjectPtr<GInputStream> body(soup_session_send(session.get(), message.get(), nullptr, &error));
      if (!body) return fail("GET " + current + " failed: " + take_message(error));

      const guint status = soup_message_get_status(message.get());
      SoupMessageHeaders* headers = soup_message_get_response_headers(message.get());
      // This covers the whole 3xx range, so a 304 without a Location also ends as a broken
      // redirect.
      if (SOUP_STATUS_IS_REDIRECTION(status)) {
        const char* location = soup_message_headers_get_one(headers, "Location");
        if (!location || redirects == kMaxRedirects) return fail("GET " + current + ": too many or broken redirects");
        // Location may be relative: "../b" against the path /a/c/x gives /a/b. The resolved
        // address then goes through allow_address like the first one.
        GCharPtr next(g_uri_resolve_relative(current.c_str(), location, G_URI_FLAGS_NONE, &error));
        if (!next) return fail("GET " + current + ": bad redirect: " + take_message(error));
        current = next.get();
        continue;
      }
      if (!SOUP_STATUS_IS_SUCCESSFUL(status)) {
        const char* reason = soup_message_get_reason_phrase(message.get());
        return fail("GET " + current + " answered " + std::to_string(status) +
                    (reason ? " " + std::string(reason) : ""));
      }
      std::optional<std::uint64_t> length;
      // A chunked answer, for example, announces no length; on_start then gets an empty optional
      // rather than a misleading 0.
      if (soup_message_headers_get_encoding(headers) == SOUP_ENCODING_CONTENT_LENGTH)
        length = static_cast<std::uint64_t>(soup_message_headers_get_content_length(headers));
      if (auto started = handlers.on_start(length); !started) return started;
      return read_body(body.get(), current, handlers);
    }
  }

 private:
  static Outcome read_body(GInputStream* body, const std::string& url, const HttpGetHandlers& handlers) {
    std::array<unsigned char, std::size_t{64} * 1024> chunk;
    for (;;) {
      GError* error = nullptr;
      const gssize got = g_input_stream_read(body, chunk.data(), chunk.size(), nullptr, &error);
      if (got < 0) return fail("GET " + url + " broke off: " + take_message(error));
      if (got == 0) return succeeded();
      // The handler sees a view into `chunk`, which the next read overwrites, so it must use or
      // copy the bytes before it returns.
      if (auto kept = handlers.on_chunk({chunk.data(), static_cast<std::size_t>(got)}); !kept) return kept;
    }
  }

  std::string user_agent_;
};

}  // namespace

std::unique_ptr<HttpClient> create_http_client(std::string user_agent) {
  return std::make_unique<SoupHttpClient>(std::move(user_agent));
}

}  // namespace quorvel::platform
