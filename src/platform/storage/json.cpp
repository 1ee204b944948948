/*
 * Writes JSON values as compact or indented text and checks whether bytes are well-formed UTF-8.
 * The check decodes one character at a time: the lead byte gives the length, the following bytes
 * add six bits each, and the finished code point is tested last.
 */
#include "platform/storage/json.h"

#include <cstdint>

namespace engine {

std::string WriteJson(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

std::string WriteJsonIndented(const Json& value) {
  return value.dump(2, ' ', false, Json::error_handler_t::replace);
}

namespace {

// Length of the sequence a lead byte opens and the bits it carries; 0 for a byte that cannot
// start one.
std::size_t SequenceLength(std::uint8_t lead, std::uint32_t& bits) {
  if (lead < 0x80) {
    bits = lead;
    return 1;
  }
  if ((lead & 0xE0) == 0xC0) {
    bits = lead & 0x1Fu;
    return 2;
  }
  if ((lead & 0xF0) == 0xE0) {
    bits = lead & 0x0Fu;
    return 3;
  }
  if ((lead & 0xF8) == 0xF0) {
    bits = lead & 0x07u;
    return 4;
  }
  return 0;
}

bool IsAcceptableCodePoint(std::uint32_t codePoint, std::size_t length) {
  // Indexed by sequence length: the smallest code point that needs that many bytes. C0 80 decodes
  // to 0 in two bytes, below 0x80, and is refused as overlong.
  constexpr std::uint32_t kSmallestOfLength[] = {0, 0, 0x80, 0x800, 0x10000};
  const bool overlong = codePoint < kSmallestOfLength[length];
  const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
  return !overlong && !surrogate && codePoint <= 0x10FFFF;
}

}  // namespace

bool IsValidUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    std::uint32_t codePoint = 0;
    const std::size_t length = SequenceLength(static_cast<std::uint8_t>(text[i]), codePoint);
    // Checked before the inner loop, which would otherwise read past the end of a cut-off
    // character.
    if (length == 0 || i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const auto continuation = static_cast<std::uint8_t>(text[i + k]);
      if ((continuation & 0xC0) != 0x80) return false;
      // For C3 A9 the lead leaves 3, and 3 * 64 + 0x29 makes 0xE9.
      codePoint = (codePoint << 6u) | (continuation & 0x3Fu);
    }
    if (!IsAcceptableCodePoint(codePoint, length)) return false;
    i += length;
  }
  return true;
}

}  // namespace engine
