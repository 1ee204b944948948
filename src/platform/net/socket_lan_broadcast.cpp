/*
 * Sends and receives small announcements over UDP for a set of numbered hosts. AddHost with a port
 * opens a receiver, and Receive then hands out only the announcements whose credentials equal
 * those set with SetBroadcastCredentials. StartBroadcast encodes the announcement once and opens a
 * sender, but nothing goes out until Tick finds the host due, so the caller has to keep calling
 * Tick. The methods that take a host id look it up with Find, except RemoveHost, which erases the
 * entry and with it the host's sockets.
 */
#include "platform/net/socket_lan_broadcast.h"

#include <algorithm>
#include <optional>

#include "platform/log/log.h"
#include "platform/net/broadcast_socket.h"

namespace engine::net {
namespace {

constexpr const char* kLimitedBroadcast = "255.255.255.255";

std::string CredentialsText(const BroadcastCredentials& credentials) {
  return "key " + std::to_string(credentials.key) + ", version " + std::to_string(credentials.version) +
         ", sub-version " + std::to_string(credentials.subVersion);
}

}  // namespace

struct SocketLanBroadcast::Host {
  // Open on a listening host only.
  BroadcastReceiver receiver;
  // While this is unset, Receive drops every announcement.
  std::optional<BroadcastCredentials> required;
  // Open while the host announces.
  std::unique_ptr<BroadcastSender> sender;
  std::vector<uint8_t> announcement;
  uint16_t destinationPort = 0;
  double intervalSeconds = 1.0;
  // Empty: the next Tick sends.
  std::optional<double> nextDue;
};

SocketLanBroadcast::SocketLanBroadcast(std::vector<std::string> addresses, std::string bindAddress)
    : addresses_(std::move(addresses)), bindAddress_(std::move(bindAddress)) {}

SocketLanBroadcast::~SocketLanBroadcast() = default;

HostId SocketLanBroadcast::AddHost(uint16_t port) {
  auto host = std::make_unique<Host>();
  // With kAnyPort the receiver stays closed and the host can only announce. A failed open returns
  // before an id is used up.
  if (port != kAnyPort && !host->receiver.Open(port)) return kNoHost;
  const HostId id = nextHost_++;
  hosts_[id] = std::move(host);
  return id;
}

bool SocketLanBroadcast::RemoveHost(HostId host) { return hosts_.erase(host) > 0; }

NetError SocketLanBroadcast::StartBroadcast(HostId id, uint16_t port, const BroadcastCredentials& credentials,
                                            std::span<const uint8_t> payload, uint32_t intervalMs) {
  Host* host = Find(id);
  if (!host) return NetError::WrongHost;
  // The steps that can fail work on locals first, so a failed restart leaves a running broadcast
  // with its old sender, bytes and interval.
  std::vector<uint8_t> announcement = EncodeAnnouncement(credentials, payload);
  if (announcement.empty()) return NetError::MessageTooLong;
  auto sender = std::make_unique<BroadcastSender>(bindAddress_);
  if (!sender->isOpen()) return NetError::NoResources;
  host->sender = std::move(sender);
  host->announcement = std::move(announcement);
  host->destinationPort = port;
  // An interval of 0 would announce every frame; one per millisecond is already plenty.
  host->intervalSeconds = std::max<uint32_t>(intervalMs, 1) / 1000.0;
  // Makes the next Tick send at once, also when a running broadcast is restarted.
  host->nextDue.reset();
  return NetError::Ok;
}

NetError SocketLanBroadcast::StopBroadcast(HostId id) {
  Host* host = Find(id);
  if (!host) return NetError::WrongHost;
  host->sender.reset();
  return NetError::Ok;
}

NetError SocketLanBroadcast::SetBroadcastCredentials(HostId id, const BroadcastCredentials& credentials) {
  Host* host = Find(id);
  if (!host) return NetError::WrongHost;
  host->required = credentials;
  return NetError::Ok;
}

BroadcastEvent SocketLanBroadcast::Receive(HostId id, std::span<uint8_t> buffer) {
  Host* host = Find(id);
  if (!host) {
    BroadcastEvent nothing;
    nothing.error = NetError::WrongHost;
    return nothing;
  }
  // Rejected datagrams are skipped within the call, so an event without a type means the receiver
  // had nothing more to give, not that one datagram was unsuitable.
  while (std::optional<Datagram> datagram = host->receiver.Receive()) {
    const std::string from = datagram->source.ToString();
    const std::optional<Announcement> announcement = DecodeAnnouncement(datagram->bytes);
    if (!announcement) {
      Log::Debug("Dropped a datagram of " + std::to_string(datagram->bytes.size()) + " bytes from " + from +
                 " on the announcement port: it is not an announcement of this game");
      continue;
    }
    if (!host->required || announcement->credentials != *host->required) {
      Log::Debug("Dropped an announcement from " + from + " with " + CredentialsText(announcement->credentials) +
                 (host->required ? "; this listener takes " + CredentialsText(*host->required)
                                 : "; this listener takes none yet"));
      continue;
    }
    BroadcastEvent event{.type = NetEventType::Broadcast, .sender = datagram->source};
    // A payload of 100 bytes read into a buffer of 64 yields size 64 and MessageTooLong; the other
    // 36 bytes are lost.
    event.size = std::min(announcement->payload.size(), buffer.size());
    std::copy_n(announcement->payload.begin(), event.size, buffer.begin());
    if (event.size < announcement->payload.size()) event.error = NetError::MessageTooLong;
    return event;
  }
  return {};
}

void SocketLanBroadcast::Tick(double nowSeconds) {
  for (const auto& [id, host] : hosts_) {
    if (!host->sender || (host->nextDue && nowSeconds < *host->nextDue)) continue;
    Announce(*host);
    // A stalled frame loop sends one announcement late rather than a burst of them.
    const bool onTime = host->nextDue && *host->nextDue + host->intervalSeconds > nowSeconds;
    // With an interval of 1 s and a due time of 10.0, a Tick at 10.3 makes 11.0 the next due time,
    // so small delays do not add up. A Tick at 12.5 has missed 11.0 as well and starts afresh at
    // 13.5.
    host->nextDue = onTime ? *host->nextDue + host->intervalSeconds : nowSeconds + host->intervalSeconds;
  }
}

void SocketLanBroadcast::Announce(Host& host) {
  host.sender->SendTo(Destinations(), host.destinationPort, host.announcement);
}

std::vector<std::string> SocketLanBroadcast::Destinations() const {
  if (!addresses_.empty()) return addresses_;
  std::vector<std::string> destinations = {kLimitedBroadcast};
  for (std::string& address : InterfaceBroadcastAddresses()) {
    // Interfaces can share a broadcast address; without this check such a network would get each
    // announcement twice.
    if (std::find(destinations.begin(), destinations.end(), address) == destinations.end()) {
      destinations.push_back(std::move(address));
    }
  }
  return destinations;
}

// The pointer stays good while other hosts come and go, since each host has its own allocation;
// RemoveHost of this id ends it.
SocketLanBroadcast::Host* SocketLanBroadcast::Find(HostId host) const {
  const auto found = hosts_.find(host);
  return found == hosts_.end() ? nullptr : found->second.get();
}

}  // namespace engine::net
