#pragma once

#include <iosfwd>
#include <span>
#include <string_view>

namespace game {

// The rotorbrawl-wire command for people who debug peers:
//   encode   one record as JSON on `in` → its 1024-byte buffer on `out`
//   decode   a buffer of at most 1024 bytes on `in` (a shorter one is zero-padded) → the
//            record as one JSON line on `out`
// `args` are the arguments after the program name. Returns the exit status: 0, or 2 with a
// message on `err` for bad input or bad usage.
int RunWireTool(std::span<const std::string_view> args, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace game
