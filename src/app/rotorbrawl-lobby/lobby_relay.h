#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "matchmaker.h"
#include "platform/net/enet_transport.h"
#include "platform/net/relay_router.h"

namespace lobby {

struct RelaySettings {
  std::string bindAddress = "0.0.0.0";
  uint16_t port = 0;
  // Links of every match together: ENet's ceiling for one host, less what it keeps spare.
  int maxLinks = 4000;
  int linksPerAddress = 32;
  std::chrono::milliseconds sweepInterval{500};
};

// The relay on its own thread: admits links by the matchmaker's tokens, forwards between
// the members of each match, tells the matchmaker who left, and closes the networks of the
// matches it removes.
class LobbyRelay {
 public:
  LobbyRelay(Matchmaker& matchmaker, RelaySettings settings);
  ~LobbyRelay();
  LobbyRelay(const LobbyRelay&) = delete;
  LobbyRelay& operator=(const LobbyRelay&) = delete;

  // Opens the relay's port and starts forwarding; the port, or nothing.
  std::optional<uint16_t> Start();
  void Stop();

 private:
  void Run();
  bool Admit(const engine::net::relay::Hello& hello, const engine::net::Endpoint& from);
  void OnDeparture(const engine::net::RelayRouter::Departure& departure);
  void Sweep(Clock::time_point now);

  Matchmaker& matchmaker_;
  RelaySettings settings_;
  engine::net::EnetTransport transport_;
  engine::net::HostId host_ = engine::net::kNoHost;
  std::unique_ptr<engine::net::RelayRouter> router_;
  std::thread thread_;
  std::atomic<bool> stopping_{false};
};

}  // namespace lobby
