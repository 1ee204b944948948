#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/net/lan_broadcast.h"

namespace engine::net {

// Announcements on plain UDP sockets. A broadcast to 255.255.255.255 does not leave every
// machine on every network, so by default each announcement also goes to the broadcast
// address of each IPv4 interface that is up, looked up again at every send (a network that
// comes up later is announced on too). A list given here replaces all of them, so that tests
// can keep to a private network. Announcements go from `bindAddress` when one is given.
class SocketLanBroadcast final : public LanBroadcast {
 public:
  explicit SocketLanBroadcast(std::vector<std::string> addresses = {}, std::string bindAddress = {});
  ~SocketLanBroadcast() override;
  SocketLanBroadcast(const SocketLanBroadcast&) = delete;
  SocketLanBroadcast& operator=(const SocketLanBroadcast&) = delete;

  HostId AddHost(uint16_t port = kAnyPort) override;
  bool RemoveHost(HostId host) override;
  NetError StartBroadcast(HostId host, uint16_t port, const BroadcastCredentials& credentials,
                          std::span<const uint8_t> payload, uint32_t intervalMs) override;
  NetError StopBroadcast(HostId host) override;
  NetError SetBroadcastCredentials(HostId host, const BroadcastCredentials& credentials) override;
  BroadcastEvent Receive(HostId host, std::span<uint8_t> buffer) override;
  void Tick(double nowSeconds) override;

  // Where announcements go now.
  std::vector<std::string> Destinations() const;

 private:
  struct Host;
  Host* Find(HostId host) const;
  void Announce(Host& host);

  std::vector<std::string> addresses_;
  std::string bindAddress_;
  std::map<HostId, std::unique_ptr<Host>> hosts_;
  HostId nextHost_ = 0;
};

}  // namespace engine::net
