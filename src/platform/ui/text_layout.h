#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Font;

// Splits a text into the lines it is drawn on: at each line break and, with `wrap` and a font,
// between words wherever the next word would pass `maxWidth`. A word longer than a whole line
// keeps a line of its own. Without a font only line breaks count.
std::vector<std::string> BreakLines(const Font* font, std::string_view text, float fontSize, float maxWidth, bool wrap);

}  // namespace engine
