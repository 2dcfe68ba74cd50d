#include "lib/report_pdf/report_commands.h"

#include <sodium.h>

#include <ctime>

#include "base/app_config.h"
#include "base/atomic_file.h"
#include "lib/report_pdf/report_document.h"
#include "lib/report_pdf/report_file_name.h"
#include "lib/utf8.h"

namespace quorvel::report_pdf {

namespace {

constexpr std::string_view kCommand = "export_report_pdf";
constexpr std::uint64_t kLargestSize = 4294967295;

ArgCheck a_page_size() { return an_unsigned_integer(kLargestSize); }

ArgCheck text_runs_check() {
  const auto run = an_object(
      "TextRun",
      {{"text", a_string()}, {"x", a_number()}, {"y", a_number()}, {"width", a_number(0)}, {"height", a_number(0)}});
  return a_list_of(a_list_of(run, "text runs"), "lists of text runs, one per image");
}

std::string invalid(std::string_view key, std::string_view reason) {
  return "invalid args `" + std::string(key) + "` for command `" + std::string(kCommand) + "`: " + std::string(reason);
}

std::vector<TextRun> text_runs_of(const nlohmann::json& runs) {
  std::vector<TextRun> parsed;
  parsed.reserve(runs.size());
  for (const auto& run : runs)
    parsed.push_back({run.at("text").get<std::string>(), run.at("x").get<double>(), run.at("y").get<double>(),
                      run.at("width").get<double>(), run.at("height").get<double>()});
  return parsed;
}

DocumentTime now() {
  const std::time_t seconds = std::time(nullptr);
  std::tm local{};
  localtime_r(&seconds, &local);
  return {local.tm_year + 1900,
          local.tm_mon + 1,
          local.tm_mday,
          local.tm_hour,
          local.tm_min,
          std::min(local.tm_sec, 59),
          static_cast<int>(local.tm_gmtoff / 60)};
}

std::array<std::uint8_t, 16> random_document_id() {
  std::array<std::uint8_t, 16> id{};
  randombytes_buf(id.data(), id.size());
  return id;
}

}  // namespace

CommandResult ReportExports::export_pdf(const nlohmann::json& args, platform::FileDialog& dialog, EventSink& events) {
  const auto& title = args.at("title").get_ref<const std::string&>();
  const auto width = args.at("pageWidthPx").get<std::uint32_t>();
  const auto height = args.at("pageHeightPx").get<std::uint32_t>();
  const auto& images = args.at("images");
  const auto runs = args.find("textRuns");
  const bool has_text = runs != args.end() && !runs->is_null();
  // A page of no size would scale every picture to nothing.
  for (const auto& [key, size] : {std::pair{"pageWidthPx", width}, std::pair{"pageHeightPx", height}})
    if (size == 0) return fail(invalid(key, "invalid value: integer `0`, expected an integer from 1 to 4294967295"));
  if (has_text && runs->size() != images.size())
    return fail(invalid("textRuns", std::to_string(runs->size()) + " lists of text runs for " +
                                        std::to_string(images.size()) + " images, expected one for each"));

  const std::scoped_lock one_at_a_time(one_at_a_time_);
  auto chosen = dialog.choose_save_path(
      {export_dialog_title(title), suggested_file_name(title), std::string("PDF"), std::string("pdf")});
  if (!chosen) return fail(chosen.error());
  if (!chosen.value()) return nlohmann::ordered_json(nullptr);  // cancelled: nothing is decoded
  const std::string& path = *chosen.value();
  if (!is_valid_utf8(path)) return fail("path contains invalid UTF-8 characters");

  ReportDocument document({title, std::string(config::kProductName) + " " + std::string(config::app_version()), now(),
                           random_document_id()},
                          width, height);
  const std::size_t pages = images.size();
  for (std::size_t i = 0; i < pages; ++i) {
    const auto page_runs = has_text ? text_runs_of((*runs)[i]) : std::vector<TextRun>();
    if (auto added = document.add_page(bytes_of(images[i]), page_runs); !added)
      return fail("page " + std::to_string(i + 1) + ": " + added.error());
    events.emit(kExportProgressEvent, {{"page", i + 1}, {"pages", pages}});
  }
  // Only now, with every page built, is the file touched: a temporary beside it, renamed over it.
  const auto pieces = document.finish();
  if (auto written = write_file_atomically(path, pieces, 0644, page_os_error); !written) return fail(written.error());
  return nlohmann::ordered_json(path);
}

void add_report_commands(CommandTable& table, ReportExports& exports, platform::FileDialog& dialog) {
  table.add({std::string(kCommand),
             RunsOn::AsyncRuntime,
             {{"title", a_string()},
              {"pageWidthPx", a_page_size()},
              {"pageHeightPx", a_page_size()},
              {"images", a_list_of(bytes_as_list_or_base64(), "images")},
              {"textRuns", text_runs_check(), false}},
             [&exports, &dialog](const CommandCall& call) -> CommandResult {
               return exports.export_pdf(call.args, dialog, call.services.events);
             }});
}

}  // namespace quorvel::report_pdf
