// Bytes on the wire for a full network match: a host with seven clients on loopback, every
// drone reporting its state five times a second and the host passing each record on to the
// other clients, in real time. Argument: 0 for the range coder alone, 1 with the game's
// compression dictionary.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "net/wire/messages.h"
#include "net/wire/wire_format.h"
#include "net/wire_dictionary.h"
#include "platform/net/enet_transport.h"

namespace {

using namespace engine::net;
using Clock = std::chrono::steady_clock;

// Plays a match between a host and its clients inside one process and reads the traffic from the
// transport's own counters. Match opens the hosts and calls Frame without reports until the host
// has seen every client connect. The benchmark then takes the counters as a baseline, calls Frame
// on a wall-clock schedule and turns the differences into rates. Frame does the work of all
// programs on one thread, in a fixed order: receive, forward, report, flush.
constexpr int kClients = 7;
constexpr double kStateInterval = 0.2;
constexpr double kGamestateInterval = 3.14159265;
constexpr double kFrame = 1.0 / 60.0;
constexpr double kMeasuredSeconds = 4.0;

// Invents a drone's state from its number and the time alone, so runs with and without the
// dictionary are fed the same motion. The number shifts the angle by one radian per drone, so no
// two drones report the same position.
game::DroneSyncMsg DroneState(int drone, double time) {
  game::DroneSyncMsg msg;
  // Spreads the ids out while keeping them six digits long: drone 3 becomes Player123757.
  msg.ID = "Player" + std::to_string(100000 + drone * 7919);
  const float angle = static_cast<float>(time * 0.7 + drone);
  msg.X = 40.0f * std::cos(angle);
  msg.Y = 20.0f + 3.0f * std::sin(angle * 3.0f);
  msg.Z = 40.0f * std::sin(angle);
  // A banked, pitched turn: every component of the rotation is in use.
  msg.qX = 0.12f * std::sin(angle * 2.0f);
  msg.qY = std::sin(angle / 2.0f);
  msg.qZ = 0.09f * std::cos(angle * 3.0f);
  msg.qW = std::cos(angle / 2.0f);
  // Stays well above zero for the numbers in use: drone 7 starts at 100 - 49 = 51 and loses one
  // point a second.
  msg.hp = 100.0f - static_cast<float>(drone * 7 % 60) - static_cast<float>(time);
  msg.BouncyBullet = 20 - drone;
  msg.Deaths = drone / 2;
  msg.DamageReceived = static_cast<float>(time * 9.7 * drone);
  msg.HealthRecovered = static_cast<float>(drone * 11);
  msg.weapon = static_cast<game::Weapon>(drone % 4);
  msg.Kills = drone;
  msg.DamageDone = static_cast<float>(time * 13.1 * drone);
  msg.TimeAlive = static_cast<float>(time);
  msg.iX = std::sin(angle * 5.0f);
  msg.iZ = 1.0f;
  msg.Lift = 1.5f;
  return msg;
}

struct Match {
  explicit Match(bool dictionary) {
    HostTopology topology;
    topology.config.AddChannel(QosType::Reliable);
    // All records travel on this channel. The reliable one is added first but carries none of
    // them.
    unreliable = *topology.config.AddChannel(QosType::Unreliable);
    if (dictionary) topology.compressionDictionary = game::WireCompressionDictionary();
    // The same topology goes to the host and to each client, so both ends agree on channels and
    // dictionary. The system picks the port, which is why BoundPort is asked for it before a
    // client can connect.
    server = transport.AddHost(topology, kAnyPort, "127.0.0.1");
    const Endpoint address{"127.0.0.1", *transport.BoundPort(server)};
    for (int i = 0; i < kClients; ++i) {
      // Each client on its own loopback address, as seven machines would be.
      clients.push_back(transport.AddHost(topology, kAnyPort, "127.0.0." + std::to_string(2 + i)));
      toServer.push_back(transport.Connect(clients.back(), address).connection);
    }
    // Connect only starts the handshake, so frames run until the host has a connection for each
    // client. After 3000 tries, at least three seconds, it gives up and leaves toClients short,
    // which the caller must check.
    for (int i = 0; i < 3000 && static_cast<int>(toClients.size()) < kClients; ++i) {
      Frame(false, 0.0);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  // One frame of every program: drain, forward, report.
  void Frame(bool report, double time) {
    std::vector<uint8_t> buffer(kMaxMessageSize);
    // Reads until the host's queue is empty. The buffer is overwritten by the next Receive, so a
    // record is passed on before the loop continues.
    for (NetEvent event; (event = transport.Receive(server, buffer)).type != NetEventType::Nothing;) {
      if (event.type == NetEventType::Connect) toClients.push_back(event.connection);
      if (event.type != NetEventType::Data) continue;
      for (ConnectionId client : toClients) {
        // Passes on the bytes as they were received, without decoding, and leaves out the client
        // that sent them.
        if (client != event.connection) transport.Send(server, client, unreliable, std::span(buffer).first(event.size));
      }
      // Counted once per record received, not once per copy sent.
      ++forwardedRecords;
    }
    for (HostId client : clients) {
      // Clients throw away what arrives, their own connect events included, because only the
      // host's side of the handshake is counted.
      while (transport.Receive(client, buffer).type != NetEventType::Nothing) {}
    }
    if (report && time >= nextState) {
      // Advancing by the interval instead of setting it from the current time keeps the average
      // rate right although frames don't fall exactly on multiples of 0.2.
      nextState += kStateInterval;
      for (int i = 0; i < kClients; ++i) Send(clients[i], toServer[i], DroneState(i + 1, time));
      for (ConnectionId client : toClients) Send(server, client, DroneState(0, time));
      stateRecords += kClients + 1;
    }
    if (report && time >= nextGamestate) {
      nextGamestate += kGamestateInterval;
      game::GamestateMsg state;
      state.Timer = static_cast<float>(300.0 - time);
      for (ConnectionId client : toClients) Send(server, client, state);
    }
    transport.Flush();
  }

  void Send(HostId host, ConnectionId connection, const game::NetMessage& msg) {
    const std::optional<game::WireBuffer> bytes = game::Encode(msg);
    if (bytes) transport.Send(host, connection, unreliable, *bytes);
  }

  HostStatistics ClientTotals() const {
    HostStatistics total;
    for (HostId client : clients) {
      const HostStatistics one = transport.Statistics(client);
      total.datagramsSent += one.datagramsSent;
      total.bytesSent += one.bytesSent;
    }
    return total;
  }

  EnetTransport transport;
  ChannelId unreliable = 1;
  HostId server = kNoHost;
  std::vector<HostId> clients;
  std::vector<ConnectionId> toServer;
  // The host's ids in the order the connections arrived, so an index here need not match the same
  // index in clients or toServer.
  std::vector<ConnectionId> toClients;
  double nextState = 0.0;
  double nextGamestate = 0.0;
  long stateRecords = 0;
  long forwardedRecords = 0;
};

void BM_EightPlayerMatchOnTheWire(benchmark::State& state) {
  for (auto _ : state) {
    Match match(state.range(0) != 0);
    if (static_cast<int>(match.toClients.size()) != kClients) {
      state.SkipWithError("the clients did not connect");
      return;
    }
    // Read after the handshake, so connecting doesn't count towards the traffic.
    const HostStatistics hostBefore = match.transport.Statistics(match.server);
    const HostStatistics clientsBefore = match.ClientTotals();
    const Clock::time_point start = Clock::now();
    for (double time = 0.0; time < kMeasuredSeconds; time += kFrame) {
      match.Frame(true, time);
      // Waits for a point counted from the start, not for a fixed pause, so a late frame shortens
      // the next wait and the delay doesn't add up.
      std::this_thread::sleep_until(start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(time + kFrame)));
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const HostStatistics host = match.transport.Statistics(match.server);
    const HostStatistics clients = match.ClientTotals();
    // Clients send nothing but their drone's state (and the odd ping).
    const double clientBytes = static_cast<double>(clients.bytesSent - clientsBefore.bytesSent);
    // Each round adds eight records, seven of them from clients, so the division is exact: 160
    // records are 20 rounds and 140 client records.
    const double clientRecords = static_cast<double>(match.stateRecords / (kClients + 1) * kClients);
    state.counters["client_bytes_per_datagram"] =
        clientBytes / static_cast<double>(clients.datagramsSent - clientsBefore.datagramsSent);
    state.counters["client_bytes_per_drone_sync"] = clientBytes / clientRecords;
    state.counters["host_bytes_sent_per_s"] = static_cast<double>(host.bytesSent - hostBefore.bytesSent) / seconds;
    state.counters["host_datagrams_sent_per_s"] =
        static_cast<double>(host.datagramsSent - hostBefore.datagramsSent) / seconds;
    state.counters["host_bytes_received_per_s"] =
        static_cast<double>(host.bytesReceived - hostBefore.bytesReceived) / seconds;
    // What the same drone records would take if each were sent as a full buffer of kWireSize: six
    // copies of each forwarded record plus seven of each of the host's own.
    state.counters["host_buffer_bytes_sent_per_s"] =
        static_cast<double>(match.forwardedRecords * (kClients - 1) + match.stateRecords / (kClients + 1) * kClients) *
        game::kWireSize / seconds;
    state.counters["records_forwarded"] = static_cast<double>(match.forwardedRecords);
  }
}
// One iteration already lasts over four seconds and sets all counters. Real time is used because
// the thread mostly sleeps.
BENCHMARK(BM_EightPlayerMatchOnTheWire)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
