#pragma once

#include <cstdint>
#include <vector>

namespace game {

// What the game's datagrams repeat: the stream of every record class as a freshly built
// record writes it. Hosts that are given it as their compression dictionary send a drone's
// state in a fraction of the bytes; every copy of the program (and the relay) builds the
// same bytes from the same record classes.
std::vector<uint8_t> WireCompressionDictionary();

}  // namespace game
