/*
 * Plays a client's side of a network match with two drones, one flown here and one reported by
 * another machine. State records are built by hand and passed straight to DroneController::Sync,
 * so no second machine is involved. The tests check what a record may change, what goes on between
 * records, and who decides about ownership, death and return. CreateFrom turns a drone back into a
 * record, which lets a whole state be compared at once.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "net/wire/messages.h"
#include "platform/audio/scene/audio_source.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/animator.h"
#include "projectiles/object_pool.h"
#include "support/network_match.h"

namespace game {
namespace {

using testsupport::Instruction;
using testsupport::NetworkMatch;

// A client's match: this machine flies Ann's drone, Bob's comes from another machine.
class ClientMatch : public ::testing::Test {
 protected:
  void SetUp() override {
    // The first ID says which of the drones below belongs to this machine.
    game.StartAsClient("Ann1", {Instruction("Ann1", "Ann", Drone::Fast, {0.0f, 80.0f, -40.0f}),
                                Instruction("Bob2", "Bob", Drone::Heavy, {20.0f, 80.0f, -40.0f}, 90.0f)});
    game.Frames(1);
    own = game.Drone("Ann1");
    bob = game.Drone("Bob2");
    // A fatal failure in SetUp skips the test body, so the tests can use both pointers without
    // checking them.
    ASSERT_TRUE(own && bob);
  }

  // Bob's drone as Bob's machine might report it.
  static DroneSyncMsg BobsState() {
    // Values differ from those of a new drone and mostly from each other, so a field left out or
    // mixed up shows in the comparison. Active keeps its default, which stands for a drone in
    // play.
    DroneSyncMsg msg;
    msg.ID = "Bob2";
    msg.X = -12.0f, msg.Y = 75.0f, msg.Z = 33.0f;
    const engine::Quaternion turned = engine::Quaternion::Euler(10.0f, 200.0f, 0.0f);
    msg.qX = turned.x, msg.qY = turned.y, msg.qZ = turned.z, msg.qW = turned.w;
    msg.hp = 37.5f;
    msg.BouncyBullet = 12;
    msg.weapon = Weapon::Rocket;
    msg.Lives = 2;
    msg.Kills = 3;
    msg.Deaths = 1;
    msg.DamageDone = 55.0f, msg.DamageReceived = 44.0f, msg.SelfDamage = 3.0f, msg.SelfKillingDamage = 2.0f;
    msg.KillingDamage = 21.0f, msg.HealthRecovered = 17.0f, msg.TimeAlive = 61.0f;
    msg.iX = 0.5f, msg.iY = 0.0f, msg.iZ = -1.0f;
    msg.Lift = 1.3f;
    return msg;
  }

  NetworkMatch game;
  DroneController* own = nullptr;
  DroneController* bob = nullptr;
};

std::vector<float> Numbers(const DroneSyncMsg& m) {
  // Flattens a record in a fixed order, so that the index in a failure message leads to its field.
  // ID and Active are left out and need checks of their own; a new field is compared only once it
  // is listed here.
  return {m.X, m.Y, m.Z, m.qX, m.qY, m.qZ, m.qW, m.hp, static_cast<float>(m.BouncyBullet), static_cast<float>(m.weapon),
          static_cast<float>(m.Lives), static_cast<float>(m.Kills), static_cast<float>(m.Deaths), m.DamageDone,
          m.DamageReceived, m.SelfDamage, m.SelfKillingDamage, m.KillingDamage, m.HealthRecovered, m.TimeAlive,
          m.iX, m.iY, m.iZ, m.Lift};
}

TEST_F(ClientMatch, AStateRecordTakesOverAnotherPlayersDroneAndShowsItsWeapon) {
  const DroneSyncMsg state = BobsState();
  DroneController::Sync(state);
  EXPECT_EQ(bob->rb->position(), (engine::Vector3{-12.0f, 75.0f, 33.0f}));
  // Reading the state back from the drone shows that it arrived in the drone itself, not merely in
  // the message.
  const DroneSyncMsg reported = DroneSyncMsg::CreateFrom(*bob);
  EXPECT_EQ(reported.ID, "Bob2");
  EXPECT_TRUE(reported.Active);
  const std::vector<float> sent = Numbers(state), taken = Numbers(reported);
  for (size_t i = 0; i < sent.size(); ++i) EXPECT_NEAR(taken[i], sent[i], 1e-4f) << "number " << i;
  EXPECT_EQ(bob->anim->targetState(), "Rocket");
  const engine::Vector3 velocity = bob->rb->velocity();
  // The same record a second time must not disturb the speed, which does not travel in it.
  DroneController::Sync(state);
  EXPECT_EQ(bob->rb->velocity(), velocity) << "the body is placed, its motion is left alone";
}

TEST_F(ClientMatch, EveryRecordShowsTheWeaponItNames) {
  // None comes last, so that Empty has a weapon to replace.
  const std::pair<Weapon, const char*> cases[] = {
      {Weapon::Homming, "Homming"}, {Weapon::Glove, "BoxGlove"},     {Weapon::TeslaCoil, "TeslaCoil"},
      {Weapon::FlySwatter, "Flyswatter"}, {Weapon::Ricochet, "Ricochet"}, {Weapon::None, "Empty"},
  };
  for (const auto& [weapon, state] : cases) {
    DroneSyncMsg msg = BobsState();
    msg.weapon = weapon;
    DroneController::Sync(msg);
    // The target state changes at once, but the current one follows only when the transition has
    // ended.
    game.Frames(30);  // the transition plays out
    EXPECT_EQ(bob->anim->currentState(), state) << static_cast<int>(weapon);
  }
}

TEST_F(ClientMatch, RecordsAboutThisPlayersOwnDroneOrAnUnknownOneChangeNothing) {
  // Lets the animator come to rest first, so that a change of its target could only come from the
  // record.
  game.Frames(30);
  const std::string shown = own->anim->currentState();
  DroneSyncMsg mine = BobsState();
  mine.ID = "Ann1";
  const engine::Vector3 where = own->rb->position();
  DroneController::Sync(mine);
  EXPECT_EQ(own->rb->position(), where);
  // The record carries 37.5 health and a rocket, so taking over either of them would show here.
  EXPECT_EQ(own->stats.CurrentHP, own->stats.MaxHP);
  EXPECT_EQ(own->weapon, Weapon::None);
  EXPECT_EQ(own->anim->targetState(), shown) << "not even the animator hears it";
  DroneSyncMsg stranger = BobsState();
  stranger.ID = "Zed9";
  // An ID that matches nobody must not fall back on the other drone.
  DroneController::Sync(stranger);
  EXPECT_EQ(bob->stats.CurrentHP, bob->stats.MaxHP);
}

TEST_F(ClientMatch, AnotherPlayersDroneFliesOnWithTheControlsLastReported) {
  DroneController::Sync(BobsState());
  const engine::Vector3 from = bob->rb->position();
  game.Frames(30);
  EXPECT_EQ(bob->input, (engine::Vector3{0.5f, 0.0f, -1.0f})) << "nobody here steers it";
  EXPECT_FLOAT_EQ(bob->Lift, 1.3f);
  EXPECT_GT(bob->rb->position().y, from.y) << "lift above 1 climbs between records";
}

TEST_F(ClientMatch, ThisPlayersDroneHoversBehindThePauseMenuWhileTheMatchGoesOn) {
  InputManager::VirtualJoystickInput = {1.0f, 0.0f, -1.0f};
  // One frame may pass before the stick reaches the drone, hence two here and again after the
  // pause.
  game.Frames(2);
  EXPECT_EQ(own->input, InputManager::VirtualJoystickInput);
  game.match().PauseGame();
  const float alive = own->scores.TimeAlive;
  const float clock = game.match().Timer;
  game.Frames(30);
  EXPECT_EQ(own->input, engine::Vector3::Zero());
  EXPECT_FLOAT_EQ(own->Lift, 1.0f);
  // Unlike a pause in a local match, this one leaves the clock running: thirty frames add more
  // than 0.4 seconds to the time alive and take as much off the match timer.
  EXPECT_FLOAT_EQ(game.engine().time().timeScale(), 1.0f);
  EXPECT_GT(own->scores.TimeAlive, alive + 0.4f);
  EXPECT_LT(game.match().Timer, clock - 0.4f);
  game.match().ResumeGame();
  game.Frames(2);
  EXPECT_EQ(own->input, InputManager::VirtualJoystickInput);
}

TEST_F(ClientMatch, ThisMachineTakesItsDroneBackFromTheComputerUntilTheMatchIsOver) {
  // Hands the drone to the computer by force; a single frame is enough for this machine to claim
  // it again while the match runs.
  own->owner = Owner::CPU;
  game.Frames(1);
  EXPECT_EQ(own->owner, Owner::Network);
  game.match().EndGame();
  game.Frames(5);
  EXPECT_EQ(own->owner, Owner::CPU) << "behind the results every drone stays with the computer";
  EXPECT_EQ(bob->owner, Owner::CPU);
}

TEST_F(ClientMatch, AnotherPlayersDroneFallsAndComesBackWhenItsOwnMachineSaysSo) {
  DroneController::ApplyDamage(*bob, 500.0f, *own, false);
  // Health is already below zero when this second hit lands, so it must not count as another kill.
  DroneController::ApplyDamage(*bob, 500.0f, *own, false);
  EXPECT_TRUE(bob->gameObject().activeSelf()) << "its own machine decides whether it dies";
  EXPECT_EQ(own->scores.Kills, 1) << "the hit that took it to zero counts for its sender, once";
  EXPECT_EQ(bob->scores.Deaths, 0);

  // Starts from Bob's present state, so that the record differs from it just in what his death
  // changes.
  DroneSyncMsg down = DroneSyncMsg::CreateFrom(*bob);
  down.Active = false;
  down.hp = -20.0f;
  down.Deaths = 1;
  down.Lives = 2;
  DroneController::Sync(down);
  EXPECT_FALSE(bob->gameObject().activeSelf());
  EXPECT_EQ(std::count_if(DroneController::drones.begin(), DroneController::drones.end(),
                          [this](const auto& d) { return d.get() == bob; }), 0);
  // The newest wreck is at the back of the pool's list.
  const engine::GameObject* wreck = game.match().pool->pool.at("Death").back().get();
  EXPECT_TRUE(wreck->activeSelf());
  EXPECT_LT(engine::Distance(wreck->transform().position(), bob->rb->position()), 0.5f);
  EXPECT_EQ(bob->scores.Deaths, 1);

  game.Frames(10);
  // Going from an inactive record to an active one is what revives the drone; no respawn delay is
  // waited for on this side.
  DroneSyncMsg back = BobsState();
  back.hp = 100.0f;
  DroneController::Sync(back);
  EXPECT_TRUE(bob->gameObject().activeSelf());
  EXPECT_EQ(bob->rb->position(), (engine::Vector3{-12.0f, 75.0f, 33.0f})) << "where it reappeared over there";
  EXPECT_TRUE(bob->CanUsePrimary);
}

TEST_F(ClientMatch, OnlyThisPlayersOwnEngineIsSilent) {
  EXPECT_EQ(own->EngineSound->volume, 0.0f);
  EXPECT_GT(bob->EngineSound->volume, 0.0f);
}

}  // namespace
}  // namespace game
