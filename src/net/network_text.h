#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace game {

// Text that came from a peer, made fit to keep and show: control characters and bytes that
// are no UTF-8 are dropped, and at most `maxCharacters` characters are kept.
std::string CleanNetworkText(std::string_view text, size_t maxCharacters);

// A player name from a peer, cut to the length the menu allows.
std::string CleanPlayerName(std::string_view name);
// A player ID from a peer: a name followed by up to seven digits.
std::string CleanPlayerId(std::string_view id);

}  // namespace game
