// The game refuses to start on a broken content file: the message names the file, the object
// and the field, and the exit status is 2, whichever file it is.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "program_run.h"
#include "support/temp_dir.h"

namespace {

using ::testing::HasSubstr;

// One case: the edit to make, the command line to run, and a piece of the output that must appear.
struct Damage {
  const char* file;
  const char* from;  // text of the real file, replaced by `to`
  const char* to;
  const char* arguments;
  const char* message;
};

class BrokenContent : public ::testing::Test {
 protected:
  // A copy of the real content with one piece of one file replaced.
  void Break(const Damage& damage) {
    // The copy starts from an empty place each time, so the damage of an earlier case cannot
    // linger, and copying does not fail on files that already exist.
    std::filesystem::remove_all(assets_.path());
    std::filesystem::copy(ROTORBRAWL_ASSETS_DIR, assets_.path(), std::filesystem::copy_options::recursive);
    const std::filesystem::path file = assets_ / damage.file;
    std::ifstream in(file, std::ios::binary);
    std::string text(std::istreambuf_iterator<char>(in), {});
    in.close();
    const size_t at = text.find(damage.from);
    // Catches content that has moved on: if the text to damage is gone from the real file, the
    // case fails here and names it.
    ASSERT_NE(at, std::string::npos) << damage.from;
    // Only the first occurrence changes. Replacing "{" therefore hits the outermost brace of a
    // JSON object and leaves its closing one without a partner.
    text.replace(at, std::string(damage.from).size(), damage.to);
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the program reads it.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
  }

  // The environment variable points the program at the damaged copy; the real content is never
  // touched.
  testsupport::Outcome Run(const std::string& arguments) {
    return testsupport::RunProgram(config_.path(), arguments, "ROTORBRAWL_ASSETS=" + assets_.path().string());
  }

  testsupport::TempDir config_;
  testsupport::TempDir assets_;
};

TEST_F(BrokenContent, EveryContentFileStopsTheStartWithStatusTwo) {
  // The cases mix broken syntax, wrong types, names that lead nowhere and numbers out of range. In
  // "ignoreLayerCollisions[0][1]" the indexes count from zero: the second name of the first pair.
  // Some files are reached only with the right arguments, so each case brings its own command
  // line.
  const Damage cases[] = {
      {"input/axes.json", "\"snap\": true", "\"snap\": \"yes\"", "--headless --frames 1",
       "input/axes.json: object \"Horizontal\": field \"snap\": expected true or false"},
      {"input/axes.json", "\"axes\": [", "\"axes\": {", "--headless --frames 1", "input/axes.json: not valid JSON"},
      {"physics.json", "[0, -9.81, 0]", "\"down\"", "--headless --frames 1",
       "physics.json: field \"gravity\": expected a list of 3 numbers"},
      {"physics.json", "\"Projectile\", \"Projectile\"", "\"Projectile\", \"Nowhere\"", "--headless --frames 1",
       "physics.json: field \"ignoreLayerCollisions[0][1]\": unknown layer \"Nowhere\""},
      {"strings/menu.json", "\"default\": \"Local game\"", "\"default\": 1", "--headless --frames 1",
       "strings/menu.json: object \"local_game\": field \"default\": expected a text"},
      {"strings/match.json", "{", "[", "--headless --frames 1", "strings/match.json: not valid JSON"},
      {"maps.json", "\"scene\": \"Hangar\"", "\"scene\": \"Hangr\"", "--list-maps",
       "maps.json: object \"Hangar\": field \"scene\": the scene \"Hangr\" is not in the scene list"},
      {"layers.json", "{", "", "--headless --frames 1", "layers.json: not valid JSON"},
      {"templates/match/rig.json", "\"Size\": 60", "\"Size\": 100000000", "--headless --map Arena --seed 7",
       "templates/match/rig.json: object \"Pool\": component \"ObjectPool\": field \"pools[0].Size\": expected a "
       "number from 1 to 10000, got 100000000"},
      {"templates/projectiles/bullet.json", "\"LifeTime\": 1.2", "\"LifeTime\": -1", "--headless --map City",
       "field \"LifeTime\": expected a number from 0 to 3600, got -1"},
  };
  for (const Damage& damage : cases) {
    // Names the file and the replacement in any failure, since all cases share one test body.
    SCOPED_TRACE(std::string(damage.file) + ": " + damage.to);
    Break(damage);
    const testsupport::Outcome run = Run(damage.arguments);
    EXPECT_EQ(run.status, 2) << run.output;
    EXPECT_THAT(run.output, HasSubstr(damage.message));
  }
}

// The control for the test above: it shows that a copied content folder starts by itself, so
// status 2 there comes from the damage and not from the copying.
TEST_F(BrokenContent, TheRealContentStartsCleanly) {
  // Replaces a brace with itself, which takes the same copy and rewrite path but leaves the
  // content unchanged.
  Break({"maps.json", "{", "{", "", ""});
  const testsupport::Outcome run = Run("--headless --frames 2");
  EXPECT_EQ(run.status, 0) << run.output;
  // A zero status alone would not show a problem that was logged and then passed over.
  EXPECT_THAT(run.output, ::testing::Not(HasSubstr("[error]")));
}

}  // namespace
