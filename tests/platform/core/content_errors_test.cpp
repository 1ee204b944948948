/*
 * Feeds broken content to the blueprint compiler and the asset index and checks that each is
 * refused with a message naming the place of the problem. Blueprint cases are JSON texts compiled
 * against the fixture content, with the test components registered and the index loaded first.
 * Index cases write real files into a temporary content folder. The last test covers the path
 * check on its own.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/content/asset_library.h"
#include "support/content_folder.h"
#include "test_components.h"

namespace engine::testing {
namespace {

// A scene text and a part of the message it must cause. Only a part is needed, so a row may leave
// out the leading file and object names where others already cover them.
struct BadFile {
  const char* json;
  const char* message;
};

// Each file is refused, and the message says where the problem is.
TEST(ContentErrors, MalformedFilesAreRefusedWithFileObjectAndField) {
  // The rows lean on templates from the fixture content: crate has an inner object lid, pair has
  // several roots and loop_a contains itself. Changing those files changes what these rows test.
  // Inner objects are addressed by path, as in c/lid for the lid of the crate with the id c.
  const BadFile cases[] = {
      {R"([1, 2])", "bad.json: expected a JSON object"},
      {R"({"objects": 3})", "bad.json: expected \"objects\": a list of objects"},
      {R"({"objects": [], "extra": 1})", "bad.json: unknown top-level key \"extra\""},
      {R"({"objects": [{"name": "A", "colour": 1}]})", "bad.json: object \"A\": unknown key \"colour\""},
      {R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
       "bad.json: object \"A\": field \"components\": unknown component type \"Nope\""},
      {R"({"objects": [{"name": "A", "components": [{"label": "x"}]}]})",
       "bad.json: object \"A\": field \"components\": a component needs a \"type\""},
      {R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "label": 5}]}]})",
       "bad.json: object \"A\": component \"Recorder\": field \"label\": expected a text"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Linker", "values": [1, "two"]}]}]})",
       "bad.json: object \"A\": component \"Linker\": field \"values[1]\": expected a whole number"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Linker", "target": "ghost"}]}]})",
       "bad.json: object \"A\": component \"Linker\": field \"target\": no object with the id \"ghost\""},
      {R"({"objects": [{"id": "b", "name": "B"}, {"name": "A", "components": [{"type": "Linker", "peer": "b"}]}]})",
       "field \"peer\": the object \"b\" has no component of the needed type"},
      {R"({"objects": [{"id": "x", "name": "A"}, {"id": "x", "name": "B"}]})",
       "bad.json: object \"B\": field \"id\": the id \"x\" is used twice"},
      {R"({"objects": [{"id": "c", "template": "crate"}, {"name": "A", "components": [{"type": "Linker", "target": "c/nothing"}]}]})",
       "no object with the id \"c/nothing\""},
      {R"({"objects": [{"id": "c", "template": "crate"}, {"name": "A", "components": [{"type": "Linker", "peer": "c/lid"}]}]})",
       "the object \"c/lid\" has no component of the needed type"},
      {R"({"objects": [{"name": "A", "layer": "Nowhere"}]})", "object \"A\": field \"layer\": unknown layer \"Nowhere\""},
      {R"({"objects": [{"name": "A", "position": [1, 2]}]})",
       "object \"A\": field \"position\": expected a list of 3 numbers"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Linker", "prefab": "missing"}]}]})",
       "field \"prefab\": template \"missing\": templates/missing.json: cannot read"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Linker", "prefab": "../scenes/menu"}]}]})",
       "refusing the template name \"../scenes/menu\""},
      {R"({"objects": [{"name": "A", "children": [{"template": "loop_a"}]}]})", "contains itself"},
      {R"({"objects": [{"name": "A", "inner": {}}]})",
       "bad.json: object \"A\": field \"inner\": only an entry that names a template has inner objects"},
      {R"({"objects": [{"template": "crate", "inner": {"nothing": {}}}]})",
       "bad.json: object \"crate\": field \"inner\": the template \"crate\" has no object with the id \"nothing\""},
      {R"({"objects": [{"template": "crate", "inner": {"lid": {"children": []}}}]})",
       "bad.json: object \"crate/lid\": unknown key \"children\""},
      {R"({"objects": [{"template": "crate", "inner": {"lid": {"components": [{"type": "Recorder", "label": 5}]}}}]})",
       "bad.json: object \"crate/lid\": component \"Recorder\": field \"label\": expected a text"},
      {R"({"objects": [{"template": "pair", "position": [0, 0, 0]}]})",
       "bad.json: object \"pair\": field \"position\": the template \"pair\" has several roots: set values on its "
       "objects through \"inner\""},
      {R"({"objects": [{"name": "A", "components": [{"type": "Linker", "prefab": "pair"}]}]})",
       "field \"prefab\": template \"pair\": templates/pair.json: a template with several roots is placed only by a "
       "scene or template file"},
      {R"({"objects": [{"id": "p", "template": "pair"}, {"name": "A", "components": [{"type": "Linker", "target": "p"}]}]})",
       "field \"target\": no object with the id \"p\""},
      {R"({"objects": [{"id": "p", "template": "pair"}, {"id": "p", "name": "B"}]})",
       "bad.json: object \"B\": field \"id\": the id \"p\" is used twice"},
  };
  Engine engine(FixtureOptions());
  // Has to come before any compiling, or rows using Recorder and Linker would fail with an unknown
  // component type and not with their own message.
  RegisterTestComponents(engine.components());
  ASSERT_TRUE(engine.assets().LoadIndex());
  for (const BadFile& bad : cases) {
    SCOPED_TRACE(bad.json);
    const Json document = Json::parse(bad.json);
    const auto compiled = CompileBlueprint(document, "bad.json", BlueprintKind::Scene, engine.assets(), engine.components());
    // An assertion, because error() is read next and a Result that succeeded has none. It also
    // ends the test, so rows after an accepted one are not tried.
    ASSERT_FALSE(compiled) << "accepted";
    EXPECT_THAT(compiled.error().message(), ::testing::HasSubstr(bad.message));
  }
}

// Files may place a template with several roots; the game, building one while it runs, may not.
TEST(ContentErrors, ATemplateHoldsObjectsAndOnlyOneRootIsBuiltAtRunTime) {
  Engine engine(FixtureOptions());
  RegisterTestComponents(engine.components());
  // Compiles as a template, where the test above compiles scenes.
  const auto compile = [&](const char* json) {
    return CompileBlueprint(Json::parse(json), "t.json", BlueprintKind::Template, engine.assets(), engine.components());
  };
  // A template without objects is refused even though the JSON itself is well formed.
  EXPECT_FALSE(compile(R"({"objects": []})"));
  // The first star opens the Result and the second the shared pointer to the blueprint. Two plain
  // objects make two roots.
  EXPECT_EQ((*compile(R"({"objects": [{"name": "A"}, {"name": "B"}]})"))->roots().size(), 2u);
  // A single entry naming pair also gives two roots, since the template's own roots take the place
  // of the entry.
  EXPECT_EQ((*compile(R"({"objects": [{"template": "pair"}]})"))->roots().size(), 2u);
  // Has to exist before the call below, because the reason for a refused GetTemplate is looked for
  // in the log.
  LogCapture log;
  EXPECT_FALSE(engine.assets().GetTemplate("pair"));
  EXPECT_TRUE(log.Contains("templates/pair.json: a template with several roots is placed only by a scene or template file"));
  EXPECT_TRUE(engine.assets().GetTemplate("crate"));
}

// A bad index file leaves its defaults; the error names every file that failed.
TEST(ContentErrors, BrokenIndexFilesKeepTheDefaultsAndAreNamed) {
  // Texts for the two index files and a part of the expected error. A null layers text means that
  // no layers.json is written.
  struct Broken {
    const char* layers;
    const char* scenes;
    const char* message;
  };
  // The last row breaks both files at once and expects both problems in one message, joined by a
  // semicolon, so loading may not stop at the first bad file.
  const Broken cases[] = {
      {nullptr, "{", "scenes/scenes.json: not valid JSON ("},
      {nullptr, R"({"scenes": [{"name": "A"}]})", "scenes/scenes.json: every scene needs a \"name\" and a \"file\""},
      {nullptr, R"({"scenes": [{"name": "A", "file": "../a.json"}]})", "refusing the file name \"../a.json\""},
      {R"({"layers": [1]})", R"({"scenes": []})", "layers.json: every layer name must be a text"},
      {"[]", "[]", "layers.json: expected \"layers\": a list of at most 32 names; scenes/scenes.json: expected \"scenes\""},
  };
  for (const Broken& broken : cases) {
    SCOPED_TRACE(broken.scenes);
    testsupport::ContentFolder content;
    if (broken.layers) content.Write("layers.json", broken.layers);
    content.Write("scenes/scenes.json", broken.scenes);
    const Result<void> index = content.assets().LoadIndex();
    ASSERT_FALSE(index);
    EXPECT_THAT(index.error().message(), ::testing::HasSubstr(broken.message));
    // Holds for the row whose scene list is valid too, since that list is empty.
    EXPECT_TRUE(content.assets().sceneList().empty());
    // UI is layer 5 in the default names, so finding it there shows that a refused layers.json did
    // not replace them.
    EXPECT_EQ(content.assets().LayerFromName("UI"), 5);
  }
  // With neither file present, the message must start with the scene list: a missing layers.json
  // is no error, a missing scenes.json is.
  testsupport::ContentFolder empty;
  const Result<void> missing = empty.assets().LoadIndex();
  ASSERT_FALSE(missing);
  EXPECT_THAT(missing.error().message(), ::testing::StartsWith("scenes/scenes.json: cannot read "));
}

TEST(ContentErrors, SafeRelativePaths) {
  for (const char* good : {"arena.json", "maps/arena.json", "drone_fast", "a-b.c"}) {
    EXPECT_TRUE(AssetLibrary::IsSafeRelativePath(good)) << good;
  }
  // The check is about form, not about where a path ends up: a/../b stays inside the folder and is
  // still refused. Empty parts, single dots, spaces, backslashes and colons are refused as well.
  for (const char* bad : {"", "/etc/passwd", "../x", "a/../b", "a//b", "a/", "./a", "a b", "a\\b", "C:x"}) {
    EXPECT_FALSE(AssetLibrary::IsSafeRelativePath(bad)) << bad;
  }
}

}  // namespace
}  // namespace engine::testing
