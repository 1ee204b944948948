// The host's session on loopback: the log-in handshake, what it forwards, what it refuses from
// a peer that speaks for someone else, and the online host's lobby countdown. The clients are
// WirePeers.
#include <gtest/gtest.h>

#include <memory>

#include "drones/drone_controller.h"
#include "net/network_text.h"
#include "projectiles/bullet.h"
#include "projectiles/object_pool.h"
#include "support/log_capture.h"
#include "support/network_match.h"

namespace game {
namespace {

using testsupport::LogCapture;
using testsupport::NetworkMatch;
using testsupport::WirePeer;

template <class T>
std::vector<const T*> About(const WirePeer& peer, const std::string& id) {
  return peer.All<T>([&id](const T& msg) { return msg.ID == id; });
}

LogInMsg LogIn(const std::string& name) {
  LogInMsg login;
  login.playerName = name;
  return login;
}

class HostSession : public ::testing::Test {
 protected:
  // This machine hosts as Hal; `count` peers connect, none logged in yet.
  void Connect(size_t count) {
    port = game.Host("Hal");
    ASSERT_NE(port, 0);
    for (size_t i = 0; i < count; ++i) {
      // Each on its own address, as separate machines would be.
      peers.push_back(std::make_unique<WirePeer>("127.0.0." + std::to_string(2 + peers.size())));
      peers.back()->Dial(port);
    }
    const size_t expected = session().serverPlayers.size() + count;
    ASSERT_TRUE(game.Until(Peers(), [&] { return session().serverPlayers.size() == expected; }));
  }
  // Peer `index` logs in under `name`; returns the ID it was given.
  std::string LogInAs(size_t index, const std::string& name) {
    peers[index]->Send(LogIn(name));
    const bool answered = game.Until(Peers(), [&] { return !peers[index]->All<LogInResponseMsg>().empty(); });
    return answered ? peers[index]->All<LogInResponseMsg>().back()->ID : std::string();
  }
  // Ann and Bob in a running network match on the Arena.
  void StartMatchWithAnnAndBob() {
    Connect(2);
    ann = LogInAs(0, "Ann");
    bob = LogInAs(1, "Bob");
    GameEngine::Gamemode = Gamemode::Network;
    game.StartMatch("Arena");
    ASSERT_NE(game.Drone(ann), nullptr);
    ASSERT_NE(game.Drone(bob), nullptr);
    Settle();
  }

  // Runs the game a few frames while what is on its way arrives, then forgets what came.
  void Settle() {
    game.Run(Peers(), 0.2f);
    Drain();
    for (WirePeer* peer : Peers()) peer->Forget();
  }
  void Drain() {
    testsupport::PumpUntil([] {}, Peers(), [] { return false; }, std::chrono::milliseconds(100));
  }
  // Peer `index` sends `msg`; the game then runs long enough for it and any copies to arrive.
  void FromPeer(size_t index, const NetMessage& msg, engine::net::ChannelId channel = WirePeer::kReliable) {
    peers[index]->Send(msg, channel);
    Drain();
    game.Run(Peers(), 0.1f);
    Drain();
  }

  BrantelNetworkManager& session() { return game.session(); }
  std::vector<WirePeer*> Peers() const {
    std::vector<WirePeer*> all;
    for (const auto& peer : peers) all.push_back(peer.get());
    return all;
  }

  NetworkMatch game;
  uint16_t port = 0;
  std::vector<std::unique_ptr<WirePeer>> peers;
  std::string ann, bob;
};

bool IsIdOf(const std::string& id, const std::string& name) {
  if (!id.starts_with(name) || id.size() == name.size()) return false;
  const std::string number = id.substr(name.size());
  return number.find_first_not_of("0123456789") == std::string::npos && std::stol(number) <= 1000000;
}

TEST_F(HostSession, AnswersALogInWithItsIdFirstThenEveryParticipantInListOrder) {
  LogCapture log;
  Connect(2);
  const std::string annId = LogInAs(0, "Ann");
  ASSERT_TRUE(IsIdOf(annId, "Ann")) << annId;
  EXPECT_TRUE(log.Contains("Ann Logging in"));
  Drain();
  // Bob is connected but has not logged in: nobody in the lobby yet.
  ASSERT_EQ(peers[0]->records().size(), 2u);
  const auto* response = dynamic_cast<const LogInResponseMsg*>(peers[0]->records()[0].message.get());
  ASSERT_NE(response, nullptr);
  EXPECT_EQ(response->ServerPlayerName, "Hal");
  EXPECT_EQ(response->ServerID, BrantelNetworkManager::ThisPlayer.ID);
  const auto* host = dynamic_cast<const UpdatePlayersListMsg*>(peers[0]->records()[1].message.get());
  ASSERT_NE(host, nullptr);
  EXPECT_EQ(host->PlayerIds, BrantelNetworkManager::ThisPlayer.ID);
  EXPECT_EQ(host->PlayerNames, "Hal");
  EXPECT_FALSE(host->Disconnected);

  const std::string bobId = LogInAs(1, "Bob");
  Drain();
  std::vector<std::string> bobHeard;
  for (const auto& record : peers[1]->records()) {
    if (const auto* entry = dynamic_cast<const UpdatePlayersListMsg*>(record.message.get())) bobHeard.push_back(entry->PlayerIds);
    if (const auto* answer = dynamic_cast<const LogInResponseMsg*>(record.message.get())) bobHeard.push_back("response " + answer->ID);
  }
  EXPECT_EQ(bobHeard, (std::vector<std::string>{"response " + bobId, BrantelNetworkManager::ThisPlayer.ID, annId}));
  EXPECT_EQ(peers[0]->All<UpdatePlayersListMsg>().size(), 1u) << "the others learn of Bob when he picks a drone";
  EXPECT_EQ(&session().clientPlayers(), &session().serverPlayers) << "the host's lobby list is its connection list";
}

TEST_F(HostSession, TellsTheOthersWhenAParticipantPicksADroneOrLeaves) {
  Connect(2);
  const std::string annId = LogInAs(0, "Ann");
  LogInAs(1, "Bob");
  Settle();
  FromPeer(0, SelectedDroneMsg::Create(Drone::Heavy));
  EXPECT_EQ(session().serverPlayers[1].drone, Drone::Heavy);
  const auto told = peers[1]->All<UpdatePlayersListMsg>();
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0]->PlayerIds, annId);
  EXPECT_EQ(told[0]->drones, Drone::Heavy);
  EXPECT_TRUE(peers[0]->records().empty()) << "the sender is not told its own choice";

  peers[1]->Forget();
  peers[0]->Hangup();
  ASSERT_TRUE(game.Until(Peers(), [&] { return !peers[1]->All<UpdatePlayersListMsg>().empty(); }));
  const auto left = peers[1]->All<UpdatePlayersListMsg>();
  EXPECT_EQ(left[0]->PlayerIds, annId);
  EXPECT_TRUE(left[0]->Disconnected);
  EXPECT_EQ(session().serverPlayers.size(), 2u);
}

TEST_F(HostSession, ForwardsInMatchTrafficToEveryoneButTheSenderAndStatesToEveryone) {
  StartMatchWithAnnAndBob();
  DroneSyncMsg state;
  state.ID = ann;
  state.X = 12.5f;
  state.Y = 40.0f;
  FromPeer(0, state, WirePeer::kUnreliable);
  EXPECT_EQ(About<DroneSyncMsg>(*peers[0], ann).size(), 1u) << "a state goes back to its sender too";
  EXPECT_EQ(About<DroneSyncMsg>(*peers[1], ann).size(), 1u);
  EXPECT_EQ(peers[1]->ChannelsOf<DroneSyncMsg>().back(), WirePeer::kUnreliable) << "on the channel it came on";

  DroneController& annsDrone = *game.Drone(ann);
  annsDrone.weapon = Weapon::TeslaCoil;
  FromPeer(0, EmtpyWithIdMsg::Create(ann, MsgType::TeslaCoil));
  EXPECT_EQ(About<EmtpyWithIdMsg>(*peers[1], ann).size(), 1u);
  EXPECT_TRUE(About<EmtpyWithIdMsg>(*peers[0], ann).empty());
  EXPECT_EQ(annsDrone.weapon, Weapon::None) << "the host played the coil out";

  FromPeer(0, EmtpyWithIdMsg::Create(ann, MsgType::Flyswatter));
  EXPECT_EQ(About<EmtpyWithIdMsg>(*peers[1], ann).size(), 2u);
  ASSERT_TRUE(annsDrone.Flyswatter);
  EXPECT_TRUE(annsDrone.Flyswatter->activeSelf());

  const engine::Vector3 where{3.0f, 30.0f, 7.0f};
  FromPeer(0, SpawnFromPoolMsg::Create("Bullet", where, engine::Quaternion::Identity(), ann, true));
  const auto shots = peers[1]->All<SpawnFromPoolMsg>();
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_TRUE(peers[0]->All<SpawnFromPoolMsg>().empty());
  int fromAnn = 0;
  for (const auto& bullet : game.match().pool->pool.at("Bullet")) {
    if (bullet && bullet->activeSelf() && bullet->GetComponent<Bullet>()->sender.get() == &annsDrone) ++fromAnn;
  }
  EXPECT_EQ(fromAnn, 1);
}

// A participant speaks only for its own player: what it says about another is not applied
// and not passed on.
TEST_F(HostSession, RefusesAndLogsWhatAPeerSaysAboutAnotherPlayersDrone) {
  StartMatchWithAnnAndBob();
  DroneController& bobsDrone = *game.Drone(bob);
  bobsDrone.weapon = Weapon::TeslaCoil;
  const engine::Vector3 bobAt = bobsDrone.transform().position();
  DroneSyncMsg moveBob;
  moveBob.ID = bob;
  moveBob.X = bobAt.x + 50.0f;
  moveBob.hp = 1.0f;
  const std::vector<std::pair<const char*, std::unique_ptr<NetMessage>>> cases = [&] {
    std::vector<std::pair<const char*, std::unique_ptr<NetMessage>>> all;
    all.emplace_back("a state of Bob's drone", moveBob.Clone());
    all.emplace_back("Bob's shot", SpawnFromPoolMsg::Create("Bullet", {}, engine::Quaternion::Identity(), bob, true).Clone());
    all.emplace_back("Bob's tesla coil", EmtpyWithIdMsg::Create(bob, MsgType::TeslaCoil).Clone());
    all.emplace_back("Bob's flyswatter", EmtpyWithIdMsg::Create(bob, MsgType::Flyswatter).Clone());
    return all;
  }();
  for (const auto& [what, msg] : cases) {
    LogCapture log;
    const int activeBullets = [&] {
      int active = 0;
      for (const auto& bullet : game.match().pool->pool.at("Bullet")) active += bullet && bullet->activeSelf() ? 1 : 0;
      return active;
    }();
    FromPeer(0, *msg);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, {"Dropped", std::string(msg->ClassName()), bob}), 1) << what;
    for (WirePeer* peer : Peers()) {
      EXPECT_TRUE(peer->All<DroneSyncMsg>([](const DroneSyncMsg& m) { return m.hp == 1.0f; }).empty()) << what;
      EXPECT_TRUE(peer->All<SpawnFromPoolMsg>().empty() && peer->All<EmtpyWithIdMsg>().empty()) << what;
    }
    int nowActive = 0;
    for (const auto& bullet : game.match().pool->pool.at("Bullet")) nowActive += bullet && bullet->activeSelf() ? 1 : 0;
    EXPECT_LE(nowActive, activeBullets) << what << ": nothing spawned";
    for (WirePeer* peer : Peers()) peer->Forget();
  }
  EXPECT_EQ(bobsDrone.weapon, Weapon::TeslaCoil);
  EXPECT_GT(bobsDrone.stats.CurrentHP, 1.0f);
  EXPECT_FALSE(bobsDrone.Flyswatter && bobsDrone.Flyswatter->activeSelf());
}

TEST_F(HostSession, GivesAnIdBackOnlyToAPlayerOfThisMatchWhoLeft) {
  StartMatchWithAnnAndBob();
  peers.push_back(std::make_unique<WirePeer>("127.0.0.9"));
  peers.back()->Dial(port);
  ASSERT_TRUE(game.Until(Peers(), [&] { return peers[2]->connected(); }));
  const size_t newcomer = 2;
  for (const std::string& claimed : {bob, std::string("Nobody123"), std::string()}) {
    LogCapture log;
    FromPeer(newcomer, EmtpyWithIdMsg::Create(claimed, MsgType::RetryLogin));
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, {"Refused to give"}), 1) << claimed;
    EXPECT_TRUE(session().serverPlayers.back().ID.empty()) << claimed;
  }
  EXPECT_EQ(session().serverPlayers[2].ID, bob) << "Bob keeps his ID";

  peers[1]->Hangup();
  ASSERT_TRUE(game.Until(Peers(), [&] { return session().serverPlayers.size() == 3; }));
  LogCapture log;
  FromPeer(newcomer, EmtpyWithIdMsg::Create(bob, MsgType::RetryLogin));
  EXPECT_TRUE(log.Contains(bob + " rejoined"));
  EXPECT_EQ(session().serverPlayers.back().ID, bob);
  EXPECT_EQ(session().serverPlayers.back().PlayerName, "Bob");
  LogCapture again;
  FromPeer(0, EmtpyWithIdMsg::Create(bob, MsgType::RetryLogin));
  EXPECT_EQ(again.Count(engine::LogLevel::Warning, {"Refused to give"}), 1) << "an ID goes back once";
  EXPECT_EQ(session().serverPlayers[1].ID, ann);
}

TEST_F(HostSession, CleansTheNamesPeersLogInWith) {
  Connect(1);
  LogCapture log;
  const std::string id = LogInAs(0, "Ev\x1b[31mil\n" + std::string(40, 'x'));
  const std::string name = session().serverPlayers[1].PlayerName;
  EXPECT_EQ(name, "Ev[31mil" + std::string(16, 'x'));
  EXPECT_TRUE(IsIdOf(id, name)) << id;
  EXPECT_TRUE(log.Contains("\\x1b")) << "the original shows escaped in the log";
  for (const auto& line : log.lines()) EXPECT_EQ(line.text.find('\x1b'), std::string::npos) << line.text;
}

TEST_F(HostSession, DropsWhatOnlyAHostSendsAndRecordsOfNoKnownType) {
  StartMatchWithAnnAndBob();
  const std::string hostId = BrantelNetworkManager::ThisPlayer.ID;
  GamestateMsg ended;
  ended.HasEnded = true;
  SpawnDronesMsg extra;
  extra.IDs = "Ghost1";
  struct Case {
    const char* what;
    std::unique_ptr<NetMessage> msg;
    const char* logged;
  };
  std::vector<Case> cases;
  cases.push_back({"the end of the match", ended.Clone(), "only the host sends it"});
  cases.push_back({"a new ID for the host", LogInResponseMsg::Create("Mallory1", "M", "M1").Clone(), "only the host sends it"});
  cases.push_back({"a map to load", LoadMapMsg::Create("City").Clone(), "only the host sends it"});
  cases.push_back({"a drone to spawn", extra.Clone(), "only the host sends it"});
  cases.push_back({"a record of no type", EmtpyWithIdMsg().Clone(), "Unexpected Message"});
  cases.push_back({"a controller's input", RemoteJoystickDataMsg().Clone(), "Unexpected Message"});
  for (const Case& c : cases) {
    LogCapture log;
    FromPeer(0, *c.msg);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, {c.logged}), 1) << c.what;
  }
  EXPECT_FALSE(game.match().HasEnded);
  EXPECT_EQ(BrantelNetworkManager::ThisPlayer.ID, hostId);
  EXPECT_TRUE(GameEngine::spawnQueue.empty());
  EXPECT_EQ(game.Drones().size(), 3u);
}

// A record whose class does not carry its type is as bad as a broken buffer: the rest of that
// frame's events wait for the next frame.
TEST_F(HostSession, ARecordOfTheWrongClassEndsTheFramesReceiving) {
  Connect(1);
  LogInAs(0, "Ann");
  Settle();
  LogCapture log;
  peers[0]->Send(EmptyMsg::Create(MsgType::LoadMap));
  peers[0]->Send(SelectedDroneMsg::Create(Drone::Fast));
  Drain();
  game.Frames(1);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, {"EmptyMsg", "type 8"}), 1);
  EXPECT_EQ(session().serverPlayers[1].drone, Drone::Balanced);
  game.Frames(1);
  EXPECT_EQ(session().serverPlayers[1].drone, Drone::Fast);
}

// Every record travels in a whole buffer; a shorter datagram is read as itself, never completed
// by what the message before it left in the receiving buffer.
TEST_F(HostSession, AShortDatagramIsNotCompletedByTheMessageBeforeIt) {
  Connect(1);
  LogInAs(0, "Ann");
  Settle();
  const auto whole = Encode(SelectedDroneMsg::Create(Drone::Fast));
  ASSERT_TRUE(whole);
  LogCapture log;
  peers[0]->SendBytes(*whole);
  peers[0]->SendBytes(std::span(*whole).first(64));
  Drain();
  game.Frames(2);
  EXPECT_EQ(session().serverPlayers[1].drone, Drone::Fast);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, {"Bad network message"}), 1);
}

TEST_F(HostSession, AShotFromAnUnknownPoolSpawnsNothing) {
  StartMatchWithAnnAndBob();
  LogCapture log;
  FromPeer(0, SpawnFromPoolMsg::Create("Nuke\x07", {}, engine::Quaternion::Identity(), ann, false));
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, {"Nothing spawned", "Nuke\\x07"}), 1);
}

// Game time moves by at most a third of a second per frame; these frames move it by a quarter.
class LobbyCountdown : public HostSession {
 protected:
  static constexpr float kFrame = 0.25f;
  float timeout() { return session().playerTimeout; }
};

TEST_F(LobbyCountdown, RunsOnlyWithAClientAndRestartsWithEveryArrivalAndDeparture) {
  Connect(0);
  ASSERT_TRUE(BrantelNetworkManager::Listening);
  game.Frames(200, kFrame);
  EXPECT_FLOAT_EQ(timeout(), 15.0f) << "a host alone never counts down";

  peers.push_back(std::make_unique<WirePeer>("127.0.0.2"));
  peers.back()->Dial(port);
  ASSERT_TRUE(game.Until(Peers(), [&] { return session().serverPlayers.size() == 2; }, 0.0f));
  game.Frames(20, kFrame);
  EXPECT_NEAR(timeout(), 10.0f, 1e-3f);
  peers.push_back(std::make_unique<WirePeer>("127.0.0.3"));
  peers.back()->Dial(port);
  ASSERT_TRUE(game.Until(Peers(), [&] { return session().serverPlayers.size() == 3; }, 0.0f));
  EXPECT_FLOAT_EQ(timeout(), 15.0f);
  game.Frames(8, kFrame);
  peers[0]->Hangup();
  ASSERT_TRUE(game.Until(Peers(), [&] { return session().serverPlayers.size() == 2; }, 0.0f));
  EXPECT_FLOAT_EQ(timeout(), 15.0f);
}

TEST_F(LobbyCountdown, TheEighthParticipantShortensIt) {
  Connect(6);
  EXPECT_NEAR(timeout(), 15.0f, 0.1f);
  peers.push_back(std::make_unique<WirePeer>("127.0.0.20"));
  peers.back()->Dial(port);
  ASSERT_TRUE(game.Until(Peers(), [&] { return session().serverPlayers.size() == 8; }, 0.0f));
  EXPECT_NEAR(timeout(), 4.774648f, 1e-4f);
}

TEST_F(LobbyCountdown, WhenItRunsOutEveryClientIsToldTheMapBeforeTheHostLoadsIt) {
  Connect(1);
  LogInAs(0, "Ann");
  game.Frames(56, kFrame);
  EXPECT_EQ(GameEngine::Gamemode, Gamemode::Singleplayer);
  ASSERT_TRUE(game.Until(Peers(), [&] { return !peers[0]->All<LoadMapMsg>().empty(); }, kFrame));
  EXPECT_FALSE(BrantelNetworkManager::Listening);
  EXPECT_EQ(GameEngine::Gamemode, Gamemode::Network);
  EXPECT_EQ(GameEngine::Instance, nullptr) << "the map is still loading";
  const std::string scene = peers[0]->All<LoadMapMsg>().front()->SceneName;
  ASSERT_TRUE(game.Until(Peers(), [] { return GameEngine::Instance != nullptr; }));
  EXPECT_EQ(game.engine().scenes().activeScene()->name(), scene);
  game.Run(Peers(), 20.0f, kFrame);
  EXPECT_EQ(peers[0]->All<LoadMapMsg>().size(), 1u) << "it does not run again";
}

TEST_F(LobbyCountdown, ALocalNetworkHostNeverStartsByItself) {
  Connect(2);
  BrantelNetworkManager::Listening = false;
  const float before = timeout();
  game.Frames(120, kFrame);
  EXPECT_EQ(GameEngine::Gamemode, Gamemode::Singleplayer);
  EXPECT_EQ(timeout(), before);
}

TEST_F(HostSession, AfterShutdownNothingIsSentOrReceivedAndTheLobbyListIsItsOwnAgain) {
  Connect(1);
  LogInAs(0, "Ann");
  session().Shutdown();
  EXPECT_EQ(session().hostId, engine::net::kNoHost);
  EXPECT_TRUE(session().serverPlayers.empty());
  EXPECT_NE(&session().clientPlayers(), &session().serverPlayers);
  ASSERT_TRUE(game.Until(Peers(), [&] { return peers[0]->disconnects() > 0; }));
  peers[0]->Forget();
  session().SendToAll(SelectedDroneMsg::Create(Drone::Fast), BrantelNetworkManager::reliableChannel);
  Drain();
  EXPECT_TRUE(peers[0]->records().empty());
}

}  // namespace
}  // namespace game
