/*
 * Turns pictures of report pages into a PDF in two steps that meet in the `staged_` map:
 * stage_page files pages under an export id, and export_pdf takes them out, puts the call's own
 * images after them, asks for a path, builds the document and writes it. `staging_` guards the map
 * and its byte total and is held briefly, while `one_at_a_time_` is held from the dialog to the
 * written file. The first is released before the second is taken, so pages can be staged while an
 * export is running.
 */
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
constexpr std::string_view kStageCommand = "stage_report_page";
constexpr std::size_t kLongestExportId = 64;
// The largest 32-bit value, so that reading a checked size as uint32_t in export_pdf cannot wrap.
constexpr std::uint64_t kLargestSize = 4294967295;

// Zero passes this check; export_pdf refuses it with a text of its own that names 1 as the least
// value.
ArgCheck a_page_size() { return an_unsigned_integer(kLargestSize); }

ArgCheck page_text_runs_check() {
  // Width and height may not be negative, but x and y have no lower bound, so a run may start left
  // of or above the page.
  const auto run = an_object(
      "TextRun",
      {{"text", a_string()}, {"x", a_number()}, {"y", a_number()}, {"width", a_number(0)}, {"height", a_number(0)}});
  return a_list_of(run, "text runs");
}

// That the outer list is as long as `images` is checked in export_pdf, where both are at hand.
ArgCheck text_runs_check() { return a_list_of(page_text_runs_check(), "lists of text runs, one per image"); }

// The export command is the default, so stage_page has to pass kStageCommand or its errors would
// name the wrong command.
std::string invalid(std::string_view key, std::string_view reason, std::string_view command = kCommand) {
  return "invalid args `" + std::string(key) + "` for command `" + std::string(command) + "`: " + std::string(reason);
}

// An explicit JSON null counts as a missing argument. The pointer leads into `args` and is good
// for as long as that lives.
const nlohmann::json* optional_arg(const nlohmann::json& args, std::string_view key) {
  const auto found = args.find(key);
  return found == args.end() || found->is_null() ? nullptr : &*found;
}

// at() and get() throw on a missing field or a wrong type, so the runs must have passed
// page_text_runs_check first.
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
  // The reentrant form, because the commands run on worker threads and localtime shares one buffer
  // between them.
  localtime_r(&seconds, &local);
  // tm counts years from 1900 and months from 0. A leap second can give 60, which is held to 59.
  // The zone offset goes from seconds to minutes: 3600 becomes 60, -12600 becomes -210.
  return {local.tm_year + 1900,
          local.tm_mon + 1,
          local.tm_mday,
          local.tm_hour,
          local.tm_min,
          std::min(local.tm_sec, 59),
          static_cast<int>(local.tm_gmtoff / 60)};
}

// Random rather than derived from title or time, so two exports of one report within the same
// second still differ.
std::array<std::uint8_t, 16> random_document_id() {
  std::array<std::uint8_t, 16> id{};
  randombytes_buf(id.data(), id.size());
  return id;
}

}  // namespace

CommandResult ReportExports::stage_page(const nlohmann::json& args) {
  const auto& export_id = args.at("exportId").get_ref<const std::string&>();
  if (export_id.empty() || export_id.size() > kLongestExportId)
    return fail(invalid("exportId", "expected a text of 1 to 64 characters", kStageCommand));
  // The bytes are unpacked before the lock is taken, so a large picture does not hold up other
  // calls.
  StagedPage page{bytes_of(args.at("image")), {}};
  if (const auto* runs = optional_arg(args, "textRuns")) page.text_runs = text_runs_of(*runs);

  const std::scoped_lock lock(staging_);
  const auto now = std::chrono::steady_clock::now();
  // Pages of an export the page never asked for (it was closed, or failed) do not stay.
  for (auto entry = staged_.begin(); entry != staged_.end();) {
    // `touched` is renewed with each page, so an export staged slowly is kept as long as no single
    // gap exceeds the limit. The sweep has no timer and runs when a page is staged.
    if (now - entry->second.touched > limits_.max_idle) {
      staged_bytes_ -= entry->second.bytes;
      // erase gives the next entry, so the loop steps forward by itself only when nothing was
      // erased.
      entry = staged_.erase(entry);
    } else {
      ++entry;
    }
  }
  // Refused before `staged_[export_id]` creates an entry, so a refused first page leaves no empty
  // export behind. Reaching the limit exactly is allowed.
  if (staged_bytes_ + page.picture.size() > limits_.max_bytes)
    return fail("the report pages waiting for their export would take more than " +
                std::to_string(limits_.max_bytes >> 20) + " MiB");
  auto& staged = staged_[export_id];
  // Both totals are raised before the page is moved below, after which its picture would no longer
  // tell its size.
  staged.bytes += page.picture.size();
  staged.touched = now;
  staged_bytes_ += page.picture.size();
  staged.pages.push_back(std::move(page));
  return nlohmann::ordered_json{{"pages", staged.pages.size()}};
}

// Moves the pages out and drops the entry under one lock, so an id can be used once. An empty
// result means nothing is staged under it: never staged, expired or already taken.
std::vector<ReportExports::StagedPage> ReportExports::take_staged(const std::string& export_id) {
  const std::scoped_lock lock(staging_);
  const auto found = staged_.find(export_id);
  if (found == staged_.end()) return {};
  auto pages = std::move(found->second.pages);
  staged_bytes_ -= found->second.bytes;
  staged_.erase(found);
  return pages;
}

CommandResult ReportExports::export_pdf(const nlohmann::json& args, platform::FileDialog& dialog, EventSink& events) {
  const auto& title = args.at("title").get_ref<const std::string&>();
  const auto width = args.at("pageWidthPx").get<std::uint32_t>();
  const auto height = args.at("pageHeightPx").get<std::uint32_t>();
  const auto& images = args.at("images");
  const auto* runs = optional_arg(args, "textRuns");
  // Taken at once, so they are let go however the export ends.
  std::vector<StagedPage> staged;
  if (const auto* staged_id = optional_arg(args, "stagedPages")) {
    staged = take_staged(staged_id->get<std::string>());
    if (staged.empty())
      return fail(invalid("stagedPages", "no report pages were staged as `" + staged_id->get<std::string>() + "`"));
  }
  // A page of no size would scale every picture to nothing.
  for (const auto& [key, size] : {std::pair{"pageWidthPx", width}, std::pair{"pageHeightPx", height}})
    if (size == 0) return fail(invalid(key, "invalid value: integer `0`, expected an integer from 1 to 4294967295"));
  // Staged pages bring their own runs and are not counted: with two staged pages and one image,
  // one list is expected.
  if (runs != nullptr && runs->size() != images.size())
    return fail(invalid("textRuns", std::to_string(runs->size()) + " lists of text runs for " +
                                        std::to_string(images.size()) + " images, expected one for each"));

  // Taken after the argument checks, so a bad call is answered without waiting for a dialog that
  // is open.
  const std::scoped_lock one_at_a_time(one_at_a_time_);
  auto chosen = dialog.choose_save_path(
      {export_dialog_title(title), suggested_file_name(title), std::string("PDF"), std::string("pdf")});
  if (!chosen) return fail(chosen.error());
  if (!chosen.value()) return nlohmann::ordered_json(nullptr);  // cancelled: nothing is decoded
  const std::string& path = *chosen.value();
  // The path is also the answer, a JSON string, and the JSON library's dump throws by default on
  // bytes that are not UTF-8.
  if (!is_valid_utf8(path)) return fail("path contains invalid UTF-8 characters");

  ReportDocument document({title, std::string(config::kProductName) + " " + std::string(config::app_version()), now(),
                           random_document_id()},
                          width, height);
  const std::size_t pages = staged.size() + images.size();
  // Shared by both loops so that numbering runs on from 1: two staged pages and one image report
  // 1, 2 and 3 of 3. A page that failed emits no progress.
  const auto page_built = [&](std::size_t page, const Outcome& added) -> Outcome {
    if (!added) return fail("page " + std::to_string(page) + ": " + added.error());
    events.emit(kExportProgressEvent, {{"page", page}, {"pages", pages}});
    return succeeded();
  };
  for (std::size_t i = 0; i < staged.size(); ++i) {
    if (auto built = page_built(i + 1, document.add_page(std::move(staged[i].picture), staged[i].text_runs)); !built)
      return fail(built.error());
  }
  for (std::size_t i = 0; i < images.size(); ++i) {
    const auto page_runs = runs != nullptr ? text_runs_of((*runs)[i]) : std::vector<TextRun>();
    if (auto built = page_built(staged.size() + i + 1, document.add_page(bytes_of(images[i]), page_runs)); !built)
      return fail(built.error());
  }
  // Only now, with every page built, is the file touched: a temporary beside it, renamed over it.
  const auto pieces = document.finish();
  if (auto written = write_file_atomically(path, pieces, 0644, page_os_error); !written) return fail(written.error());
  return nlohmann::ordered_json(path);
}

// The handlers keep references to `exports` and `dialog`, so both must live as long as commands
// can be dispatched. An argument marked `false` may be left out.
void add_report_commands(CommandTable& table, ReportExports& exports, platform::FileDialog& dialog) {
  table.add({std::string(kCommand),
             RunsOn::AsyncRuntime,
             {{"title", a_string()},
              {"pageWidthPx", a_page_size()},
              {"pageHeightPx", a_page_size()},
              {"images", a_list_of(bytes_as_list_or_base64(), "images")},
              {"textRuns", text_runs_check(), false},
              {"stagedPages", a_string(), false}},
             [&exports, &dialog](const CommandCall& call) -> CommandResult {
               return exports.export_pdf(call.args, dialog, call.services.events);
             }});
  table.add(
      {std::string(kStageCommand),
       RunsOn::AsyncRuntime,
       {{"exportId", a_string()}, {"image", bytes_as_list_or_base64()}, {"textRuns", page_text_runs_check(), false}},
       [&exports](const CommandCall& call) -> CommandResult { return exports.stage_page(call.args); }});
}

}  // namespace quorvel::report_pdf
