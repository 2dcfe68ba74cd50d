// One app per user data folder through a Unix socket there. The socket file is the
// owner's alone (mode 0600) and both ends check the peer's user id, so another user
// can neither hand the app a link nor receive one.
#include <fcntl.h>
#include <glib-unix.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "base/file_descriptor.h"
#include "base/os_error.h"
#include "platform/single_instance.h"
#include "platform/user_paths.h"

namespace quorvel::platform {

namespace {

constexpr std::size_t kMaxMessage = std::size_t{16} * 1024;
// How long either end gives the other for a whole exchange; a running app answers at once.
constexpr auto kTalkTime = std::chrono::seconds(2);
constexpr std::string_view kReceived = "ok";

using Clock = std::chrono::steady_clock;

// A command line on the wire: each word ended by a NUL.
std::string encode(const std::vector<std::string>& words) {
  std::string message;
  for (const auto& word : words) message.append(word).push_back('\0');
  return message;
}

std::vector<std::string> decode(std::string_view message) {
  std::vector<std::string> words;
  while (!message.empty()) {
    const auto end = message.find('\0');
    words.emplace_back(message.substr(0, end));
    message.remove_prefix(end == std::string_view::npos ? message.size() : end + 1);
  }
  return words;
}

bool peer_is_this_user(int fd) {
  ucred peer{};
  socklen_t size = sizeof peer;
  return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::getuid();
}

// Waits until `fd` is ready for `events` or the deadline passes (false).
bool wait_until(int fd, short events, Clock::time_point deadline) {
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    pollfd entry{fd, events, 0};
    const int ready = ::poll(&entry, 1, static_cast<int>(left));
    if (ready > 0) return true;
    if (ready < 0 && errno != EINTR) return false;
  }
}

// Everything the peer sends until it closes its end; nothing when it sends too much or
// does not finish by the deadline (one limit for the whole message, not per read).
std::optional<std::string> read_to_end(int fd, Clock::time_point deadline) {
  std::string message;
  char buffer[4096];
  for (;;) {
    const ssize_t got = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
    if (got == 0) return message;
    if (got < 0) {
      if (errno == EINTR) continue;
      if ((errno == EAGAIN || errno == EWOULDBLOCK) && wait_until(fd, POLLIN, deadline)) continue;
      return std::nullopt;
    }
    message.append(buffer, static_cast<std::size_t>(got));
    if (message.size() > kMaxMessage) return std::nullopt;
  }
}

bool write_all(int fd, std::string_view data, Clock::time_point deadline) {
  while (!data.empty()) {
    const ssize_t sent = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent < 0) {
      if (errno == EINTR) continue;
      if ((errno == EAGAIN || errno == EWOULDBLOCK) && wait_until(fd, POLLOUT, deadline)) continue;
      return false;
    }
    data.remove_prefix(static_cast<std::size_t>(sent));
  }
  return true;
}

// Each later start is read on a thread of its own: a client that sends slowly or not at
// all can neither hold up the window nor keep the next start from being answered.
// What arrives is handed to the UI thread; nothing is delivered once the listener went.
class SocketListener final : public InstanceListener {
 public:
  SocketListener(FileDescriptor socket, std::filesystem::path path)
      : socket_(std::move(socket)), path_(std::move(path)), delivery_(std::make_shared<Delivery>()) {}
  ~SocketListener() override {
    if (source_ != 0) g_source_remove(source_);
    std::lock_guard lock(delivery_->mutex);
    delivery_->handler = nullptr;
    ::unlink(path_.c_str());
  }
  SocketListener(const SocketListener&) = delete;
  SocketListener& operator=(const SocketListener&) = delete;

  void on_later_start(std::function<void(std::vector<std::string>)> handler) override {
    {
      std::lock_guard lock(delivery_->mutex);
      delivery_->handler = std::move(handler);
    }
    if (source_ == 0) source_ = g_unix_fd_add(socket_.get(), G_IO_IN, &SocketListener::accept_one, this);
  }

 private:
  struct Delivery {
    std::mutex mutex;
    std::function<void(std::vector<std::string>)> handler;  // used on the UI thread only
  };
  struct Arrival {
    std::shared_ptr<Delivery> delivery;
    std::vector<std::string> words;
  };

  static gboolean accept_one(gint fd, GIOCondition, gpointer self) {
    FileDescriptor client(::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
    if (!client || !peer_is_this_user(client.get())) return G_SOURCE_CONTINUE;
    std::thread(serve, std::move(client), static_cast<SocketListener*>(self)->delivery_).detach();
    return G_SOURCE_CONTINUE;
  }

  static void serve(FileDescriptor client, std::shared_ptr<Delivery> delivery) {
    const auto deadline = Clock::now() + kTalkTime;
    const auto message = read_to_end(client.get(), deadline);
    if (!message) return;
    g_idle_add_full(G_PRIORITY_DEFAULT, &SocketListener::deliver, new Arrival{std::move(delivery), decode(*message)},
                    [](gpointer arrival) { delete static_cast<Arrival*>(arrival); });
    // The answer tells the later start that its command line arrived and it may end.
    write_all(client.get(), kReceived, deadline);
  }

  static gboolean deliver(gpointer data) {
    auto* arrival = static_cast<Arrival*>(data);
    std::function<void(std::vector<std::string>)> handler;
    {
      std::lock_guard lock(arrival->delivery->mutex);
      handler = arrival->delivery->handler;
    }
    if (handler) handler(std::move(arrival->words));
    return G_SOURCE_REMOVE;
  }

  FileDescriptor socket_;
  std::filesystem::path path_;
  std::shared_ptr<Delivery> delivery_;
  guint source_ = 0;
};

// Hands the command line to the app listening at `address`; true once it confirmed.
Result<bool> hand_over(const sockaddr_un& address, const std::vector<std::string>& arguments) {
  FileDescriptor client(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!client) return fail(os_error("cannot create a socket"));
  if (::connect(client.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    // Nobody listens: no app runs, or one ended without removing its socket.
    if (errno == ECONNREFUSED || errno == ENOENT) return false;
    return fail(os_error("cannot reach the running app"));
  }
  if (!peer_is_this_user(client.get())) return fail("the app's socket is held by another user");
  const auto deadline = Clock::now() + kTalkTime;
  if (!write_all(client.get(), encode(arguments), deadline) || ::shutdown(client.get(), SHUT_WR) != 0)
    return fail(os_error("cannot talk to the running app"));
  const auto answer = read_to_end(client.get(), deadline);
  if (answer != kReceived) return fail("the running app did not answer");
  return true;
}

}  // namespace

Result<std::unique_ptr<InstanceListener>> claim_single_instance(const std::filesystem::path& folder,
                                                                const std::vector<std::string>& arguments) {
  if (auto created = create_private_folder(folder); !created) return fail(created.error());
  const auto path = folder / "instance.socket";
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.native().size() >= sizeof address.sun_path) return fail("the socket path is too long: " + path.string());
  std::memcpy(address.sun_path, path.c_str(), path.native().size());

  // Starts at the same moment take turns, so exactly one of them listens.
  FileDescriptor turn(::open((folder / "instance.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (!turn) return fail(os_error("cannot open the instance lock"));
  while (::flock(turn.get(), LOCK_EX) != 0)
    if (errno != EINTR) return fail(os_error("cannot take the instance lock"));

  const auto handed = hand_over(address, arguments);
  if (!handed) return fail(handed.error());
  if (handed.value()) return std::unique_ptr<InstanceListener>();

  ::unlink(path.c_str());
  FileDescriptor server(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (!server) return fail(os_error("cannot create a socket"));
  const mode_t previous = ::umask(0177);  // the socket file is born owner-only
  const int bound = ::bind(server.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address);
  ::umask(previous);
  if (bound != 0 || ::listen(server.get(), 8) != 0) return fail(os_error("cannot listen on " + path.string()));
  return std::unique_ptr<InstanceListener>(std::make_unique<SocketListener>(std::move(server), path));
}

}  // namespace quorvel::platform
