/*
 * Checks the object pool: which copies it builds, the order it hands them out in, and what it does
 * with tags that are unknown or defined twice. Some tests look at the pool that comes with the
 * map, others build a small one of their own whose size makes the rotation easy to follow.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/content/asset_library.h"
#include "support/drone_range.h"
#include "support/log_capture.h"

namespace game {
namespace {

using testsupport::DroneRange;

class Pool : public ::testing::Test {
 protected:
  // A pool of its own, built in the map's next frame.
  ObjectPool& Build(std::vector<ObjectPool::Pool> definitions) {
    auto& pool = range.scene().CreateGameObject("Test Pool").AddComponent<ObjectPool>();
    // Must be filled before the step below, in which the pool builds its copies and then empties
    // this list.
    pool.pools = std::move(definitions);
    range.Step();
    return pool;
  }
  engine::Template Spark() { return range.engine().assets().GetTemplate("effects/impact"); }

  DroneRange range;
};

TEST_F(Pool, TheMapsPoolHoldsItsCopiesInactiveAndForgetsItsDefinitions) {
  const ObjectPool& pool = range.pool();
  EXPECT_TRUE(pool.pools.empty());
  for (const char* tag : {"Bullet", "BouncyBullet", "Rocket", "Homming", "Glove", "Ricochet", "DefaultSplash", "Death",
                          "Impact", "pickUp", "Slap"}) {
    ASSERT_TRUE(pool.pool.contains(tag)) << tag;
    for (const auto& object : pool.pool.at(tag)) EXPECT_FALSE(object->activeSelf()) << tag;
  }
}

TEST_F(Pool, TheSpawnAfterTheLastCopyTakesOverTheFirstEvenWhileItIsInUse) {
  ObjectPool& pool = Build({{"Spark", Spark(), 3}});
  ASSERT_EQ(pool.pool.at("Spark").size(), 3u);
  engine::GameObject* first = pool.Spawn("Spark");
  engine::GameObject* second = pool.Spawn("Spark");
  engine::GameObject* third = pool.Spawn("Spark", {1.0f, 2.0f, 3.0f}, engine::Quaternion::Identity());
  EXPECT_NE(first, second);
  EXPECT_NE(second, third);
  EXPECT_NE(first, third);
  EXPECT_TRUE(first->activeSelf());
  // All three copies are in use, so the fourth spawn takes the oldest one and puts it at the back
  // of the queue; no copy is added.
  EXPECT_EQ(pool.Spawn("Spark"), first);
  EXPECT_EQ(pool.pool.at("Spark").size(), 3u);
  EXPECT_EQ(pool.pool.at("Spark").back().get(), first);
}

TEST_F(Pool, RespawningALiveObjectMovesItButKeepsItsFirstActivation) {
  ObjectPool& pool = Build({{"Spark", Spark(), 1}});  // lives 0.45 s from its activation
  engine::GameObject* spark = pool.Spawn("Spark", {1.0f, 2.0f, 3.0f}, engine::Quaternion::Identity());
  range.Seconds(0.3f);
  const engine::Quaternion turned = engine::Quaternion::Euler(0.0f, 90.0f, 0.0f);
  EXPECT_EQ(pool.Spawn("Spark", {7.0f, 8.0f, 9.0f}, turned), spark);
  EXPECT_EQ(spark->transform().position(), engine::Vector3(7.0f, 8.0f, 9.0f));
  EXPECT_NEAR(engine::Angle(spark->transform().rotation(), turned), 0.0f, 1e-3f);
  // 0.3 + 0.2 = 0.5 s since the first activation, past the 0.45 s life. Had the second spawn
  // restarted it, only 0.2 s would have gone by and the object would still be active.
  range.Seconds(0.2f);
  EXPECT_FALSE(spark->activeSelf()) << "its life was not restarted";
}

TEST_F(Pool, AnUnknownTagIsLoggedAndGivesNothing) {
  testsupport::LogCapture log;
  // Both forms of Spawn are tried, so two warnings are expected.
  EXPECT_EQ(range.pool().Spawn("Confetti"), nullptr);
  EXPECT_EQ(range.pool().Spawn("Confetti", {}, engine::Quaternion::Identity()), nullptr);
  ASSERT_EQ(log.lines().size(), 2u);
  for (const auto& line : log.lines()) {
    EXPECT_EQ(line.level, engine::LogLevel::Warning);
    EXPECT_EQ(line.text, "Confetti not found in pool");
  }
  log.Clear();
  // A peer names the tag of every shot it announces.
  EXPECT_EQ(range.pool().Spawn("Bul\nlet\x1b[2J"), nullptr);
  ASSERT_EQ(log.lines().size(), 1u);
  // Control characters are written out as \x and two hex digits, so a tag cannot break the log
  // line or send commands to a terminal; the printable "[2J" is left as it is.
  EXPECT_EQ(log.lines()[0].text, "Bul\\x0alet\\x1b[2J not found in pool");
}

TEST_F(Pool, ASecondDefinitionOfATagStopsTheBuildingOfTheRest) {
  testsupport::LogCapture log;
  ObjectPool& pool = Build({{"Spark", Spark(), 2}, {"Spark", Spark(), 5}, {"Later", Spark(), 1}});
  // The first definition keeps its 2 copies; the 5 of the second are not added, and "Later" is
  // never reached.
  EXPECT_EQ(pool.pool.at("Spark").size(), 2u);
  EXPECT_FALSE(pool.pool.contains("Later"));
  EXPECT_EQ(log.Count(engine::LogLevel::Error, {}), 1);
}

}  // namespace
}  // namespace game
