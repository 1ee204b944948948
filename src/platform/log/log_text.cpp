/*
 * Makes text fit for one log line by decoding it a UTF-8 sequence at a time and writing risky
 * characters as hex bytes. NeedsEscapingForLog and EscapeForLog share MustEscape, so they differ
 * only over the backslash. Log::Write asks the first and calls the second only when needed.
 */
#include "platform/log/log_text.h"

#include <cstdint>

#include "platform/base/utf8.h"

namespace engine {
namespace {

bool IsRange(char32_t c, char32_t first, char32_t last) { return c >= first && c <= last; }

// What a reader of the log must see as an escape rather than as the character itself.
bool MustEscape(char32_t c) {
  // The backslash is included so that a literal \x0a in the input cannot pass for an escaped
  // newline.
  return c < 0x20 || c == '\\' || IsRange(c, 0x7F, 0x9F) ||  // controls and the escape itself
         c == 0x061C || IsRange(c, 0x200B, 0x200F) ||          // invisible marks
         IsRange(c, 0x2028, 0x202E) ||                          // line breaks, direction overrides
         IsRange(c, 0x2060, 0x2069) || c == 0xFEFF || IsRange(c, 0xFFF9, 0xFFFB);
}

void AppendEscaped(std::string& out, std::string_view bytes) {
  static constexpr char kHex[] = "0123456789abcdef";
  for (const char c : bytes) {
    // char may be signed; without the cast a byte above 0x7F could give a negative index into
    // kHex.
    const auto byte = static_cast<uint8_t>(c);
    out += "\\x";
    out += kHex[byte >> 4];
    out += kHex[byte & 0x0F];
  }
}

}  // namespace

bool NeedsEscapingForLog(std::string_view text) {
  while (!text.empty()) {
    char32_t codePoint = 0;
    const std::size_t length = DecodeUtf8Sequence(text, codePoint);
    // Text that was already escaped contains backslashes, and counting them would make Log::Write
    // escape it twice.
    if (length == 0 || (MustEscape(codePoint) && codePoint != '\\')) return true;
    text.remove_prefix(length);
  }
  return false;
}

std::string EscapeForLog(std::string_view text, std::size_t maxBytes) {
  std::string escaped;
  // The limit counts input bytes, so the result can be up to four times longer, plus the closing
  // note.
  std::string_view rest = text.substr(0, maxBytes);
  while (!rest.empty()) {
    char32_t codePoint = 0;
    std::size_t length = DecodeUtf8Sequence(rest, codePoint);
    if (length == 0) {
      // Stepping over a single bad byte keeps the loop moving and lets decoding resume at the next
      // one.
      length = 1;
      AppendEscaped(escaped, rest.substr(0, 1));
    } else if (MustEscape(codePoint)) {
      AppendEscaped(escaped, rest.substr(0, length));
    } else {
      escaped.append(rest.substr(0, length));
    }
    rest.remove_prefix(length);
  }
  if (text.size() > maxBytes) escaped += "... (" + std::to_string(text.size() - maxBytes) + " more bytes)";
  return escaped;
}

}  // namespace engine
