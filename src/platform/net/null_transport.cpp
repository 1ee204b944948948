/*
 * Answers the transport interface from a map of open hosts and two id counters, with no socket
 * behind it. Methods that can report an error look the host up first, so a wrong host id is still
 * told apart from a call that merely has no connection to act on.
 */
#include "platform/net/null_transport.h"

namespace engine::net {

HostId NullTransport::AddHost(const HostTopology& /*topology*/, uint16_t port, std::string_view /*bindAddress*/) {
  // The counter only goes up, so a removed host's id is not handed out again: after hosts 0 and 1,
  // removing 1 makes the next one 2.
  const HostId id = nextHost_++;
  hosts_[id] = port;
  return id;
}

bool NullTransport::RemoveHost(HostId host) { return hosts_.erase(host) > 0; }

// Gives back the port passed to AddHost, so a host opened with kAnyPort reports 0 here, while an
// unknown host gives nullopt.
std::optional<uint16_t> NullTransport::BoundPort(HostId host) const {
  const auto found = hosts_.find(host);
  if (found == hosts_.end()) return std::nullopt;
  return found->second;
}

ConnectResult NullTransport::Dial(HostId host) {
  if (!hosts_.contains(host)) return {kNoConnection, NetError::WrongHost};
  return {nextConnection_++, NetError::Ok};
}

ConnectResult NullTransport::Connect(HostId host, const Endpoint& /*remote*/) { return Dial(host); }

NetError NullTransport::Disconnect(HostId host, ConnectionId /*connection*/, DisconnectReason /*reason*/) {
  // No connection is ever up, so even an id that Dial handed out is a WrongConnection.
  return hosts_.contains(host) ? NetError::WrongConnection : NetError::WrongHost;
}

NetError NullTransport::Send(HostId host, ConnectionId /*connection*/, ChannelId /*channel*/,
                             std::span<const uint8_t> /*bytes*/) {
  return hosts_.contains(host) ? NetError::WrongConnection : NetError::WrongHost;
}

NetEvent NullTransport::Receive(HostId host, std::span<uint8_t> /*buffer*/) {
  // The type keeps its default, Nothing, so a loop that polls until Nothing ends at once.
  return NetEvent{.error = hosts_.contains(host) ? NetError::Ok : NetError::WrongHost};
}

bool NullTransport::WaitForEvent(HostId /*host*/, uint32_t /*timeoutMs*/) { return false; }

std::optional<Endpoint> NullTransport::RemoteEndpoint(HostId /*host*/, ConnectionId /*connection*/) const {
  return std::nullopt;
}

bool NullTransport::IsRelayed(HostId /*host*/, ConnectionId /*connection*/) const { return false; }

HostStatistics NullTransport::Statistics(HostId /*host*/) const { return {}; }

void NullTransport::RegisterRelayToken(uint64_t /*networkId*/, std::string /*token*/) {}

NetError NullTransport::ConnectToRelayAsHost(HostId host, const Endpoint& /*relay*/, uint64_t /*networkId*/,
                                             uint16_t /*nodeId*/) {
  return hosts_.contains(host) ? NetError::Ok : NetError::WrongHost;
}

ConnectResult NullTransport::ConnectThroughRelay(HostId host, const Endpoint& /*relay*/, uint64_t /*networkId*/,
                                                 uint16_t /*nodeId*/) {
  return Dial(host);
}

RelayEvent NullTransport::ReceiveRelayEvent(HostId /*host*/) { return RelayEvent{}; }

}  // namespace engine::net
