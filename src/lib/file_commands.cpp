/*
 * Lets the page read local files, but only ones the user picked. pick_files stores each chosen
 * path with the identity of the file behind it, and read_file_bytes looks the path up there before
 * it touches the disk. The two commands share one PickedFiles, whose mutex guards the map because
 * commands run on the runtime's threads.
 */
#include "lib/file_commands.h"

#include "lib/utf8.h"

namespace quorvel {

void PickedFiles::remember(const std::string& path, std::optional<platform::FileIdentity> identity) {
  const std::scoped_lock lock(mutex_);
  picked_[path] = identity;
}

std::optional<std::optional<platform::FileIdentity>> PickedFiles::find(const std::string& path) const {
  const std::scoped_lock lock(mutex_);
  const auto found = picked_.find(path);
  if (found == picked_.end()) return std::nullopt;
  return found->second;
}

CommandResult pick_files(platform::FileDialog& dialog, PickedFiles& picked) {
  auto chosen = dialog.pick_files(kPickFilesTitle);
  if (!chosen) return fail(chosen.error());
  // A separate pass before anything is remembered: one bad path fails the whole answer and leaves
  // none of its files readable. JSON text has to be UTF-8.
  for (const auto& path : chosen.value())
    if (!is_valid_utf8(path)) return fail("path contains invalid UTF-8 characters");
  auto paths = nlohmann::ordered_json::array();
  for (const auto& path : chosen.value()) {
    const auto identity = platform::identify_file(path);
    // A file that cannot be identified is still listed and remembered, but with an empty identity,
    // which read_file_bytes never accepts as a match.
    picked.remember(path, identity ? std::optional(identity.value()) : std::nullopt);
    paths.push_back(path);
  }
  return paths;
}

CommandResult read_file_bytes(const PickedFiles& picked, const std::string& path) {
  const auto identity = picked.find(path);
  if (!identity) return fail("only files chosen in the file dialog can be read, and " + path + " was not");
  auto contents = platform::read_whole_file(path);
  if (!contents) return fail(contents.error());
  // Compares with the identity that came back together with the bytes, not with a separate look at
  // the path.
  if (!identity->has_value() || **identity != contents.value().identity)
    return fail(path + " is no longer the file that was chosen in the file dialog");
  // Binary: the page bridge sends it without a JSON value per byte; the page gets an array of integers.
  return nlohmann::ordered_json::binary(std::move(contents.value().bytes));
}

void add_file_commands(CommandTable& table, platform::FileDialog& dialog, PickedFiles& picked) {
  // The handlers hold references, so the dialog and the picked files must outlive the table.
  table.add({"pick_files", RunsOn::AsyncRuntime, {}, [&dialog, &picked](const CommandCall&) -> CommandResult {
               return pick_files(dialog, picked);
             }});
  table.add({"read_file_bytes",
             RunsOn::AsyncRuntime,
             {{"path", a_string()}},
             [&picked](const CommandCall& call) -> CommandResult {
               return read_file_bytes(picked, call.args.at("path").get<std::string>());
             }});
}

}  // namespace quorvel
