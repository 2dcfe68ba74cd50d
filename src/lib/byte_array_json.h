#pragma once
// Bytes as the JSON text of an array of integers ("[0,255,…]"), written directly: a
// large file's bytes would otherwise become millions of JSON values first.
#include <cstdint>
#include <span>
#include <string>

namespace quorvel {

std::string byte_array_json(std::span<const std::uint8_t> bytes);

}  // namespace quorvel
