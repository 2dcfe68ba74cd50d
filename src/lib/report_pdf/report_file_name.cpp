/*
 * Makes a save dialog's strings from a report title, without trimming or rejecting anything.
 */
#include "lib/report_pdf/report_file_name.h"

namespace quorvel::report_pdf {

std::string export_dialog_title(std::string_view title) { return "Export " + std::string(title); }

std::string suggested_file_name(std::string_view title) {
  constexpr std::string_view kReplaced = "/\\*:?\"<>|";
  std::string name(title);
  // Bytewise replacement keeps UTF-8 whole: multi-byte characters contain no ASCII bytes.
  for (char& c : name)
    if (kReplaced.find(c) != std::string_view::npos) c = '-';
  return name + ".pdf";
}

}  // namespace quorvel::report_pdf
