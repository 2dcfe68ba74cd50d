#pragma once
// Start-up of the Quorvel process, in its fixed order.
#include <memory>

#include "lib/launch_arguments.h"
#include "platform/single_instance.h"

namespace quorvel {

struct AppExit {
  int code = 0;
  bool restart = false;  // process control asked for a fresh start (after an update)
};

// Runs the application until its window closes; `instance` (when this is the first
// instance) brings later starts to its window. Throws std::runtime_error when the
// shell cannot start (fatal) and std::logic_error for a programming error in start-up
// (for example state registered twice).
AppExit run_app(const LaunchArguments& arguments, std::unique_ptr<platform::InstanceListener> instance);

}  // namespace quorvel
