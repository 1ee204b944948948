// The host of an eight-player network match as it runs: the game's real session and match on
// the Arena, with seven clients on loopback (each on its own address) logging in and then
// reporting their drone's state five times a second, in real time. Reports the host's CPU
// time per frame, and the bytes on the wire per state record and per second.
#include <benchmark/benchmark.h>

#include <time.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "drones/drone_controller.h"
#include "frontend/saved_data.h"
#include "match/game_engine.h"
#include "app/runtime/game_runtime.h"
#include "net/brantel_network_manager.h"
#include "net/wire/messages.h"
#include "net/wire_dictionary.h"
#include "net/wire/wire_format.h"
#include "platform/core/scene_manager.h"
#include "platform/log/log.h"
#include "platform/net/enet_transport.h"
#include "platform/random/random.h"

namespace {

using namespace engine::net;
using Clock = std::chrono::steady_clock;

constexpr int kClients = 7;
constexpr double kFrame = 1.0 / 60.0;
constexpr double kStateInterval = 0.2;
constexpr double kMeasuredSeconds = 5.0;

// Counts the calling thread alone. The host's frames and the clients run on that same thread, so
// the caller takes a reading right before and after RunFrame to leave the clients out.
double ThreadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// One client machine, reduced to what the host hears of it: its log-in and its drone's state.
class Client {
 public:
  Client(Transport& transport, int index, uint16_t hostPort) : transport_(transport), index_(index) {
    HostTopology topology;
    topology.config.AddChannel(QosType::Reliable);
    topology.config.AddChannel(QosType::Unreliable);
    topology.compressionDictionary = game::WireCompressionDictionary();
    host_ = transport.AddHost(topology, kAnyPort, "127.0.0." + std::to_string(2 + index));
    transport.Connect(host_, {"127.0.0.1", hostPort});
  }

  // Drains the client's events and carries its log-in: the Connect event supplies the connection
  // and triggers the log-in message, and the response supplies the ID that makes loggedIn true.
  void Poll() {
    std::vector<uint8_t> buffer(kMaxDirectMessageSize);
    for (NetEvent event; (event = transport_.Receive(host_, buffer)).type != NetEventType::Nothing;) {
      if (event.type == NetEventType::Connect) {
        connection_ = event.connection;
        game::LogInMsg login;
        login.playerName = "Bot" + std::to_string(index_);
        Send(login, 0);
      }
      if (event.type != NetEventType::Data) continue;
      const auto decoded = game::Decode(std::span(buffer).first(event.size));
      // Data that does not decode is skipped, and decoded messages other than the log-in response
      // are dropped, since a client here plays no match of its own.
      if (!decoded) continue;
      if (const auto* response = dynamic_cast<const game::LogInResponseMsg*>(decoded->get())) id_ = response->ID;
    }
  }

  // Call after the log-in, because the message carries the ID from the response. The index shifts
  // the angle and scales other values, so the clients' records differ: index 6 reports 58 hp,
  // index 0 reports 100.
  void Report(double time) {
    game::DroneSyncMsg msg;
    msg.ID = id_;
    const float angle = static_cast<float>(time * 0.7 + index_);
    msg.X = 30.0f * std::cos(angle);
    msg.Y = 25.0f + 3.0f * std::sin(angle * 3.0f);
    msg.Z = 30.0f * std::sin(angle);
    msg.qY = std::sin(angle / 2.0f);
    msg.qW = std::cos(angle / 2.0f);
    msg.hp = 100.0f - static_cast<float>(index_ * 7);
    msg.DamageDone = static_cast<float>(time * 13.1 * index_);
    msg.TimeAlive = static_cast<float>(time);
    msg.iX = std::sin(angle * 5.0f);
    msg.iZ = 1.0f;
    // States go unreliably, while the log-in uses the reliable channel 0.
    Send(msg, 1);
    ++reports_;
  }

  bool loggedIn() const { return !id_.empty(); }
  long reports() const { return reports_; }
  // Totals since the client's host was opened, so a caller measuring a span has to subtract an
  // earlier reading.
  HostStatistics statistics() const { return transport_.Statistics(host_); }

 private:
  void Send(const game::NetMessage& msg, ChannelId channel) {
    if (const auto bytes = game::Encode(msg)) transport_.Send(host_, connection_, channel, *bytes);
  }

  Transport& transport_;
  int index_;
  HostId host_ = kNoHost;
  ConnectionId connection_ = kNoConnection;
  std::string id_;
  long reports_ = 0;
};

void BM_HostWithSevenClients(benchmark::State& state) {
  engine::Log::SetMinimumLevel(engine::LogLevel::Error);
  engine::Random::Shared().Seed(7);
  game::GameEngine::ResetMatchSettings();
  game::DroneController::allDrones.clear();
  game::DroneController::drones.clear();
  game::RuntimeOptions options;
  options.assetsDirectory = ROTORBRAWL_ASSETS_DIR;
  game::GameRuntime runtime(std::move(options));
  engine::Engine& engine = runtime.engine();
  game::BrantelNetworkManager& session = *game::BrantelNetworkManager::Instance;
  // The port, address and computer pilot are static settings and are in place before SetupHost
  // opens the session. The system picks the port, so the number the clients need is read back from
  // the transport afterwards.
  game::BrantelNetworkManager::Port = kAnyPort;
  game::BrantelNetworkManager::BindAddress = "127.0.0.1";
  game::BrantelNetworkManager::ComputerFliesThisPlayer = true;
  session.SetupHost(true);
  game::BrantelNetworkManager::Listening = false;
  const uint16_t port = session.transport()->BoundPort(session.hostId).value_or(0);

  // Declared before the clients, which hold references to it, so that it is destroyed after them.
  // Being separate from the session's transport, it also has to be flushed separately.
  EnetTransport clientsTransport;
  std::vector<std::unique_ptr<Client>> clients;
  for (int i = 0; i < kClients; ++i) clients.push_back(std::make_unique<Client>(clientsTransport, i, port));
  const auto everyoneIn = [&] {
    for (const auto& client : clients) {
      if (!client->loggedIn()) return false;
    }
    return true;
  };
  // Host and clients share this thread, so each round runs both sides for the log-ins to progress.
  // The loop gives up after 3000 rounds, at least three seconds.
  for (int i = 0; i < 3000 && !everyoneIn(); ++i) {
    engine.RunFrame(static_cast<float>(kFrame));
    for (const auto& client : clients) client->Poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // StartMatch is reached only when every client has its ID; a refusal to start ends the case with
  // the same message.
  if (!everyoneIn() || !session.StartMatch("Arena")) {
    state.SkipWithError("the clients did not log in");
    return;
  }
  // Runs frames without sleeping, at most 600 or ten simulated seconds, until the match exists and
  // holds its eight participants.
  for (int i = 0; i < 600 && (!game::GameEngine::Instance || game::DroneController::allDrones.size() < 8); ++i) {
    engine.RunFrame(static_cast<float>(kFrame));
    for (const auto& client : clients) client->Poll();
  }
  // Puts the end of the match far beyond the measured seconds.
  game::GameEngine::Instance->Timer = 1e9f;

  for (auto _ : state) {
    // The statistics already hold the log-in and the start of the match, so readings are taken
    // here and subtracted after the loop.
    const HostStatistics hostBefore = session.transport()->Statistics(session.hostId);
    HostStatistics clientsBefore;
    long reportsBefore = 0;
    for (const auto& client : clients) {
      clientsBefore.bytesSent += client->statistics().bytesSent;
      clientsBefore.datagramsSent += client->statistics().datagramsSent;
      reportsBefore += client->reports();
    }
    double hostCpu = 0.0;
    long frames = 0;
    double nextReport = 0.0;
    const Clock::time_point start = Clock::now();
    for (double time = 0.0; time < kMeasuredSeconds; time += kFrame) {
      // The readings enclose just the host's frame, leaving out polling, reporting and sleeping.
      const double cpuBefore = ThreadCpuSeconds();
      engine.RunFrame(static_cast<float>(kFrame));
      hostCpu += ThreadCpuSeconds() - cpuBefore;
      ++frames;
      for (const auto& client : clients) client->Poll();
      // Due every twelfth frame or so: about 25 reports per client in five seconds, or 175 from
      // the seven. Adding the interval to the due time keeps a late report from delaying the
      // following ones.
      if (time >= nextReport) {
        nextReport += kStateInterval;
        for (const auto& client : clients) client->Report(time);
      }
      // Sends what Poll and Report queued before the thread goes to sleep.
      clientsTransport.Flush();
      // The target is counted from the start, so one long frame does not slow the whole run.
      std::this_thread::sleep_until(start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(time + kFrame)));
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const HostStatistics host = session.transport()->Statistics(session.hostId);
    double clientBytes = 0, clientDatagrams = 0, reports = 0;
    for (const auto& client : clients) {
      clientBytes += static_cast<double>(client->statistics().bytesSent);
      clientDatagrams += static_cast<double>(client->statistics().datagramsSent);
      reports += static_cast<double>(client->reports());
    }
    clientBytes -= static_cast<double>(clientsBefore.bytesSent);
    clientDatagrams -= static_cast<double>(clientsBefore.datagramsSent);
    reports -= static_cast<double>(reportsBefore);
    // For example, 0.6 CPU seconds over 300 frames are 2 ms per frame.
    state.counters["host_cpu_ms_per_frame"] = hostCpu * 1000.0 / static_cast<double>(frames);
    state.counters["participants"] = static_cast<double>(game::DroneController::allDrones.size());
    state.counters["client_bytes_per_datagram"] = clientBytes / clientDatagrams;
    // Everything the clients sent is divided by the number of reports, so other traffic in that
    // span is spread over the records: 17500 bytes over 175 reports give 100.
    state.counters["client_bytes_per_drone_sync"] = clientBytes / reports;
    // Uses the real elapsed time, which can exceed the nominal five seconds when frames run late.
    state.counters["host_bytes_sent_per_s"] = static_cast<double>(host.bytesSent - hostBefore.bytesSent) / seconds;
    state.counters["host_datagrams_sent_per_s"] = static_cast<double>(host.datagramsSent - hostBefore.datagramsSent) / seconds;
    state.counters["host_bytes_received_per_s"] = static_cast<double>(host.bytesReceived - hostBefore.bytesReceived) / seconds;
  }
  // Closes the session while the runtime that owns the engine still exists.
  session.Shutdown();
}
BENCHMARK(BM_HostWithSevenClients)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
