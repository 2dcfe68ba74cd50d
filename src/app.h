#pragma once
// Start-up of the Quorvel process, in its fixed order.
#include "lib/launch_arguments.h"

namespace quorvel {

struct AppExit {
  int code = 0;
  bool restart = false;  // process control asked for a fresh start (after an update)
};

// Runs the application until its window closes. Throws
// std::runtime_error when the shell cannot start (fatal) and std::logic_error for
// a programming error in start-up (for example state registered twice).
AppExit run_app(const LaunchArguments& arguments);

}  // namespace quorvel
