/*
 * Runs the two file commands against real files in a temporary folder, with a scripted dialog in
 * place of the system's. Most tests go through Picked, which picks names and then reads them back
 * from the same PickedFiles, and compare the JSON text the page would get. One test goes through
 * the command table instead, to cover registration and argument checks. The UTF-8 check that
 * pick_files relies on is tested at the end.
 */
#include "lib/file_commands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <future>

#include "base/testing/no_events.h"
#include "base/testing/test_files.h"
#include "lib/utf8.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

// A dialog that answers what the test set, and remembers how it was asked.
class ScriptedDialog final : public platform::FileDialog {
 public:
  // The default, an empty list, stands for a cancelled dialog.
  Result<std::vector<std::string>> answer = std::vector<std::string>{};
  std::string asked_title;

  Result<std::vector<std::string>> pick_files(std::string_view title) override {
    asked_title = title;
    return answer;
  }
  Result<std::optional<std::string>> choose_save_path(const platform::SaveDialogRequest&) override {
    return fail("not asked here");
  }
};

void write_file(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// The page's view of a result: what the bridge sends (bytes as an array of integers).
std::string as_page_json(const CommandResult& result) {
  if (!result) return "error: " + result.error();
  const auto& value = result.value();
  // Dumping a binary value directly would give an object with "bytes" and "subtype" keys. The cast
  // to the underlying vector makes it a plain array of integers.
  return value.is_binary() ? nlohmann::json(static_cast<const std::vector<std::uint8_t>&>(value.get_binary())).dump()
                           : value.dump();
}

// The state of one test: its own folder, dialog and set of picked files, so nothing picked in one
// test is readable in another.
struct Picked {
  testing::TempFolder folder;
  ScriptedDialog dialog;
  PickedFiles picked;

  // Picks the given names of the folder through the dialog and returns the result as the page sees it.
  std::string pick(const std::vector<std::string>& names) {
    std::vector<std::string> paths;
    for (const auto& name : names) paths.push_back((folder.path() / name).string());
    dialog.answer = paths;
    return as_page_json(pick_files(dialog, picked));
  }
  std::string read(const std::string& name) {
    return as_page_json(read_file_bytes(picked, (folder.path() / name).string()));
  }
};

TEST(PickFiles, AsksWithTheTitleAndAnswersThePathsInTheDialogsOrder) {
  Picked f;
  // The names are deliberately not in alphabetical order, so sorting the paths on the way would
  // fail the comparison.
  for (const char* name : {"b.pdf", "a.png", "c.txt"}) write_file(f.folder.path() / name, "x");
  EXPECT_EQ(f.pick({"b.pdf", "a.png", "c.txt"}),
            nlohmann::json({(f.folder.path() / "b.pdf").string(), (f.folder.path() / "a.png").string(),
                            (f.folder.path() / "c.txt").string()})
                .dump());
  EXPECT_EQ(f.dialog.asked_title, "Select files to upload");
}

TEST(PickFiles, CancellingAnswersAnEmptyListAndADialogFailureIsTheError) {
  Picked f;
  EXPECT_EQ(f.pick({}), "[]");
  f.dialog.answer = fail("the file dialog is already open");
  EXPECT_EQ(as_page_json(pick_files(f.dialog, f.picked)), "error: the file dialog is already open");
}

TEST(PickFiles, APathThatIsNotUtf8FailsWithoutAList) {
  Picked f;
  write_file(f.folder.path() / "fine.txt", "x");
  // \xE9 opens a three-byte sequence, but "." follows it. The good path comes first, so a version
  // that remembered paths while checking them would be caught by the read below.
  EXPECT_EQ(f.pick({"fine.txt", "caf\xE9.txt"}), "error: path contains invalid UTF-8 characters");
  // Nothing of that answer was remembered as picked.
  EXPECT_EQ(f.read("fine.txt"), "error: only files chosen in the file dialog can be read, and " +
                                    (f.folder.path() / "fine.txt").string() + " was not");
}

TEST(ReadFileBytes, ReadsPickedFilesWholeAndReportsSystemErrorsWithTheirCode) {
  Picked f;
  write_file(f.folder.path() / "empty", "");
  // The length is given because the text starts with a zero byte and would otherwise be taken as
  // empty.
  write_file(f.folder.path() / "two", std::string("\x00\xff", 2));
  write_file(f.folder.path() / "gone", "x");
  fs::create_directory(f.folder.path() / "folder");
  std::string large(300 * 1024, '\0');
  // The pattern repeats every 251 bytes, which does not divide a power of two. A block misplaced
  // by 4096 bytes would be off by 4096 % 251 = 80 and so be noticed.
  for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>(i % 251);
  write_file(f.folder.path() / "large", large);
  f.pick({"empty", "two", "gone", "folder", "large"});
  // Removed only after picking: the path passes the lookup and the error comes from opening the
  // file.
  fs::remove(f.folder.path() / "gone");

  const std::vector<std::pair<std::string, std::string>> cases = {
      {"empty", "[]"},
      {"two", "[0,255]"},
      {"gone", "error: No such file or directory (os error 2)"},
      {"folder", "error: Is a directory (os error 21)"},
  };
  for (const auto& [name, expected] : cases) EXPECT_EQ(f.read(name), expected) << name;

  const auto bytes = nlohmann::json::parse(f.read("large"));
  ASSERT_EQ(bytes.size(), large.size());
  // A sample of the bytes is enough here, since the size has already been compared.
  for (std::size_t i = 0; i < large.size(); i += 997)
    EXPECT_EQ(bytes[i].get<int>(), static_cast<unsigned char>(large[i]));
}

TEST(ReadFileBytes, RefusesPathsNeverPickedAndLinksSwappedInLaterAndReadsNothing) {
  Picked f;
  write_file(f.folder.path() / "chosen", "mine");
  write_file(f.folder.path() / "secret", "not yours");
  f.pick({"chosen"});
  EXPECT_EQ(f.read("secret"), "error: only files chosen in the file dialog can be read, and " +
                                  (f.folder.path() / "secret").string() + " was not");
  EXPECT_EQ(f.read("chosen"), "[109,105,110,101]");

  // The chosen path now leads to another file: through a symbolic link, or as a hard link.
  fs::remove(f.folder.path() / "chosen");
  // The path is still in the picked set, so the lookup succeeds; the read follows the link to
  // "secret", and only the differing identity stops its bytes from being returned.
  fs::create_symlink(f.folder.path() / "secret", f.folder.path() / "chosen");
  const std::string changed =
      "error: " + (f.folder.path() / "chosen").string() + " is no longer the file that was chosen in the file dialog";
  EXPECT_EQ(f.read("chosen"), changed);
  fs::remove(f.folder.path() / "chosen");
  // A hard link is an ordinary directory entry, so looking for symbolic links would not notice
  // this swap. Comparing identities does.
  fs::create_hard_link(f.folder.path() / "secret", f.folder.path() / "chosen");
  EXPECT_EQ(f.read("chosen"), changed);
}

// The identity taken at picking is that of the link's target, not of the link itself, so it
// matches what the read finds.
TEST(ReadFileBytes, APickedLinkReadsTheFileItLedTo) {
  Picked f;
  write_file(f.folder.path() / "target", "ok");
  fs::create_symlink(f.folder.path() / "target", f.folder.path() / "link");
  f.pick({"link"});
  EXPECT_EQ(f.read("link"), "[111,107]");
}

TEST(FileCommands, RunOnTheRuntimeAndCheckTheirArguments) {
  testing::NoEvents events;
  StateRegistry state;
  TaskRunner runtime(2);
  CommandServices services{state, events, runtime};
  CommandTable table(services);
  ScriptedDialog dialog;
  PickedFiles picked;
  add_file_commands(table, dialog, picked);
  // Turns the table's callback into a plain return value: get() blocks until the reply has been
  // set.
  auto call = [&](std::string_view name, std::string_view args) {
    std::promise<CommandResult> result;
    table.dispatch(name, args, WindowHandle{}, [&](CommandResult r) { result.set_value(std::move(r)); });
    return as_page_json(result.get_future().get());
  };
  EXPECT_EQ(call("pick_files", "{}"), "[]");
  // Both errors come from the table's check of the declared arguments, before the handler runs.
  EXPECT_EQ(call("read_file_bytes", "{}"), "error: command read_file_bytes missing required key path");
  EXPECT_EQ(call("read_file_bytes", R"({"path":7})"),
            "error: invalid args `path` for command `read_file_bytes`: invalid type: integer `7`, expected a string");
}

TEST(Utf8, TellsWellFormedTextFromOtherBytes) {
  // The refused rows, in order: a lead byte with nothing after it, an overlong "/", the surrogate
  // U+D800, a value just above U+10FFFF, a three-byte sequence cut after two, and a continuation
  // byte on its own.
  const std::vector<std::pair<std::string, bool>> cases = {
      {"/home/zoë/文件/😀.pdf", true},
      {"", true},
      {"\xE9", false},
      {"\xC0\xAF", false},
      {"\xED\xA0\x80", false},
      {"\xF4\x90\x80\x80", false},
      {"\xE2\x82", false},
      {"\x80", false},
  };
  for (const auto& [text, valid] : cases) EXPECT_EQ(is_valid_utf8(text), valid) << text;
}

}  // namespace
}  // namespace quorvel
