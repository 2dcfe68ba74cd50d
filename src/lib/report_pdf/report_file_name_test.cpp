/*
 * Checks the suggested file name against a table of titles and expected names, and the dialog
 * title by two direct calls; both include the empty title.
 */
#include "lib/report_pdf/report_file_name.h"

#include <gtest/gtest.h>

namespace quorvel::report_pdf {
namespace {

TEST(ReportFileName, ReplacesEachCharacterFileSystemsRefuseByAHyphen) {
  struct Case {
    std::string title, name;
  };
  const Case cases[] = {
      {"Weekly", "Weekly.pdf"},
      {"Q1: North/South", "Q1- North-South.pdf"},
      {"a/b\\c*d:e?f\"g<h>i|j", "a-b-c-d-e-f-g-h-i-j.pdf"},
      {"::", "--.pdf"},
      // Everything else stays: spaces, dots, other punctuation, control characters, any script.
      {" ..report. v2 ", " ..report. v2 .pdf"},
      {"tab\there\nline", "tab\there\nline.pdf"},
      {"Größe #1 (東京) & 50%", "Größe #1 (東京) & 50%.pdf"},
      {"", ".pdf"},
  };
  // EXPECT_EQ continues after a mismatch, so one run reports every failing row, and the streamed
  // title tells which it was.
  for (const auto& c : cases) EXPECT_EQ(suggested_file_name(c.title), c.name) << c.title;
}

TEST(ReportFileName, TheDialogTitleKeepsTheTitleUnchanged) {
  EXPECT_EQ(export_dialog_title("Q1: North/South"), "Export Q1: North/South");
  EXPECT_EQ(export_dialog_title(""), "Export ");
}

}  // namespace
}  // namespace quorvel::report_pdf
