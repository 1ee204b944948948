/*
 * Shared base for the transport tests: it opens hosts on loopback, polls them and records what
 * they receive. Events enter the record through PollAll, which PumpUntil repeats until a condition
 * holds or time runs out; Count, First, Find and the others just search that record. The record is
 * not cleared between steps, so a test that waits for something new must compare with what was
 * there before.
 */
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <set>
#include <thread>
#include <vector>

#include "platform/net/enet_transport.h"

namespace nettest {

using namespace engine::net;
using namespace std::chrono_literals;

// An event with its message bytes, already trimmed to the event's size.
struct Received {
  NetEvent event;
  std::vector<uint8_t> bytes;
};

// Hosts of one transport on loopback, with every port chosen by the system, and a bounded
// loop that polls them the way a frame loop does.
class TransportFixture : public ::testing::Test {
 protected:
  static HostTopology Topology(int maxConnections = 8, int perAddress = HostTopology::kDefaultConnectionsPerAddress) {
    HostTopology topology;
    topology.config.AddChannel(QosType::Reliable);
    topology.config.AddChannel(QosType::Unreliable);
    topology.maxConnections = maxConnections;
    topology.maxConnectionsPerAddress = perAddress;
    return topology;
  }
  // These ids follow the order of the AddChannel calls in Topology; the two must change together.
  static constexpr ChannelId kReliable = 0;
  static constexpr ChannelId kUnreliable = 1;

  // Opens a host and enters it for polling. A test that removes the host must also erase it from
  // `polled`, or PollAll would go on asking for it.
  HostId Open(const HostTopology& topology = Topology(), const char* address = "127.0.0.1") {
    const HostId host = transport.AddHost(topology, kAnyPort, address);
    EXPECT_NE(host, kNoHost);
    polled.insert(host);
    return host;
  }
  // An unknown host gives port 0, so a dial to it fails in the test instead of dereferencing an
  // empty optional.
  Endpoint EndpointOf(HostId host) { return {"127.0.0.1", transport.BoundPort(host).value_or(0)}; }

  // Drains every polled host once.
  void PollAll() {
    for (HostId host : polled) {
      // The bound keeps a host with an endless stream of events from holding up the others and the
      // deadline check.
      for (int i = 0; i < 1000; ++i) {
        // A new buffer per event, since a recorded one is moved into `events`.
        std::vector<uint8_t> buffer(kMaxDirectMessageSize);
        const NetEvent event = transport.Receive(host, buffer);
        if (event.type == NetEventType::Nothing) break;
        buffer.resize(event.size);
        events[host].push_back({event, std::move(buffer)});
      }
    }
    transport.Flush();
  }

  // Polls until `done` holds or `limit` has passed; false on the time-out.
  bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 3s) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
      // Polling comes before the check, so `done` sees the events of the current round.
      PollAll();
      if (done()) return true;
      std::this_thread::sleep_for(1ms);
    }
    return false;
  }
  // Polls for `duration`, whatever happens.
  void PumpFor(std::chrono::milliseconds duration) {
    PumpUntil([] { return false; }, duration);
  }

  int Count(HostId host, NetEventType type) {
    return static_cast<int>(std::count_if(events[host].begin(), events[host].end(),
                                          [&](const Received& r) { return r.event.type == type; }));
  }
  // The pointer goes into the host's vector and is valid until the next poll adds an event there;
  // copy what must outlive it.
  const Received* First(HostId host, NetEventType type) {
    for (const Received& r : events[host]) {
      if (r.event.type == type) return &r;
    }
    return nullptr;
  }
  std::vector<NetEventType> Types(HostId host) {
    std::vector<NetEventType> types;
    for (const Received& r : events[host]) types.push_back(r.event.type);
    return types;
  }
  const Received* Find(HostId host, NetEventType type, ConnectionId connection) {
    for (const Received& r : events[host]) {
      if (r.event.type == type && r.event.connection == connection) return &r;
    }
    return nullptr;
  }
  // Dials `server` from `client` and waits until both ends see the connection; returns the
  // client's id for it.
  ConnectionId ConnectPair(HostId client, HostId server) {
    const ConnectResult dialled = transport.Connect(client, EndpointOf(server));
    EXPECT_EQ(dialled.error, NetError::Ok);
    // Counted before pumping, so connections that the server accepted earlier do not satisfy the
    // wait.
    const int serverConnects = Count(server, NetEventType::Connect);
    EXPECT_TRUE(PumpUntil([&] {
      return Find(client, NetEventType::Connect, dialled.connection) && Count(server, NetEventType::Connect) > serverConnects;
    }));
    return dialled.connection;
  }
  // The server's id of the connection it accepted last.
  ConnectionId LastAccepted(HostId server) {
    ConnectionId last = kNoConnection;
    for (const Received& r : events[server]) {
      if (r.event.type == NetEventType::Connect) last = r.event.connection;
    }
    return last;
  }

  // Bytes that step by 7 from the seed: seed 1 gives 1, 8, 15. Different seeds differ at each
  // position, which exposes mixed-up messages.
  static std::vector<uint8_t> Pattern(size_t size, uint8_t seed) {
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(seed + i * 7);
    return bytes;
  }

  EnetTransport transport;
  std::set<HostId> polled;
  std::map<HostId, std::vector<Received>> events;
};

}  // namespace nettest
