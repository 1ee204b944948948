#pragma once

#include "net/brantel_network_discovery.h"

namespace game {

// Joins the first local-network game it hears: listening ends at once, so a second host's
// announcement is never acted on.
class WiFiGameDiscovery : public BrantelNetworkDiscovery {
 public:
  void OnReceivedBroadcast(const std::string& fromAddress, const std::string& data) override;
};

}  // namespace game
