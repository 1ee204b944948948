/*
 * Routes transport calls to ENet hosts by host id and answers with an error or an empty value when
 * the id is unknown. Addresses are resolved and relay tokens looked up here, before a host is
 * involved. The hosts draw connection ids from one shared source, so an id names one connection
 * across the whole transport. ENet's process-wide set-up is counted over all transports and must
 * outlast their hosts.
 */
#include "platform/net/enet_transport.h"

#include <mutex>

#include "platform/log/log.h"
#include "platform/net/enet_host.h"

namespace engine::net {
namespace {

// ENet's global set-up is counted, so that several transports (one per simulated program in
// a test) can come and go in one process.
std::mutex libraryMutex;
int libraryUsers = 0;

void AcquireLibrary() {
  const std::lock_guard lock(libraryMutex);
  // The count before the increment decides, so just the user that finds 0 initialises. A failure
  // is logged and the constructor still completes.
  if (libraryUsers++ == 0 && enet_initialize() != 0) Log::Error("The network library could not be initialised");
}

void ReleaseLibrary() {
  const std::lock_guard lock(libraryMutex);
  if (--libraryUsers == 0) enet_deinitialize();
}

// Dotted addresses need no lookup; names are resolved (which may block for a moment).
std::optional<ENetAddress> Resolve(const Endpoint& endpoint) {
  ENetAddress address{};
  address.port = endpoint.port;
  if (enet_address_set_host_ip(&address, endpoint.address.c_str()) == 0) return address;
  if (enet_address_set_host(&address, endpoint.address.c_str()) == 0) return address;
  return std::nullopt;
}

}  // namespace

EnetTransport::EnetTransport() : ids_(std::make_unique<ConnectionIds>()) { AcquireLibrary(); }

EnetTransport::~EnetTransport() {
  // Members are destroyed only after this body, so without this call the hosts would flush and
  // close their sockets after ENet may have been shut down.
  Shutdown();
  ReleaseLibrary();
}

HostId EnetTransport::AddHost(const HostTopology& topology, uint16_t port, std::string_view bindAddress) {
  std::unique_ptr<EnetHost> host = EnetHost::Open(topology, port, bindAddress, *ids_);
  if (!host) return kNoHost;
  // A failed open uses up no id, and the ids of removed hosts are not given out again.
  const HostId id = nextHost_++;
  hosts_[id] = std::move(host);
  return id;
}

// Destroying the host sends what is queued and closes its connections; events not yet received are
// lost with it.
bool EnetTransport::RemoveHost(HostId host) { return hosts_.erase(host) > 0; }

std::optional<uint16_t> EnetTransport::BoundPort(HostId host) const {
  const EnetHost* found = Find(host);
  if (!found) return std::nullopt;
  return found->boundPort();
}

ConnectResult EnetTransport::Connect(HostId host, const Endpoint& remote) {
  EnetHost* found = Find(host);
  if (!found) return {kNoConnection, NetError::WrongHost};
  // The host is checked first, so a wrong id does not cost a name lookup.
  const std::optional<ENetAddress> address = Resolve(remote);
  if (!address) return {kNoConnection, NetError::DnsFailure};
  return found->Connect(*address);
}

NetError EnetTransport::Disconnect(HostId host, ConnectionId connection, DisconnectReason reason) {
  EnetHost* found = Find(host);
  return found ? found->Disconnect(connection, reason) : NetError::WrongHost;
}

NetError EnetTransport::Send(HostId host, ConnectionId connection, ChannelId channel, std::span<const uint8_t> bytes) {
  EnetHost* found = Find(host);
  return found ? found->Send(connection, channel, bytes) : NetError::WrongHost;
}

NetEvent EnetTransport::Receive(HostId host, std::span<uint8_t> buffer) {
  EnetHost* found = Find(host);
  if (!found) return NetEvent{.error = NetError::WrongHost};
  return found->Receive(buffer);
}

bool EnetTransport::WaitForEvent(HostId host, uint32_t timeoutMs) {
  EnetHost* found = Find(host);
  return found && found->Wait(timeoutMs);
}

std::optional<Endpoint> EnetTransport::RemoteEndpoint(HostId host, ConnectionId connection) const {
  const EnetHost* found = Find(host);
  return found ? found->RemoteEndpoint(connection) : std::nullopt;
}

bool EnetTransport::IsRelayed(HostId host, ConnectionId connection) const {
  const EnetHost* found = Find(host);
  return found && found->IsRelayed(connection);
}

HostStatistics EnetTransport::Statistics(HostId host) const {
  const EnetHost* found = Find(host);
  return found ? found->Statistics() : HostStatistics{};
}

void EnetTransport::RegisterRelayToken(uint64_t networkId, std::string token) {
  // A later token for the same network replaces the earlier one. It must be registered before
  // either relay call, which otherwise gives NoRelayToken.
  relayTokens_[networkId] = std::move(token);
}

NetError EnetTransport::ConnectToRelayAsHost(HostId host, const Endpoint& relay, uint64_t networkId, uint16_t nodeId) {
  // A host link has no connection of its own, so only the error matters; members appear later as
  // Connect events.
  return LinkRelay(host, relay, networkId, nodeId, true).error;
}

ConnectResult EnetTransport::ConnectThroughRelay(HostId host, const Endpoint& relay, uint64_t networkId,
                                                 uint16_t nodeId) {
  return LinkRelay(host, relay, networkId, nodeId, false);
}

ConnectResult EnetTransport::LinkRelay(HostId host, const Endpoint& relay, uint64_t networkId, uint16_t nodeId,
                                       bool asHost) {
  EnetHost* found = Find(host);
  if (!found) return {kNoConnection, NetError::WrongHost};
  const auto token = relayTokens_.find(networkId);
  if (token == relayTokens_.end()) return {kNoConnection, NetError::NoRelayToken};
  const std::optional<ENetAddress> address = Resolve(relay);
  if (!address) return {kNoConnection, NetError::DnsFailure};
  const relay::Hello hello{asHost ? relay::Role::Host : relay::Role::Member, networkId, nodeId, token->second};
  return found->LinkRelay(*address, hello);
}

RelayEvent EnetTransport::ReceiveRelayEvent(HostId host) {
  EnetHost* found = Find(host);
  return found ? found->ReceiveRelayEvent() : RelayEvent{};
}

void EnetTransport::Flush() {
  // Sends what is queued without handling incoming traffic.
  for (const auto& [id, host] : hosts_) host->Flush();
}

// Relay tokens and the host counter stay, so hosts can be added again and get new ids.
void EnetTransport::Shutdown() { hosts_.clear(); }

// The pointer is good until RemoveHost or Shutdown destroys the host.
EnetHost* EnetTransport::Find(HostId host) const {
  const auto found = hosts_.find(host);
  return found == hosts_.end() ? nullptr : found->second.get();
}

}  // namespace engine::net
