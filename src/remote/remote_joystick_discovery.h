#pragma once

#include "net/brantel_network_discovery.h"

namespace game {

// The controller app's listener: every host it hears is listed once per address, under the
// name the host announces.
class RemoteJoystickDiscovery : public BrantelNetworkDiscovery {
 public:
  void OnReceivedBroadcast(const std::string& fromAddress, const std::string& data) override;
};

}  // namespace game
