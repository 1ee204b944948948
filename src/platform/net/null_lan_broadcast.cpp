/*
 * Stands in for the broadcast host without opening a socket: the set of open ids is its whole
 * state, and every call is answered from it. Calls on a host that is not in the set report
 * WrongHost, so misuse still shows.
 */
#include "platform/net/null_lan_broadcast.h"

namespace engine::net {

HostId NullLanBroadcast::AddHost(uint16_t /*port*/) {
  const HostId id = nextHost_++;
  hosts_.insert(id);
  return id;
}

bool NullLanBroadcast::RemoveHost(HostId host) { return hosts_.erase(host) > 0; }

NetError NullLanBroadcast::StartBroadcast(HostId host, uint16_t /*port*/, const BroadcastCredentials& /*credentials*/,
                                          std::span<const uint8_t> payload, uint32_t /*intervalMs*/) {
  if (!hosts_.contains(host)) return NetError::WrongHost;
  // The size limit still applies: header plus payload may reach exactly 1024 bytes, and one more
  // is MessageTooLong.
  return payload.size() + kAnnouncementHeaderSize > kMaxMessageSize ? NetError::MessageTooLong : NetError::Ok;
}

NetError NullLanBroadcast::StopBroadcast(HostId host) {
  return hosts_.contains(host) ? NetError::Ok : NetError::WrongHost;
}

NetError NullLanBroadcast::SetBroadcastCredentials(HostId host, const BroadcastCredentials& /*credentials*/) {
  return hosts_.contains(host) ? NetError::Ok : NetError::WrongHost;
}

BroadcastEvent NullLanBroadcast::Receive(HostId host, std::span<uint8_t> /*buffer*/) {
  BroadcastEvent nothing;
  nothing.error = hosts_.contains(host) ? NetError::Ok : NetError::WrongHost;
  return nothing;
}

}  // namespace engine::net
