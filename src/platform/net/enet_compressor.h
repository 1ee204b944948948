#pragma once

#include <enet/enet.h>

#include <cstdint>
#include <span>

namespace engine::net {

// Gives the host ENet's range coder, preceded by a dictionary stage when `dictionary` holds
// anything. Both ends of a connection must use the same dictionary (or none): a datagram
// coded with another one cannot be read, is dropped, and the first such one is logged.
bool InstallCompressor(ENetHost* host, std::span<const uint8_t> dictionary);

}  // namespace engine::net
