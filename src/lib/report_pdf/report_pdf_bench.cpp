// Figures for the report PDF export, printed as a table: the export beside img2pdf on
// the same 20 report pages (1632 x 2112 RGB PNG, text, tables and a chart drawn by
// ImageMagick), time and size, with and without the text layer; the decode path for
// RGBA pages (what a canvas gives), per page; and what the page images cost as JSON
// number lists against base64 strings in the command's arguments.
#include <png.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <sstream>

#include "base/base64.h"
#include "base/testing/no_events.h"
#include "base/testing/test_files.h"
#include "lib/report_pdf/page_picture.h"
#include "lib/report_pdf/report_commands.h"
#include "lib/report_pdf/report_document.h"
#include "lib/report_pdf/testing/pdf_tools.h"
#include "lib/report_pdf/testing/png_files.h"
#include "lib/strict_json.h"

using namespace quorvel;
using namespace quorvel::report_pdf;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using Bytes = std::vector<std::uint8_t>;

namespace {

constexpr int kPages = 20;
constexpr int kRows = 40;

double time_ms(const std::function<void()>& work) {
  const auto start = Clock::now();
  work();
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// CPU time (user and system) of this process's threads, or of its finished children:
// on a shared machine this is the work itself, without the time spent waiting for a core.
double cpu_ms(int who) {
  rusage usage{};
  getrusage(who, &usage);
  auto ms = [](const timeval& time) {
    return static_cast<double>(time.tv_sec) * 1e3 + static_cast<double>(time.tv_usec) / 1e3;
  };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

struct Timing {
  double wall_ms = 0;
  double cpu_ms = 0;
};

// The median of `runs` runs, by wall time and by CPU time of `who` (RUSAGE_SELF or RUSAGE_CHILDREN).
Timing median(int runs, int who, const std::function<void()>& work) {
  std::vector<double> walls, cpus;
  for (int i = 0; i < runs; ++i) {
    const double cpu_before = cpu_ms(who);
    walls.push_back(time_ms(work));
    cpus.push_back(cpu_ms(who) - cpu_before);
  }
  std::sort(walls.begin(), walls.end());
  std::sort(cpus.begin(), cpus.end());
  return {walls[walls.size() / 2], cpus[cpus.size() / 2]};
}

double median_ms(int runs, const std::function<void()>& work) { return median(runs, RUSAGE_SELF, work).cpu_ms; }

void row(const char* figure, double value, const char* unit, const char* target = "") {
  std::printf("%-58s %12.2f %-4s %s\n", figure, value, unit, target);
}

Bytes read_bytes(const fs::path& path) {
  const std::string text = quorvel::testing::read_text(path);
  return Bytes(text.begin(), text.end());
}

std::string row_text(int page, int line) {
  char text[160];
  std::snprintf(text, sizeof text, "INV-%04d   Customer %d Ltd   2024-03-%02d   %6d.%02d EUR   shipped",
                1000 + page * 50 + line, line + page, line % 28 + 1, (line * 137 + page * 71) % 9999,
                (line + page) % 100);
  return text;
}

// A report page as ImageMagick draws it: a title, a striped table of 40 rows, a bar chart.
// Kept in the build folder: drawing 20 pages takes most of a minute.
fs::path report_page(const fs::path& folder, int page) {
  fs::path png = folder / ("page-" + std::to_string(page) + ".png");
  if (fs::exists(png)) return png;
  std::ostringstream mvg;
  mvg << "viewbox 0 0 1632 2112\nfill white\nrectangle 0 0 1632 2112\nfont-size 28\nfill '#111111'\n"
      << "text 120 150 'Quarterly sales report " << page + 1 << "'\nfont-size 20\n";
  for (int line = 0; line < kRows; ++line) {
    const int y = 230 + line * 44;
    mvg << (line % 2 ? "fill '#f3f3f3'\n" : "fill white\n") << "rectangle 100 " << y - 30 << " 1530 " << y + 12 << "\n"
        << "fill '#222222'\ntext 120 " << y << " '" << row_text(page, line) << "'\n";
  }
  mvg << "fill '#3b82f6'\n";
  for (int bar = 0; bar < 8; ++bar)
    mvg << "rectangle " << 200 + bar * 140 << " " << 2050 - ((bar * 37 + page * 13) % 8 + 1) * 30 << " "
        << 300 + bar * 140 << " 2050\n";
  const fs::path drawing = folder / ("page-" + std::to_string(page) + ".mvg");
  std::ofstream(drawing) << mvg.str();
  const auto run =
      report_pdf::testing::run_tool("convert -font DejaVu-Sans MVG:" + report_pdf::testing::quoted(drawing) +
                                    " PNG24:" + report_pdf::testing::quoted(png));
  if (run.exit_code != 0) throw std::runtime_error("ImageMagick could not draw a page: " + run.errors);
  return png;
}

// The text runs of that page, in CSS pixels of the 816 x 1056 page (the picture at ratio 2).
nlohmann::json text_runs(int page) {
  auto runs = nlohmann::json::array();
  auto add = [&runs](const std::string& text, double x, double baseline, double size) {
    runs.push_back({{"text", text},
                    {"x", x / 2},
                    {"y", (baseline - 0.8 * size) / 2},
                    {"width", 0.6 * size * static_cast<double>(text.size()) / 2},
                    {"height", size / 2}});
  };
  add("Quarterly sales report " + std::to_string(page + 1), 120, 150, 28);
  for (int line = 0; line < kRows; ++line) add(row_text(page, line), 120, 230 + line * 44, 20);
  return runs;
}

// The same picture as RGBA, as a canvas encodes it.
Bytes as_rgba_png(const Bytes& rgb_png) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  png_image_begin_read_from_memory(&image, rgb_png.data(), rgb_png.size());
  image.format = PNG_FORMAT_RGBA;
  Bytes pixels(PNG_IMAGE_SIZE(image));
  png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr);
  const std::uint32_t width = image.width;
  return report_pdf::testing::encode_png(image.width, image.height,
                                         [&](std::uint32_t x, std::uint32_t y) {
                                           const std::uint8_t* p = pixels.data() + (std::size_t{y} * width + x) * 4;
                                           return report_pdf::testing::Rgba{p[0], p[1], p[2], p[3]};
                                         },
                                         {6});
}

class FixedDialog final : public platform::FileDialog {
 public:
  explicit FixedDialog(std::string path) : path_(std::move(path)) {}
  Result<std::vector<std::string>> pick_files(std::string_view) override { return fail("not here"); }
  Result<std::optional<std::string>> choose_save_path(const platform::SaveDialogRequest&) override {
    return std::optional(path_);
  }

 private:
  std::string path_;
};

// The whole command as the page calls it, from the arguments' JSON text to the file written.
Timing command_time(const std::string& args, const fs::path& target) {
  FixedDialog dialog(target.string());
  quorvel::testing::NoEvents events;
  StateRegistry state;
  TaskRunner runtime(2);
  CommandServices services{state, events, runtime};
  CommandTable table(services);
  ReportExports exports;
  add_report_commands(table, exports, dialog);
  return median(3, RUSAGE_SELF, [&] {
    std::promise<CommandResult> done;
    table.dispatch("export_report_pdf", args, WindowHandle{},
                   [&done](CommandResult r) { done.set_value(std::move(r)); });
    const auto result = done.get_future().get();
    if (!result) throw std::runtime_error(result.error());
  });
}

}  // namespace

int run_bench() {
  const fs::path cache = fs::path(std::getenv("BUILD_DIR") ? std::getenv("BUILD_DIR") : "build") / "bench-report-pages";
  fs::create_directories(cache);
  const quorvel::testing::TempFolder work;
  std::vector<fs::path> paths;
  std::vector<Bytes> pages;
  std::string listed;
  for (int page = 0; page < kPages; ++page) {
    paths.push_back(report_page(cache, page));
    pages.push_back(read_bytes(paths.back()));
    listed += " " + report_pdf::testing::quoted(paths.back());
  }
  std::size_t input_bytes = 0;
  for (const auto& page : pages) input_bytes += page.size();

  // img2pdf, the reference: the same pages into one PDF.
  const fs::path reference = work.path() / "img2pdf.pdf";
  const Timing img2pdf = median(3, RUSAGE_CHILDREN, [&] {
    if (report_pdf::testing::run_tool("img2pdf" + listed + " -o " + report_pdf::testing::quoted(reference)).exit_code !=
        0)
      throw std::runtime_error("img2pdf failed");
  });
  const auto reference_size = static_cast<double>(fs::file_size(reference));

  // The command's arguments in both forms, with the text layer.
  nlohmann::json base64_args = {{"title", "Quarterly sales"}, {"pageWidthPx", 816}, {"pageHeightPx", 1056}};
  nlohmann::json list_args = base64_args;
  base64_args["images"] = nlohmann::json::array();
  list_args["images"] = nlohmann::json::array();
  base64_args["textRuns"] = nlohmann::json::array();
  for (int page = 0; page < kPages; ++page) {
    base64_args["images"].push_back(base64_encode(std::span(pages[page])));
    list_args["images"].push_back(pages[page]);
    base64_args["textRuns"].push_back(text_runs(page));
  }
  list_args["textRuns"] = base64_args["textRuns"];
  const std::string base64_text = base64_args.dump(), list_text = list_args.dump();
  nlohmann::json without_text = base64_args;
  without_text.erase("textRuns");

  const fs::path ours = work.path() / "ours.pdf", plain = work.path() / "plain.pdf";
  const Timing command_base64 = command_time(base64_text, ours);
  const Timing command_list = command_time(list_text, work.path() / "list.pdf");
  command_time(without_text.dump(), plain);
  const auto ours_size = static_cast<double>(fs::file_size(ours));
  const auto plain_size = static_cast<double>(fs::file_size(plain));

  // The build alone: pictures checked and carried, text layer, document assembled in memory.
  const Timing build = median(3, RUSAGE_SELF, [&] {
    ReportDocument document({"Quarterly sales", "bench", {}, {}}, 816, 1056);
    for (int page = 0; page < kPages; ++page) {
      std::vector<TextRun> runs;
      for (const auto& run : base64_args["textRuns"][page])
        runs.push_back({run["text"], run["x"], run["y"], run["width"], run["height"]});
      if (!document.add_page(pages[page], runs)) throw std::runtime_error("a page failed");
    }
    document.finish();
  });

  // The decode path: RGBA pages decoded, flattened on white and compressed again.
  std::vector<Bytes> rgba;
  rgba.reserve(4);
  for (int page = 0; page < 4; ++page) rgba.push_back(as_rgba_png(pages[page]));
  PagePictures pictures;
  std::size_t rgba_out = 0;
  const double rgba_ms = median_ms(3,
                                   [&] {
                                     rgba_out = 0;
                                     for (const auto& page : rgba)
                                       rgba_out += pictures.prepare(page).value().data.size();
                                   }) /
                         static_cast<double>(rgba.size());
  const double carried_ms = median_ms(3,
                                      [&] {
                                        for (int page = 0; page < 4; ++page) (void)pictures.prepare(pages[page]);
                                      }) /
                            4;

  // The arguments' cost: the JSON text, parsed and checked as the command table does, and the bytes taken out.
  auto decode_ms = [](const std::string& text) {
    return median_ms(3, [&] {
      auto parsed = std::get<nlohmann::json>(parse_strict_json(text));
      if (bytes_as_list_or_base64()(parsed["images"][0])) throw std::runtime_error("bad bytes");
      for (const auto& image : parsed["images"]) (void)bytes_of(image);
    });
  };
  const double list_decode_ms = decode_ms(list_text), base64_decode_ms = decode_ms(base64_text);

  std::printf(
      "report PDF export: %d pages of 1632 x 2112 RGB PNG, %.2f MB in all; medians of 3 runs,\n"
      "CPU time (user + system) and wall time\n",
      kPages, static_cast<double>(input_bytes) / 1e6);
  row("img2pdf process, 20 pages: CPU", img2pdf.cpu_ms, "ms");
  row("img2pdf process, 20 pages: wall", img2pdf.wall_ms, "ms");
  row("export build (pictures checked and carried, text layer): CPU", build.cpu_ms, "ms");
  row("export build / img2pdf, CPU", build.cpu_ms / img2pdf.cpu_ms, "x", "target <= 1.0");
  row("whole command, base64 arguments to file written: CPU", command_base64.cpu_ms, "ms");
  row("whole command, base64 arguments to file written: wall", command_base64.wall_ms, "ms");
  row("whole command / img2pdf, CPU", command_base64.cpu_ms / img2pdf.cpu_ms, "x", "target <= 1.0");
  row("whole command / img2pdf, wall", command_base64.wall_ms / img2pdf.wall_ms, "x", "target <= 1.0");
  row("whole command, JSON number-list arguments: CPU", command_list.cpu_ms, "ms");
  row("img2pdf: size", reference_size / 1e6, "MB");
  row("export size, text layer included", ours_size / 1e6, "MB");
  row("export size / img2pdf", ours_size / reference_size, "x", "target <= 1.05");
  row("text layer's share of the export", (ours_size - plain_size) / ours_size * 100, "%");
  row("RGBA page: decode, flatten on white, deflate, per page: CPU", rgba_ms, "ms");
  row("RGB page: check and carry over, per page: CPU", carried_ms, "ms");
  row("RGBA page: compressed size (per page)", static_cast<double>(rgba_out) / static_cast<double>(rgba.size()) / 1e6,
      "MB");
  row("arguments as JSON number lists: size", static_cast<double>(list_text.size()) / 1e6, "MB");
  row("arguments as base64: size", static_cast<double>(base64_text.size()) / 1e6, "MB");
  row("number lists: parse, check, bytes: CPU", list_decode_ms, "ms");
  row("base64: parse, check, bytes: CPU", base64_decode_ms, "ms");
  row("number lists / base64, decode time", list_decode_ms / base64_decode_ms, "x");
  return 0;
}

int main() {
  try {
    return run_bench();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "report PDF bench: %s\n", error.what());
    return 1;
  }
}
