#pragma once
// The system's file dialogs: the open dialog for choosing files to attach, the save
// dialog for choosing where an export goes. Each platform provides
// create_file_dialog(); tests give the commands a dialog of their own.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace quorvel::platform {

struct SaveDialogRequest {
  std::string title;
  std::string suggested_name;    // a file name, no folder: the system's default folder is shown
  std::string filter_name;       // the one file type offered, e.g. "PDF"
  std::string filter_extension;  // its extension without the dot, e.g. "pdf"
};

class FileDialog {
 public:
  virtual ~FileDialog() = default;

  // Shows the dialog (several files may be chosen, all files shown, no owner window, so
  // the main window stays usable) and waits until it closes. Call it from a worker
  // thread, never from the UI thread, which runs the dialog. Answers the chosen paths
  // as the file system's bytes, in the dialog's order; none when the user cancelled.
  virtual Result<std::vector<std::string>> pick_files(std::string_view title) = 0;

  // Shows the save dialog (no owner window; asks before replacing a file) and waits
  // until it closes, like pick_files. Answers the chosen path as the file system's
  // bytes; none when the user cancelled.
  virtual Result<std::optional<std::string>> choose_save_path(const SaveDialogRequest& request) = 0;
};

std::unique_ptr<FileDialog> create_file_dialog();

}  // namespace quorvel::platform
