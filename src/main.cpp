// The Quorvel desktop process.
#include <cstdio>
#include <cstring>
#include <exception>
#include <stdexcept>

#include "app.h"
#include "platform/shell.h"

int main(int argc, char** argv) {
  quorvel::LaunchOptions options;
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--automation") == 0) options.automation = true;

  try {
    const auto exit = quorvel::run_app(options);
    if (!exit.restart) return exit.code;
    // Everything of the old instance is torn down; replace the process image.
    const auto relaunched = quorvel::platform::relaunch_self(argv);
    std::fprintf(stderr, "Quorvel cannot restart: %s\n", relaunched.error().c_str());
    return 1;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "Quorvel cannot start: %s\n", error.what());
    return 1;
  }
}
