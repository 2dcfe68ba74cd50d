#pragma once
// What the save dialog of a report export shows: its title and the suggested file name.
#include <string>
#include <string_view>

namespace quorvel::report_pdf {

// "Export " followed by the title, unchanged.
std::string export_dialog_title(std::string_view title);

// The title with each / \ * : ? " < > | replaced by one hyphen (every other character,
// spaces, dots and control characters included, stays), followed by ".pdf".
std::string suggested_file_name(std::string_view title);

}  // namespace quorvel::report_pdf
