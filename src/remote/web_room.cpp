/*
 * Holds the current room code and counts wrong guesses against it. An empty code is what closed
 * means, so Open, Close and a failed draw all change the room's state through that one string.
 */
#include "remote/web_room.h"

#include "platform/log/log.h"
#include "platform/log/log_text.h"
#include "platform/random/secure_random.h"

namespace game {

bool WebRoom::Open() {
  wrongFrom_.clear();
  wrongForCode_ = 0;
  return DrawCode();
}

void WebRoom::Close() {
  if (!code_.empty()) lastCode_ = code_;
  code_.clear();
  ++generation_;
}

// Also runs in the middle of a visit, when wrong codes pile up, and then leaves the tries of each
// address standing. A failed draw leaves the room closed.
bool WebRoom::DrawCode() {
  const std::string previous = code_.empty() ? lastCode_ : code_;
  code_.clear();
  ++generation_;
  // Never the code just left behind, which those who were refused may still type.
  for (int attempt = 0; attempt < 8 && (code_.empty() || code_ == previous); ++attempt) {
    const engine::Result<uint64_t> drawn = engine::SecureRandomUint64();
    if (!drawn) {
      engine::Log::Error("No room code for browser controllers: " + drawn.error().message());
      code_.clear();
      return false;
    }
    std::string digits = std::to_string(*drawn % 10000);
    // Pads with leading zeros to kDigits: a draw ending in 0042 gives "42", then "0042".
    code_ = std::string(kDigits - digits.size(), '0') + digits;
  }
  lastCode_ = code_;
  return true;
}

WebRoom::Check WebRoom::Try(std::string_view code, const std::string& address) {
  if (!isOpen()) return Check::Closed;
  int& wrong = wrongFrom_[address];
  // Tested before the code is compared, so after five wrong codes an address is refused even with
  // the right one.
  if (wrong >= kTriesPerAddress) return Check::TooManyTries;
  if (code == code_) return Check::Admitted;
  ++wrong;
  if (++wrongForCode_ >= kWrongCodesPerCode) {
    engine::Log::Warning("Too many wrong room codes; the screen shows a new one");
    wrongForCode_ = 0;
    DrawCode();
  }
  return Check::Wrong;
}

}  // namespace game
