#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "net/wire/net_message.h"
#include "net/wire_dictionary.h"
#include "net/wire/wire_format.h"
#include "platform/net/enet_transport.h"

namespace testsupport {

// The other machine of a network match, as the game's session hears it: a transport host of
// its own on loopback, configured as the game configures its hosts, that sends records in
// their wire form and keeps every record it receives. It plays a host the game joins, or a
// client that joins the game.
class WirePeer {
 public:
  static constexpr engine::net::ChannelId kReliable = 0;
  static constexpr engine::net::ChannelId kUnreliable = 1;

  struct Record {
    std::unique_ptr<game::NetMessage> message;
    engine::net::ChannelId channel = 0;
  };

  // On its own loopback address (127.0.0.2, ...) when several peers must not count as one
  // machine against a host's per-address limit.
  explicit WirePeer(const std::string& bindAddress = "127.0.0.1") {
    host_ = transport_.AddHost(Topology(), engine::net::kAnyPort, bindAddress);
  }

  uint16_t port() const { return transport_.BoundPort(host_).value_or(0); }
  // The last connection that came up (the game, dialled or accepted).
  engine::net::ConnectionId connection() const { return connection_; }
  bool connected() const { return connection_ != engine::net::kNoConnection; }
  int disconnects() const { return disconnects_; }

  void Dial(uint16_t gamePort) { transport_.Connect(host_, {"127.0.0.1", gamePort}); }
  // Ends the connection as a machine whose player leaves would.
  void Hangup() {
    transport_.Disconnect(host_, connection_);
    transport_.Flush();
  }

  void Send(const game::NetMessage& msg, engine::net::ChannelId channel = kReliable) {
    const auto buffer = game::Encode(msg);
    if (buffer) transport_.Send(host_, connection_, channel, *buffer);
    transport_.Flush();
  }

  // Sends bytes as they are, as a peer that does not speak the game's wire would.
  void SendBytes(std::span<const uint8_t> bytes, engine::net::ChannelId channel = kReliable) {
    transport_.Send(host_, connection_, channel, bytes);
    transport_.Flush();
  }

  // Takes in what has arrived.
  void Poll() {
    for (int i = 0; i < 10000; ++i) {
      std::vector<uint8_t> buffer(engine::net::kMaxDirectMessageSize);
      const engine::net::NetEvent event = transport_.Receive(host_, buffer);
      if (event.type == engine::net::NetEventType::Nothing) break;
      if (event.type == engine::net::NetEventType::Connect) connection_ = event.connection;
      if (event.type == engine::net::NetEventType::Disconnect) ++disconnects_;
      if (event.type != engine::net::NetEventType::Data) continue;
      buffer.resize(event.size);
      auto decoded = game::Decode(buffer);
      if (decoded) records_.push_back({std::move(*decoded), event.channel});
    }
    transport_.Flush();
  }

  const std::vector<Record>& records() const { return records_; }
  void Forget() { records_.clear(); }

  // The records of one class, in arrival order.
  template <class T>
  std::vector<const T*> All(std::function<bool(const T&)> keep = {}) const {
    std::vector<const T*> found;
    for (const Record& record : records_) {
      const auto* typed = dynamic_cast<const T*>(record.message.get());
      if (typed && (!keep || keep(*typed))) found.push_back(typed);
    }
    return found;
  }
  template <class T>
  std::vector<engine::net::ChannelId> ChannelsOf() const {
    std::vector<engine::net::ChannelId> channels;
    for (const Record& record : records_) {
      if (dynamic_cast<const T*>(record.message.get())) channels.push_back(record.channel);
    }
    return channels;
  }

 private:
  static engine::net::HostTopology Topology() {
    engine::net::HostTopology topology;
    topology.config.AddChannel(engine::net::QosType::Reliable);
    topology.config.AddChannel(engine::net::QosType::Unreliable);
    topology.maxConnections = 8;
    topology.compressionDictionary = game::WireCompressionDictionary();
    return topology;
  }

  engine::net::EnetTransport transport_;
  engine::net::HostId host_ = engine::net::kNoHost;
  engine::net::ConnectionId connection_ = engine::net::kNoConnection;
  int disconnects_ = 0;
  std::vector<Record> records_;
};

// Runs `frame` (one frame of the game) and polls the peers until `done` holds; false when
// `limit` of real time passes first.
inline bool PumpUntil(const std::function<void()>& frame, const std::vector<WirePeer*>& peers,
                      const std::function<bool()>& done,
                      std::chrono::milliseconds limit = std::chrono::milliseconds(5000)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    frame();
    for (WirePeer* peer : peers) peer->Poll();
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

}  // namespace testsupport
