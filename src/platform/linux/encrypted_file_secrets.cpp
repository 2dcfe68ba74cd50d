/*
 * Keeps a map of secrets in memory and seals it as one JSON object into a single file: a random
 * nonce followed by the secretbox output. Loading obtains the key first, creating one if there is
 * none, then opens the box and fills the map. A change is made on a copy, which is sealed and
 * written whole, and replaces the map in memory only after the write succeeded. The two loaded
 * flags record how far this has come, and a damaged file still leaves them set, so the store goes
 * on empty.
 */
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
#include "platform/user_paths.h"

namespace quorvel::platform::linux_secrets {

namespace {

using Bytes = std::vector<unsigned char>;
// The header spells the key length as a plain 32; this stops the build if libsodium's value
// differs.
static_assert(crypto_secretbox_KEYBYTES == 32);

// Reads a whole file; an empty result with `missing` set when absent.
Result<Bytes> read_private_file(const std::filesystem::path& path, bool& missing) {
  missing = false;
  // With O_NOFOLLOW a symbolic link at this path fails to open, so the mode change and the read
  // below apply to the file itself.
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

// Moves a damaged file out of the way (kept for inspection) and says so after `why`.
std::string move_aside(const std::filesystem::path& path, const std::string& why) {
  // The rename replaces an earlier ".damaged" file of the same name, so only the latest one is
  // kept.
  const auto aside = path.string() + ".damaged";
  if (::rename(path.c_str(), aside.c_str()) != 0) return why + "; " + os_error("cannot move it aside");
  return why + "; moved aside to " + aside;
}

}  // namespace

EncryptedSecretFile::EncryptedSecretFile(std::filesystem::path folder) : folder_(std::move(folder)) {}

// A folder that cannot be examined counts as holding no sealed file.
bool EncryptedSecretFile::exists() const {
  std::error_code error;
  return std::filesystem::exists(folder_ / kSealedFileName, error);
}

Outcome EncryptedSecretFile::load_key() {
  if (key_loaded_) return succeeded();
  // libsodium returns 1 when it was already started, so only a negative result is a failure.
  if (sodium_init() < 0) return fail("libsodium cannot start");
  if (auto created = create_private_folder(folder_); !created) return created;
  const auto path = folder_ / kKeyFileName;
  bool missing = false;
  auto existing = read_private_file(path, missing);
  // A key that exists but cannot be read must not be replaced: the sealed file would become
  // undecryptable.
  if (!existing) return fail(existing.error());
  std::string damage;
  if (!missing && existing.value().size() != key_.size()) {
    // Without its key the sealed file is unreadable too: both go aside together.
    damage = move_aside(path, path.string() + " is damaged: it does not hold a key");
    if (std::filesystem::exists(folder_ / kSealedFileName))
      damage = move_aside(folder_ / kSealedFileName, damage + "; the tokens sealed with it are lost");
    missing = true;
  }
  // A first run and a damaged key both end here. The key must be on disk before it is used, or
  // data sealed with it would be lost at the next start; if the write fails, key_loaded_ stays
  // false and the next call tries again.
  if (missing) {
    randombytes_buf(key_.data(), key_.size());
    if (auto written = write_file_atomically(path, key_, 0600); !written) return written;
  } else {
    std::copy(existing.value().begin(), existing.value().end(), key_.begin());
    sodium_memzero(existing.value().data(), existing.value().size());
  }
  // Set before damage is reported, so load() can tell a replaced key from one it could not obtain,
  // and the next call succeeds.
  key_loaded_ = true;
  if (!damage.empty()) return fail(damage);
  return succeeded();
}

Result<SecretEntries> EncryptedSecretFile::load() {
  const bool had_key = key_loaded_;
  if (auto key = load_key(); !key) {
    // A damaged key was replaced and the file moved aside: empty from now on.
    if (!had_key && key_loaded_) {
      entries_.clear();
      loaded_ = true;
    }
    return fail(key.error());
  }
  const auto path = folder_ / kSealedFileName;
  bool missing = false;
  auto sealed = read_private_file(path, missing);
  if (!sealed) return fail(sealed.error());
  SecretEntries entries;
  std::string damage;
  // The box holds 24 nonce bytes, then a 16-byte authentication tag and the ciphertext. Anything
  // under 40 bytes is too short, and testing that first keeps the size subtraction below from
  // wrapping; a box of 100 bytes gives 60 of plain text.
  const Bytes& box = sealed.value();
  if (missing) {
  } else if (box.size() < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) {
    damage = path.string() + " is damaged: too short";
  } else {
    Bytes plain(box.size() - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES);
    // The tag is checked as part of opening, so altered bytes and a wrong key both fail here.
    if (crypto_secretbox_open_easy(plain.data(), box.data() + crypto_secretbox_NONCEBYTES,
                                   box.size() - crypto_secretbox_NONCEBYTES, box.data(), key_.data()) != 0) {
      damage = path.string() + " cannot be decrypted with this installation's key";
    } else {
      // Parsing without exceptions yields a discarded value on bad input, which the object test
      // then reports as damage.
      const auto document = nlohmann::json::parse(plain.begin(), plain.end(), nullptr, false);
      sodium_memzero(plain.data(), plain.size());
      if (!document.is_object()) damage = path.string() + " is damaged: not a JSON object";
      for (const auto& [key, value] : document.items()) {
        if (value.is_string()) entries[key] = value.get<std::string>();
        // A stored null is a pending removal; values of other types are skipped.
        if (value.is_null()) entries[key] = std::nullopt;
      }
    }
  }
  if (!damage.empty()) {
    const auto reported = move_aside(path, damage);
    entries_.clear();
    loaded_ = true;
    return fail(reported);
  }
  entries_ = entries;
  loaded_ = true;
  return entries;
}

Outcome EncryptedSecretFile::put(std::string_view key, std::optional<std::string_view> secret) {
  // A load that failed yet set loaded_ met damage and left an empty store, so the change goes
  // ahead. If loaded_ is still false, the other entries are unknown and nothing is written.
  if (!loaded_)
    if (auto loaded = load(); !loaded && !loaded_) return fail(loaded.error());
  auto next = entries_;
  next.insert_or_assign(std::string(key),
                        secret ? std::optional<std::string>(std::string(*secret)) : std::optional<std::string>());
  return save(std::move(next));
}

Outcome EncryptedSecretFile::erase(std::string_view key) {
  if (!loaded_)
    if (auto loaded = load(); !loaded && !loaded_) return fail(loaded.error());
  auto next = entries_;
  // Drops the entry altogether, unlike put() with nullopt, which keeps it as a pending removal. An
  // absent key is no error.
  next.erase(std::string(key));
  return save(std::move(next));
}

Outcome EncryptedSecretFile::save(SecretEntries next) {
  if (auto key = load_key(); !key) return key;
  nlohmann::json document = nlohmann::json::object();
  for (const auto& [key, secret] : next) document[key] = secret ? nlohmann::json(*secret) : nlohmann::json(nullptr);
  std::string plain = document.dump();
  Bytes box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size());
  // Each save needs a fresh nonce, since secretbox must not reuse one under the same key. It is
  // stored in front because load() needs it to open the box.
  randombytes_buf(box.data(), crypto_secretbox_NONCEBYTES);
  crypto_secretbox_easy(box.data() + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char*>(plain.data()),
                        plain.size(), box.data(), key_.data());
  sodium_memzero(plain.data(), plain.size());
  if (auto written = write_file_atomically(folder_ / kSealedFileName, box, 0600); !written) return written;
  entries_ = std::move(next);
  return succeeded();
}

Outcome EncryptedSecretFile::delete_files() {
  // The sealed file goes first: if the second removal fails, a key alone is left, not a sealed
  // file nobody can open. Files already gone are fine, so the call can be repeated.
  for (const char* name : {kSealedFileName, kKeyFileName})
    if (::unlink((folder_ / name).c_str()) != 0 && errno != ENOENT)
      return fail(os_error("cannot remove " + (folder_ / name).string()));
  entries_.clear();
  key_loaded_ = false;
  loaded_ = false;
  return succeeded();
}

}  // namespace quorvel::platform::linux_secrets
