// The host of a network match with its real session on loopback; the clients are WirePeers.
#include <gtest/gtest.h>

#include <memory>

#include "platform/ui/text.h"
#include "presentation/in_game_ui_manager.h"
#include "projectiles/object_pool.h"
#include "support/network_match.h"

namespace game {
namespace {

using testsupport::NetworkMatch;
using testsupport::WirePeer;

// Tests call Join first, then set any match options, then StartNetworkMatch. `peers` and `ids`
// share their index, so IdOf(0) is the ID given to the first name passed to Join.
class HostMatch : public ::testing::Test {
 protected:
  // This machine hosts as Hal; each of `names` joins and logs in.
  void Join(const std::vector<std::string>& names) {
    const uint16_t port = game.Host("Hal");
    ASSERT_NE(port, 0);
    for (size_t i = 0; i < names.size(); ++i) {
      peers.push_back(std::make_unique<WirePeer>());
      peers.back()->Dial(port);
    }
    // The host is in serverPlayers too, hence the extra one: with Bob and Cy the wait is for three
    // entries. Connecting is enough to be listed; the logins follow only once all are in.
    ASSERT_TRUE(game.Until(Peers(), [&] { return game.session().serverPlayers.size() == names.size() + 1; }));
    for (size_t i = 0; i < names.size(); ++i) {
      LogInMsg login;
      login.playerName = names[i];
      peers[i]->Send(login);
    }
    ASSERT_TRUE(game.Until(Peers(), [&] {
      for (const auto& peer : peers) {
        if (peer->All<LogInResponseMsg>().empty()) return false;
      }
      return true;
    }));
    // Collected only after each peer has its answer, so front() exists and the order is that of
    // `names`.
    for (const auto& peer : peers) ids.push_back(peer->All<LogInResponseMsg>().front()->ID);
  }

  // Gamemode must be Network before the match starts, as an open session alone does not make it a
  // network match. Forget drops what the peers have read so far, such as the login answers; the
  // announcements of the start are read later, when a test pumps the peers.
  GameEngine& StartNetworkMatch(const std::string& map = "Arena") {
    GameEngine::Gamemode = Gamemode::Network;
    GameEngine& match = game.StartMatch(map);
    for (const auto& peer : peers) peer->Forget();
    return match;
  }

  const std::string& IdOf(size_t peer) const { return ids[peer]; }
  const std::string& HostId() const { return BrantelNetworkManager::ThisPlayer.ID; }

  // Leaves out slots a test has reset to make a machine go away, while the remaining peers keep
  // their indices.
  std::vector<WirePeer*> Peers() const {
    std::vector<WirePeer*> all;
    for (const auto& peer : peers) {
      if (peer) all.push_back(peer.get());
    }
    return all;
  }
  // Lets what is on its way arrive, without running the game.
  void Drain() {
    testsupport::PumpUntil([] {}, Peers(), [] { return false; }, std::chrono::milliseconds(150));
  }

  // The returned pointers refer to messages the peer keeps, so they are to be used before its next
  // Forget.
  template <class T>
  static std::vector<const T*> About(const WirePeer& peer, const std::string& id) {
    return peer.All<T>([&id](const T& msg) { return msg.ID == id; });
  }

  NetworkMatch game;
  std::vector<std::unique_ptr<WirePeer>> peers;
  std::vector<std::string> ids;
};

TEST_F(HostMatch, CreatesOneDronePerParticipantAndAnnouncesEachToEveryClient) {
  Join({"Bob", "Cy"});
  GameEngine::Gametype = Gametype::Lives;
  GameEngine::aidifficulty = AIDifficulty::Easy;
  GameEngine& match = StartNetworkMatch();
  // Taken before any further frame moves the drones, to be compared with what the clients receive.
  std::vector<SpawnDronesMsg> created;
  for (DroneController* drone : game.Drones()) created.push_back(SpawnDronesMsg::Create(*drone));

  const std::vector<Player> participants = game.session().serverPlayers;
  ASSERT_EQ(created.size(), 3u) << "no computer drones";
  // Drones are created in the order of serverPlayers, where the host comes first, then the
  // clients.
  for (size_t i = 0; i < created.size(); ++i) {
    EXPECT_EQ(created[i].IDs, participants[i].ID);
    EXPECT_EQ(created[i].name, participants[i].PlayerName);
  }
  EXPECT_EQ(created[0].IDs, HostId());
  for (DroneController* drone : game.Drones()) EXPECT_EQ(drone->owner, Owner::Network);
  EXPECT_EQ(GameEngine::aidifficulty, AIDifficulty::Imposible);
  EXPECT_EQ(GameEngine::Gametype, Gametype::Time);
  EXPECT_FALSE(match.WaitForServer);
  DroneController* own = game.Drone(HostId());
  EXPECT_EQ(match.gui1->player.get(), own);
  EXPECT_TRUE(own->HUD);
  EXPECT_FALSE(game.Drone(IdOf(0))->HUD);

  // Each client is sent all three drones, its own included: it creates none without an
  // instruction.
  ASSERT_TRUE(game.Until(Peers(), [&] {
    return peers[0]->All<SpawnDronesMsg>().size() == 3 && peers[1]->All<SpawnDronesMsg>().size() == 3;
  }));
  for (const auto& peer : peers) {
    const auto received = peer->All<SpawnDronesMsg>();
    for (size_t i = 0; i < created.size(); ++i) {
      EXPECT_EQ(received[i]->IDs, created[i].IDs) << "in the order of the host's list";
      EXPECT_EQ(received[i]->name, created[i].name);
      EXPECT_EQ(received[i]->drones, created[i].drones);
      // Where it was placed; it has since had a physics step of its own.
      EXPECT_LT(engine::Distance(received[i]->Position(), created[i].Position()), 0.05f);
      EXPECT_LT(engine::Angle(received[i]->Rotation(), created[i].Rotation()), 0.5f);
    }
    for (const auto channel : peer->ChannelsOf<SpawnDronesMsg>()) EXPECT_EQ(channel, WirePeer::kReliable);
  }
}

TEST_F(HostMatch, ReportsItsOwnDroneFiveTimesASecondAndTheClockEveryPiSeconds) {
  Join({"Bob"});
  StartNetworkMatch();
  // At five reports a second 1.9 seconds give nine or ten, with one to spare. The time also stays
  // below pi seconds, so the only game state so far is the one sent at the start, with about 180
  // on the clock.
  game.Run(Peers(), 1.9f, 0.02f);
  Drain();
  const auto reports = About<DroneSyncMsg>(*peers[0], HostId());
  EXPECT_GE(reports.size(), 9u);
  EXPECT_LE(reports.size(), 11u);
  EXPECT_TRUE(About<DroneSyncMsg>(*peers[0], IdOf(0)).empty()) << "Bob's drone is Bob's to report";
  for (const auto channel : peers[0]->ChannelsOf<DroneSyncMsg>()) EXPECT_EQ(channel, WirePeer::kUnreliable);
  const DroneSyncMsg& last = *reports.back();
  const DroneController& own = *game.Drone(HostId());
  // The drone has flown on since its last report, up to a fifth of a second ago, so the positions
  // agree only roughly.
  EXPECT_LT(engine::Distance({last.X, last.Y, last.Z}, own.transform().position()), 1.0f);
  EXPECT_EQ(last.hp, own.stats.CurrentHP);

  ASSERT_EQ(peers[0]->All<GamestateMsg>().size(), 1u);
  EXPECT_NEAR(peers[0]->All<GamestateMsg>().front()->Timer, 180.0f, 0.1f);
  // Brings the total to 3.3 seconds, just past pi: the second state is due, the third not before
  // about 6.28.
  game.Run(Peers(), 1.4f, 0.02f);
  Drain();
  const auto states = peers[0]->All<GamestateMsg>();
  ASSERT_EQ(states.size(), 2u);
  EXPECT_NEAR(states[1]->Timer, 180.0f - 3.1415927f, 0.05f);
  EXPECT_FALSE(states[1]->HasEnded);
  for (const auto channel : peers[0]->ChannelsOf<GamestateMsg>()) EXPECT_EQ(channel, WirePeer::kUnreliable);
}

// No frame runs between the shots, so each projectile stays exactly where it was fired and can be
// compared with its announcement without tolerance.
TEST_F(HostMatch, AnnouncesEveryShotOnce) {
  Join({"Bob"});
  GameEngine& match = StartNetworkMatch();
  DroneController& own = *game.Drone(HostId());
  ObjectPool& pool = *match.pool;
  struct Fired {
    std::string tag;
    engine::Vector3 position;
    engine::Quaternion rotation;
  };
  std::vector<Fired> fired;
  // The object taken last from the pool is at the back of its tag's list, which makes it the shot
  // just fired.
  const auto lastOf = [&pool](const std::string& tag) { return pool.pool.at(tag).back().get(); };

  DroneController::ShootSecondary(own);
  fired.push_back({"Bullet", lastOf("Bullet")->transform().position(), lastOf("Bullet")->transform().rotation()});
  // With a bouncy bullet in stock the next secondary shot takes the BouncyBullet tag. The waiting
  // time left by the first shot has to be cleared by hand, because no game time passes here.
  own.BouncyBullets = 1;
  own.TimeToNextSecondaryFire = 0.0f;
  DroneController::ShootSecondary(own);
  fired.push_back({"BouncyBullet", lastOf("BouncyBullet")->transform().position(), lastOf("BouncyBullet")->transform().rotation()});
  for (const Weapon weapon : {Weapon::Rocket, Weapon::Homming, Weapon::Glove, Weapon::Ricochet}) {
    own.weapon = weapon;
    DroneController::ShootPrimary(own);
    const std::string tag = match.WeaponToString(weapon);
    fired.push_back({tag, lastOf(tag)->transform().position(), lastOf(tag)->transform().rotation()});
  }
  // These two weapons take nothing from the pool, so nothing is added to `fired`; they are
  // announced by type and ID alone.
  own.weapon = Weapon::TeslaCoil;
  DroneController::ShootPrimary(own);
  own.weapon = Weapon::FlySwatter;
  DroneController::ShootPrimary(own);

  ASSERT_TRUE(game.Until(Peers(), [&] { return peers[0]->All<EmtpyWithIdMsg>().size() == 2; }));
  // Lets a duplicate of any announcement arrive before the counts are compared.
  Drain();
  const auto shots = peers[0]->All<SpawnFromPoolMsg>();
  ASSERT_EQ(shots.size(), fired.size());
  for (size_t i = 0; i < shots.size(); ++i) {
    SCOPED_TRACE(fired[i].tag);
    EXPECT_EQ(shots[i]->id, fired[i].tag);
    EXPECT_EQ(shots[i]->sender, HostId());
    EXPECT_EQ(shots[i]->sound, i < 2) << "the machine gun's sound plays on arrival";
    EXPECT_EQ(shots[i]->Position(), fired[i].position);
    EXPECT_EQ(shots[i]->Rotation(), fired[i].rotation);
  }
  const auto melee = peers[0]->All<EmtpyWithIdMsg>();
  EXPECT_EQ(melee[0]->type, MsgType::TeslaCoil);
  EXPECT_EQ(melee[1]->type, MsgType::Flyswatter);
  EXPECT_EQ(melee[0]->ID, HostId());
  for (const auto channel : peers[0]->ChannelsOf<SpawnFromPoolMsg>()) EXPECT_EQ(channel, WirePeer::kReliable);
  for (const auto channel : peers[0]->ChannelsOf<EmtpyWithIdMsg>()) EXPECT_EQ(channel, WirePeer::kReliable);
}

TEST_F(HostMatch, ALocalMatchSaysNothingEvenWithASessionOpen) {
  Join({"Bob"});
  // Called directly and not through StartNetworkMatch, so Gamemode is not switched to Network
  // although Bob is connected.
  game.StartMatch();  // a single-player match with computer drones
  peers[0]->Forget();
  game.Run(Peers(), 4.0f, 0.02f);
  Drain();
  int shots = 0;
  for (DroneController* drone : game.Drones()) shots += drone->shotsFired;
  // Without a shot fired the silence checked next would prove nothing.
  ASSERT_GT(shots, 0);
  EXPECT_TRUE(peers[0]->records().empty());
}

TEST_F(HostMatch, FliesADepartedPlayersDroneUntilTheyComeBack) {
  Join({"Bob", "Cy"});
  StartNetworkMatch();
  const std::string bob = IdOf(0);
  DroneController& bobs = *game.Drone(bob);
  peers[0].reset();  // Bob's machine goes away
  // Only Cy's peer is pumped, as Bob's slot is now empty. The drone itself stays in the match;
  // just its owner changes once the host notices the lost connection.
  ASSERT_TRUE(game.Until({peers[1].get()}, [&] { return bobs.owner == Owner::CPU; }));
  game.Run({peers[1].get()}, 1.0f, 0.02f);
  Drain();
  EXPECT_GE(About<DroneSyncMsg>(*peers[1], bob).size(), 4u) << "the host reports the drone it flies";

  // A fresh connection in Bob's old slot, to the port the host's session is still bound to.
  peers[0] = std::make_unique<WirePeer>();
  peers[0]->Dial(game.session().transport()->BoundPort(game.session().hostId).value_or(0));
  ASSERT_TRUE(game.Until(Peers(), [&] { return peers[0]->connected(); }));
  // RetryLogin carries the ID from the first login, and this is what ties the new connection to
  // the drone already flying. A plain login carries only a name.
  peers[0]->Send(EmtpyWithIdMsg::Create(bob, MsgType::RetryLogin));
  ASSERT_TRUE(game.Until(Peers(), [&] { return bobs.owner == Owner::Network; }));
  Drain();
  // Drops the reports the host sent while it flew the drone. This peer sends none for Bob, so any
  // that reach Cy from here on would be the host's.
  peers[1]->Forget();
  game.Run(Peers(), 1.0f, 0.02f);
  Drain();
  EXPECT_TRUE(About<DroneSyncMsg>(*peers[1], bob).empty()) << "Bob reports his drone again";
}

TEST_F(HostMatch, TellsEveryoneAtOnceWhenItsDroneDiesAndAgainWhenItIsBack) {
  Join({"Bob"});
  StartNetworkMatch();
  DroneController& own = *game.Drone(HostId());
  // Gets the regular reports going and then discards them, so that the first one found after the
  // damage is the one about the death.
  game.Run(Peers(), 0.5f, 0.02f);
  Drain();
  peers[0]->Forget();
  DroneController::ApplyDamage(own, 500.0f, *game.Drone(IdOf(0)), false);
  ASSERT_FALSE(own.gameObject().activeSelf());
  // Frames of a millisecond hardly advance the game's time, so the message has to come from the
  // death itself and not from the next regular report.
  ASSERT_TRUE(game.Until(Peers(), [&] { return !About<DroneSyncMsg>(*peers[0], HostId()).empty(); }, 0.001f));
  const DroneSyncMsg& death = *About<DroneSyncMsg>(*peers[0], HostId()).front();
  EXPECT_FALSE(death.Active);
  EXPECT_EQ(death.Deaths, 1);
  EXPECT_LE(death.hp, 0.0f);

  // The drone is still down after these 2.5 seconds; the further second below takes it past its
  // respawn at about three.
  game.Run(Peers(), 2.5f, 0.02f);
  Drain();
  EXPECT_EQ(About<DroneSyncMsg>(*peers[0], HostId()).size(), 1u) << "a drone that is down says nothing more";
  game.Run(Peers(), 1.0f, 0.02f);
  Drain();
  const auto after = About<DroneSyncMsg>(*peers[0], HostId());
  // The death is still among these, so three means at least two reports since the drone came back.
  ASSERT_GE(after.size(), 3u);
  EXPECT_TRUE(after.back()->Active);
  EXPECT_EQ(after.back()->hp, own.stats.MaxHP);
}

TEST_F(HostMatch, BringsBackTheDroneOfAPlayerWhoLeftWhileItWasDown) {
  Join({"Bob"});
  StartNetworkMatch();
  DroneController& bobs = *game.Drone(IdOf(0));
  // A full copy of the drone's present state with two fields changed: the host takes the drone
  // down because Bob's machine says so, without any damage of its own.
  DroneSyncMsg down = DroneSyncMsg::CreateFrom(bobs);
  down.Active = false;
  down.Deaths = 1;
  peers[0]->Send(down, WirePeer::kUnreliable);
  ASSERT_TRUE(game.Until(Peers(), [&] { return !bobs.gameObject().activeSelf(); }));
  peers[0].reset();
  ASSERT_TRUE(game.Until(Peers(), [&] { return bobs.owner == Owner::CPU; }));
  // Nobody is left to report the drone as active again, so the host has to bring it back itself,
  // although the owner changed while it was down.
  game.Seconds(3.1f);
  EXPECT_TRUE(bobs.gameObject().activeSelf()) << "flown by the computer from its respawn on";
}

TEST_F(HostMatch, EndsWhenItsClockRunsOutAndTellsEveryClientBeforeItCloses) {
  Join({"Bob"});
  GameEngine& match = StartNetworkMatch();
  match.Timer = 0.3f;
  // Ranks Bob above the host although the host's drone was created first, so the order of the
  // table differs from the order of creation.
  game.Drone(IdOf(0))->scores.DamageDone = 40.0f;
  // Once the client sees the disconnect it has read what was sent before it, so its records can be
  // examined without draining.
  ASSERT_TRUE(game.Until(Peers(), [&] { return peers[0]->disconnects() > 0; }));
  ASSERT_TRUE(match.HasEnded);
  EXPECT_EQ(game.session().hostId, engine::net::kNoHost);
  // The host's final word, in order on the reliable channel: every drone's state as its table
  // has it, then the end.
  std::vector<std::string> finals;
  bool ended = false;
  for (const WirePeer::Record& record : peers[0]->records()) {
    // Regular reports on the unreliable channel are skipped; they have no fixed place relative to
    // the end.
    if (record.channel != WirePeer::kReliable) continue;
    if (const auto* state = dynamic_cast<const DroneSyncMsg*>(record.message.get())) {
      // `ended` is updated only after this check, so any state that follows the end message fails
      // here.
      EXPECT_FALSE(ended) << "final states come before the end";
      finals.push_back(state->ID);
      if (state->ID == IdOf(0)) {
        EXPECT_EQ(state->DamageDone, 40.0f);
      }
    }
    if (const auto* state = dynamic_cast<const GamestateMsg*>(record.message.get())) ended = ended || state->HasEnded;
  }
  EXPECT_TRUE(ended);
  EXPECT_EQ(finals, (std::vector<std::string>{IdOf(0), HostId()})) << "in the order of the table";
  const auto& rows = match.results();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].name, "Bob");
  EXPECT_FALSE(rows[0].human);
  EXPECT_EQ(rows[1].name, "Hal");
  EXPECT_TRUE(rows[1].human);
}

}  // namespace
}  // namespace game
