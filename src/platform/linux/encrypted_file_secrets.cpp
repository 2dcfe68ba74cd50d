#include "platform/linux/encrypted_file_secrets.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "base/atomic_file.h"
#include "base/file_descriptor.h"
#include "base/os_error.h"

namespace quorvel::platform::linux_secrets {

namespace {

using Bytes = std::vector<unsigned char>;
using Key = std::array<unsigned char, crypto_secretbox_KEYBYTES>;

// Reads a whole file; nullopt-like empty result with `missing` set when absent.
Result<Bytes> read_private_file(const std::filesystem::path& path, bool& missing) {
  missing = false;
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
  if (!fd) {
    if (errno == ENOENT) {
      missing = true;
      return Bytes{};
    }
    return fail(os_error("cannot open " + path.string()));
  }
  // Whatever created the file, only the user may read it from now on.
  if (::fchmod(fd.get(), 0600) != 0) return fail(os_error("cannot restrict " + path.string()));
  Bytes bytes;
  std::array<unsigned char, 4096> chunk;
  for (;;) {
    const ssize_t got = ::read(fd.get(), chunk.data(), chunk.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return fail(os_error("cannot read " + path.string()));
    if (got == 0) break;
    bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + got);
  }
  return bytes;
}

class EncryptedFileStorage final : public SecretStorage {
 public:
  explicit EncryptedFileStorage(std::filesystem::path folder) : folder_(std::move(folder)) {}

  std::string_view kind() const override { return "encrypted file"; }

  Result<std::map<std::string, std::string>> load_all() override {
    if (auto key = load_key(); !key) return fail(key.error());
    bool missing = false;
    auto sealed = read_private_file(folder_ / kSealedFileName, missing);
    if (!sealed) return fail(sealed.error());
    if (missing) return secrets_;
    const Bytes& box = sealed.value();
    if (box.size() < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES)
      return fail((folder_ / kSealedFileName).string() + " is damaged: too short");
    Bytes plain(box.size() - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES);
    if (crypto_secretbox_open_easy(plain.data(), box.data() + crypto_secretbox_NONCEBYTES,
                                   box.size() - crypto_secretbox_NONCEBYTES, box.data(), key_.data()) != 0)
      return fail((folder_ / kSealedFileName).string() + " cannot be decrypted with this installation's key");
    const auto document = nlohmann::json::parse(plain.begin(), plain.end(), nullptr, false);
    sodium_memzero(plain.data(), plain.size());
    if (!document.is_object()) return fail((folder_ / kSealedFileName).string() + " is damaged: not a JSON object");
    for (const auto& [key, value] : document.items())
      if (value.is_string()) secrets_[key] = value.get<std::string>();
    return secrets_;
  }

  Outcome store(std::string_view key, std::string_view secret) override {
    auto next = secrets_;
    next.insert_or_assign(std::string(key), std::string(secret));
    return save(std::move(next));
  }

  Outcome remove(std::string_view key) override {
    auto next = secrets_;
    next.erase(std::string(key));
    return save(std::move(next));
  }

 private:
  Outcome ensure_folder() {
    std::error_code error;
    std::filesystem::create_directories(folder_, error);
    if (error) return fail("cannot create " + folder_.string() + ": " + error.message());
    return succeeded();
  }

  Outcome load_key() {
    if (key_loaded_) return succeeded();
    if (sodium_init() < 0) return fail("libsodium cannot start");
    if (auto folder = ensure_folder(); !folder) return folder;
    const auto path = folder_ / kKeyFileName;
    bool missing = false;
    auto existing = read_private_file(path, missing);
    if (!existing) return fail(existing.error());
    if (missing) {
      randombytes_buf(key_.data(), key_.size());
      if (auto written = write_file_atomically(path, key_, 0600); !written) return written;
    } else if (existing.value().size() != key_.size()) {
      return fail(path.string() + " is damaged: it does not hold a key");
    } else {
      std::copy(existing.value().begin(), existing.value().end(), key_.begin());
      sodium_memzero(existing.value().data(), existing.value().size());
    }
    key_loaded_ = true;
    return succeeded();
  }

  Outcome save(std::map<std::string, std::string> next) {
    if (auto key = load_key(); !key) return key;
    nlohmann::json document(next);
    std::string plain = document.dump();
    Bytes box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size());
    randombytes_buf(box.data(), crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(box.data() + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(plain.data()), plain.size(), box.data(), key_.data());
    sodium_memzero(plain.data(), plain.size());
    if (auto written = write_file_atomically(folder_ / kSealedFileName, box, 0600); !written) return written;
    secrets_ = std::move(next);
    return succeeded();
  }

  std::filesystem::path folder_;
  Key key_{};
  bool key_loaded_ = false;
  std::map<std::string, std::string> secrets_;
};

}  // namespace

std::unique_ptr<SecretStorage> open_encrypted_file_storage(const std::filesystem::path& folder) {
  return std::make_unique<EncryptedFileStorage>(folder);
}

}  // namespace quorvel::platform::linux_secrets
