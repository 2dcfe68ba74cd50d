#include "platform/linux/testing/silent_x_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <thread>

namespace quorvel::platform::testing {

SilentXServer::SilentXServer() {
  // Display n of a host listens on TCP port 6000 + n.
  for (int display = 40; display < 100 && name_.empty(); ++display) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener_ < 0) break;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(6000 + display));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && ::listen(listener_, 64) == 0) {
      name_ = "127.0.0.1:" + std::to_string(display);
      return;
    }
    ::close(listener_);
    listener_ = -1;
  }
  throw std::runtime_error("no free display port for the silent X server");
}

SilentXServer::~SilentXServer() {
  // From now on every client is hung up on, which fails its connection, for the rest of
  // the process. Xlib opens one display at a time, so a step left waiting behind a hung
  // one connects only later; the port stays this process's, so that it never reaches
  // another test's server there.
  std::thread([listener = listener_] {
    for (int client; (client = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC)) >= 0;) ::close(client);
  }).detach();
}

DisplayOverride::DisplayOverride(const std::string& name) {
  if (const char* display = std::getenv("DISPLAY")) previous_ = display;
  ::setenv("DISPLAY", name.c_str(), 1);
}

DisplayOverride::~DisplayOverride() { ::setenv("DISPLAY", previous_.c_str(), 1); }

}  // namespace quorvel::platform::testing
