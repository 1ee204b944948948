/*
 * Runs the relay's side of the protocol on one transport host. Pump drains the host's events: a
 * connection becomes a link awaiting its Hello, OnHello admits it into a network as host or
 * member, and later Data frames are passed between the two sides with the slot rewritten. Two
 * tables must agree: links_ holds the state of each connection, networks_ the host and the members
 * by slot. OnLinkGone takes a link out of both and tells the other side.
 */
#include "platform/net/relay_router.h"

#include <string>
#include <utility>

#include "platform/log/log.h"

namespace engine::net {

// The buffer holds 1024 + 3 bytes, so a full-size message still fits with its frame header.
RelayRouter::RelayRouter(Transport& transport, HostId host, Admission admit, std::chrono::milliseconds helloTimeout)
    : transport_(transport),
      host_(host),
      admit_(std::move(admit)),
      helloTimeout_(helloTimeout),
      buffer_(kMaxDirectMessageSize) {}

// Handles events until none is waiting and returns how many there were. `now` is kept in now_
// because Forward stamps the network with it.
int RelayRouter::Pump(Clock::time_point now) {
  now_ = now;
  int handled = 0;
  for (;;) {
    const NetEvent event = transport_.Receive(host_, buffer_);
    if (event.type == NetEventType::Nothing) return handled;
    ++handled;
    switch (event.type) {
      case NetEventType::Connect: links_[event.connection] = Link{.connectedAt = now}; break;
      case NetEventType::Disconnect: OnLinkGone(event.connection); break;
      case NetEventType::Data:
        if (event.error != NetError::Ok) {
          Refuse(event.connection, DisconnectReason::RelayProtocol);
          break;
        }
        // The decoded payload points into buffer_, so it must be sent on before the next Receive
        // overwrites it; EncodeData makes the copy.
        OnData(event.connection, event.channel, std::span(buffer_).first(event.size));
        break;
      case NetEventType::Nothing:
      case NetEventType::Broadcast: break;
    }
  }
}

// Refuse only marks the link and leaves it in links_, so the loop's iterators stay valid. Links
// already closing are skipped, or each call would refuse and count them again.
void RelayRouter::DropSilentLinks(Clock::time_point now) {
  for (const auto& [id, link] : links_) {
    if (link.state == LinkState::AwaitingHello && !link.closing && now - link.connectedAt >= helloTimeout_) {
      Refuse(id, DisconnectReason::RelayProtocol);
    }
  }
}

// The network leaves the table at once, without waiting for its links' Disconnect events. Frames
// its links still deliver are then dropped in OnData, as long as no network of that id exists.
void RelayRouter::CloseNetwork(uint64_t networkId, DisconnectReason reason) {
  const auto found = networks_.find(networkId);
  if (found == networks_.end()) return;
  if (found->second.host != kNoConnection) transport_.Disconnect(host_, found->second.host, reason);
  for (const auto& [slot, member] : found->second.members) transport_.Disconnect(host_, member, reason);
  networks_.erase(found);
}

bool RelayRouter::HasHost(uint64_t networkId) const {
  const auto found = networks_.find(networkId);
  return found != networks_.end() && found->second.host != kNoConnection;
}

size_t RelayRouter::MemberCount(uint64_t networkId) const {
  const auto found = networks_.find(networkId);
  return found == networks_.end() ? 0 : found->second.members.size();
}

std::optional<RelayRouter::Clock::time_point> RelayRouter::LastForwarded(uint64_t networkId) const {
  const auto found = networks_.find(networkId);
  if (found == networks_.end()) return std::nullopt;
  return found->second.lastForwarded;
}

void RelayRouter::OnData(ConnectionId link, ChannelId channel, std::span<const uint8_t> bytes) {
  const auto found = links_.find(link);
  if (found == links_.end()) return;
  const std::optional<relay::Frame> frame = relay::DecodeFrame(bytes);
  if (found->second.closing) return;
  const LinkState state = found->second.state;
  // Hello is required while one is awaited and forbidden afterwards. Data on a new link gives true
  // != false and a second Hello false != true; both end the link.
  if (!frame || (state == LinkState::AwaitingHello) != (frame->kind == relay::FrameKind::Hello)) {
    Refuse(link, DisconnectReason::RelayProtocol);
    return;
  }
  if (state == LinkState::AwaitingHello) {
    OnHello(link, frame->hello);
    return;
  }
  const auto network = networks_.find(found->second.network);
  if (network == networks_.end()) return;
  if (state == LinkState::Host && frame->kind == relay::FrameKind::Kick) {
    // A slot that is not in the table is ignored, since the member may have left while the Kick
    // was on its way.
    const auto member = network->second.members.find(frame->slot);
    if (member != network->second.members.end()) transport_.Disconnect(host_, member->second, DisconnectReason::HostFull);
  } else if (frame->kind != relay::FrameKind::Data) {
    Refuse(link, DisconnectReason::RelayProtocol);
  } else if (state == LinkState::Host) {
    ForwardFromHost(network->second, channel, *frame);
  } else {
    ForwardFromMember(found->second, channel, *frame);
  }
}

void RelayRouter::OnHello(ConnectionId link, const relay::Hello& hello) {
  const std::optional<Endpoint> from = transport_.RemoteEndpoint(host_, link);
  // Admission comes before networks_ is touched, so a refused Hello creates no network entry.
  if (!from || !admit_(hello, *from)) {
    Refuse(link, DisconnectReason::RelayRefused);
    return;
  }
  links_[link].nodeId = hello.nodeId;
  Network& network = networks_[hello.networkId];
  if (hello.role == relay::Role::Host) {
    AcceptHost(link, network, hello.networkId);
  } else {
    AcceptMember(link, network, hello.networkId);
  }
}

void RelayRouter::AcceptHost(ConnectionId link, Network& network, uint64_t networkId) {
  if (network.host != kNoConnection) {
    // The refused link stays in AwaitingHello, so its later departure leaves the existing host's
    // network alone.
    Refuse(link, DisconnectReason::RelayMatchTaken);
    return;
  }
  network.host = link;
  Link& accepted = links_[link];
  accepted.state = LinkState::Host;
  accepted.network = networkId;
  SendControl(link, relay::EncodeAccepted());
  // Members may arrive before their host. Each was accepted without a PeerJoined, so both sides
  // are told now.
  for (const auto& [slot, member] : network.members) {
    SendControl(link, relay::EncodeSlotFrame(relay::FrameKind::PeerJoined, slot));
    SendControl(member, relay::EncodeSlotFrame(relay::FrameKind::PeerJoined, relay::kHostSlot));
  }
}

void RelayRouter::AcceptMember(ConnectionId link, Network& network, uint64_t networkId) {
  const uint16_t slot = NextFreeSlot(network);
  network.members[slot] = link;
  Link& accepted = links_[link];
  accepted.state = LinkState::Member;
  accepted.network = networkId;
  accepted.slot = slot;
  SendControl(link, relay::EncodeAccepted());
  if (network.host == kNoConnection) return;
  SendControl(network.host, relay::EncodeSlotFrame(relay::FrameKind::PeerJoined, slot));
  SendControl(link, relay::EncodeSlotFrame(relay::FrameKind::PeerJoined, relay::kHostSlot));
}

// Searches onward from the last slot given out, so a freed number is not reused straight away:
// with 1 to 3 given out and 2 gone, the next member gets 4. Slot 0 is skipped because it names the
// host.
uint16_t RelayRouter::NextFreeSlot(Network& network) const {
  while (network.nextSlot == relay::kHostSlot || network.members.contains(network.nextSlot)) ++network.nextSlot;
  return network.nextSlot++;
}

void RelayRouter::OnLinkGone(ConnectionId link) {
  const auto found = links_.find(link);
  if (found == links_.end()) return;
  // Copied, because the erase below destroys the entry while its network, slot and state are still
  // needed.
  const Link gone = found->second;
  links_.erase(found);
  const auto network = networks_.find(gone.network);
  if (gone.state == LinkState::AwaitingHello || network == networks_.end()) return;
  if (gone.state == LinkState::Host) {
    // The id may by now belong to a network with another host; an old host's departure must not
    // tear that one down.
    if (network->second.host != link) return;
    ReportDeparture(gone);
    for (const auto& [slot, member] : network->second.members) {
      transport_.Disconnect(host_, member, DisconnectReason::RelayHostGone);
    }
    networks_.erase(network);
    return;
  }
  if (network->second.members.erase(gone.slot) == 0) return;
  ReportDeparture(gone);
  if (network->second.host != kNoConnection) {
    SendControl(network->second.host, relay::EncodeSlotFrame(relay::FrameKind::PeerLeft, gone.slot));
  }
}

// The callback is optional; without one, departures go unreported.
void RelayRouter::ReportDeparture(const Link& gone) const {
  if (!departed_) return;
  departed_(Departure{gone.network, gone.nodeId, gone.state == LinkState::Host ? relay::Role::Host : relay::Role::Member});
}

// The host's frame names the receiver, and the member sees slot 0 instead: Data for slot 2 goes to
// member 2 marked as coming from the host.
void RelayRouter::ForwardFromHost(Network& network, ChannelId channel, const relay::Frame& frame) {
  const auto member = network.members.find(frame.slot);
  if (member == network.members.end()) return;
  Forward(network, member->second, channel, relay::kHostSlot, frame.payload);
}

void RelayRouter::ForwardFromMember(const Link& from, ChannelId channel, const relay::Frame& frame) {
  const auto network = networks_.find(from.network);
  if (network == networks_.end() || network->second.host == kNoConnection) return;
  // The slot comes from the link's own record, not from the frame: if member 3 writes slot 7, the
  // host still sees 3.
  Forward(network->second, network->second.host, channel, from.slot, frame.payload);
}

void RelayRouter::Forward(Network& network, ConnectionId to, ChannelId channel, uint16_t slot,
                          std::span<const uint8_t> payload) {
  // Only a send the transport accepted counts as traffic, and bytesForwarded leaves out the 3
  // header bytes.
  if (transport_.Send(host_, to, channel, relay::EncodeData(slot, payload)) != NetError::Ok) return;
  network.lastForwarded = now_;
  ++statistics_.framesForwarded;
  statistics_.bytesForwarded += payload.size();
}

// Control frames share channel 0, which is reliable and ordered, so Accepted arrives ahead of any
// PeerJoined sent after it.
void RelayRouter::SendControl(ConnectionId to, const std::vector<uint8_t>& frame) {
  transport_.Send(host_, to, 0, frame);
}

// Sets `closing` before disconnecting, so frames of this link that are still queued are ignored by
// OnData. The entry itself stays until OnLinkGone removes it.
void RelayRouter::Refuse(ConnectionId link, DisconnectReason reason) {
  const auto found = links_.find(link);
  if (found != links_.end()) found->second.closing = true;
  ++statistics_.linksRefused;
  Log::Info("Relay link " + std::to_string(link) + " ended: " + DisconnectReasonName(reason));
  transport_.Disconnect(host_, link, reason);
}

}  // namespace engine::net
