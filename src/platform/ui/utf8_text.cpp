/*
 * Counts, cuts and filters UTF-8 text by whole codepoints, so a cut does not split a multi-byte
 * sequence: the text is decoded, codepoints are picked, and AppendUtf8 encodes them again. A
 * codepoint is not always what a reader sees as one character; a combining accent counts on its
 * own.
 */
#include "platform/ui/utf8_text.h"

#include <vector>

#include "platform/render/font.h"

namespace engine {
namespace {

constexpr uint32_t kReplacement = 0xFFFD;

bool IsControl(uint32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

}  // namespace

// The first byte's high bits tell the length, and each further byte carries six bits. U+20AC takes
// three bytes: E2 82 AC.
void AppendUtf8(std::string& out, uint32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

size_t CodepointCount(std::string_view utf8) { return DecodeUtf8(utf8).size(); }

std::string FirstCodepoints(std::string_view utf8, size_t count) {
  const std::vector<uint32_t> codepoints = DecodeUtf8(utf8);
  std::string out;
  for (size_t i = 0; i < codepoints.size() && i < count; ++i) AppendUtf8(out, codepoints[i]);
  return out;
}

std::string WithoutLastCodepoint(std::string_view utf8) {
  const size_t count = CodepointCount(utf8);
  return count == 0 ? std::string() : FirstCodepoints(utf8, count - 1);
}

std::string TypeableText(std::string_view utf8) {
  std::string out;
  for (const uint32_t c : DecodeUtf8(utf8)) {
    // A genuine U+FFFD in the input is dropped too, since after decoding it looks the same as a
    // malformed byte.
    if (!IsControl(c) && c != kReplacement) AppendUtf8(out, c);
  }
  return out;
}

}  // namespace engine
