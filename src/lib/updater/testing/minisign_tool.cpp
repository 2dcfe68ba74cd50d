/*
 * Runs the minisign program to make a key pair and to sign test payloads, keeping its files in one
 * temporary folder. Calls to sign() reuse the same payload and signature paths, so they must not
 * overlap on one object.
 */
#include "lib/updater/testing/minisign_tool.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "base/base64.h"

namespace quorvel::updater::testing {

namespace {

void run(const std::string& command) {
  if (std::system((command + " >/dev/null 2>&1").c_str()) != 0) throw std::runtime_error("failed: " + command);
}

std::string quoted(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

}  // namespace

MinisignTool::MinisignTool() {
  folder_ = folder_holder_.path();
  // -W leaves the secret key without a password, so neither this command nor later signing stops
  // at a prompt.
  run("minisign -G -W -p " + quoted(folder_ / "key.pub") + " -s " + quoted(folder_ / "key.sec"));
}

MinisignTool::~MinisignTool() = default;

std::string MinisignTool::public_key_file() const { return quorvel::testing::read_text(folder_ / "key.pub"); }

std::string MinisignTool::public_key_base64() const { return base64_encode(public_key_file()); }

std::string MinisignTool::sign(const std::vector<unsigned char>& contents, bool legacy,
                               std::string_view trusted_comment) const {
  const auto file = folder_ / "payload";
  // The temporary stream is closed at the end of this statement, so the payload is complete on
  // disk before minisign reads it.
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(contents.data()), static_cast<std::streamsize>(contents.size()));
  // With the old signature gone, the text read below can only come from this run.
  std::filesystem::remove(folder_ / "payload.minisig");
  run("minisign -S " + std::string(legacy ? "-l " : "") + "-s " + quoted(folder_ / "key.sec") + " -m " + quoted(file) +
      " -t '" + std::string(trusted_comment) + "'");
  return quorvel::testing::read_text(folder_ / "payload.minisig");
}

}  // namespace quorvel::updater::testing
