/*
 * Lists the machine's own IPv4 addresses and picks the one to give to other devices. The choice
 * looks only at the list passed in, so it can be made from any list without asking the system
 * again.
 */
#include "platform/web/lan_address.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <algorithm>
#include <array>
#include <cstdint>

namespace engine::web {
namespace {

bool IsPrivate(const std::string& address) {
  in_addr parsed{};
  if (inet_pton(AF_INET, address.c_str(), &parsed) != 1) return false;
  const uint32_t host = ntohl(parsed.s_addr);
  // In host byte order the first octet is on top, so each shift leaves just the prefix to compare.
  // The middle test takes 12 bits: after 172, a second octet of 31 (0x1F) matches, while 32 (0x20)
  // does not.
  return (host >> 24) == 10 || (host >> 20) == ((172u << 4) | 1u) || (host >> 16) == ((192u << 8) | 168u);
}

}  // namespace

std::vector<std::string> LanAddresses() {
  std::vector<std::string> addresses;
  ifaddrs* interfaces = nullptr;
  if (getifaddrs(&interfaces) != 0) return addresses;
  for (const ifaddrs* entry = interfaces; entry; entry = entry->ifa_next) {
    // An interface may have no address at all, so the pointer is tested before its family is read.
    if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET) continue;
    if (!(entry->ifa_flags & IFF_UP) || (entry->ifa_flags & IFF_LOOPBACK)) continue;
    std::array<char, INET_ADDRSTRLEN> text{};
    const auto* address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
    if (inet_ntop(AF_INET, &address->sin_addr, text.data(), text.size())) addresses.emplace_back(text.data());
  }
  freeifaddrs(interfaces);
  return addresses;
}

std::string PreferredLanAddress(const std::vector<std::string>& addresses) {
  const auto home = std::ranges::find_if(addresses, IsPrivate);
  if (home != addresses.end()) return *home;
  return addresses.empty() ? "127.0.0.1" : addresses.front();
}

}  // namespace engine::web
