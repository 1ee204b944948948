/*
 * Covers the menu steps that change the static match settings, the small Extensions helpers, and
 * the mapping from weapons to tags and pictures. The settings are statics that outlive a test, so
 * the tests that change them begin by resetting them. Apart from that reset nothing here starts a
 * match: functions are called directly and their results compared.
 */
#include <gtest/gtest.h>

#include <array>
#include <map>

#include "match/extensions.h"
#include "match/game_engine.h"
#include "platform/random/random.h"
#include "support/game_fixture.h"

namespace game {
namespace {

using testsupport::GameFixture;

// One row holds a mode and a starting difficulty, and where a step right and a step left lead from
// that same start.
struct Step {
  Gamemode mode;
  AIDifficulty from;
  AIDifficulty right;
  AIDifficulty left;
};

TEST(MatchSettings, DifficultySteppingOffersNoneOnlyToSeveralLocalPlayers) {
  GameFixture::ResetGameStatics();
  using D = AIDifficulty;
  // Singleplayer and Network go round from Easy to Imposible and skip None. Three and four players
  // reach None by stepping left from Easy. With two players, right from Imposible lands on None,
  // yet left from Easy goes to Imposible.
  const Step steps[] = {
      {Gamemode::Singleplayer, D::None, D::Easy, D::Imposible},   {Gamemode::Singleplayer, D::Easy, D::Normal, D::Imposible},
      {Gamemode::Singleplayer, D::Imposible, D::Easy, D::Hard},   {Gamemode::Network, D::Imposible, D::Easy, D::Hard},
      {Gamemode::TwoPlayers, D::Imposible, D::None, D::Hard},     {Gamemode::TwoPlayers, D::Easy, D::Normal, D::Imposible},
      {Gamemode::ThreePlayers, D::Easy, D::Normal, D::None},      {Gamemode::FourPlayers, D::Easy, D::Normal, D::None},
      {Gamemode::FourPlayers, D::None, D::Easy, D::Imposible},    {Gamemode::FourPlayers, D::Normal, D::Hard, D::Easy},
      {Gamemode::FourPlayers, D::Hard, D::Imposible, D::Normal},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(::testing::Message() << "mode " << static_cast<int>(step.mode) << " from " << static_cast<int>(step.from));
    GameEngine::Gamemode = step.mode;
    GameEngine::aidifficulty = step.from;
    GameEngine::AIDifficultyRight();
    EXPECT_EQ(GameEngine::aidifficulty, step.right);
    // Put back because the step right has already moved it; both directions are measured from the
    // same value.
    GameEngine::aidifficulty = step.from;
    GameEngine::AIDifficultyLeft();
    EXPECT_EQ(GameEngine::aidifficulty, step.left);
  }
  GameFixture::ResetGameStatics();
}

// There are two game types, so left and right both switch to the other one. The second half
// changes settings away from their start values and expects ResetMatchSettings to bring them back,
// the damage multiplier included.
TEST(MatchSettings, GametypeButtonsToggleAndReturnToMainMenuValuesAreTheStartValues) {
  GameFixture::ResetGameStatics();
  GameEngine::GametypeRight();
  EXPECT_EQ(GameEngine::Gametype, Gametype::Lives);
  GameEngine::GametypeRight();
  EXPECT_EQ(GameEngine::Gametype, Gametype::Time);
  GameEngine::GametypeLeft();
  EXPECT_EQ(GameEngine::Gametype, Gametype::Lives);

  GameEngine::P3Owner = Owner::Joystick2;
  GameEngine::P2Drone = Drone::Heavy;
  GameEngine::DamageMultiplier = 2.0f;
  GameEngine::ResetMatchSettings();
  EXPECT_EQ(GameEngine::Gametype, Gametype::Time);
  EXPECT_EQ(GameEngine::P1Owner, Owner::KeyboardAndJoystick);
  EXPECT_EQ(GameEngine::P3Owner, Owner::CPU);
  EXPECT_EQ(GameEngine::P2Drone, Drone::Balanced);
  EXPECT_EQ(GameEngine::aidifficulty, AIDifficulty::Normal);
  EXPECT_FLOAT_EQ(GameEngine::DamageMultiplier, 1.0f);
}

TEST(Extensions, RemapDoesNotClampAndRandomFavoursInnerElements) {
  EXPECT_FLOAT_EQ(Extensions::Remap(5, 0, 10, 100, 200), 150.0f);
  // 20 is twice the input range, so the result runs on to 100 + 2 * 100 = 300 instead of stopping
  // at 200.
  EXPECT_FLOAT_EQ(Extensions::Remap(20, 0, 10, 100, 200), 300.0f);
  EXPECT_EQ(Extensions::ToInt(true), 1);
  EXPECT_TRUE(Extensions::ToBool(-3));

  // A fixed seed makes the draws, and with them the counts, the same on each run.
  engine::Random::Shared().Seed(99);
  const std::array<char, 3> three = {'a', 'b', 'c'};
  std::map<char, int> counts;
  constexpr int kDraws = 40000;
  for (int i = 0; i < kDraws; ++i) ++counts[Extensions::Random(three)];
  // The shares are those of a position drawn evenly from 0 to 2 and rounded to the nearest index:
  // the ends catch half a unit each and the middle a whole one, hence 25, 50 and 25 percent. With
  // 40000 draws the spread is about 0.0025, so 0.015 leaves ample room.
  EXPECT_NEAR(counts['a'] / double(kDraws), 0.25, 0.015);
  EXPECT_NEAR(counts['b'] / double(kDraws), 0.50, 0.015);
  EXPECT_NEAR(counts['c'] / double(kDraws), 0.25, 0.015);
  EXPECT_EQ(Extensions::Random(std::vector<int>{7}), 7);
}

TEST(WeaponMappings, TagsAndPictures) {
  // A bare controller outside a scene is enough, since the mappings need only its own members.
  // WeaponToSprite returns the address of such a member, so the pointer lives no longer than the
  // match. Numbers outside the enum, here 9 and -1, give an empty tag or null.
  GameEngine match;
  EXPECT_EQ(match.WeaponToString(Weapon::None), "");
  EXPECT_EQ(match.WeaponToString(Weapon::FlySwatter), "FlySwatter");
  EXPECT_EQ(match.WeaponToString(static_cast<Weapon>(9)), "");
  EXPECT_EQ(match.WeaponToSprite(Weapon::FlySwatter), &match.Flyswatter);
  EXPECT_EQ(match.WeaponToSprite(Weapon::None), nullptr);
  EXPECT_EQ(match.SpawnWeaponObject(static_cast<Weapon>(-1)), nullptr);
}

}  // namespace
}  // namespace game
