// Sizes, counts, times and plain numbers of the content are refused outside their bounds,
// with the message every bad content file gets.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "app/runtime/register_components.h"
#include "platform/core/content/blueprint.h"
#include "support/content_folder.h"

namespace game {
namespace {

using ::testing::HasSubstr;

// Folds both stages into one string: the message of a failed read, the message of a failed
// compile, or "(accepted)". Tests can then compare success and refusal in the same way.
std::string CompileError(testsupport::ContentFolder& content, const std::string& file) {
  const auto document = content.assets().ReadJson(file);
  if (!document) return document.error().message();
  const auto compiled = engine::CompileBlueprint(*document, file, engine::BlueprintKind::Template, content.assets(),
                                                 content.assets().registry());
  return compiled ? std::string("(accepted)") : compiled.error().message();
}

// Gives the tests a content folder whose registry already knows the game's components.
// CompileBlueprint is handed that registry, so the registration has to come before the first
// compile.
class ContentRanges : public ::testing::Test {
 protected:
  ContentRanges() { RegisterAllComponents(content.assets().registry()); }

  // Wraps the component text in a template with one object named Thing and compiles it. Each call
  // overwrites the same file, so the cases do not pile up.
  std::string ErrorOf(const std::string& components) {
    content.Write("templates/thing.json", R"({"objects": [{"name": "Thing", "components": [)" + components + "]}]}");
    return CompileError(content, "templates/thing.json");
  }

  testsupport::ContentFolder content;
};

// Uses the real match rig and first shows that it compiles unchanged. The later refusals can then
// come only from the one number that was replaced.
TEST_F(ContentRanges, TheMatchRigWithAPoolOfAHundredMillionIsRefused) {
  content.CopyOf(ROTORBRAWL_ASSETS_DIR);
  ASSERT_TRUE(content.assets().LoadIndex());
  ASSERT_EQ(CompileError(content, "templates/match/rig.json"), "(accepted)");
  const std::string real = content.Read("templates/match/rig.json");
  // Without this text the search below would return npos, and replace would throw instead of
  // reporting a readable failure.
  ASSERT_NE(real.find("\"Size\": 60"), std::string::npos);
  for (const char* size : {"100000000", "-1", "0"}) {
    SCOPED_TRACE(size);
    // Starts from the unchanged text in each round, since the previous round removed the very text
    // that is searched for. The 10 is the length of "Size": 60 with its quotes, and the message
    // confirms that the first match belongs to pools[0].
    std::string changed = real;
    changed.replace(changed.find("\"Size\": 60"), 10, std::string("\"Size\": ") + size);
    content.Write("templates/match/rig.json", changed);
    EXPECT_THAT(CompileError(content, "templates/match/rig.json"),
                HasSubstr(std::string("templates/match/rig.json: object \"Pool\": component \"ObjectPool\": field "
                                      "\"pools[0].Size\": expected a number from 1 to 10000, got ") + size));
  }
}

// The bounds depend on the field: a lifetime ends at 3600 seconds, a bounce count at 1000, a plain
// number at a million either way. Some lower bounds lie above zero, so a SeekRate of 0 is refused
// as well. Nested fields are reported by their full path, such as settings.bursts[0].count.
TEST_F(ContentRanges, SizesCountsTimesAndNumbersOutOfBoundsAreRefused) {
  const struct {
    const char* components;
    const char* message;
  } cases[] = {
      {R"({"type": "Bullet", "LifeTime": -1})", "field \"LifeTime\": expected a number from 0 to 3600, got -1"},
      {R"({"type": "Bullet", "LifeTime": 1e30})", "field \"LifeTime\": expected a number from 0 to 3600, got 1e+30"},
      {R"({"type": "Bullet", "Bounces": 1000000})", "field \"Bounces\": expected a number from 0 to 1000"},
      {R"({"type": "EffectLifetime", "Duration": -0.5})", "field \"Duration\": expected a number from 0 to 3600"},
      {R"({"type": "Homming", "SeekRate": 0})", "field \"SeekRate\": expected a number from 0.01 to 1000"},
      {R"({"type": "GameEngine", "Timer": -1})", "field \"Timer\": expected a number from 1 to 86400"},
      {R"({"type": "ParticleSystem", "settings": {"maxParticles": 1000000000}})",
       "field \"settings.maxParticles\": expected a number from 0 to 100000"},
      {R"({"type": "ParticleSystem", "settings": {"bursts": [{"time": 0, "count": -5}]}})",
       "field \"settings.bursts[0].count\": expected a number from 0 to 10000, got -5"},
      {R"({"type": "Bullet", "Speed": 1e30})", "field \"Speed\": expected a number from -1000000 to 1000000, got 1e+30"},
      {R"({"type": "SpawnPoint", "Radius": -1e7})", "field \"Radius\": expected a number from -1000000 to 1000000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.components);
    const std::string error = ErrorOf(c.components);
    // Checked apart from the range because the component type, which follows in the message,
    // differs between cases.
    EXPECT_THAT(error, HasSubstr("templates/thing.json: object \"Thing\": component \""));
    EXPECT_THAT(error, HasSubstr(c.message));
  }
  // The position belongs to the object itself, so this message has no component part. One
  // coordinate out of bounds is enough: 2e6 is over the limit of 1e6 while the other two are 0.
  content.Write("templates/far.json", R"({"objects": [{"name": "Far", "position": [0, 2e6, 0]}]})");
  EXPECT_THAT(CompileError(content, "templates/far.json"),
              HasSubstr("object \"Far\": field \"position\": expected a number from -1000000 to 1000000, got 2000000.0"));
}

}  // namespace
}  // namespace game
