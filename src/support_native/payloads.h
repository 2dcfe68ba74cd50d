#pragma once
// The JSON records the page forwards between the support server and the native
// commands. Their checks run in the command bridge, so a record with a missing key,
// a repeated key or a value of the wrong type is refused before any command body.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "lib/arg_checks.h"

namespace quorvel::support {

struct NativeIceServer {
  std::vector<std::string> urls;
  std::string username;
  std::string credential;
};

struct NativeSessionConfig {
  std::string session_id;
  std::vector<NativeIceServer> ice_servers;
};

struct NativeSessionDescription {
  std::string type;
  std::string sdp;
};

struct NativeIceCandidate {
  std::string candidate;
  std::optional<std::string> sdp_mid;
  std::optional<std::uint16_t> sdp_mline_index;
  std::optional<std::string> username_fragment;
};

ArgCheck session_config_check();
ArgCheck session_description_check();
ArgCheck ice_candidate_check();

// Decoders for values that passed the matching check.
NativeSessionConfig decode_session_config(const nlohmann::json& value);
NativeSessionDescription decode_session_description(const nlohmann::json& value);
NativeIceCandidate decode_ice_candidate(const nlohmann::json& value);

// Written with every key, in the order of the record's format, null for absent values.
nlohmann::ordered_json to_json(const NativeSessionDescription& description);
nlohmann::ordered_json to_json(const NativeIceCandidate& candidate);

}  // namespace quorvel::support
