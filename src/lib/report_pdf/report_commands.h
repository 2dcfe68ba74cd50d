#pragma once
// export_report_pdf: the page's report pages, rasterised as pictures, become a PDF
// where the user chooses. Only the save dialog runs on the UI thread; the pictures
// are decoded and the document built and written on the async runtime, one export
// at a time, while "report:export-progress" tells the page how far it has come.
//
// The pictures can come in the call itself (`images`), or be handed over one page per
// call beforehand with stage_report_page and named by `stagedPages`: a page serialises
// one message at a time, so one message holding twenty pages stops it painting for
// most of a second, where a page at a time takes a few milliseconds per message.
#include <chrono>
#include <map>
#include <mutex>

#include "lib/command_table.h"
#include "lib/report_pdf/text_layer.h"
#include "platform/file_dialog.h"

namespace quorvel::report_pdf {

inline constexpr std::string_view kExportProgressEvent = "report:export-progress";

// How much staged pages may hold at once, and how long an export's staged pages wait
// for the export that names them before they are let go.
struct StagingLimits {
  std::size_t max_bytes = std::size_t{1} << 30;
  std::chrono::steady_clock::duration max_idle = std::chrono::minutes(10);
};

// Keeps exports one at a time, and the pages staged for them. It must outlive the async
// runtime's workers.
class ReportExports {
 public:
  explicit ReportExports(StagingLimits limits = {}) : limits_(limits) {}

  // The command's body, for arguments the command table has checked: the written
  // file's absolute path, null when the dialog was cancelled, or the failure's text.
  // The pages staged under `stagedPages` come first and are let go whatever the outcome.
  CommandResult export_pdf(const nlohmann::json& args, platform::FileDialog& dialog, EventSink& events);

  // stage_report_page's body: keeps one page for the export named `exportId`, after
  // the pages staged for it before; answers how many it now has.
  CommandResult stage_page(const nlohmann::json& args);

 private:
  struct StagedPage {
    std::vector<std::uint8_t> picture;
    std::vector<TextRun> text_runs;
  };
  struct StagedExport {
    std::vector<StagedPage> pages;
    std::size_t bytes = 0;
    std::chrono::steady_clock::time_point touched;
  };
  std::vector<StagedPage> take_staged(const std::string& export_id);

  StagingLimits limits_;
  std::mutex one_at_a_time_;  // a second export waits until the first has answered
  std::mutex staging_;
  std::map<std::string, StagedExport, std::less<>> staged_;
  std::size_t staged_bytes_ = 0;
};

// Registers export_report_pdf and stage_report_page; they run on the async runtime.
void add_report_commands(CommandTable& table, ReportExports& exports, platform::FileDialog& dialog);

}  // namespace quorvel::report_pdf
