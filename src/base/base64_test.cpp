/*
 * Fixed vectors are checked in both directions, then round trips over all byte values, and last
 * what the decoder skips or refuses.
 */
#include "base/base64.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

namespace quorvel {
namespace {

std::vector<unsigned char> bytes_of(std::string_view text) { return {text.begin(), text.end()}; }

TEST(Base64, EncodesTheStandardVectors) {
  // RFC 4648, section 10, plus a byte that needs the alphabet's last two characters.
  const std::vector<std::pair<std::string, std::string>> cases{
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {"\xfb\xff", "+/8="},
  };
  for (const auto& [plain, encoded] : cases) {
    EXPECT_EQ(base64_encode(plain), encoded) << plain;
    EXPECT_EQ(base64_decode(encoded), bytes_of(plain)) << encoded;
  }
}

TEST(Base64, EveryByteValueSurvivesTheRoundTrip) {
  std::vector<unsigned char> all(256);
  std::iota(all.begin(), all.end(), 0);
  // Lengths 0 to 3 cover each remainder modulo 3, and so each form of padding; 256 takes in every
  // byte value.
  for (std::size_t length :
       {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{255}, std::size_t{256}}) {
    const std::span<const unsigned char> part(all.data(), length);
    EXPECT_EQ(base64_decode(base64_encode(part)), std::vector<unsigned char>(part.begin(), part.end())) << length;
  }
}

TEST(Base64, SkipsSpacesAndLineBreaksAndRefusesEverythingElseThatIsNotExact) {
  EXPECT_EQ(base64_decode("Zm9v\r\nYmFy\n"), bytes_of("foobar"));
  EXPECT_EQ(base64_decode(" Zm 8= "), bytes_of("fo"));
  // "Zh==" fails on leftover bits: h is 33, binary 100001, and its low four bits, which belong to
  // no byte, are not zero. A tab is not among the skipped characters, "-_8=" uses the URL-safe
  // alphabet, and "Zm8=Zm8=" goes on after its padding.
  for (const char* bad : {"Zm9", "Zg", "Zg=", "Zm9v!", "Zm9v\tYmFy", "Zh==", "Zm8=Zm8=", "-_8=", "Zm9v===="})
    EXPECT_EQ(base64_decode(bad), std::nullopt) << bad;
}

}  // namespace
}  // namespace quorvel
