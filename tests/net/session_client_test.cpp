// A client's session on loopback: logging in, the lobby list the host describes, what it
// refuses from its host, and getting back in after a lost connection. The host is a WirePeer.
#include <gtest/gtest.h>

#include "support/log_capture.h"
#include "support/network_match.h"

namespace game {
namespace {

using testsupport::LogCapture;
using testsupport::NetworkMatch;
using testsupport::WirePeer;

UpdatePlayersListMsg Entry(const std::string& id, const std::string& name, Drone drone, bool disconnected = false) {
  Player player;
  player.ID = id;
  player.PlayerName = name;
  player.drone = drone;
  return UpdatePlayersListMsg::Create(player, disconnected);
}

class ClientSession : public ::testing::Test {
 protected:
  // This machine, as Ann, joins the WirePeer host; true once the host has its log-in.
  bool Join() {
    SavedData::SetPlayerName("Ann");
    session().listeners.lobbyListChanged = [this] { ++refreshes; };
    session().listeners.search = [this] { ++searches; };
    session().SetupHost(false);
    BrantelNetworkManager::Port = host.port();
    session().Connect("127.0.0.1");
    return Until([&] { return !host.All<LogInMsg>().empty() || !host.All<EmtpyWithIdMsg>().empty(); });
  }
  // Joins and is answered as the host's Hal7 would answer, with Bob9 in the lobby too.
  void JoinAndLogIn() {
    ASSERT_TRUE(Join());
    host.Send(LogInResponseMsg::Create("Ann42", "Hal", "Hal7"));
    host.Send(Entry("Hal7", "Hal", Drone::Heavy));
    host.Send(Entry("Bob9", "Bob", Drone::Balanced));
    ASSERT_TRUE(Until([&] { return session().clientPlayers().size() == 2; }));
  }
  void FromHost(const NetMessage& msg) {
    host.Send(msg);
    testsupport::PumpUntil([] {}, {&host}, [] { return false; }, std::chrono::milliseconds(60));
    game.Frames(2);
  }
  bool Until(const std::function<bool()>& done, float frame = 1.0f / 60.0f) { return game.Until({&host}, done, frame); }
  std::vector<std::string> Lobby() {
    std::vector<std::string> ids;
    for (const Player& player : session().clientPlayers()) ids.push_back(player.ID + ":" + player.PlayerName);
    return ids;
  }
  BrantelNetworkManager& session() { return game.session(); }

  NetworkMatch game;
  WirePeer host;
  int refreshes = 0;
  int searches = 0;
};

TEST_F(ClientSession, LogsInUnderItsSavedNameAndTakesTheIdsItIsGiven) {
  LogCapture log;
  ASSERT_TRUE(Join());
  EXPECT_TRUE(session().connectionEstabilished);
  ASSERT_EQ(host.All<LogInMsg>().size(), 1u);
  EXPECT_EQ(host.All<LogInMsg>()[0]->playerName, "Ann");
  EXPECT_EQ(host.ChannelsOf<LogInMsg>()[0], WirePeer::kReliable);
  EXPECT_EQ(refreshes, 0) << "a client's connect does not touch its lobby list";

  FromHost(LogInResponseMsg::Create("Ann42", "Hal", "Hal7"));
  EXPECT_EQ(BrantelNetworkManager::ThisPlayer.ID, "Ann42");
  ASSERT_EQ(session().serverPlayers.size(), 1u);
  EXPECT_EQ(session().serverPlayers[0].ID, "Hal7");
  EXPECT_EQ(session().serverPlayers[0].PlayerName, "Hal");
  EXPECT_EQ(refreshes, 0);
  EXPECT_TRUE(log.Contains("Joined the game of Hal7 as Ann42"));
}

TEST_F(ClientSession, KeepsTheLobbyListAsTheHostDescribesIt) {
  JoinAndLogIn();
  EXPECT_EQ(Lobby(), (std::vector<std::string>{"Hal7:Hal", "Bob9:Bob"}));
  const int before = refreshes;

  FromHost(Entry("Hal7", "Halbert", Drone::Fast));
  EXPECT_EQ(Lobby(), (std::vector<std::string>{"Hal7:Halbert", "Bob9:Bob"})) << "in place, order kept";
  EXPECT_EQ(session().clientPlayers()[0].drone, Drone::Fast);
  FromHost(Entry("Ann42", "Ann", Drone::Heavy));
  EXPECT_EQ(Lobby().size(), 2u) << "a machine never lists itself";
  EXPECT_EQ(refreshes, before + 1);
  FromHost(SelectedDroneMsg::Create(Drone::Heavy));
  EXPECT_EQ(session().clientPlayers()[0].drone, Drone::Heavy) << "the host's own choice shows on its entry";
  FromHost(Entry("Bob9", "Bob", Drone::Balanced, true));
  EXPECT_EQ(Lobby(), (std::vector<std::string>{"Hal7:Halbert"}));
  FromHost(Entry("Cy3", "C\ty\x7f", Drone::Balanced));
  EXPECT_EQ(Lobby(), (std::vector<std::string>{"Hal7:Halbert", "Cy3:Cy"}));
}

TEST_F(ClientSession, LoadsOnlyAMapOfTheListWhenTheHostStartsTheMatch) {
  JoinAndLogIn();
  for (const std::string scene : {"MainMenu", "../scenes/arena", "Nowhere"}) {
    LogCapture log;
    FromHost(LoadMapMsg::Create(scene));
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, {"which is no map"}), 1) << scene;
    EXPECT_EQ(GameEngine::Gamemode, Gamemode::Singleplayer) << scene;
  }
  SpawnDronesMsg first, second;
  first.IDs = "Hal7";
  first.name = "Hal\x1b";
  second.IDs = "Ann42";
  host.Send(LoadMapMsg::Create("Hangar"));
  host.Send(first);
  host.Send(second);
  testsupport::PumpUntil([] {}, {&host}, [] { return false; }, std::chrono::milliseconds(60));
  game.Frames(1);
  EXPECT_EQ(GameEngine::Gamemode, Gamemode::Network);
  ASSERT_EQ(GameEngine::spawnQueue.size(), 2u) << "they wait for the map";
  EXPECT_EQ(GameEngine::spawnQueue[0].name, "Hal") << "names lose their control characters";
  ASSERT_TRUE(Until([&] { return game.Drones().size() == 2; }));
  EXPECT_EQ(game.engine().scenes().activeScene()->name(), "Hangar");
  EXPECT_EQ(game.Drones()[0]->ID, "Hal7") << "in the order they came";
}

TEST_F(ClientSession, RefusesWhatOnlyAHostReceives) {
  JoinAndLogIn();
  LogCapture log;
  LogInMsg login;
  login.playerName = "Mallory";
  FromHost(login);
  FromHost(EmtpyWithIdMsg::Create("Bob9", MsgType::RetryLogin));
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, {"only the host receives it"}), 2);
  EXPECT_EQ(session().serverPlayers[0].ID, "Hal7");
  EXPECT_TRUE(host.All<LogInResponseMsg>().empty());
}

TEST_F(ClientSession, LosingTheHostDuringAMatchDialsAgainAndTakesItsIdBack) {
  JoinAndLogIn();
  GameEngine::Gamemode = Gamemode::Network;
  host.Hangup();
  ASSERT_TRUE(Until([&] { return host.All<EmtpyWithIdMsg>().size() == 1; }));
  const EmtpyWithIdMsg& retry = *host.All<EmtpyWithIdMsg>()[0];
  EXPECT_EQ(retry.type, MsgType::RetryLogin);
  EXPECT_EQ(retry.ID, "Ann42");
  EXPECT_EQ(host.All<LogInMsg>().size(), 1u) << "no second log-in";
  EXPECT_EQ(searches, 0);
}

TEST_F(ClientSession, LosingTheHostInTheLastMomentsOfAMatchLeavesItLost) {
  JoinAndLogIn();
  GameEngine& match = game.StartAsClient("Ann42", {});
  match.Timer = 1.5f;
  host.Hangup();
  ASSERT_TRUE(Until([&] { return session().serverPlayers.empty(); }));
  game.Run({&host}, 0.5f);
  EXPECT_TRUE(host.All<EmtpyWithIdMsg>().empty());
}

TEST_F(ClientSession, LosingTheHostInTheLobbySearchesAgainWithinPiSeconds) {
  JoinAndLogIn();
  host.Hangup();
  ASSERT_TRUE(Until([&] { return session().hostId == engine::net::kNoHost; }));
  EXPECT_TRUE(session().clientPlayers().empty());
  game.Frames(200, 1.0f / 60.0f);  // game time and real time move alike here
  EXPECT_EQ(searches, 1);
}

TEST_F(ClientSession, AJoinThatNeverConnectsTimesOutAndSearchesAgain) {
  session().listeners.search = [this] { ++searches; };
  session().SetupHost(false);
  BrantelNetworkManager::Port = [] { return WirePeer().port(); }();  // nobody listens there any more
  session().Connect("127.0.0.1");
  session().StartConnectionTimeout(0.5f);
  LogCapture log;
  game.Frames(20, 0.02f);
  EXPECT_EQ(searches, 0);
  game.Frames(10, 0.02f);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, {"Timeout!"}), 1);
  EXPECT_EQ(session().hostId, engine::net::kNoHost);
  game.Frames(1);
  EXPECT_EQ(searches, 1);
}

TEST_F(ClientSession, AJoinThatConnectsDoesNotTimeOut) {
  ASSERT_TRUE(Join());
  session().StartConnectionTimeout(0.2f);
  LogCapture log;
  game.Frames(30, 0.02f);
  EXPECT_FALSE(log.Contains("Timeout!"));
  EXPECT_NE(session().hostId, engine::net::kNoHost);
}

}  // namespace
}  // namespace game
