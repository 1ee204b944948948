/*
 * Runs the relay's transport and router in a loop on a separate thread and ties them to the
 * matchmaker. The router asks Admit about a link's hello and reports departures to OnDeparture,
 * which pass both on to the matchmaker; in the other direction, the periodic Sweep closes the
 * networks of matches the matchmaker has given up. Start must succeed before anything is
 * forwarded, and Stop ends the thread before the transport is shut down.
 */
#include "lobby_relay.h"

#include <sstream>
#include <string>

#include "net/wire_dictionary.h"
#include "platform/log/log.h"

namespace lobby {
namespace {

using namespace engine::net;

// How long the relay thread sleeps when no datagram arrives; bounds how late a stop or a
// sweep can be.
constexpr uint32_t kWaitMs = 20;

HostTopology RelayTopology(const RelaySettings& settings) {
  HostTopology topology;
  // The same channels as the game's hosts, as the relay protocol asks.
  topology.config.AddChannel(QosType::Reliable);
  topology.config.AddChannel(QosType::Unreliable);
  topology.maxConnections = settings.maxLinks;
  topology.maxConnectionsPerAddress = settings.linksPerAddress;
  // A compression dictionary has to be the same on both ends of a link, so it comes from the
  // game's wire code.
  topology.compressionDictionary = game::WireCompressionDictionary();
  return topology;
}

std::string MatchText(uint64_t networkId) { return "match " + std::to_string(networkId); }

// A stream drops trailing zeros: 45000 ms reads "45 s" and 500 ms "0.5 s".
std::string SecondsText(std::chrono::milliseconds duration) {
  std::ostringstream text;
  text << static_cast<double>(duration.count()) / 1000.0 << " s";
  return text.str();
}

}  // namespace

LobbyRelay::LobbyRelay(Matchmaker& matchmaker, RelaySettings settings)
    : matchmaker_(matchmaker), settings_(std::move(settings)) {}

// Destroying a std::thread that is still joinable ends the program, so the loop is stopped first.
LobbyRelay::~LobbyRelay() { Stop(); }

std::optional<uint16_t> LobbyRelay::Start() {
  host_ = transport_.AddHost(RelayTopology(settings_), settings_.port, settings_.bindAddress);
  if (host_ == kNoHost) return std::nullopt;
  router_ = std::make_unique<RelayRouter>(
      transport_, host_, [this](const relay::Hello& hello, const Endpoint& from) { return Admit(hello, from); });
  // The router and its handler must be in place before the thread starts, because Run uses router_
  // at once.
  router_->SetDepartureHandler([this](const RelayRouter::Departure& departure) { OnDeparture(departure); });
  thread_ = std::thread([this] { Run(); });
  return transport_.BoundPort(host_);
}

void LobbyRelay::Stop() {
  // Makes a second Stop, or one after a failed Start, do nothing.
  if (!thread_.joinable()) return;
  stopping_ = true;
  thread_.join();
  transport_.Shutdown();
}

void LobbyRelay::Run() {
  Clock::time_point nextSweep = Clock::now() + settings_.sweepInterval;
  while (!stopping_) {
    transport_.WaitForEvent(host_, kWaitMs);
    // Read after the wait, so the router and the sweep do not work with a time up to kWaitMs old.
    const Clock::time_point now = Clock::now();
    router_->Pump(now);
    transport_.Flush();
    if (now >= nextSweep) {
      Sweep(now);
      // Counted from now and not from the planned time, so a long delay is followed by one sweep,
      // not a row of them.
      nextSweep = now + settings_.sweepInterval;
    }
  }
}

bool LobbyRelay::Admit(const relay::Hello& hello, const Endpoint& from) {
  const PlaceRole role = hello.role == relay::Role::Host ? PlaceRole::Host : PlaceRole::Member;
  const bool admitted = matchmaker_.Admit(LinkRequest{hello.networkId, hello.nodeId, role, hello.token}, Clock::now());
  const std::string who = std::string(role == PlaceRole::Host ? "host" : "member") + " link from " + from.ToString();
  if (admitted) {
    engine::Log::Info("relay: " + who + " admitted to " + MatchText(hello.networkId) + ", node " +
                      std::to_string(hello.nodeId));
  } else {
    engine::Log::Warning("relay: " + who + " refused for " + MatchText(hello.networkId) + ", node " +
                         std::to_string(hello.nodeId) + ": no valid access token");
  }
  return admitted;
}

void LobbyRelay::OnDeparture(const RelayRouter::Departure& departure) {
  const bool host = departure.role == relay::Role::Host;
  matchmaker_.Depart(departure.networkId, departure.nodeId, host ? PlaceRole::Host : PlaceRole::Member);
  if (host) {
    engine::Log::Info("relay: the host of " + MatchText(departure.networkId) + " left; the match is gone");
  } else {
    engine::Log::Info("relay: node " + std::to_string(departure.nodeId) + " left " + MatchText(departure.networkId));
  }
}

void LobbyRelay::Sweep(Clock::time_point now) {
  router_->DropSilentLinks(now);
  const auto lastTraffic = [this](uint64_t networkId) { return router_->LastForwarded(networkId); };
  // The matchmaker decides which matches are idle, asking the router through lastTraffic when each
  // last had traffic forwarded.
  for (const uint64_t networkId : matchmaker_.Sweep(now, lastTraffic)) {
    engine::Log::Info(MatchText(networkId) + " removed: nothing heard from it for " +
                      SecondsText(matchmaker_.limits().idleTimeout));
    router_->CloseNetwork(networkId);
  }
}

}  // namespace lobby
