#pragma once

#include <cstdint>

namespace engine::net {

// What a transport call or a received event reports. `Ok` is 0, so code that only checks
// "non-zero" still reads them right; `NetErrorName` gives the text for the log.
enum class NetError : uint8_t {
  Ok = 0,
  WrongHost,          // no host of that id
  WrongConnection,    // no connection of that id on that host
  WrongChannel,       // the host's configuration has no such channel
  NoResources,        // every connection slot of the host is taken, or the socket could not be opened
  BadMessage,         // a frame from a relay that does not follow the relay protocol
  Timeout,            // the remote stopped answering
  MessageTooLong,     // longer than the transport carries, or than the buffer it was to go into
  WrongOperation,     // the call does not fit the host's state (a second relay link, say)
  DnsFailure,         // the address could not be resolved
  NoRelayToken,       // no access token was registered for the network
};

const char* NetErrorName(NetError error);

// Why a connection ended, as its Disconnect event tells it. Travels in the transport's own
// disconnect notice, so both ends of a connection must agree on the numbers.
enum class DisconnectReason : uint32_t {
  TimedOut = 0,        // the remote vanished or never answered
  Closed = 1,          // the remote closed the connection or removed its host
  HostFull = 2,        // the remote admits no more connections
  AddressLimit = 3,    // the remote admits no more connections from this address
  RelayRefused = 4,    // the relay did not accept the access token
  RelayProtocol = 5,   // the relay link broke the relay protocol
  RelayHostGone = 6,   // the match's host left the relay
  RelayMatchTaken = 7, // another host already holds the match on the relay
};

const char* DisconnectReasonName(DisconnectReason reason);

}  // namespace engine::net
