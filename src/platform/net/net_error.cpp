/*
 * Turns error codes and disconnect reasons into fixed English names for log lines. Each function
 * is a plain switch that returns a string literal, so callers need not free or copy the result.
 */
#include "platform/net/net_error.h"

namespace engine::net {

// The switch has no default case, so a compiler that warns about unhandled enumerators can point
// at a newly added code that has no name here.
const char* NetErrorName(NetError error) {
  switch (error) {
    case NetError::Ok: return "Ok";
    case NetError::WrongHost: return "WrongHost";
    case NetError::WrongConnection: return "WrongConnection";
    case NetError::WrongChannel: return "WrongChannel";
    case NetError::NoResources: return "NoResources";
    case NetError::BadMessage: return "BadMessage";
    case NetError::Timeout: return "Timeout";
    case NetError::MessageTooLong: return "MessageTooLong";
    case NetError::WrongOperation: return "WrongOperation";
    case NetError::DnsFailure: return "DnsFailure";
    case NetError::NoRelayToken: return "NoRelayToken";
  }
  return "Unknown";
}

const char* DisconnectReasonName(DisconnectReason reason) {
  switch (reason) {
    case DisconnectReason::TimedOut: return "TimedOut";
    case DisconnectReason::Closed: return "Closed";
    case DisconnectReason::HostFull: return "HostFull";
    case DisconnectReason::AddressLimit: return "AddressLimit";
    case DisconnectReason::RelayRefused: return "RelayRefused";
    case DisconnectReason::RelayProtocol: return "RelayProtocol";
    case DisconnectReason::RelayHostGone: return "RelayHostGone";
    case DisconnectReason::RelayMatchTaken: return "RelayMatchTaken";
  }
  // Reached by a number outside the enum, such as 8, which a remote's disconnect notice could
  // carry.
  return "Unknown";
}

}  // namespace engine::net
