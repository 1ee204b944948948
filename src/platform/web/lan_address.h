#pragma once

#include <string>
#include <vector>

namespace engine::web {

// The IPv4 address of every interface that is up, loopback aside, in the order the system
// lists them.
std::vector<std::string> LanAddresses();

// The address by which phones on the same network best reach this machine: the first one in a
// private range (home and office networks), else the first one there is, else loopback.
std::string PreferredLanAddress(const std::vector<std::string>& addresses);

}  // namespace engine::web
