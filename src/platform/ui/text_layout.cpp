/*
 * Breaks text into display lines: first at line breaks, then, for paragraphs that are too wide,
 * greedily between words. The result has at least one line, even for empty text.
 */
#include "platform/ui/text_layout.h"

#include "platform/render/font.h"

namespace engine {
namespace {

std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (true) {
    const size_t end = text.find(separator, start);
    // Neighbouring or trailing separators yield empty parts, which preserves blank lines. The
    // parts are views into `text` and must not outlive it.
    parts.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

void WrapParagraph(const Font& font, std::string_view paragraph, float fontSize, float maxWidth,
                   std::vector<std::string>& lines) {
  std::string line;
  for (std::string_view word : Split(paragraph, ' ')) {
    if (line.empty()) {
      line = word;
      continue;
    }
    std::string longer = line + " " + std::string(word);
    if (font.MeasureWidth(longer, fontSize) <= maxWidth) {
      line = std::move(longer);
    } else {
      lines.push_back(std::move(line));
      // An overlong word is not split but starts its own line. With 10 per character and a limit
      // of 50, "ab cd ef" becomes "ab cd" and "ef".
      line = word;
    }
  }
  lines.push_back(std::move(line));
}

}  // namespace

std::vector<std::string> BreakLines(const Font* font, std::string_view text, float fontSize, float maxWidth, bool wrap) {
  std::vector<std::string> lines;
  for (std::string_view paragraph : Split(text, '\n')) {
    // Lets text with "\r\n" line ends break like text with "\n".
    if (!paragraph.empty() && paragraph.back() == '\r') paragraph.remove_suffix(1);
    if (!wrap || !font || maxWidth <= 0.0f || font->MeasureWidth(paragraph, fontSize) <= maxWidth) {
      lines.emplace_back(paragraph);
      continue;
    }
    WrapParagraph(*font, paragraph, fontSize, maxWidth, lines);
  }
  return lines;
}

}  // namespace engine
