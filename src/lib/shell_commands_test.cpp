/*
 * Dispatches opener_reveal_item through a real command table with a fake opener behind it, and
 * checks that the answer is a plain null whatever the opener reported.
 */
#include "lib/shell_commands.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <future>
#include <string>

#include "base/testing/no_events.h"

namespace quorvel {
namespace {

// Reveals what exists, as the desktop's opener does, and fails otherwise.
class FileManager final : public platform::ExternalOpener {
 public:
  Outcome open_url(std::string_view) override { return succeeded(); }
  Outcome reveal_item(std::string_view path) override {
    // Existence is tested first, so a missing path and an existing folder that cannot be shown
    // fail with different texts. Either text would give the page a hint if it leaked into the
    // answer.
    if (!std::filesystem::exists(path)) return fail("cannot reveal " + std::string(path) + ": no such file or folder");
    if (std::string_view(path).ends_with("unshowable")) return fail("cannot open the folder: no file manager (1)");
    return succeeded();
  }
};

TEST(ShellCommands, RevealingAnItemNeverTellsThePageWhetherItExists) {
  StateRegistry state;
  testing::NoEvents events;
  TaskRunner runtime{1};
  CommandServices services{state, events, runtime};
  CommandTable table{services};
  FileManager opener;
  add_opener_commands(table, opener);
  // The process id in the name keeps test processes running at the same time out of each other's
  // folder.
  const auto folder = std::filesystem::temp_directory_path() / ("quorvel-reveal-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  std::filesystem::create_directories(folder / "unshowable");

  // The first path reveals successfully and the second exists but fails to open; the rest cover
  // absolute, relative and empty input.
  const std::string paths[] = {folder.string(),
                               (folder / "unshowable").string(),
                               (folder / "missing.txt").string(),
                               "/root/.ssh/id_ed25519",
                               "relative/missing",
                               ""};
  for (const auto& path : paths) {
    // The answer arrives through a callback, so a promise carries it back; waiting on the future
    // works whether the callback runs during dispatch or later.
    std::promise<CommandResult> answer;
    table.dispatch("opener_reveal_item", nlohmann::json{{"path", path}}.dump(), WindowHandle{"XWindow", 1},
                   [&answer](CommandResult result) { answer.set_value(std::move(result)); });
    const auto result = answer.get_future().get();
    // An error answer would already set one path apart from another, so success is required before
    // the value is compared.
    ASSERT_TRUE(result) << path << ": " << result.error();
    EXPECT_TRUE(result.value().is_null()) << path;
  }
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace quorvel
