#pragma once
// The system's file-open dialog, for choosing files to attach. Each platform provides
// create_file_dialog(); tests give the file commands a dialog of their own.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace quorvel::platform {

class FileDialog {
 public:
  virtual ~FileDialog() = default;

  // Shows the dialog (several files may be chosen, all files shown, no owner window, so
  // the main window stays usable) and waits until it closes. Call it from a worker
  // thread, never from the UI thread, which runs the dialog. Answers the chosen paths
  // as the file system's bytes, in the dialog's order; none when the user cancelled.
  virtual Result<std::vector<std::string>> pick_files(std::string_view title) = 0;
};

std::unique_ptr<FileDialog> create_file_dialog();

}  // namespace quorvel::platform
