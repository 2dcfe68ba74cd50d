/*
 * Describes the accepted shape of the session, description and candidate records, decodes them
 * into structs, and writes descriptions and candidates back to JSON. A check has to pass before
 * its decoder runs, since the decoders read required keys directly and narrow the line index
 * without testing its range.
 */
#include "support_native/payloads.h"

namespace quorvel::support {

using nlohmann::json;

namespace {

ArgCheck ice_server_check() {
  // `urls` may hold any JSON value: only strings count as addresses.
  return an_object("NativeIceServer",
                   {{"urls", any_value()}, {"username", a_string(), false}, {"credential", a_string(), false}});
}

// A missing key, a null and a non-string value all become the empty string.
std::string string_or_empty(const json& object, const char* key) {
  auto found = object.find(key);
  return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// Keeps an absent value apart from an empty string, so that it can be written back as null.
std::optional<std::string> optional_string(const json& object, const char* key) {
  auto found = object.find(key);
  if (found == object.end() || !found->is_string()) return std::nullopt;
  return found->get<std::string>();
}

// A lone string becomes a list of one. In an array, entries that are not strings are skipped, so
// ["a", 5, null] gives just "a"; a value of another kind gives an empty list, not an error.
std::vector<std::string> urls_of(const json& urls) {
  if (urls.is_string()) return {urls.get<std::string>()};
  std::vector<std::string> found;
  if (urls.is_array())
    for (const auto& url : urls)
      if (url.is_string()) found.push_back(url.get<std::string>());
  return found;
}

template <typename Json>
Json string_or_null(const std::optional<std::string>& text) {
  return text ? Json(*text) : Json(nullptr);
}

}  // namespace

ArgCheck session_config_check() {
  return an_object("NativeSessionConfig",
                   {{"sessionId", a_string()}, {"iceServers", a_list_of(ice_server_check(), "NativeIceServer")}});
}

ArgCheck session_description_check() {
  return an_object("NativeSessionDescription", {{"type", a_string()}, {"sdp", a_string()}});
}

ArgCheck ice_candidate_check() {
  return an_object("NativeIceCandidate", {{"candidate", a_string()},
                                          {"sdpMid", a_string(), false},
                                          {"sdpMLineIndex", an_unsigned_integer(65535), false},
                                          {"usernameFragment", a_string(), false}});
}

// Here at() throws on a missing key and get() on a wrong type, so unchecked input ends in an
// exception.
NativeSessionConfig decode_session_config(const json& value) {
  NativeSessionConfig config{value.at("sessionId").get<std::string>(), {}};
  for (const auto& server : value.at("iceServers"))
    config.ice_servers.push_back(
        {urls_of(server.at("urls")), string_or_empty(server, "username"), string_or_empty(server, "credential")});
  return config;
}

NativeSessionDescription decode_session_description(const json& value) {
  return {value.at("type").get<std::string>(), value.at("sdp").get<std::string>()};
}

NativeIceCandidate decode_ice_candidate(const json& value) {
  NativeIceCandidate candidate{value.at("candidate").get<std::string>(), optional_string(value, "sdpMid"), std::nullopt,
                               optional_string(value, "usernameFragment")};
  auto index = value.find("sdpMLineIndex");
  // A missing or null index stays empty, distinct from index 0. The cast relies on the check's
  // limit of 65535: 65536 would turn into 0.
  if (index != value.end() && index->is_number_integer())
    candidate.sdp_mline_index = static_cast<std::uint16_t>(index->get<std::int64_t>());
  return candidate;
}

// An ordered_json keeps keys in insertion order, so the order of these assignments is the order of
// the output.
nlohmann::ordered_json to_json(const NativeSessionDescription& description) {
  nlohmann::ordered_json json;
  json["type"] = description.type;
  json["sdp"] = description.sdp;
  return json;
}

nlohmann::ordered_json to_json(const NativeIceCandidate& candidate) {
  nlohmann::ordered_json json;
  json["candidate"] = candidate.candidate;
  json["sdpMid"] = string_or_null<nlohmann::ordered_json>(candidate.sdp_mid);
  // Tests whether an index is present, not its value, so index 0 is written as 0 and not as null.
  json["sdpMLineIndex"] =
      candidate.sdp_mline_index ? nlohmann::ordered_json(*candidate.sdp_mline_index) : nlohmann::ordered_json(nullptr);
  json["usernameFragment"] = string_or_null<nlohmann::ordered_json>(candidate.username_fragment);
  return json;
}

}  // namespace quorvel::support
