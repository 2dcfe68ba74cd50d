#pragma once
// export_report_pdf: the page's report pages, rasterised as pictures, become a PDF
// where the user chooses. Only the save dialog runs on the UI thread; the pictures
// are decoded and the document built and written on the async runtime, one export
// at a time, while "report:export-progress" tells the page how far it has come.
#include <mutex>

#include "lib/command_table.h"
#include "platform/file_dialog.h"

namespace quorvel::report_pdf {

inline constexpr std::string_view kExportProgressEvent = "report:export-progress";

// Keeps exports one at a time. It must outlive the async runtime's workers.
class ReportExports {
 public:
  // The command's body, for arguments the command table has checked: the written
  // file's absolute path, null when the dialog was cancelled, or the failure's text.
  CommandResult export_pdf(const nlohmann::json& args, platform::FileDialog& dialog, EventSink& events);

 private:
  std::mutex one_at_a_time_;  // a second export waits until the first has answered
};

// Registers export_report_pdf; it runs on the async runtime.
void add_report_commands(CommandTable& table, ReportExports& exports, platform::FileDialog& dialog);

}  // namespace quorvel::report_pdf
