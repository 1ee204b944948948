#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

size_t CodepointCount(std::string_view utf8);
// The first `count` characters (malformed bytes become U+FFFD).
std::string FirstCodepoints(std::string_view utf8, size_t count);
std::string WithoutLastCodepoint(std::string_view utf8);
// Typed text as a field accepts it: control characters and malformed bytes are dropped.
std::string TypeableText(std::string_view utf8);
void AppendUtf8(std::string& out, uint32_t codepoint);

}  // namespace engine
