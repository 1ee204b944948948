#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

inline constexpr std::size_t kLogTextLimit = 256;

// Bytes that came from outside (a file, a packet, a peer) made safe for a log line: printable
// ASCII and well-formed UTF-8 letters stay as they are; control characters (newline, escape,
// NUL, the C1 range), the invisible characters that reorder, split or hide text, a backslash
// and bytes that are no UTF-8 are written as \xNN, one per byte, so that a line can neither be
// split nor recoloured nor made to show something other than what it holds. Past `maxBytes`
// of input the rest is left out and counted.
std::string EscapeForLog(std::string_view text, std::size_t maxBytes = kLogTextLimit);

// True when `text` holds a character that EscapeForLog would escape, a backslash aside: the
// log's own check that no caller let outside bytes through raw.
bool NeedsEscapingForLog(std::string_view text);

}  // namespace engine
