#pragma once
// Test helper: a receiving webrtcbin that answers an offer, trades candidates over
// loopback and counts the decoded pictures of the incoming H.264 track.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "base/result.h"

namespace quorvel::platform::testing {

struct DecodedPicture {
  int width = 0;
  int height = 0;
};

class AnsweringPeer {
 public:
  // `on_candidate(mline, candidate)` is called for each local candidate of the answerer.
  explicit AnsweringPeer(std::function<void(unsigned, std::string)> on_candidate);
  ~AnsweringPeer();
  AnsweringPeer(const AnsweringPeer&) = delete;
  AnsweringPeer& operator=(const AnsweringPeer&) = delete;

  Result<std::string> answer(const std::string& offer_sdp);
  void add_candidate(unsigned mline, const std::string& candidate);

  int decoded_pictures() const;
  DecodedPicture last_picture() const;

  struct Native;

 private:
  std::unique_ptr<Native> native_;
};

}  // namespace quorvel::platform::testing
