#pragma once
// Test helper: an X display that accepts connections and never answers them, as a hung
// X server would, and a scoped change of DISPLAY that points the process at it.
#include <string>

namespace quorvel::platform::testing {

class SilentXServer {
 public:
  SilentXServer();  // listens on a free TCP display of 127.0.0.1
  // Hangs up on the connections it held, and on any later one, which ends its clients'
  // waits.
  ~SilentXServer();
  SilentXServer(const SilentXServer&) = delete;
  SilentXServer& operator=(const SilentXServer&) = delete;

  const std::string& display_name() const { return name_; }

 private:
  int listener_ = -1;
  std::string name_;
};

// Points DISPLAY at `name` until it goes away, then back at the display from before.
class DisplayOverride {
 public:
  explicit DisplayOverride(const std::string& name);
  ~DisplayOverride();
  DisplayOverride(const DisplayOverride&) = delete;
  DisplayOverride& operator=(const DisplayOverride&) = delete;

 private:
  std::string previous_;
};

}  // namespace quorvel::platform::testing
