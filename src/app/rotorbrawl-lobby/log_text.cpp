/*
 * Escapes client text so that a quote or line break in it cannot end its quoted log entry early.
 */
#include "log_text.h"

namespace lobby {

std::string QuotedForLog(std::string_view text, size_t limit) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string quoted = "\"";
  // The limit counts input bytes, so escapes can make the output up to four times longer.
  for (size_t i = 0; i < text.size() && i < limit; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += static_cast<char>(c);
    } else if (c < 0x20 || c == 0x7f) {
      quoted += "\\x";
      // High nibble first: a newline, 0x0a, becomes \x0a.
      quoted += kDigits[c >> 4];
      quoted += kDigits[c & 0xf];
    } else {
      quoted += static_cast<char>(c);
    }
  }
  if (text.size() > limit) quoted += "...";
  return quoted + "\"";
}

}  // namespace lobby
