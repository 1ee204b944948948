/*
 * Checks listeners that a content file attaches to a component's events. Valid files are compiled,
 * built into the loaded scene and made live, then the events are invoked and the calls are read
 * back from the shared event list. Invalid listeners must already fail in the compile step, so
 * nothing is built for them.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/content/instantiate.h"
#include "test_components.h"

namespace engine::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

class Events_ : public ::testing::Test {
 protected:
  FixtureEngine fixture;
  Scene& scene = fixture.Load("Menu");

  Result<std::shared_ptr<const Blueprint>> Compile(const char* json) {
    return CompileBlueprint(Json::parse(json), "events.json", BlueprintKind::Scene, fixture.engine.assets(),
                            fixture.engine.components());
  }

  // Returns all objects of the blueprint, in its node order, so a test can pick them by position.
  // A compile error fails the test and gives an empty list.
  std::vector<GameObject*> Build(const char* json) {
    const auto blueprint = Compile(json);
    EXPECT_TRUE(blueprint) << blueprint.error().message();
    if (!blueprint) return {};
    auto objects = BuildDormant(**blueprint, scene, nullptr).nodes;
    // The objects are built dormant and then woken root by root. The root numbers index the same
    // node list.
    for (int root : (*blueprint)->roots()) scene.MakeLive(*objects[root]);
    return objects;
  }
};

TEST_F(Events_, ListenersFromAFileCallNamedMethodsWithTheEventsOrAFixedValue) {
  const auto objects = Build(R"({"objects": [
      {"id": "r", "name": "R", "components": [{"type": "Recorder", "label": "r"}]},
      {"name": "Button", "components": [{"type": "Clicker",
          "onClick": [{"target": "r", "call": "Recorder.Ping"}, {"target": "r", "call": "Recorder.SetNumber", "argument": 2.5}],
          "onValueChanged": [{"target": "r", "call": "Recorder.SetNumber"}]}]}]})");
  // Position 1 is the button, the second object in the text. The pointer stays usable after the
  // other object is destroyed below.
  Clicker* clicker = objects[1]->GetComponent<Clicker>();
  Events().clear();
  // onClick passes no value, so SetNumber gets the fixed 2.5 from the file. onValueChanged passes
  // its own 0.25.
  clicker->onClick.Invoke();
  clicker->onValueChanged.Invoke(0.25f);
  EXPECT_THAT(Events(), ElementsAre("r:Ping", "r:SetNumber 2.500000", "r:SetNumber 0.250000"));

  scene.Destroy(*objects[0]);
  // Runs a frame after Destroy so the removal is finished, and the list is cleared after that, as
  // the frame may log entries of its own.
  fixture.Frames(1);
  Events().clear();
  clicker->onClick.Invoke();  // the target is gone: nothing happens, nothing crashes
  EXPECT_TRUE(Events().empty());
}

TEST_F(Events_, BadListenersAreRefused) {
  // Each pair is one listener and a part of the message it must cause. They cover the method, the
  // component, the form of the call, the target and the argument.
  const char* cases[][2] = {
      {R"({"target": "r", "call": "Recorder.Explode"})", "\"Recorder\" has no method \"Explode\""},
      {R"({"target": "r", "call": "Linker.Ping"})", "the target has no component \"Linker\""},
      {R"({"target": "r", "call": "Ping"})", "expected \"Type.Method\""},
      {R"({"target": "nobody", "call": "Recorder.Ping"})", "no object with the id \"nobody\""},
      {R"({"target": "r", "call": "Recorder.SetNumber"})", "the method takes a number but the event passes nothing"},
      {R"({"target": "r", "call": "Recorder.SetNumber", "argument": "x"})", "field \"onClick[0].argument\": expected a number"},
      {R"({"target": "r", "call": "Recorder.Ping", "argument": 1})", "this method takes no value"},
  };
  for (const auto& [listener, message] : cases) {
    SCOPED_TRACE(listener);
    // Places the listener as the only entry of onClick, beside a valid Recorder with the id r, so
    // the listener is the one thing wrong in the file.
    const std::string json = std::string(R"({"objects": [{"id": "r", "name": "R", "components": [{"type": "Recorder"}]},
        {"name": "B", "components": [{"type": "Clicker", "onClick": [)") + listener + "]}]}]}";
    const auto compiled = Compile(json.c_str());
    ASSERT_FALSE(compiled) << "accepted";
    EXPECT_THAT(compiled.error().message(), HasSubstr(message));
  }
}

}  // namespace
}  // namespace engine::testing
