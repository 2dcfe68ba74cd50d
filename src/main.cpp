// The Quorvel desktop process.
#include <cstdio>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "app.h"
#include "platform/shell.h"
#include "platform/single_instance.h"
#include "platform/user_paths.h"

namespace {

// A welcome link's token is a secret, and every process of the machine can read
// /proc/PID/cmdline: once the words are copied, the originals are blanked.
void blank_command_line(int argc, char** argv) {
  for (int index = 1; index < argc; ++index) std::memset(argv[index], 0, std::strlen(argv[index]));
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> words(argv + 1, argv + argc);
  blank_command_line(argc, argv);
  const std::vector<std::string_view> views(words.begin(), words.end());
  const auto arguments = quorvel::parse_launch_arguments(views);
  for (const auto& warning : arguments.warnings) std::fprintf(stderr, "Quorvel: %s\n", warning.c_str());

  try {
    // A link opened while the app runs goes to the open window instead of a second one.
    auto instance = quorvel::platform::claim_single_instance(quorvel::platform::user_data_dir(), words);
    if (instance && !instance.value()) return 0;
    if (!instance)
      std::fprintf(stderr, "Quorvel: %s; a link opened while the app runs will start another window\n",
                   instance.error().c_str());

    const auto exit = quorvel::run_app(arguments, instance ? std::move(instance).value() : nullptr);
    if (!exit.restart) return exit.code;
    // Everything of the old instance is torn down; replace the process image. A
    // welcome link is not passed on: its one-time token may already be spent.
    std::string automation = "--automation";
    std::vector<char*> again{argv[0]};
    if (arguments.automation) again.push_back(automation.data());
    again.push_back(nullptr);
    const auto relaunched = quorvel::platform::relaunch_self(again.data());
    std::fprintf(stderr, "Quorvel cannot restart: %s\n", relaunched.error().c_str());
    return 1;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "Quorvel cannot start: %s\n", error.what());
    return 1;
  }
}
