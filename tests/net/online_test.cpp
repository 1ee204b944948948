// The online search against the real matchmaking service on loopback: which match it joins
// or makes, how it hosts, what a refused join leads to, and how it waits for a service that
// does not answer.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "frontend/main_menu_engine.h"
#include "net/online_matchmaking.h"
#include "net/wire_dictionary.h"
#include "platform/core/scene_manager.h"
#include "platform/net/enet_transport.h"
#include "platform/ui/text.h"
#include "support/lobby_process.h"
#include "support/log_capture.h"
#include "support/network_match.h"

namespace game {
namespace {

using namespace std::chrono_literals;
using engine::Json;
using testsupport::Fetch;
using testsupport::LobbyProcess;
using testsupport::LogCapture;

int Occurrences(const std::string& text, const std::string& part) {
  int count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// A port on loopback where nothing listens.
uint16_t ClosedPort() {
  const int probe = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
  close(probe);
  return ntohs(address.sin_port);
}

class Online : public ::testing::Test {
 protected:
  Online() : lobby({"--verbose", "--matches-per-address", "8"}) {}
  void SetUp() override {
    ASSERT_TRUE(lobby.ready()) << lobby.log();
    SavedData::SetPlayerName("Hal");
    SavedData::SetMatchmakerUrl(lobby.url());
  }

  OnlineMatchmaking& matchmaking() { return *OnlineMatchmaking::Instance; }
  BrantelNetworkManager& session() { return game.session(); }

  // Frames of a sixtieth of a second, a millisecond apart on the wall clock, until `done`
  // (the limit leaves room for a sanitizer build's slow frames).
  bool Until(const std::function<bool()>& done, std::chrono::milliseconds limit = 30s) {
    return testsupport::PumpUntil([&] { game.Frames(1); }, {}, done, limit);
  }
  bool UntilLogged(const std::string& part, std::chrono::milliseconds limit = 30s) {
    return Until([&] { return lobby.log().find(part) != std::string::npos; }, limit);
  }
  uint64_t Create(const std::string& name) {
    return Fetch(client, lobby.url(), "POST", "/v1/matches", R"({"name": ")" + name + "\"}").json.value("networkId", uint64_t{0});
  }
  Json Join(uint64_t networkId) {
    return Fetch(client, lobby.url(), "POST", "/v1/matches/" + std::to_string(networkId) + "/join", "{}").json;
  }
  std::vector<std::string> Listed() {
    std::vector<std::string> names;
    for (const Json& entry : Fetch(client, lobby.url(), "GET", "/v1/matches").json.value("matches", Json::array())) {
      names.push_back(entry["name"].get<std::string>() + "/" + std::to_string(entry["size"].get<int>()));
    }
    return names;
  }

  LobbyProcess lobby;
  engine::http::Client client;
  LogCapture log;
  testsupport::NetworkMatch game;
};

TEST_F(Online, AFullFirstEntryIsPassedForTheNextWithRoomAndAJoinThatNeverConnectsSearchesAgain) {
  const uint64_t full = Create("Full");
  for (int i = 0; i < 7; ++i) ASSERT_TRUE(Join(full).contains("accessToken"));
  const uint64_t open = Create("Open");  // whose host never links: nothing ever connects
  matchmaking().GoOnline();
  ASSERT_TRUE(UntilLogged("join from 127.0.0.1: match " + std::to_string(open))) << lobby.log();
  EXPECT_EQ(lobby.log().find("join from 127.0.0.1: match " + std::to_string(full) + ", node 9"), std::string::npos);
  ASSERT_TRUE(Until([&] { return matchmaking().match.has_value(); }));
  EXPECT_EQ(matchmaking().match->networkId, open);
  EXPECT_TRUE(session().UsingMatchmaking);
  EXPECT_FALSE(BrantelNetworkManager::IsServer);

  // Eight seconds on, with no connection, the search starts over.
  const int listsBefore = Occurrences(lobby.log(), "list from 127.0.0.1");
  ASSERT_TRUE(Until([&] { return log.Contains("Timeout!"); }));
  EXPECT_GE(game.engine().time().unscaledTime(), 8.0f);
  EXPECT_TRUE(Until([&] { return Occurrences(lobby.log(), "list from 127.0.0.1") > listsBefore; }));
}

TEST_F(Online, OnlyFullMatchesMakeANewMatchOfEightThatThisMachineHostsAndListsUntilItsCountdown) {
  const uint64_t full = Create("Full");
  for (int i = 0; i < 7; ++i) Join(full);
  matchmaking().GoOnline();
  ASSERT_TRUE(Until([&] { return log.Contains("Relay server connected"); })) << lobby.log();
  const std::string serviceLog = lobby.log();
  std::smatch created;
  std::regex_search(serviceLog, created, std::regex(R"re(create from 127\.0\.0\.1: match ([0-9]+) "Hal([0-9]+)", size 8)re"));
  ASSERT_FALSE(created.empty()) << lobby.log();
  EXPECT_TRUE(BrantelNetworkManager::IsServer);
  ASSERT_FALSE(session().serverPlayers.empty());
  EXPECT_EQ(session().serverPlayers.front().ID, BrantelNetworkManager::ThisPlayer.ID);
  EXPECT_EQ(BrantelNetworkManager::ThisPlayer.PlayerName, "Hal");
  const std::string name = "Hal" + created[2].str();
  EXPECT_EQ(Listed(), (std::vector<std::string>{"Full/8", name + "/1"}));

  // A player comes in through the relay; the countdown runs, and until it is over the match
  // stays listed.
  const Json place = Join(std::stoull(created[1].str()));
  engine::net::EnetTransport member;
  engine::net::HostTopology topology;
  topology.config.AddChannel(engine::net::QosType::Reliable);
  topology.config.AddChannel(engine::net::QosType::Unreliable);
  topology.compressionDictionary = WireCompressionDictionary();
  const engine::net::HostId memberHost = member.AddHost(topology, engine::net::kAnyPort, "127.0.0.1");
  member.RegisterRelayToken(place["networkId"], place["accessToken"]);
  member.ConnectThroughRelay(memberHost, {"127.0.0.1", lobby.relayPort()}, place["networkId"], place["nodeId"]);
  std::vector<uint8_t> buffer(1024);
  const auto pollMember = [&] {
    while (member.Receive(memberHost, buffer).type != engine::net::NetEventType::Nothing) {
    }
    member.Flush();
  };
  ASSERT_TRUE(testsupport::PumpUntil([&] { game.Frames(1); pollMember(); }, {}, [&] {
    return session().serverPlayers.size() == 2;
  }));
  testsupport::PumpUntil([&] { game.Frames(1); pollMember(); }, {}, [&] { return session().playerTimeout < 10.0f; });
  EXPECT_TRUE(BrantelNetworkManager::Listening);
  EXPECT_EQ(Listed(), (std::vector<std::string>{"Full/8", name + "/2"}));
  ASSERT_TRUE(testsupport::PumpUntil([&] { game.Frames(1); pollMember(); }, {},
                                     [&] { return lobby.log().find("unlisted") != std::string::npos; }))
      << lobby.log();
  EXPECT_FALSE(BrantelNetworkManager::Listening);
  EXPECT_EQ(Listed(), (std::vector<std::string>{"Full/8"}));
}

TEST_F(Online, AHostInItsLobbyWhoseRelayLetsGoSearchesAgain) {
  matchmaking().GoOnline();
  ASSERT_TRUE(Until([&] { return log.Contains("Relay server connected"); })) << lobby.log();
  ASSERT_TRUE(BrantelNetworkManager::IsServer);
  const int sent = matchmaking().requestsSent();
  ASSERT_EQ(lobby.Stop(), 0);  // the service goes, and its relay with it
  ASSERT_TRUE(Until([&] { return log.Contains("Relay server disconnected"); }));
  EXPECT_TRUE(Until([&] { return session().hostId == engine::net::kNoHost; }));
  EXPECT_TRUE(Until([&] { return matchmaking().requestsSent() > sent && matchmaking().LookingForService(); }));
}

TEST_F(Online, ARefusedJoinSearchesAgainAtOnceInALobbyAndRetriesAfterPiSecondsInAMatch) {
  const std::string refused = "join from 127.0.0.1 refused: no such match (match 4242)";
  matchmaking().InstallListeners();

  // In a lobby: a listing whose match has gone by the time it is joined; a new list follows
  // the refusal at once.
  matchmaking().OnMatchList({true, {}, false}, {{4242, "Gone", 1, 8}});
  ASSERT_TRUE(UntilLogged(refused)) << lobby.log();
  EXPECT_TRUE(Until([&] { return Occurrences(lobby.log(), "list from 127.0.0.1") == 1; })) << lobby.log();
  ASSERT_TRUE(UntilLogged("create from 127.0.0.1"));  // the list was empty
  matchmaking().Leave();
  session().Shutdown();

  // In a match: no new list; the same match is asked for again π seconds later.
  matchmaking().match = MatchInfo{"127.0.0.1", lobby.relayPort(), 4242, 2, "gone", "", "Gone"};
  game.StartAsClient("Hal42", {});
  session().UsingMatchmaking = true;
  session().listeners.rejoinOnlineMatch();
  ASSERT_TRUE(Until([&] { return Occurrences(lobby.log(), refused) == 2; })) << lobby.log();
  const float refusedAt = game.engine().time().unscaledTime();
  ASSERT_TRUE(Until([&] { return Occurrences(lobby.log(), refused) == 3; })) << lobby.log();
  EXPECT_NEAR(game.engine().time().unscaledTime() - refusedAt, 3.14f, 0.5f);
  EXPECT_EQ(Occurrences(lobby.log(), "list from 127.0.0.1"), 1);
}

TEST_F(Online, AnUnreachableServiceIsAskedLessAndLessOftenWhileTheLobbySaysSo) {
  SavedData::SetMatchmakerUrl("http://127.0.0.1:" + std::to_string(ClosedPort()));
  ASSERT_TRUE(game.engine().scenes().LoadSceneNow("MainMenu"));
  game.Frames(2);
  MainMenuEngine::Instance->GoOnline();
  // A minute of the lobby, in frames of a tenth of a second.
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  while (game.engine().time().unscaledTime() < 61.0f && std::chrono::steady_clock::now() < deadline) {
    game.Frames(1, 0.1f);
    std::this_thread::sleep_for(200us);
  }
  ASSERT_GE(game.engine().time().unscaledTime(), 61.0f);
  // After 0, 1, 3, 7, 15, 31 s and then every 30 s: a handful, not one per answer.
  EXPECT_GE(matchmaking().requestsSent(), 5);
  EXPECT_LE(matchmaking().requestsSent(), 8);
  EXPECT_TRUE(matchmaking().LookingForService());
  EXPECT_GT(matchmaking().SecondsToRetry(), 0.0f);
  EXPECT_LE(matchmaking().SecondsToRetry(), OnlineMatchmaking::LastRetrySeconds);
  ASSERT_TRUE(MainMenuEngine::Instance->OnlineStatus);
  EXPECT_NE(MainMenuEngine::Instance->OnlineStatus->text.find("Looking for the matchmaking service"), std::string::npos)
      << MainMenuEngine::Instance->OnlineStatus->text;
  EXPECT_TRUE(log.Contains("The matchmaking service is not answering"));
  EXPECT_EQ(session().hostId, engine::net::kNoHost) << "nothing was hosted or joined";
}

}  // namespace
}  // namespace game
