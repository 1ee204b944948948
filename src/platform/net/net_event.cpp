/*
 * Maps each event kind to a fixed literal for printing; a value outside the enum gives "Unknown"
 * instead of failing.
 */
#include "platform/net/net_event.h"

namespace engine::net {

const char* NetEventTypeName(NetEventType type) {
  switch (type) {
    case NetEventType::Data: return "Data";
    case NetEventType::Connect: return "Connect";
    case NetEventType::Disconnect: return "Disconnect";
    case NetEventType::Nothing: return "Nothing";
    case NetEventType::Broadcast: return "Broadcast";
  }
  return "Unknown";
}

}  // namespace engine::net
