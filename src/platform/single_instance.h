#pragma once
// One running app per user data folder. The first start listens there; a later start
// (a quorvel:// link opened while the app runs) hands its command line to the running
// app and ends, so the link reaches the open window rather than a second one.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/result.h"

namespace quorvel::platform {

// The first instance's end. The handler runs on the UI thread with the command line of
// each later start; nothing is delivered before a handler is set.
class InstanceListener {
 public:
  virtual ~InstanceListener() = default;
  virtual void on_later_start(std::function<void(std::vector<std::string>)> handler) = 0;
};

// Claims `folder` for this process. Gives a listener when this is the first instance,
// or nullptr once `arguments` reached the instance that runs. A failure (for example a
// folder whose socket path is too long) leaves the caller to run on its own.
Result<std::unique_ptr<InstanceListener>> claim_single_instance(const std::filesystem::path& folder,
                                                                const std::vector<std::string>& arguments);

}  // namespace quorvel::platform
