#pragma once
// pick_files and read_file_bytes: the page chooses local files with the system's
// dialog and reads them to attach them to records.
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "lib/command_table.h"
#include "platform/file_dialog.h"
#include "platform/file_reader.h"

namespace quorvel {

inline constexpr std::string_view kPickFilesTitle = "Select files to upload";

// The files chosen in the dialog during this run, each with the identity of the file
// it led to when it was chosen. Only these can be read, and only while the path still
// leads to that file (a link swapped in later reads nothing).
class PickedFiles {
 public:
  void remember(const std::string& path, std::optional<platform::FileIdentity> identity);
  // None when the path was never picked; an empty identity when it could not be identified.
  std::optional<std::optional<platform::FileIdentity>> find(const std::string& path) const;

 private:
  mutable std::mutex mutex_;
  std::map<std::string, std::optional<platform::FileIdentity>> picked_;
};

CommandResult pick_files(platform::FileDialog& dialog, PickedFiles& picked);
CommandResult read_file_bytes(const PickedFiles& picked, const std::string& path);

// Registers both commands; they run on the async runtime.
void add_file_commands(CommandTable& table, platform::FileDialog& dialog, PickedFiles& picked);

}  // namespace quorvel
