#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace engine::net {

// Rewrites bytes as literals and references into a fixed dictionary that both ends hold, so
// that what every datagram repeats (the names and layout of the game's records, the zero
// padding) costs a few bytes. The result then goes through the range coder. Layout, one
// control byte at a time:
//   0x00-0x7F  n: the next n + 1 bytes are literals
//   0x80-0xFF  n: copy (n & 0x7F) + 4 bytes from the dictionary offset in the next two
//              bytes (little-endian)
class DictionaryCoder {
 public:
  static constexpr size_t kMaxDictionarySize = 65535;

  // A dictionary longer than kMaxDictionarySize is cut; a run of zeros is always added.
  explicit DictionaryCoder(std::span<const uint8_t> dictionary);

  void Encode(std::span<const uint8_t> input, std::vector<uint8_t>& out) const;
  // The decoded size, or nothing for a stream that is broken or does not fit `out`.
  std::optional<size_t> Decode(std::span<const uint8_t> coded, std::span<uint8_t> out) const;
  // Tells dictionaries apart on the wire; never 0, which stands for none.
  uint8_t tag() const { return tag_; }

 private:
  struct Match {
    size_t offset = 0;
    size_t length = 0;
  };
  Match LongestMatch(std::span<const uint8_t> input, size_t at) const;
  static uint32_t Hash(const uint8_t* bytes);

  std::vector<uint8_t> dictionary_;
  std::vector<int32_t> head_;
  std::vector<int32_t> previous_;
  uint8_t tag_ = 1;
};

}  // namespace engine::net
