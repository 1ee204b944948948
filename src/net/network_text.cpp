/*
 * Filters text received from peers one decoded UTF-8 character at a time; the two name functions
 * differ only in the length limit they pass.
 */
#include "net/network_text.h"

#include "frontend/saved_data.h"
#include "platform/base/utf8.h"

namespace game {
namespace {

constexpr size_t kIdNumberDigits = 7;  // up to 1000000

bool IsControl(char32_t codePoint) { return codePoint < 0x20 || (codePoint >= 0x7F && codePoint <= 0x9F); }

}  // namespace

std::string CleanNetworkText(std::string_view text, size_t maxCharacters) {
  std::string clean;
  size_t characters = 0;
  while (!text.empty() && characters < maxCharacters) {
    char32_t codePoint = 0;
    const size_t length = engine::DecodeUtf8Sequence(text, codePoint);
    // A byte that starts no valid sequence is skipped alone, so decoding picks up again at the
    // next byte.
    if (length == 0) {
      text.remove_prefix(1);
      continue;
    }
    // Dropped characters do not count toward the limit.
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
