#pragma once

#include <chrono>
#include <initializer_list>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "net/brantel_network_discovery.h"
#include "platform/core/engine.h"
#include "platform/net/broadcast_service.h"
#include "platform/net/socket_lan_broadcast.h"

// Machines of a private network for the discovery tests: each an engine with a discovery,
// announcing from its own loopback address to the namespace's loopback broadcast address.
namespace testsupport {

inline constexpr float kFrame = 0.05f;
inline const std::vector<std::string> kPrivateBroadcast = {"127.255.255.255"};

class RecordingDiscovery : public game::BrantelNetworkDiscovery {
 public:
  struct Heard {
    std::string address, data;
  };
  void OnReceivedBroadcast(const std::string& fromAddress, const std::string& data) override {
    heard.push_back({fromAddress, data});
  }
  std::vector<Heard> heard;
};

// One copy of the game as far as the discovery goes: an engine whose announcements leave
// from `address`.
struct Machine {
  explicit Machine(const std::string& address) {
    engine.AddService(std::make_unique<engine::BroadcastService>(
        std::make_unique<engine::net::SocketLanBroadcast>(kPrivateBroadcast, address)));
    discovery = &engine.keptScene().CreateGameObject("Discovery").AddComponent<RecordingDiscovery>();
  }
  engine::Engine engine{engine::EngineOptions{}};
  RecordingDiscovery* discovery = nullptr;
};

// Frames on every machine, with a moment between them for the datagrams to arrive.
inline void RunFrames(std::initializer_list<Machine*> machines, int frames) {
  for (int i = 0; i < frames; ++i) {
    for (Machine* machine : machines) machine->engine.RunFrame(kFrame);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

}  // namespace testsupport
