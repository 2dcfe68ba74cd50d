/*
 * Tests the lookup order, decompression and content types of the asset table, first on a small
 * table compressed at run time and then on the one built into the program. The fixture keeps the
 * compressed bytes in files and lets entries point into them, so entries has to be rebuilt
 * whenever files changes.
 */
#include "lib/asset_table.h"

#include <brotli/encode.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorvel {
namespace {

std::vector<unsigned char> compress(const std::string& text) {
  // The encoder's bound for this input size plus some slack, so the one-shot call has room for its
  // result.
  std::vector<unsigned char> out(BrotliEncoderMaxCompressedSize(text.size()) + 16);
  std::size_t size = out.size();
  // size goes in as the capacity and comes out as the length written, which the resize below cuts
  // the buffer to.
  BrotliEncoderCompress(BROTLI_DEFAULT_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_TEXT, text.size(),
                        reinterpret_cast<const uint8_t*>(text.data()), &size, out.data());
  out.resize(size);
  return out;
}

class AssetTableTest : public ::testing::Test {
 protected:
  std::vector<std::pair<std::string, std::vector<unsigned char>>> files{
      {"/index.html", compress("<!doctype html>entry")}, {"/about.html", compress("about page")},
      {"/docs/index.html", compress("docs index")},      {"/assets/app.js", compress("console.log(1)")},
      {"/assets/app", compress("extensionless")},
  };
  std::vector<AssetEntry> entries;
  void SetUp() override {
    // Each entry views the strings and vectors in files and owns nothing, so files must stay in
    // place while a table is used.
    for (const auto& [path, bytes] : files) entries.push_back({path, bytes});
  }
  AssetTable table() const { return AssetTable(entries); }
};

TEST_F(AssetTableTest, LooksUpPathThenHtmlThenIndexThenEntryPage) {
  struct Case {
    const char* request;
    const char* served;
  };
  // "/assets/app.js/extra" shows that a key which is only a prefix of the request is no hit; it
  // falls through to the entry page.
  const Case cases[] = {
      {"/assets/app.js", "/assets/app.js"},
      {"/assets/app", "/assets/app"},  // the path itself wins over path + ".html"
      {"/about", "/about.html"},
      {"/docs", "/docs/index.html"},
      {"/", "/index.html"},
      {"", "/index.html"},
      {"/missing/route", "/index.html"},
      {"/assets/app.js/extra", "/index.html"},
      {"about", "/about.html"},
  };
  for (const auto& c : cases) {
    auto hit = table().find(c.request);
    ASSERT_TRUE(hit) << c.request;
    EXPECT_EQ(hit->path, c.served) << c.request;
  }
}

TEST_F(AssetTableTest, LoadDecompressesAndTypesTheHit) {
  // No file matches this path, so the entry page is served, and its type comes from "/index.html"
  // rather than from the request.
  auto page = table().load("/somewhere");
  ASSERT_TRUE(page.ok());
  EXPECT_EQ(page.value().bytes, "<!doctype html>entry");
  EXPECT_EQ(page.value().content_type, "text/html; charset=utf-8");
  EXPECT_EQ(table().load("/assets/app.js").value().content_type, "text/javascript; charset=utf-8");
}

TEST_F(AssetTableTest, DamagedOrMissingEntriesAreErrorsNotCrashes) {
  // Three bytes are too few for the whole stream, so decompression fails.
  files[0].second.resize(3);
  // The old entries still have the old lengths and would be found first, so they are dropped
  // before SetUp() appends new ones.
  entries.clear();
  SetUp();
  EXPECT_FALSE(table().load("/").ok());
  // With no entries even the fallback to "/index.html" finds nothing.
  EXPECT_FALSE(AssetTable({}).load("/").ok());
}

TEST(ContentType, FollowsTheExtension) {
  struct Case {
    const char* path;
    const char* type;
  };
  const Case cases[] = {
      {"/index.html", "text/html; charset=utf-8"},
      {"/assets/index-abc.css", "text/css; charset=utf-8"},
      {"/assets/font.woff2", "font/woff2"},
      {"/assets/logo.png", "image/png"},
      {"/assets/icon.svg", "image/svg+xml"},
      {"/assets/data.json", "application/json"},
      {"/assets/engine.wasm", "application/wasm"},
      {"/assets/blob.bin", "application/octet-stream"},
      {"/assets/noextension", "application/octet-stream"},
  };
  for (const auto& c : cases) EXPECT_EQ(content_type_for(c.path), c.type) << c.path;
}

TEST(CompiledAssets, HoldTheEntryPageAndDecompress) {
  const AssetTable table(compiled_assets());
  auto entry = table.load("/index.html");
  ASSERT_TRUE(entry.ok()) << entry.error();
  EXPECT_NE(entry.value().bytes.find("<div id=\"root\">"), std::string::npos);
  // Loading by an entry's own key hits on the first candidate, so each compiled file is
  // decompressed once here.
  for (const auto& asset : table.entries()) EXPECT_TRUE(table.load(asset.path).ok()) << asset.path;
}

}  // namespace
}  // namespace quorvel
