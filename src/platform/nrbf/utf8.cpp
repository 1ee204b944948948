#include "platform/nrbf/utf8.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace engine::nrbf {
namespace {

bool IsContinuation(uint8_t byte) { return (byte & 0xC0) == 0x80; }

// Length of the sequence that starts with `lead`, and the smallest code point it may carry
// (anything below is an overlong form); 0 for a byte that cannot start a sequence.
struct Lead {
  size_t length;
  uint32_t minimum;
  uint32_t bits;
};

Lead ReadLead(uint8_t lead) {
  if (lead < 0x80) return {1, 0, lead};
  if ((lead & 0xE0) == 0xC0) return {2, 0x80, lead & 0x1Fu};
  if ((lead & 0xF0) == 0xE0) return {3, 0x800, lead & 0x0Fu};
  if ((lead & 0xF8) == 0xF0) return {4, 0x10000, lead & 0x07u};
  return {0, 0, 0};
}

}  // namespace

bool IsValidUtf8(std::string_view text) {
  // Names and most texts are plain ASCII: one pass eight bytes at a time tells.
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  const size_t size = text.size();
  uint64_t any = 0;
  size_t at = 0;
  for (; size - at >= 8; at += 8) {
    uint64_t word;
    std::memcpy(&word, bytes + at, 8);
    any |= word;
  }
  for (; at < size; ++at) any |= bytes[at];
  if ((any & 0x8080808080808080ull) == 0) return true;

  size_t i = 0;
  while (i < size) {
    if (bytes[i] < 0x80) {
      ++i;
      continue;
    }
    const Lead lead = ReadLead(bytes[i]);
    if (lead.length == 0 || size - i < lead.length) return false;
    uint32_t code = lead.bits;
    for (size_t k = 1; k < lead.length; ++k) {
      if (!IsContinuation(bytes[i + k])) return false;
      code = (code << 6) | (bytes[i + k] & 0x3Fu);
    }
    if (code < lead.minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    i += lead.length;
  }
  return true;
}

}  // namespace engine::nrbf
