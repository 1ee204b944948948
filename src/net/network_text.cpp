#include "net/network_text.h"

#include <cstdint>

#include "frontend/saved_data.h"

namespace game {
namespace {

constexpr size_t kIdNumberDigits = 7;  // up to 1000000

// The length of the well-formed UTF-8 sequence at the front of `text` and its code point;
// 0 when the front is no such sequence.
size_t DecodeUtf8(std::string_view text, char32_t& codePoint) {
  const auto byte = [&text](size_t i) { return static_cast<uint8_t>(text[i]); };
  const uint8_t lead = byte(0);
  size_t length = 0;
  char32_t value = 0;
  char32_t smallest = 0;
  if (lead < 0x80) {
    codePoint = lead;
    return 1;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2, value = lead & 0x1F, smallest = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, value = lead & 0x0F, smallest = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, value = lead & 0x07, smallest = 0x10000;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  for (size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    value = (value << 6) | (byte(i) & 0x3F);
  }
  if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
  codePoint = value;
  return length;
}

bool IsControl(char32_t codePoint) { return codePoint < 0x20 || (codePoint >= 0x7F && codePoint <= 0x9F); }

}  // namespace

std::string CleanNetworkText(std::string_view text, size_t maxCharacters) {
  std::string clean;
  size_t characters = 0;
  while (!text.empty() && characters < maxCharacters) {
    char32_t codePoint = 0;
    const size_t length = DecodeUtf8(text, codePoint);
    if (length == 0) {
      text.remove_prefix(1);
      continue;
    }
    if (!IsControl(codePoint)) {
      clean.append(text.substr(0, length));
      ++characters;
    }
    text.remove_prefix(length);
  }
  return clean;
}

std::string CleanPlayerName(std::string_view name) { return CleanNetworkText(name, SavedData::kMaxPlayerNameLength); }

std::string CleanPlayerId(std::string_view id) {
  return CleanNetworkText(id, SavedData::kMaxPlayerNameLength + kIdNumberDigits);
}

}  // namespace game
