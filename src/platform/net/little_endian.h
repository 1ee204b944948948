#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace engine::net {

// Whole numbers in the game's own datagrams (the local-network announcement, the relay's
// frames): little-endian, `bytes` wide.
inline void PutUint(std::vector<uint8_t>& out, uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// The caller has checked that `count` bytes stand at `offset`.
inline uint64_t GetUint(std::span<const uint8_t> bytes, size_t offset, int count) {
  uint64_t value = 0;
  for (int i = 0; i < count; ++i) value |= static_cast<uint64_t>(bytes[offset + i]) << (8 * i);
  return value;
}

}  // namespace engine::net
