/*
 * Deals hits, kills, pickups and collisions to two spare drones and checks the health, scores,
 * weapons and pooled effects that follow. The base fixture puts the two in a match with a leader
 * and a runner-up and steps once, so that ranks are settled before a test starts. Damage and
 * contacts are mostly fed in by direct calls, which act at once, while respawns and returning
 * boxes need game time to pass. The parameterised suites reuse the same fixture with tables of
 * cases.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/physics/physics_types.h"
#include "platform/ui/animator.h"
#include "support/drone_range.h"

namespace game {
namespace {

using testsupport::DroneRange;

// Compares addresses in the shared list of drones in play. A downed drone leaves that list
// although its object lives on, so the tests ask this as well as activeSelf.
bool Flying(const DroneController& drone) {
  return std::any_of(DroneController::drones.begin(), DroneController::drones.end(),
                     [&](const auto& d) { return d.get() == &drone; });
}

class Damage : public ::testing::Test {
 protected:
  // Both spare drones already exist here, since members are built before SetUp runs; the step
  // after the leaders join brings the ranking up to date.
  void SetUp() override {
    range.AddLeaders();
    range.Step();
  }
  DroneRange range;
  DroneController& a = range.Add({0.0f, 80.0f, 0.0f});
  DroneController& b = range.Add({10.0f, 80.0f, 0.0f});
};

// Cases name their drones by role because the parameter tables are built before a fixture, and
// thus a drone, exists.
enum class Who { Leader, Second, A, B };

struct BalanceCase {
  Who victim;
  Who sender;
  float multiplier;
  // The whole expected scaling of the raw hit: the match multiplier times what the ranks of both
  // sides add.
  float factor;
};

class Balance : public Damage, public ::testing::WithParamInterface<BalanceCase> {
 protected:
  DroneController& Get(Who who) {
    switch (who) {
      case Who::Leader: return *range.leader;
      case Who::Second: return *range.second;
      case Who::A: return a;
      default: return b;
    }
  }
};

TEST_P(Balance, RankFactorsScaleTheHitAndBothDronesScoreIt) {
  const BalanceCase c = GetParam();
  ASSERT_EQ(range.leader->Rank(), 0);
  ASSERT_EQ(range.second->Rank(), 1);
  ASSERT_GE(a.Rank(), 2);
  DroneController& victim = Get(c.victim);
  DroneController& sender = Get(c.sender);
  GameEngine::DamageMultiplier = c.multiplier;
  // Taken before the hit so that the check is on the difference, whatever the sender had scored
  // already.
  const float done = sender.scores.DamageDone;
  DroneController::ApplyDamage(victim, 10.0f, sender, false);
  // When the second hits the leader this is 10 * 1.382 * 0.95 = 13.129, which leaves the leader
  // with 86.871.
  const float d = 10.0f * c.factor;
  EXPECT_NEAR(victim.stats.CurrentHP, 100.0f - d, 1e-4f);
  // A drone hitting itself is booked under SelfDamage alone; neither the damage done nor the
  // damage received may move.
  if (&victim == &sender) {
    EXPECT_NEAR(victim.scores.SelfDamage, d, 1e-4f);
    EXPECT_FLOAT_EQ(victim.scores.DamageReceived, 0.0f);
    EXPECT_FLOAT_EQ(sender.scores.DamageDone, done);
  } else {
    EXPECT_NEAR(sender.scores.DamageDone - done, d, 1e-2f);
    EXPECT_NEAR(victim.scores.DamageReceived, d, 1e-4f);
    EXPECT_FLOAT_EQ(victim.scores.SelfDamage, 0.0f);
  }
}

// Each factor is the victim's share times the sender's. The leader takes 1.382 and deals 0.8, the
// second takes 1.1 and deals 0.95, and lower ranks count as 1. The leader hitting itself gets both
// of its own: 1.382 * 0.8 = 1.1056.
INSTANTIATE_TEST_SUITE_P(Ranks, Balance,
                         ::testing::Values(BalanceCase{Who::A, Who::B, 1.0f, 1.0f},
                                           BalanceCase{Who::A, Who::B, 2.0f, 2.0f},
                                           BalanceCase{Who::Leader, Who::Second, 1.0f, 1.382f * 0.95f},
                                           BalanceCase{Who::Second, Who::Leader, 1.0f, 1.1f * 0.8f},
                                           BalanceCase{Who::Leader, Who::Leader, 1.0f, 1.382f * 0.8f},
                                           BalanceCase{Who::A, Who::Leader, 1.0f, 0.8f},
                                           BalanceCase{Who::Second, Who::A, 1.0f, 1.1f},
                                           BalanceCase{Who::A, Who::A, 1.0f, 1.0f}));

TEST_F(Damage, AKillCreditsTheFinalHitPutsTheDroneDownAndBringsItBackAfterThreeSeconds) {
  // Weapon, shots and speed are given values first, so that their clearing on death can be seen.
  b.weapon = Weapon::Rocket;
  b.BouncyBullets = 30;
  b.rb->SetVelocity({1.0f, 2.0f, 3.0f});
  DroneController::ApplyDamage(b, 60.0f, a, true);
  EXPECT_TRUE(b.gameObject().activeSelf());
  const engine::Vector3 where = b.rb->position();
  // After the first hit 40 health are left. The final 50 are still credited in full as killing
  // damage, and the damage done adds up to 110.
  DroneController::ApplyDamage(b, 50.0f, a, true);
  EXPECT_EQ(a.scores.Kills, 1);
  EXPECT_FLOAT_EQ(a.scores.KillingDamage, 50.0f);
  EXPECT_FLOAT_EQ(a.scores.DamageDone, 110.0f);
  EXPECT_EQ(b.scores.Deaths, 1);
  EXPECT_EQ(b.Lives(), 2);
  EXPECT_EQ(b.weapon, Weapon::None);
  EXPECT_EQ(b.BouncyBullets, 0);
  EXPECT_EQ(b.rb->velocity(), engine::Vector3::Zero());
  EXPECT_FALSE(b.gameObject().activeSelf());
  EXPECT_FALSE(Flying(b));
  ASSERT_EQ(range.Active("Death"), 1);
  EXPECT_EQ(range.LastSpawned("Death")->transform().position(), where);

  // Checks at 2.9 and 3.1 seconds enclose the respawn delay.
  range.Seconds(2.9f);
  EXPECT_FALSE(b.gameObject().activeSelf());
  range.Seconds(0.2f);
  EXPECT_TRUE(b.gameObject().activeSelf());
  EXPECT_TRUE(Flying(b));
  EXPECT_FLOAT_EQ(b.stats.CurrentHP, b.stats.MaxHP);
  EXPECT_EQ(b.scores.Deaths, 1) << "scores survive the respawn";
}

TEST_F(Damage, KillingItselfCountsAsSelfKillingDamageAndNoKill) {
  // All 120 points are booked although the drone had 100 health: damage beyond zero is not cut
  // off.
  DroneController::ApplyDamage(a, 120.0f, a, false);
  EXPECT_EQ(a.scores.Kills, 0);
  EXPECT_EQ(a.scores.Deaths, 1);
  EXPECT_FLOAT_EQ(a.scores.SelfDamage, 120.0f);
  EXPECT_FLOAT_EQ(a.scores.SelfKillingDamage, 120.0f);
  EXPECT_FLOAT_EQ(a.scores.KillingDamage, 0.0f);
}

struct LastLifeCase {
  Gametype type;
  int livesBefore;
  bool comesBack;
};

class LastLife : public Damage, public ::testing::WithParamInterface<LastLifeCase> {};

TEST_P(LastLife, OnlyALivesMatchKeepsADroneWithoutLivesDown) {
  const LastLifeCase c = GetParam();
  GameEngine::Gametype = c.type;
  b.SetLives(c.livesBefore);
  // Enough to kill in one hit, so exactly one life goes.
  DroneController::ApplyDamage(b, 500.0f, a, false);
  EXPECT_EQ(b.Lives(), c.livesBefore - 1);
  range.Seconds(3.5f);
  EXPECT_EQ(b.gameObject().activeSelf(), c.comesBack);
  EXPECT_EQ(Flying(b), c.comesBack);
}

// In a timed match the count still drops, from 0 to -1 in the last case, but does not keep the
// drone down.
INSTANTIATE_TEST_SUITE_P(Matches, LastLife,
                         ::testing::Values(LastLifeCase{Gametype::Lives, 1, false}, LastLifeCase{Gametype::Lives, 2, true},
                                           LastLifeCase{Gametype::Time, 1, true}, LastLifeCase{Gametype::Time, 0, true}));

// The animator state a weapon's pickup trigger leads to.
std::string StateOf(Weapon weapon) {
  // Two states are spelled unlike their enumerators: Glove leads to BoxGlove and FlySwatter to
  // Flyswatter. Weapons without a case, None among them, give Empty.
  switch (weapon) {
    case Weapon::Rocket: return "Rocket";
    case Weapon::Homming: return "Homming";
    case Weapon::Glove: return "BoxGlove";
    case Weapon::TeslaCoil: return "TeslaCoil";
    case Weapon::FlySwatter: return "Flyswatter";
    case Weapon::Ricochet: return "Ricochet";
    default: return "Empty";
  }
}

class Pickups : public Damage {
 protected:
  // Flies `drone` into the box and out again; the box's trigger sees it in the step between.
  void Collect(DroneController& drone, engine::GameObject& box) {
    DroneRange::Place(drone, box.transform().position());
    range.Step();
    // Left where it was, the drone would still be inside when the box returns and could take it
    // again.
    DroneRange::Place(drone, box.transform().position() + engine::Vector3(0.0f, 60.0f, 0.0f));
    range.Step();
  }
  // Whether the box is back after `seconds` of game time from now, asked just before and after.
  void ExpectBackAfter(engine::GameObject& box, float seconds) {
    // For a delay of four seconds the box is looked at after 3.9 and 4.1; the margin also absorbs
    // the step that passed since the pickup.
    range.Seconds(seconds - 0.1f, 0.05f);
    EXPECT_FALSE(box.activeSelf());
    range.Seconds(0.2f, 0.05f);
    EXPECT_TRUE(box.activeSelf());
  }
};

TEST_F(Pickups, AnItemBoxGivesAWeaponAndComesBackAfterFourSeconds) {
  engine::GameObject& box = *GameEngine::ItemBoxes.front();
  Collect(a, box);
  // Which weapon comes is left open: an entry of the list will do, as long as the animator heads
  // for the state of that same weapon.
  EXPECT_NE(std::find(DroneController::weapons.begin(), DroneController::weapons.end(), a.weapon),
            DroneController::weapons.end());
  EXPECT_EQ(a.anim->targetState(), StateOf(a.weapon));
  EXPECT_EQ(a.pickupsTaken, 1);
  ASSERT_EQ(range.Active("pickUp"), 1);
  EXPECT_EQ(range.LastSpawned("pickUp")->transform().position(), box.transform().position());
  EXPECT_EQ(range.LastSpawned("pickUp")->transform().rotation(), engine::Quaternion::Identity());
  ExpectBackAfter(box, GameEngine::ITEMBOX_RESPAWN);
}

TEST_F(Pickups, ABriefcaseReplacesTheWeaponHeldAndAddsFiftyBouncyShots) {
  engine::GameObject& briefcase = *GameEngine::Briefcases.front();
  a.weapon = Weapon::Rocket;
  a.BouncyBullets = 5;
  Collect(a, briefcase);
  EXPECT_NE(std::find(DroneController::weapons2.begin(), DroneController::weapons2.end(), a.weapon),
            DroneController::weapons2.end());
  // The 5 shots held and the 50 from the briefcase add up, while the weapon is exchanged.
  EXPECT_EQ(a.BouncyBullets, 55);
  EXPECT_EQ(a.anim->targetState(), StateOf(a.weapon));
  ExpectBackAfter(briefcase, GameEngine::ITEMBOX2_RESPAWN);
}

TEST_F(Pickups, AGoldenBriefcaseHealsUpToFullAndCreditsOnlyWhatFits) {
  engine::GameObject& golden = *GameEngine::GoldenBriefcases.front();
  a.weapon = Weapon::Glove;
  // Twenty below full, so that the cap and the credit both show: health stops at 100 and 20 points
  // count as recovered.
  a.stats.CurrentHP = 80.0f;
  Collect(a, golden);
  EXPECT_FLOAT_EQ(a.stats.CurrentHP, 100.0f);
  EXPECT_FLOAT_EQ(a.scores.HealthRecovered, 20.0f);
  EXPECT_EQ(a.BouncyBullets, 75);
  EXPECT_EQ(a.weapon, Weapon::Glove);
  EXPECT_EQ(a.anim->targetState(), "BoxGlove") << "the weapon held is shown again";
  ExpectBackAfter(golden, GameEngine::ITEMBOX3_RESPAWN);
}

TEST_F(Pickups, TwoDronesInOneBoxInTheSameStepGiveItToOnlyOne) {
  engine::GameObject& box = *GameEngine::ItemBoxes.front();
  // The drones sit 0.9 apart on either side of the centre, both within reach of the box. The sum
  // checked below leaves open which of them gets it.
  DroneRange::Place(a, box.transform().position() + engine::Vector3(-0.45f, 0.0f, 0.0f));
  DroneRange::Place(b, box.transform().position() + engine::Vector3(0.45f, 0.0f, 0.0f));
  range.Step();
  EXPECT_EQ(a.pickupsTaken + b.pickupsTaken, 1);
  EXPECT_EQ(range.Active("pickUp"), 1);
}

struct SparkCase {
  std::string tag;
  int sparks;
};

class Sparks : public Damage, public ::testing::WithParamInterface<SparkCase> {};

TEST_P(Sparks, OneImpactPerContactPointOnTerrainEnvironmentAndDronesOnly) {
  const SparkCase c = GetParam();
  engine::GameObject& other = range.scene().CreateGameObject("Touched");
  other.SetTag(c.tag);
  engine::Collision collision;
  collision.gameObject = &other;
  // One slanted normal and one horizontal one, so an effect left standing upright would fail the
  // check on its direction.
  collision.contacts.push_back({{1.0f, 2.0f, 3.0f}, engine::Vector3(1.0f, 1.0f, 0.0f).Normalized()});
  collision.contacts.push_back({{4.0f, 5.0f, 6.0f}, {0.0f, 0.0f, -1.0f}});
  a.OnCollisionEnter(collision);
  ASSERT_EQ(range.Active("Impact"), c.sparks);
  // The newest objects are at the back: with five in the list and two sparks, indices 3 and 4
  // belong to contacts 0 and 1. The lookup throws for an unknown name, so the pool must know
  // Impact even in the cases without sparks.
  const auto& impacts = range.pool().pool.at("Impact");
  for (int i = 0; i < c.sparks; ++i) {
    const engine::Transform& spark = impacts[impacts.size() - c.sparks + i]->transform();
    EXPECT_EQ(spark.position(), collision.contacts[i].point);
    EXPECT_NEAR(engine::Angle(spark.up(), collision.contacts[i].normal), 0.0f, 0.05f);
  }
}

// Tags are compared as text, and Enviroment in this spelling is the one that sparks.
INSTANTIATE_TEST_SUITE_P(Tags, Sparks,
                         ::testing::Values(SparkCase{"Terrain", 2}, SparkCase{"Enviroment", 2}, SparkCase{"Drone", 2},
                                           SparkCase{"ItemBox", 0}, SparkCase{"Untagged", 0}));

TEST_F(Damage, ADroneDroppedOnTheGroundSparksWhereItTouches) {
  DroneRange::Place(a, {20.0f, 0.3f, -30.0f});
  // At 6 units per second the 0.3 below the drone is covered in about 0.05 seconds.
  a.rb->SetVelocity({0.0f, -6.0f, 0.0f});
  range.Step(5);
  ASSERT_GE(range.Active("Impact"), 1);
  EXPECT_NEAR(range.LastSpawned("Impact")->transform().position().y, 0.0f, 0.1f);
  EXPECT_NEAR(range.LastSpawned("Impact")->transform().up().y, 1.0f, 1e-3f);
}

}  // namespace
}  // namespace game
