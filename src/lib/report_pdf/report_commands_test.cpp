/*
 * Runs both commands through a real CommandTable, with arguments sent as JSON text, and judges the
 * PDF with outside tools (qpdf, pdfinfo, pdftotext, pdffonts) and by rendering it. An Export holds
 * what one test needs: a temporary folder, a dialog with a scripted answer, an event recorder and
 * the table. Its call() and stage() block until the command has answered, so a test can then look
 * at the answer, the events and the folder. Pictures are made of coloured blocks, which lets a
 * rendered pixel tell which part of the picture landed there.
 */
#include "lib/report_pdf/report_commands.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <future>
#include <regex>
#include <thread>

#include "base/app_config.h"
#include "base/base64.h"
#include "base/testing/test_files.h"
#include "lib/report_pdf/testing/pdf_tools.h"
#include "lib/report_pdf/testing/png_files.h"

namespace quorvel::report_pdf {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::block_colour;
using testing::encode_png;
using testing::Raster;
using testing::render_page;
using testing::Rgba;
using testing::run_tool;

// A save dialog that answers what the test set and remembers how it was asked.
class ScriptedSaveDialog final : public platform::FileDialog {
 public:
  // Success holding no path, which is how a cancelled dialog answers. This and `while_open` are
  // read without the lock, so a test sets them before it starts a call.
  Result<std::optional<std::string>> answer = std::optional<std::string>();
  std::vector<platform::SaveDialogRequest> asked;
  std::function<void()> while_open;  // runs while the dialog is "open"

  // Exporting has no reason to pick files, so a call that strays here fails.
  Result<std::vector<std::string>> pick_files(std::string_view) override { return fail("not asked here"); }
  Result<std::optional<std::string>> choose_save_path(const platform::SaveDialogRequest& request) override {
    {
      // The lock ends with this block, before `while_open` runs. Held longer, it would block
      // times_shown() while a test keeps the dialog open.
      const std::scoped_lock lock(mutex_);
      asked.push_back(request);
    }
    if (while_open) while_open();
    return answer;
  }
  std::size_t times_shown() {
    const std::scoped_lock lock(mutex_);
    return asked.size();
  }

 private:
  std::mutex mutex_;
};

// Commands emit from a worker thread while the test reads from its own, so both sides lock, and
// all() hands out a copy.
class RecordingEvents final : public EventSink {
 public:
  void emit(std::string_view event, const nlohmann::ordered_json& payload) override {
    const std::scoped_lock lock(mutex_);
    // Going through text turns the ordered payload into plain json, whose comparison does not
    // depend on the order of keys.
    events.push_back(json{{"event", event}, {"payload", json::parse(payload.dump())}});
  }
  json all() {
    const std::scoped_lock lock(mutex_);
    return events;
  }

 private:
  std::mutex mutex_;
  json events = json::array();
};

// Declaration order matters: `services` is built from the three members above it, `table` from
// `services`, and `target` from `folder`.
struct Export {
  quorvel::testing::TempFolder folder;
  ScriptedSaveDialog dialog;
  RecordingEvents events;
  StateRegistry state;
  TaskRunner runtime{2};
  CommandServices services{state, events, runtime};
  CommandTable table{services};
  ReportExports exports;
  fs::path target = folder.path() / "Weekly report.pdf";

  // Unless a test changes the answer, the user picks `target`, which lies in the temporary folder.
  explicit Export(StagingLimits limits = {}) : exports(limits) {
    add_report_commands(table, exports, dialog);
    dialog.answer = std::optional(target.string());
  }

  // Sends the arguments as text, so they pass through the table's own parsing and checks, then
  // waits for the answer. The callback refers to the local promise, which stays alive because
  // get() returns only once it is set. Nothing is shared between calls here, so two threads may
  // call at once.
  CommandResult call(const json& args, std::string_view command = "export_report_pdf") {
    std::promise<CommandResult> result;
    table.dispatch(command, args.dump(), WindowHandle{},
                   [&result](CommandResult r) { result.set_value(std::move(r)); });
    return result.get_future().get();
  }

  CommandResult stage(const std::string& export_id, const json& image, const json& runs = nullptr) {
    json args = {{"exportId", export_id}, {"image", image}};
    // Without runs the key is left out altogether, which covers the optional argument being
    // absent.
    if (!runs.is_null()) args["textRuns"] = runs;
    return call(args, "stage_report_page");
  }

  // Temporary files are made beside the target, so one left behind would be counted too.
  std::size_t files_in_folder() const {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()));
  }
};

// The two forms in which a picture may be sent: an array of numbers from 0 to 255, or one base64
// string.
json byte_list(const std::vector<std::uint8_t>& bytes) { return json(bytes); }
json base64_of(const std::vector<std::uint8_t>& bytes) { return json(base64_encode(std::span(bytes))); }

// The default size is a Letter page in CSS pixels: 8.5 x 96 = 816 and 11 x 96 = 1056.
json export_args(const json& images, std::string title = "Weekly report", std::uint32_t width = 816,
                 std::uint32_t height = 1056) {
  return {{"title", title}, {"pageWidthPx", width}, {"pageHeightPx", height}, {"images", images}};
}

std::vector<std::uint8_t> blocks_png(std::uint32_t width, std::uint32_t height, std::uint32_t block) {
  return encode_png(width, height, [block](std::uint32_t x, std::uint32_t y) { return block_colour(x, y, block); });
}

// Every PDF the export writes passes qpdf's check and pdfinfo without a complaint.
testing::ToolRun checked_info(const fs::path& pdf) {
  const auto check = run_tool("qpdf --check " + testing::quoted(pdf));
  EXPECT_EQ(check.exit_code, 0) << check.output << check.errors;
  EXPECT_NE(check.output.find("No syntax or stream encoding errors found"), std::string::npos) << check.output;
  auto info = run_tool("pdfinfo " + testing::quoted(pdf));
  EXPECT_EQ(info.exit_code, 0);
  // pdfinfo can complain on its error stream and still exit with 0, so the stream has to be empty
  // as well.
  EXPECT_EQ(info.errors, "");
  return info;
}

// The channels are promoted to int before the subtraction, so 10 - 12 gives -2 and not a wrapped
// byte. Alpha is not compared.
bool near(const Rgba& seen, const Rgba& expected, int tolerance) {
  return std::abs(seen.r - expected.r) <= tolerance && std::abs(seen.g - expected.g) <= tolerance &&
         std::abs(seen.b - expected.b) <= tolerance;
}

// Compares the centre of every block of the picture, placed at (left, top) of the
// render at `scale` render pixels per picture pixel, with the picture's colour.
void expect_blocks_at(const Raster& page, std::uint32_t left, std::uint32_t top, std::uint32_t width,
                      std::uint32_t height, std::uint32_t block, double scale, int tolerance = 2) {
  int mismatches = 0;
  // Starts half a block in, because centres stay clear of the edges, where scaling blends
  // neighbours. A cut-off last block whose centre falls outside is skipped: with blocks of 96 in a
  // width of 816 the centres run 48, 144 and so on to 720, and 816 is left out.
  for (std::uint32_t by = block / 2; by < height; by += block)
    for (std::uint32_t bx = block / 2; bx < width; bx += block) {
      const auto x = left + static_cast<std::uint32_t>(bx * scale), y = top + static_cast<std::uint32_t>(by * scale);
      // The count rises only on a mismatch, and the first four are described one by one. The total
      // is checked at the end, so a page that is wrong all over does not flood the log.
      if (!near(page.at(x, y), block_colour(bx, by, block), tolerance) && ++mismatches < 5)
        ADD_FAILURE() << "block at picture (" << bx << ", " << by << ") rendered at (" << x << ", " << y << ")";
    }
  EXPECT_EQ(mismatches, 0);
}

// Whether every pixel of the rectangle is white.
bool white(const Raster& page, std::uint32_t left, std::uint32_t top, std::uint32_t right, std::uint32_t bottom) {
  // Right and bottom are exclusive, there is no tolerance, and an empty rectangle counts as white.
  for (std::uint32_t y = top; y < bottom; ++y)
    for (std::uint32_t x = left; x < right; ++x)
      if (!(page.at(x, y) == Rgba{255, 255, 255, 255})) return false;
  return true;
}

TEST(ExportReportPdf, AsksWhereWithTheTitleAndTheSuggestedName) {
  Export f;
  // Cancelling is enough here, since the request is recorded before the answer is given.
  f.dialog.answer = std::optional<std::string>();
  ASSERT_TRUE(f.call(export_args(json::array(), "Q1: North/South")));
  ASSERT_EQ(f.dialog.asked.size(), 1u);
  EXPECT_EQ(f.dialog.asked[0].title, "Export Q1: North/South");
  // A colon and a slash cannot stay in a portable file name and become hyphens, while the dialog's
  // title above keeps them.
  EXPECT_EQ(f.dialog.asked[0].suggested_name, "Q1- North-South.pdf");
  EXPECT_EQ(f.dialog.asked[0].filter_name, "PDF");
  EXPECT_EQ(f.dialog.asked[0].filter_extension, "pdf");
}

TEST(ExportReportPdf, CancellingAnswersNullAndDecodesAndWritesNothing) {
  Export f;
  f.dialog.answer = std::optional<std::string>();
  // Bytes that are no picture: decoding them would fail, so null proves nothing was decoded.
  const auto result = f.call(export_args(json::array({json::array({1, 2, 3})})));
  ASSERT_TRUE(result) << result.error();
  EXPECT_TRUE(result.value().is_null());
  EXPECT_EQ(f.files_in_folder(), 0u);
  // Progress is reported after a page is built, so a cancelled export reports none.
  EXPECT_EQ(f.events.all(), json::array());
}

TEST(ExportReportPdf, WritesOneLetterPagePerPictureWithTheDocumentsMetadata) {
  Export f;
  // The shape differs from the page's on purpose: 160 x 200 fitted to 612 points of width is 200 x
  // 612 / 160 = 765 high, short of the 792 available. That is the 765 in the drawing matrix
  // searched for below.
  const auto page = blocks_png(160, 200, 20);
  // The page's forms: byte lists and base64 strings, mixed.
  const auto result =
      f.call(export_args(json::array({byte_list(page), base64_of(page), byte_list(page)}), "Zürich (Q1)"));
  ASSERT_TRUE(result) << result.error();
  EXPECT_EQ(result.value(), f.target.string());

  const auto info = checked_info(f.target);
  EXPECT_EQ(testing::pdfinfo_field(info, "Pages"), "3");
  // 816 x 1056 CSS pixels at 0.75 points each.
  EXPECT_EQ(testing::pdfinfo_field(info, "Page size"), "612 x 792 pts (letter)");
  EXPECT_EQ(testing::pdfinfo_field(info, "Title"), "Zürich (Q1)");
  EXPECT_EQ(testing::pdfinfo_field(info, "Producer"), "Quorvel " + std::string(config::app_version()));
  EXPECT_EQ(testing::pdfinfo_field(info, "PDF version"), "1.3");
  EXPECT_FALSE(testing::pdfinfo_field(info, "CreationDate").empty());
  EXPECT_FALSE(testing::pdfinfo_field(info, "ModDate").empty());
  EXPECT_EQ(testing::pdfinfo_field(info, "Metadata Stream"), "yes");

  const std::string file = quorvel::testing::read_text(f.target);
  EXPECT_NE(file.find("/PageLayout /OneColumn"), std::string::npos);
  // Each page's picture in its layer, a marked-content group that PDF 1.3 readers pass over.
  const std::string plain = testing::uncompressed_pdf(f.target);
  // The first search also pins the matrix and the drawing operators; the later ones look for the
  // opening of the layer and count it.
  std::size_t layers = 0;
  for (auto at = plain.find("/Layer <</Title (Layer 1)>> BDC\nq 612 0 0 765 0 0 cm /Im0 Do Q\nEMC");
       at != std::string::npos; at = plain.find("/Layer <</Title (Layer 1)>> BDC", at + 1))
    ++layers;
  EXPECT_EQ(layers, 3u);
  // A match points into the string it was found in, so `file` and, further down, `again` are named
  // variables that outlive the comparisons.
  std::smatch id;
  ASSERT_TRUE(std::regex_search(file, id, std::regex("/ID \\[<([0-9A-F]{32})> <([0-9A-F]{32})>\\]")));
  // A PDF's identifier has a permanent part and one that changes with later edits; in a newly
  // written file they are equal.
  EXPECT_EQ(id[1], id[2]);
  EXPECT_EQ(f.events.all(), json::parse(R"([
    {"event":"report:export-progress","payload":{"page":1,"pages":3}},
    {"event":"report:export-progress","payload":{"page":2,"pages":3}},
    {"event":"report:export-progress","payload":{"page":3,"pages":3}}])"));

  // A second export of the same report has a document identifier of its own.
  ASSERT_TRUE(f.call(export_args(json::array({byte_list(page)}))));
  std::smatch second;
  const std::string again = quorvel::testing::read_text(f.target);
  ASSERT_TRUE(std::regex_search(again, second, std::regex("/ID \\[<([0-9A-F]{32})>")));
  EXPECT_NE(second[1], id[1]);
}

// With no pictures both page loops are skipped, and the finished document must still hold a page
// to be a usable PDF.
TEST(ExportReportPdf, NoPictureGivesOneBlankPage) {
  Export f;
  ASSERT_TRUE(f.call(export_args(json::array())));
  EXPECT_EQ(testing::pdfinfo_field(checked_info(f.target), "Pages"), "1");
  const auto page = render_page(f.target, 1, 24);
  EXPECT_TRUE(white(page, 0, 0, page.width, page.height));
}

TEST(ExportReportPdf, APictureDrawnForThePageFillsIt) {
  Export f;
  // The report's own size: 816 x 1056 at pixel ratio 2. Rendered at 192 dpi, one
  // render pixel is one picture pixel.
  ASSERT_TRUE(f.call(export_args(json::array({byte_list(blocks_png(1632, 2112, 32))}))));
  checked_info(f.target);
  const auto page = render_page(f.target, 1, 192);
  // 612 points at 192 dpi are 612 / 72 x 192 = 1632 pixels, and 792 points are 2112.
  ASSERT_EQ(page.width, 1632u);
  ASSERT_EQ(page.height, 2112u);
  expect_blocks_at(page, 0, 0, 1632, 2112, 32, 1.0);
  // The corners are the picture's, not white.
  for (const auto& [x, y] : {std::pair{0u, 0u}, {1631u, 0u}, {0u, 2111u}, {1631u, 2111u}})
    EXPECT_TRUE(near(page.at(x, y), block_colour(x, y, 32), 2)) << x << ", " << y;
}

TEST(ExportReportPdf, PicturesOfOtherSizesKeepTheirAspectFromTheLowerLeftCorner) {
  // Rendered at 96 dpi the page is 816 x 1056, the CSS page itself.
  struct Case {
    std::uint32_t width, height;
    std::uint32_t shown_width, shown_height;  // in render pixels
  };
  // The smaller of the two ratios to the page wins. For 400 x 600 they are 816 / 400 = 2.04 and
  // 1056 / 600 = 1.76, so it is shown at 704 x 1056. For 1000 x 200 they are 0.816 and 5.28, so it
  // is 816 wide and 163.2 high, taken as 163.
  const Case cases[] = {
      {816, 528, 816, 528},   // the full width and the lower half
      {400, 600, 704, 1056},  // taller than the page: the full height, space at the right
      {1000, 200, 816, 163},  // wider: the full width, space at the top
  };
  for (const auto& c : cases) {
    Export f;
    ASSERT_TRUE(f.call(export_args(json::array({byte_list(blocks_png(c.width, c.height, 40))}))));
    checked_info(f.target);
    const auto page = render_page(f.target, 1, 96);
    ASSERT_EQ(page.width, 816u);
    ASSERT_EQ(page.height, 1056u);
    const double scale = static_cast<double>(c.shown_width) / c.width;
    // Rows of the render count from the top, so a picture standing on the bottom edge starts at
    // 1056 less its height: row 528 for the first case. The tolerance is wider because these
    // pictures may be resampled.
    expect_blocks_at(page, 0, 1056 - c.shown_height, c.width, c.height, 40, scale, 4);
    // Touching the left and bottom edges; white above and to the right.
    EXPECT_FALSE(white(page, 0, 1055, 1, 1056)) << c.width << " x " << c.height;
    // One row is left out because a height can be fractional: 163.2 reaches a little into row 892,
    // so rows 0 to 891 are required to be white.
    if (c.shown_height < 1056) {
      EXPECT_TRUE(white(page, 0, 0, 816, 1056 - c.shown_height - 1)) << c.width;
    }
    // The same allowance on the right: for a width of 704 the white area is checked from column
    // 705.
    if (c.shown_width < 816) {
      EXPECT_TRUE(white(page, c.shown_width + 1, 0, 816, 1056)) << c.width;
    }
  }
}

TEST(ExportReportPdf, BytesThatAreNoPictureFailWithTheDecodersMessageAndNoFile) {
  Export f;
  const auto good = blocks_png(40, 40, 10);
  // The first picture is good, so page 1 is already built when page 2 fails. The message counts
  // from 1, and still no file may appear.
  const auto result = f.call(export_args(json::array({byte_list(good), json::array({60, 104, 116, 109, 108, 62})})));
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), "page 2: not a recognised picture (neither PNG nor JPEG)");
  EXPECT_EQ(f.dialog.asked.size(), 1u) << "the dialog comes first";
  EXPECT_EQ(f.files_in_folder(), 0u);
}

TEST(ExportReportPdf, AFailedPageLeavesAnExistingFileAsItWas) {
  Export f;
  std::ofstream(f.target) << "the report of last week";
  // Four bytes that begin like a PNG signature, which is eight bytes long, so the page cannot be
  // built.
  const auto result = f.call(export_args(json::array({json::array({0x89, 'P', 'N', 'G'})})));
  ASSERT_FALSE(result);
  EXPECT_EQ(quorvel::testing::read_text(f.target), "the report of last week");
  // Just the old report: no temporary file stays beside it.
  EXPECT_EQ(f.files_in_folder(), 1u);
}

TEST(ExportReportPdf, AFolderThatCannotBeWrittenGivesTheSystemsTextAndCode) {
  Export f;
  // Read and search permission without write: the folder can be entered, but no file can be
  // created in it.
  ASSERT_EQ(::chmod(f.folder.path().c_str(), 0555), 0);
  // Root writes anywhere: the export runs as an ordinary user for the length of the call.
  const bool root = ::geteuid() == 0;
  if (root) {
    // On glibc this changes the effective user of every thread in the process, so it also holds
    // for the worker that writes the file.
    ASSERT_EQ(::seteuid(65534), 0);
  }
  const auto result = f.call(export_args(json::array({byte_list(blocks_png(40, 40, 10))})));
  if (root) {
    // The user is restored before the folder's mode, since an ordinary user may not change a
    // folder that belongs to root. Both come before the assertions, because a failing ASSERT
    // returns at once and would leave later tests with the wrong user.
    ASSERT_EQ(::seteuid(0), 0);
  }
  ::chmod(f.folder.path().c_str(), 0700);
  ASSERT_FALSE(result);
  // Creating the temporary file is the first step to fail, so the message names it: the target,
  // `.new-` and the process id. 13 is EACCES.
  EXPECT_EQ(result.error(), "cannot create " + f.target.string() + ".new-" + std::to_string(::getpid()) +
                                ": Permission denied (os error 13)");
  EXPECT_EQ(f.files_in_folder(), 0u);
}

TEST(ExportReportPdf, ExportsRunOneAtATime) {
  Export f;
  std::promise<void> release;
  // Shared, because both dialogs wait on the same signal. Once it is given, the second passes
  // without stopping.
  auto released = release.get_future().share();
  std::atomic<int> open{0}, most_open{0};
  f.dialog.while_open = [&] {
    // ++open gives the count including this dialog, so two open together would raise `most_open`
    // to 2.
    most_open = std::max(most_open.load(), ++open);
    released.wait();
    --open;
  };
  const auto args = export_args(json::array({byte_list(blocks_png(40, 40, 10))}));
  // call() blocks until its export has ended, so two exports at once need two threads.
  auto first = std::async(std::launch::async, [&] { return f.call(args); });
  auto second = std::async(std::launch::async, [&] { return f.call(args); });
  while (f.dialog.times_shown() == 0) std::this_thread::yield();
  // That something does not happen cannot be waited for. The pause gives the second export time to
  // reach the dialog if nothing held it back.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  // EXPECT and not ASSERT: returning here would skip the release, and the futures from std::async
  // would then wait forever in their destructors.
  EXPECT_EQ(f.dialog.times_shown(), 1u) << "the second export waits for the first";
  release.set_value();
  EXPECT_TRUE(first.get());
  EXPECT_TRUE(second.get());
  EXPECT_EQ(most_open, 1);
  EXPECT_EQ(f.dialog.times_shown(), 2u);
}

// One text run as the page sends it, in CSS pixels with y counted downwards from the top.
json run(const std::string& text, double x, double y, double width, double height) {
  return {{"text", text}, {"x", x}, {"y", y}, {"width", width}, {"height", height}};
}

TEST(ExportReportPdf, TheTextLayerReadsBackInOrderOverTheWordsAndLeavesThePictureAsItWas) {
  // Runs as a page lays them out (CSS pixels of the 816 x 1056 page); the list is not in reading order.
  const json runs = json::array({
      run("Total due", 96, 700, 120, 16),
      run("Weekly report", 96, 80, 260, 32),
      run("Grüße aus Zürich 東京 😀", 96, 140, 170, 14),
      run("Invoice", 96, 400, 70, 14),
      run("1,234.50", 600, 400, 80, 14),
      run("", 10, 10, 10, 10),
  });
  // One picture for both exports, so that the text layer is the sole difference between the two
  // renders compared at the end.
  const json page = byte_list(blocks_png(1632, 2112, 64));
  Export with_text, without_text;
  json args = export_args(json::array({page}));
  ASSERT_TRUE(without_text.call(args));
  args["textRuns"] = json::array({runs});
  ASSERT_TRUE(with_text.call(args));
  checked_info(with_text.target);

  const auto text = run_tool("pdftotext -layout " + testing::quoted(with_text.target) + " -");
  EXPECT_EQ(text.errors, "");
  // Sorted by y and then by x: 80, 140, 400 at x 96, 400 at x 600, then 700. The empty run has
  // nothing to find.
  const std::vector<std::string> in_order = {"Weekly report", "Grüße aus Zürich 東京 😀", "Invoice", "1,234.50",
                                             "Total due"};
  std::size_t at = 0;
  for (const auto& expected : in_order) {
    // Searches from the end of the previous hit, so a text that is present but out of order fails
    // too.
    const auto found = text.output.find(expected, at);
    ASSERT_NE(found, std::string::npos) << expected << " after " << at << " in:\n" << text.output;
    at = found + expected.size();
  }

  // Each word's box, as a viewer highlights a search hit, lies over the run that holds it
  // (points, origin top-left: the CSS pixels x 0.75).
  const auto boxes = run_tool("pdftotext -bbox " + testing::quoted(with_text.target) + " -");
  std::smatch word;
  const std::regex pattern(
      "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">Invoice</word>");
  ASSERT_TRUE(std::regex_search(boxes.output, word, pattern)) << boxes.output;
  // Worked out, the box runs from (72, 300) to (124.5, 310.5) points. Half a point is allowed for
  // rounding and for how the tool measures a word.
  EXPECT_NEAR(std::stod(word[1]), 96 * 0.75, 0.5);
  EXPECT_NEAR(std::stod(word[2]), 400 * 0.75, 0.5);
  EXPECT_NEAR(std::stod(word[3]), (96 + 70) * 0.75, 0.5);
  EXPECT_NEAR(std::stod(word[4]), (400 + 14) * 0.75, 0.5);

  // Invisible: the page renders exactly as without the text, and nothing complains of the font.
  const auto plain = render_page(without_text.target, 1, 48);
  const auto layered = render_page(with_text.target, 1, 48);
  // Compared byte for byte with no tolerance, so even a faint trace of the text would fail.
  EXPECT_TRUE(plain.rgb == layered.rgb);
  const auto fonts = run_tool("pdffonts " + testing::quoted(with_text.target));
  EXPECT_EQ(fonts.errors, "");
  EXPECT_NE(fonts.output.find("GlyphLessFont"), std::string::npos) << fonts.output;
}

TEST(ExportReportPdf, PagesStagedOneCallAtATimeComeFirstInOrderWithTheirText) {
  Export f;
  // Same size, different blocks: 48 and 96 pixels tell the two pages apart once rendered.
  const auto first = blocks_png(816, 1056, 48), second = blocks_png(816, 1056, 96);
  // One page goes as base64 and the next as a byte list, and the answers count up for this id
  // alone.
  ASSERT_EQ(f.stage("export-7", base64_of(first), json::array({run("First page", 96, 80, 120, 16)})).value(),
            json({{"pages", 1}}));
  ASSERT_EQ(f.stage("export-7", byte_list(second), json::array({run("Second page", 96, 80, 140, 16)})).value(),
            json({{"pages", 2}}));
  // A page under another id must not slip into this export; the page count of 3 below would become
  // 4.
  ASSERT_TRUE(f.stage("another", byte_list(second)));

  // This picture travels in the call itself and must come third, after both staged pages.
  json args = export_args(json::array({byte_list(first)}));
  args["stagedPages"] = "export-7";
  ASSERT_TRUE(f.call(args));
  EXPECT_EQ(testing::pdfinfo_field(checked_info(f.target), "Pages"), "3");
  // At 48 dpi the 96 dpi page shrinks to half, 408 x 528, so a block centre at 24 is looked up at
  // 12.
  expect_blocks_at(render_page(f.target, 1, 48), 0, 0, 816, 1056, 48, 48.0 / 96);
  expect_blocks_at(render_page(f.target, 2, 48), 0, 0, 816, 1056, 96, 48.0 / 96);
  const auto text = run_tool("pdftotext " + testing::quoted(f.target) + " -").output;
  EXPECT_LT(text.find("First page"), text.find("Second page"));
  // The total covers staged and directly sent pages together.
  EXPECT_EQ(f.events.all().back()["payload"], json({{"page", 3}, {"pages", 3}}));

  // Used once: the next export naming them finds none.
  const auto again = f.call(args);
  ASSERT_FALSE(again);
  EXPECT_EQ(again.error(),
            "invalid args `stagedPages` for command `export_report_pdf`: no report pages were staged as `export-7`");
}

TEST(ExportReportPdf, StagedPagesAreLetGoWhenTheDialogIsCancelledAndWhenTheyWaitTooLong) {
  // Small limits, 1 MiB and 50 ms, let the test reach expiry without a long wait.
  Export f(StagingLimits{.max_bytes = std::size_t{1} << 20, .max_idle = std::chrono::milliseconds(50)});
  const json page = byte_list(blocks_png(64, 64, 8));
  ASSERT_TRUE(f.stage("cancelled", page));
  f.dialog.answer = std::optional<std::string>();
  json args = export_args(json::array());
  args["stagedPages"] = "cancelled";
  ASSERT_TRUE(f.call(args).value().is_null());
  // The dialog would now give a path, so the next call can fail only because the cancelled export
  // used up its pages.
  f.dialog.answer = std::optional(f.target.string());
  EXPECT_FALSE(f.call(args));

  ASSERT_TRUE(f.stage("forgotten", page));
  // Well past the 50 ms limit, so a slow or coarse clock does not decide the outcome.
  std::this_thread::sleep_for(std::chrono::milliseconds(120));
  ASSERT_TRUE(f.stage("later", page));  // staging again lets the idle pages go
  args["stagedPages"] = "forgotten";
  EXPECT_FALSE(f.call(args));
  EXPECT_EQ(f.dialog.times_shown(), 1u);  // only the cancelled export asked
}

TEST(ExportReportPdf, StagingRefusesWhatWouldHoldTooMuchAndBadIds) {
  Export f(StagingLimits{.max_bytes = std::size_t{1} << 20});
  // Half of the limit. The second page is half plus one byte, so the sum is 2^20 + 1, one byte too
  // many; two equal halves would fit. The bytes are no picture, which does not matter because
  // staging does not decode.
  ASSERT_TRUE(f.stage("first", base64_of(std::vector<std::uint8_t>(std::size_t{1} << 19, 7))));
  const auto result = f.stage("second", base64_of(std::vector<std::uint8_t>((std::size_t{1} << 19) + 1, 7)));
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), "the report pages waiting for their export would take more than 1 MiB");
  // Lengths 0 and 65, just outside the allowed 1 to 64. The image is valid as an argument, so the
  // id alone is at fault.
  for (const auto& id : {std::string(), std::string(65, 'x')}) {
    const auto bad = f.stage(id, byte_list({1, 2, 3}));
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error(),
              "invalid args `exportId` for command `stage_report_page`: expected a text of 1 to 64 characters");
  }
}

TEST(ExportReportPdf, RefusesBadArgumentsBeforeTheDialog) {
  const json png = byte_list(blocks_png(10, 10, 5));
  const std::string bytes = "bytes (a sequence of integers from 0 to 255, or a base64 string)";
  // Changes one key of arguments that are otherwise good, so the error can come from that key
  // alone. There is one image, which the counts in the `textRuns` cases depend on.
  auto with = [&png](const char* key, const json& value) {
    json args = export_args(json::array({png}));
    args[key] = value;
    return args;
  };
  json without_title = export_args(json::array());
  without_title.erase("title");
  struct Case {
    json args;
    std::string error;
  };
  // Two layers refuse here. The command table catches missing keys, wrong types and ranges. A page
  // width of 0 and an empty `textRuns` pass it and are refused by export_pdf, which is why the
  // text for 0 speaks of 1 to 4294967295 and the others of 0.
  const Case cases[] = {
      {without_title, "command export_report_pdf missing required key title"},
      {with("pageWidthPx", -1),
       "invalid args `pageWidthPx` for command `export_report_pdf`: invalid value: integer `-1`, expected an integer "
       "from 0 to 4294967295"},
      {with("pageHeightPx", 10.5),
       "invalid args `pageHeightPx` for command `export_report_pdf`: invalid type: floating point `10.5`, expected an "
       "integer from 0 to 4294967295"},
      {with("pageHeightPx", 4294967296),
       "invalid args `pageHeightPx` for command `export_report_pdf`: invalid value: integer `4294967296`, expected an "
       "integer from 0 to 4294967295"},
      {with("pageWidthPx", 0),
       "invalid args `pageWidthPx` for command `export_report_pdf`: invalid value: integer `0`, expected an integer "
       "from 1 to 4294967295"},
      {with("images", "AAAA"),
       "invalid args `images` for command `export_report_pdf`: invalid type: string \"AAAA\", expected a sequence of "
       "images"},
      {with("images", json::array({json::array({1, 300})})),
       "invalid args `images` for command `export_report_pdf`: invalid value: integer `300`, expected an integer from "
       "0 to 255"},
      {with("images", json::array({"not base64!"})),
       "invalid args `images` for command `export_report_pdf`: invalid value: a string that is not base64, expected " +
           bytes},
      {with("textRuns", json::array()),
       "invalid args `textRuns` for command `export_report_pdf`: 0 lists of text runs for 1 images, expected one for "
       "each"},
      {with("textRuns", json::array({json::array({{{"text", "a"}, {"x", 0}, {"y", 0}, {"width", 1}}})})),
       "invalid args `textRuns` for command `export_report_pdf`: missing field `height`"},
      {with("textRuns",
            json::array({json::array({{{"text", "a"}, {"x", 0}, {"y", 0}, {"width", -2}, {"height", 12}}})})),
       "invalid args `textRuns` for command `export_report_pdf`: invalid value: integer `-2`, expected a number not "
       "below 0"},
      {with("textRuns", json::array({json::array({{{"text", 5}, {"x", 0}, {"y", 0}, {"width", 2}, {"height", 12}}})})),
       "invalid args `textRuns` for command `export_report_pdf`: invalid type: integer `5`, expected a string"},
  };
  Export f;
  for (const auto& c : cases) {
    const auto result = f.call(c.args);
    ASSERT_FALSE(result) << c.args.dump();
    EXPECT_EQ(result.error(), c.error);
  }
  // One fixture serves all the cases, so this single count shows that none of them opened the
  // dialog.
  EXPECT_EQ(f.dialog.times_shown(), 0u);
}

}  // namespace
}  // namespace quorvel::report_pdf
