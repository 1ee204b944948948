#pragma once

#include <set>

#include "platform/net/lan_broadcast.h"

namespace engine::net {

// Announcements for runs that must not touch the network: hosts open, announcements go
// nowhere and none is ever heard.
class NullLanBroadcast final : public LanBroadcast {
 public:
  HostId AddHost(uint16_t port = kAnyPort) override;
  bool RemoveHost(HostId host) override;
  NetError StartBroadcast(HostId host, uint16_t port, const BroadcastCredentials& credentials,
                          std::span<const uint8_t> payload, uint32_t intervalMs) override;
  NetError StopBroadcast(HostId host) override;
  NetError SetBroadcastCredentials(HostId host, const BroadcastCredentials& credentials) override;
  BroadcastEvent Receive(HostId host, std::span<uint8_t> buffer) override;
  void Tick(double /*nowSeconds*/) override {}

 private:
  std::set<HostId> hosts_;
  HostId nextHost_ = 0;
};

}  // namespace engine::net
