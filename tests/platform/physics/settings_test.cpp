/*
 * Reads physics.json from a temporary content folder and checks that valid settings reach a
 * PhysicsWorld and broken ones give an exact message. Files are written first, then the index is
 * loaded, then LoadPhysicsSettings parses and ApplyPhysicsSettings hands the result to the world.
 * No engine is needed, since the world can hold settings by itself.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/physics/physics_settings.h"
#include "platform/physics/physics_world.h"
#include "support/content_folder.h"

namespace engine::testing {
namespace {

// A name's place in the list is its layer number, counted from 0, so Drone is 8 and Projectile is
// 9.
constexpr const char* kLayers = R"({"layers": ["Default", "", "", "", "", "UI", "", "", "Drone", "Projectile"]})";

TEST(PhysicsSettings, GravityAndIgnoredLayerPairsReachTheWorld) {
  testsupport::ContentFolder content;
  content.Write("layers.json", kLayers)
      .Write("scenes/scenes.json", R"({"scenes": []})")
      .Write("physics.json", R"({"gravity": [0, -4, 1], "ignoreLayerCollisions": [["Projectile", "Drone"]]})");
  ASSERT_TRUE(content.assets().LoadIndex());
  const auto settings = LoadPhysicsSettings(content.assets());
  ASSERT_TRUE(settings) << settings.error().message();
  PhysicsWorld world;
  ApplyPhysicsSettings(*settings, world);
  EXPECT_EQ(world.gravity(), Vector3(0, -4, 1));
  // The file names the pair and the world is asked by number. The second check shows that ignoring
  // 9 with 8 leaves 9 with itself alone.
  EXPECT_TRUE(world.GetIgnoreLayerCollision(9, 8));
  EXPECT_FALSE(world.GetIgnoreLayerCollision(9, 9));
}

// A bad file is refused whole, and the message names the file and the field.
TEST(PhysicsSettings, BrokenFilesAreRefusedWithFileAndField) {
  struct Broken {
    const char* json;
    const char* message;
  };
  // Indices in a message count from 0: [1][1] is the second name of the second pair, and the valid
  // pair before it shows that the position is tracked. A misspelt field is an error instead of
  // being skipped, and layer numbers are not accepted in place of names.
  const Broken cases[] = {
      {"{", "physics.json: not valid JSON ("},
      {"[1]", "physics.json: expected an object with named fields"},
      {R"({"gravity": [0, -9.81]})", "physics.json: field \"gravity\": expected a list of 3 numbers"},
      {R"({"gravity": "down"})", "physics.json: field \"gravity\": expected a list of 3 numbers"},
      {R"({"gravty": [0, -9.81, 0]})", "physics.json: field \"gravty\": unknown field"},
      {R"({"ignoreLayerCollisions": "Drone"})",
       "physics.json: field \"ignoreLayerCollisions\": expected a list of pairs of layer names"},
      {R"({"ignoreLayerCollisions": [["Drone"]]})",
       "physics.json: field \"ignoreLayerCollisions[0]\": expected a pair of layer names"},
      {R"({"ignoreLayerCollisions": [["Drone", "Drone"], ["Drone", "Projectil"]]})",
       "physics.json: field \"ignoreLayerCollisions[1][1]\": unknown layer \"Projectil\""},
      {R"({"ignoreLayerCollisions": [[8, 9]]})",
       "physics.json: field \"ignoreLayerCollisions[0][0]\": expected a layer name"},
  };
  for (const Broken& broken : cases) {
    // Adds the JSON text to any failure, so the broken case can be told from the others.
    SCOPED_TRACE(broken.json);
    testsupport::ContentFolder content;
    content.Write("layers.json", kLayers).Write("scenes/scenes.json", R"({"scenes": []})").Write("physics.json", broken.json);
    ASSERT_TRUE(content.assets().LoadIndex());
    const auto settings = LoadPhysicsSettings(content.assets());
    ASSERT_FALSE(settings);
    EXPECT_THAT(settings.error().message(), ::testing::HasSubstr(broken.message));
  }
  testsupport::ContentFolder empty;
  // A missing file is an error too, not a reason to use defaults. Only the start of the message is
  // compared.
  const auto missing = LoadPhysicsSettings(empty.assets());
  ASSERT_FALSE(missing);
  EXPECT_THAT(missing.error().message(), ::testing::StartsWith("physics.json: cannot read "));
}

}  // namespace
}  // namespace engine::testing
