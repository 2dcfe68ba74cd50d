#pragma once
// The PDF tools the tests check the export with: qpdf --check, pdfinfo, pdftoppm
// (pages rendered to pixels) and pdftotext. Each runs as its own process.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "lib/report_pdf/testing/png_files.h"

namespace quorvel::report_pdf::testing {

struct ToolRun {
  int exit_code = -1;
  std::string output;  // standard output
  std::string errors;  // standard error
};

// Runs `command` through the shell.
ToolRun run_tool(const std::string& command);

std::string quoted(const std::filesystem::path& path);

// The PDF's text with every stream uncompressed (qpdf --qdf), for finding operators in it.
std::string uncompressed_pdf(const std::filesystem::path& pdf);

// "Pages", "Title", "Page size", … from pdfinfo; empty when absent.
std::string pdfinfo_field(const ToolRun& info, const std::string& field);

struct Raster {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> rgb;
  Rgba at(std::uint32_t x, std::uint32_t y) const;
};

// Page `page` (from 1) rendered by pdftoppm at `dpi`; fails the calling test on errors.
Raster render_page(const std::filesystem::path& pdf, int page, int dpi);

}  // namespace quorvel::report_pdf::testing
