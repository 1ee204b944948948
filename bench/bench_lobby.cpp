// The matchmaking service under load, as its own program on loopback.
//
// Relay: full matches of eight (a host and seven members, each its own copy of the game's
// transport) play at the game's rates through the relay: every drone's state five times a
// second, the host passing each member's state on to the other six, the game state every
// π seconds. Reported: datagrams the relay forwards per second, the relay process's CPU per
// match, and how many such matches one core of it would carry.
//
// Matchmaking: list and join requests per second, sixteen in flight at a time, each on a
// fresh connection as the game makes them.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "net/wire/messages.h"
#include "net/wire_dictionary.h"
#include "net/wire/wire_format.h"
#include "platform/net/enet_transport.h"
#include "support/lobby_process.h"

namespace {

using namespace engine::net;
using Clock = std::chrono::steady_clock;
using testsupport::Fetch;
using testsupport::LobbyProcess;

constexpr int kMembers = 7;
constexpr double kStateInterval = 0.2;
constexpr double kGamestateInterval = 3.14159265;
constexpr double kFrame = 1.0 / 60.0;
constexpr double kMeasuredSeconds = 5.0;
// Must match the order of the AddChannel calls in Player: the reliable channel is added first and
// gets 0, the unreliable one gets 1.
constexpr ChannelId kUnreliable = 1;

// Far above what the cases ask for, since the requests come from one client on one machine: 24
// matches take 24 creates and 168 joins, and the matchmaking case 400 creates and up to 2000
// joins.
const std::vector<std::string> kLoadSettings = {
    "--creates-per-minute", "1000000", "--joins-per-minute", "1000000", "--matches-per-address", "100000",
    "--places-per-address", "100000", "--links-per-address", "4000"};

// User and system CPU seconds the process has used.
double CpuSeconds(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // The second field is the program's name in parentheses and may itself hold spaces or
  // parentheses, so reading starts after the last one. The next field is the third, which is why
  // the index starts at 3; fields 14 and 15 are user and system time.
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string field;
  unsigned long long user = 0;
  unsigned long long system = 0;
  for (int index = 3; fields >> field; ++index) {
    if (index == 14) user = std::stoull(field);
    if (index == 15) {
      system = std::stoull(field);
      break;
    }
  }
  // Both times are in clock ticks: at 100 ticks per second, 250 ticks are 2.5 seconds.
  return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// A state that changes with every report: the drone circles at radius 40, and the drone number
// shifts the angle so that no two send the same values. Half the angle goes into qY and qW, which
// keeps the quaternion at unit length. IDs have equal length: drone 1 is Player107919, drone 7 is
// Player155433.
game::DroneSyncMsg DroneState(int drone, double time) {
  game::DroneSyncMsg msg;
  msg.ID = "Player" + std::to_string(100000 + drone * 7919);
  const float angle = static_cast<float>(time * 0.7 + drone);
  msg.X = 40.0f * std::cos(angle);
  msg.Y = 20.0f + 3.0f * std::sin(angle * 3.0f);
  msg.Z = 40.0f * std::sin(angle);
  msg.qY = std::sin(angle / 2.0f);
  msg.qW = std::cos(angle / 2.0f);
  msg.hp = 100.0f - static_cast<float>(time);
  msg.TimeAlive = static_cast<float>(time);
  return msg;
}

// One machine's end of a match, with a transport of its own that has to be drained and flushed
// separately. A member uses toHost, the host fills members as connections arrive.
struct Player {
  explicit Player(const std::string& address) {
    HostTopology topology;
    topology.config.AddChannel(QosType::Reliable);
    topology.config.AddChannel(QosType::Unreliable);
    topology.compressionDictionary = game::WireCompressionDictionary();
    host = transport.AddHost(topology, kAnyPort, address);
  }
  // A message that Encode gives no bytes for is dropped silently.
  void Send(ConnectionId to, const game::NetMessage& msg) {
    if (const std::optional<game::WireBuffer> bytes = game::Encode(msg)) transport.Send(host, to, kUnreliable, *bytes);
  }

  EnetTransport transport;
  HostId host = kNoHost;
  ConnectionId toHost = kNoConnection;       // a member's
  std::vector<ConnectionId> members;         // the host's
};

struct Ticket {
  uint64_t networkId = 0;
  uint16_t nodeId = 0;
  std::string token;
};

// The typed defaults fix the type each value is read as, so the network ID keeps its 64 bits. A
// missing key gives 0 or an empty string and no error here.
Ticket TicketOf(const testsupport::HttpReply& reply) {
  return {reply.json.value("networkId", uint64_t{0}), reply.json.value("nodeId", uint16_t{0}),
          reply.json.value("accessToken", std::string())};
}

class RelayedMatch {
 public:
  // Creates the match, then joins and connects the members one by one, registering each ticket's
  // token before its connection is begun. It does not wait for the connections: Frame has to be
  // called until Full is true. The phase shifts each match's reports by 13.7 ms, so that the
  // matches do not all send in the same frame.
  RelayedMatch(LobbyProcess& lobby, engine::http::Client& client, int index) : phase_(index * 0.0137) {
    const Endpoint relay{"127.0.0.1", lobby.relayPort()};
    // Each player on its own loopback address, as eight machines would be.
    const auto address = [&](int player) { return "127.0." + std::to_string(1 + index) + "." + std::to_string(2 + player); };
    const Ticket created = TicketOf(Fetch(client, lobby.url(), "POST", "/v1/matches", R"({"name": "Bench"})"));
    players_.push_back(std::make_unique<Player>(address(0)));
    players_[0]->transport.RegisterRelayToken(created.networkId, created.token);
    players_[0]->transport.ConnectToRelayAsHost(players_[0]->host, relay, created.networkId, created.nodeId);
    for (int member = 1; member <= kMembers; ++member) {
      const Ticket joined = TicketOf(
          Fetch(client, lobby.url(), "POST", "/v1/matches/" + std::to_string(created.networkId) + "/join", "{}"));
      players_.push_back(std::make_unique<Player>(address(member)));
      Player& player = *players_.back();
      player.transport.RegisterRelayToken(joined.networkId, joined.token);
      player.toHost = player.transport.ConnectThroughRelay(player.host, relay, joined.networkId, joined.nodeId).connection;
    }
  }

  // Judged from the host's side: a member counts once its Connect event has been drained in Frame.
  bool Full() const { return static_cast<int>(players_[0]->members.size()) == kMembers; }

  // One frame of every player's program: drain, pass on, report.
  void Frame(bool report, double time) {
    std::vector<uint8_t> buffer(kMaxMessageSize);
    Player& host = *players_[0];
    // The buffer is reused for every message, so the event's size tells how much of it is valid. A
    // member's state goes on unchanged to the other six and not back to its sender.
    for (NetEvent event; (event = host.transport.Receive(host.host, buffer)).type != NetEventType::Nothing;) {
      if (event.type == NetEventType::Connect) host.members.push_back(event.connection);
      if (event.type != NetEventType::Data) continue;
      ++received;
      for (const ConnectionId member : host.members) {
        if (member != event.connection) host.transport.Send(host.host, member, kUnreliable, std::span(buffer).first(event.size));
      }
    }
    for (size_t i = 1; i < players_.size(); ++i) {
      Player& member = *players_[i];
      for (NetEvent event; (event = member.transport.Receive(member.host, buffer)).type != NetEventType::Nothing;) {
        received += event.type == NetEventType::Data ? 1 : 0;
      }
    }
    // The due time advances by the interval and not from the current time, so a late frame does
    // not shift later reports. One round makes 56 messages: 7 reach the host, 42 are passed on,
    // and 7 carry the host's own state. At five rounds a second that is 280 per match.
    if (report && time >= nextState_ + phase_) {
      nextState_ += kStateInterval;
      for (size_t i = 1; i < players_.size(); ++i) players_[i]->Send(players_[i]->toHost, DroneState(static_cast<int>(i), time));
      for (const ConnectionId member : host.members) host.Send(member, DroneState(0, time));
    }
    if (report && time >= nextGamestate_ + phase_) {
      nextGamestate_ += kGamestateInterval;
      game::GamestateMsg gamestate;
      gamestate.Timer = static_cast<float>(300.0 - time);
      for (const ConnectionId member : host.members) host.Send(member, gamestate);
    }
    // Flushed last, so that what this frame passed on and reported leaves with it.
    for (const auto& player : players_) player->transport.Flush();
  }

  // Messages that arrived at the host and at the members, which stands for what the relay
  // forwarded.
  long received = 0;

 private:
  double phase_;
  double nextState_ = 0.0;
  double nextGamestate_ = 0.0;
  std::vector<std::unique_ptr<Player>> players_;
};

// Every iteration starts its own lobby process and connects the matches inside the timed loop, so
// the benchmark's time includes that set-up. The results to read are the counters, taken over the
// measured seconds.
void BM_RelayFullMatches(benchmark::State& state) {
  const int matchCount = static_cast<int>(state.range(0));
  for (auto _ : state) {
    LobbyProcess lobby(kLoadSettings);
    engine::http::Client client;
    std::vector<std::unique_ptr<RelayedMatch>> matches;
    for (int i = 0; i < matchCount; ++i) matches.push_back(std::make_unique<RelayedMatch>(lobby, client, i));
    const auto allFull = [&] {
      for (const auto& match : matches) {
        if (!match->Full()) return false;
      }
      return true;
    };
    // Frames without reports carry the connections forward. With a sleep of 1 ms in each round,
    // giving up takes at least three seconds.
    for (int i = 0; i < 3000 && !allFull(); ++i) {
      for (const auto& match : matches) match->Frame(false, 0.0);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (!allFull()) {
      state.SkipWithError("the members did not all reach their hosts");
      return;
    }
    // The message count and the CPU reading start together, which keeps the connecting phase out
    // of both.
    for (const auto& match : matches) match->received = 0;
    const double cpuBefore = CpuSeconds(lobby.pid());
    const Clock::time_point start = Clock::now();
    for (double time = 0.0; time < kMeasuredSeconds; time += kFrame) {
      for (const auto& match : matches) match->Frame(true, time);
      // Waits for a moment counted from the start, so oversleeping in one frame is made up in the
      // next and the rates hold.
      std::this_thread::sleep_until(start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(time + kFrame)));
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const double cpu = CpuSeconds(lobby.pid()) - cpuBefore;
    long received = 0;
    for (const auto& match : matches) received += match->received;
    // For example, 0.6 CPU seconds over 5 seconds with 24 matches is 0.005 of a core per match, or
    // 200 matches per core.
    const double cpuPerMatch = cpu / seconds / matchCount;
    state.counters["forwarded_per_s"] = static_cast<double>(received) / seconds;
    state.counters["forwarded_per_s_per_match"] = static_cast<double>(received) / seconds / matchCount;
    state.counters["relay_cpu_per_match"] = cpuPerMatch;  // cores
    // CPU time comes in whole ticks and can read as zero on a short, light run; the counter is
    // then 0 and not a division by zero.
    state.counters["matches_per_core"] = cpuPerMatch > 0 ? 1.0 / cpuPerMatch : 0.0;
  }
}
BENCHMARK(BM_RelayFullMatches)->Arg(1)->Arg(8)->Arg(24)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Sends `count` requests made by `make`, `inFlight` at a time; returns those answered 2xx.
template <typename Make>
long Burst(engine::http::Client& client, long count, int inFlight, Make make) {
  // The difference between sent and done is the number in flight. The callbacks refer to these
  // locals, so the function must not return before done reaches count.
  long sent = 0;
  long good = 0;
  long done = 0;
  while (done < count) {
    while (sent < count && sent - done < inFlight) {
      client.Send(make(sent++), [&](const engine::http::ClientAnswer& answer) {
        ++done;
        // Integer division keeps the class of the status: 204 gives 2 and counts, 404 gives 4 and
        // does not.
        good += answer.answered && answer.status / 100 == 2 ? 1 : 0;
      });
    }
    // Sleeps briefly when no answer was waiting, so that the loop does not take a core from the
    // service it measures.
    if (client.DeliverAnswers() == 0) std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  return good;
}

engine::http::ClientRequest Request(const LobbyProcess& lobby, const std::string& method, const std::string& path) {
  engine::http::ClientRequest request;
  request.method = method;
  request.url = *engine::http::ParseUrl(lobby.url());
  request.path = path;
  request.body = method == "POST" ? "{}" : "";
  return request;
}

void BM_MatchmakingRequests(benchmark::State& state) {
  const bool joins = state.range(0) != 0;
  constexpr int kMatches = 400;
  constexpr long kRequests = 2000;
  for (auto _ : state) {
    LobbyProcess lobby(kLoadSettings);
    engine::http::Client client;
    std::vector<uint64_t> ids;
    for (int i = 0; i < kMatches; ++i) {
      // The pieces join into a body such as {"name": "Bench12"}. The matches are made one after
      // another before the clock of the counter starts.
      ids.push_back(Fetch(client, lobby.url(), "POST", "/v1/matches", R"({"name": "Bench)" + std::to_string(i) + "\"}")
                        .json.value("networkId", uint64_t{0}));
    }
    const Clock::time_point start = Clock::now();
    const long good = Burst(client, kRequests, 16, [&](long n) {
      // Joins go round the matches: request 1203 joins match 3. With 2000 requests over 400
      // matches each gets five, fewer than the seven member places.
      return joins ? Request(lobby, "POST", "/v1/matches/" + std::to_string(ids[n % kMatches]) + "/join")
                   : Request(lobby, "GET", "/v1/matches?page=0&size=100");
    });
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (good != kRequests) state.SkipWithError("some requests failed");
    state.counters["requests_per_s"] = static_cast<double>(good) / seconds;
  }
}
BENCHMARK(BM_MatchmakingRequests)->ArgName("join")->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
