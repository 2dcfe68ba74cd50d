/*
 * Runs command-line PDF tools through the shell and turns what they print into values a test can
 * compare. uncompressed_pdf and render_page both go through run_tool, which gathers exit code,
 * standard output and standard error, and both throw when the tool fails. pdfinfo_field starts no
 * process: it searches a ToolRun the caller already has.
 */
#include "lib/report_pdf/testing/pdf_tools.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace quorvel::report_pdf::testing {

namespace fs = std::filesystem;

namespace {

std::string read_all(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

std::string quoted(const fs::path& path) {
  std::string text = "'";
  // A single-quoted shell word cannot hold a quote, so each one closes the word, adds an escaped
  // quote and reopens it.
  for (char c : path.string()) text += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return text + "'";
}

std::string uncompressed_pdf(const fs::path& pdf) {
  const fs::path plain = fs::temp_directory_path() / ("quorvel-qdf-" + std::to_string(::getpid()) + ".pdf");
  const auto run = run_tool("qpdf --qdf --object-streams=disable " + quoted(pdf) + " " + quoted(plain));
  if (run.exit_code != 0) throw std::runtime_error("qpdf could not uncompress the PDF: " + run.errors);
  std::string text = read_all(plain);
  fs::remove(plain);
  return text;
}

ToolRun run_tool(const std::string& command) {
  const fs::path errors = fs::temp_directory_path() / ("quorvel-tool-errors-" + std::to_string(::getpid()));
  ToolRun run;
  // popen pipes back only standard output, so standard error goes through a file named after the
  // process id.
  FILE* pipe = ::popen((command + " 2>" + quoted(errors)).c_str(), "r");
  if (!pipe) throw std::runtime_error("cannot run " + command);
  char buffer[65536];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.output.append(buffer, got);
  // pclose waits for the shell to end, so the error file is read only afterwards; an end by signal
  // gives -1.
  const int status = ::pclose(pipe);
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.errors = read_all(errors);
  fs::remove(errors);
  return run;
}

std::string pdfinfo_field(const ToolRun& info, const std::string& field) {
  std::istringstream lines(info.output);
  for (std::string line; std::getline(lines, line);) {
    if (!line.starts_with(field + ":")) continue;
    const auto value = line.find_first_not_of(' ', field.size() + 1);
    return value == std::string::npos ? "" : line.substr(value);
  }
  return "";
}

Rgba Raster::at(std::uint32_t x, std::uint32_t y) const {
  // Three bytes per pixel: at width 10, pixel (2, 1) starts at byte 36. The caller keeps x and y
  // inside the picture.
  const std::size_t i = (std::size_t{y} * width + x) * 3;
  return {rgb[i], rgb[i + 1], rgb[i + 2], 255};
}

Raster render_page(const fs::path& pdf, int page, int dpi) {
  const std::string number = std::to_string(page);
  // Without an output name, pdftoppm writes the page to its standard output.
  const auto run =
      run_tool("pdftoppm -r " + std::to_string(dpi) + " -f " + number + " -l " + number + " " + quoted(pdf));
  // Any text on standard error counts as failure, even with exit code 0.
  if (run.exit_code != 0 || !run.errors.empty()) throw std::runtime_error("pdftoppm failed: " + run.errors);
  // Binary PPM: "P6", width, height, 255, one white-space byte, then RGB rows.
  std::istringstream in(run.output);
  std::string magic;
  Raster raster;
  int maximum = 0;
  in >> magic >> raster.width >> raster.height >> maximum;
  // Takes exactly one byte, since skipping all white space would also eat leading pixel bytes that
  // have such values.
  in.get();
  if (magic != "P6" || maximum != 255) throw std::runtime_error("pdftoppm gave no PPM picture");
  raster.rgb.resize(std::size_t{raster.width} * raster.height * 3);
  in.read(reinterpret_cast<char*>(raster.rgb.data()), static_cast<std::streamsize>(raster.rgb.size()));
  return raster;
}

}  // namespace quorvel::report_pdf::testing
