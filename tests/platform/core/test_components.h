/*
 * Supplies the test components and a ready engine for the core tests. A FixtureEngine clears the
 * shared event list, registers the components and reads the asset index; a test then loads a scene
 * and runs frames, and each Recorder writes its hooks into the list for the test to compare.
 * Content files refer to these components and their fields by the strings registered here.
 */
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/content/asset_library.h"
#include "platform/core/content/component_registry.h"
#include "platform/core/engine.h"
#include "platform/core/scene_manager.h"
#include "support/log_capture.h"

namespace engine::testing {

// Every hook a Recorder sees, as "label:Hook", in the order they happen.
inline std::vector<std::string>& Events() {
  // One list for the whole test program, shared by the files that include this; it outlives each
  // test, so FixtureEngine empties it.
  static std::vector<std::string> events;
  return events;
}

class Recorder : public Component {
 public:
  std::string label = "recorder";
  // Lets a test act from inside a hook.
  std::function<void(Recorder&)> onUpdate;
  std::function<void(Recorder&)> onAwake;
  std::function<void(Recorder&)> onEnable;
  std::function<void(Recorder&)> onStart;

  void Awake() override {
    // Logged before the hook runs, so entries the hook itself causes come after this one.
    Log("Awake");
    Run(onAwake);
  }
  void OnEnable() override {
    Log("OnEnable");
    Run(onEnable);
  }
  void Start() override {
    Log("Start");
    Run(onStart);
  }
  void Update() override {
    Log("Update");
    Run(onUpdate);
  }
  void LateUpdate() override { Log("LateUpdate"); }
  void FixedUpdate() override { Log("FixedUpdate"); }
  void OnDisable() override { Log("OnDisable"); }
  void OnDestroy() override { Log("OnDestroy"); }
  void Log(const std::string& what) const { Events().push_back(label + ":" + what); }
  void Ping() { Log("Ping"); }
  // std::to_string writes six decimals: 1.5 gives "recorder:SetNumber 1.500000" under the default
  // label.
  void SetNumber(float value) { Log("SetNumber " + std::to_string(value)); }

 private:
  // A copy, so a hook may replace itself while it runs.
  void Run(std::function<void(Recorder&)> hook) {
    if (hook) hook(*this);
  }
};

class Linker : public Component {
 public:
  Handle<GameObject> target;
  Handle<Recorder> peer;
  Template prefab;
  std::vector<int> values;
};

class Clicker : public Component {
 public:
  Event<> onClick;
  Event<float> onValueChanged;
};

class KeptSingleton : public Component {
 public:
  static KeptSingleton* Instance;
  void Awake() override { ClaimKeptSingleton(Instance, *this); }
  void OnDestroy() override {
    // Only the holder gives up the slot, so a destroyed duplicate leaves the first one in place.
    if (Instance == this) Instance = nullptr;
  }
};

inline void RegisterTestComponents(ComponentRegistry& registry) {
  registry.Register<Recorder>("Recorder", [](RecordFields<Recorder>& f) { f.Add("label", &Recorder::label); });
  registry.Register<Linker>("Linker", [](RecordFields<Linker>& f) {
    f.Add("target", &Linker::target).Add("peer", &Linker::peer).Add("prefab", &Linker::prefab).Add("values", &Linker::values);
  });
  registry.Register<KeptSingleton>("KeptSingleton");
  registry.RegisterMethod<Recorder>("Recorder", "Ping", &Recorder::Ping);
  registry.RegisterMethod<Recorder, float>("Recorder", "SetNumber", &Recorder::SetNumber);
  registry.Register<Clicker>("Clicker", [](RecordFields<Clicker>& f) {
    f.Add("onClick", &Clicker::onClick).Add("onValueChanged", &Clicker::onValueChanged);
  });
}

inline EngineOptions FixtureOptions() {
  EngineOptions options;
  options.assetsDirectory = std::string(ROTORBRAWL_SOURCE_TESTS) + "/platform/core/fixtures/assets";
  return options;
}

// An engine on the fixture content, with the test components registered.
struct FixtureEngine {
  Engine engine{FixtureOptions()};
  FixtureEngine() {
    Events().clear();
    RegisterTestComponents(engine.components());
    const Result<void> index = engine.assets().LoadIndex();
    // EXPECT rather than ASSERT, which returns from the function and so cannot be used in a
    // constructor. The error is read only on failure.
    EXPECT_TRUE(index) << index.error().message();
  }
  Scene& Load(const std::string& name) {
    engine.scenes().LoadSceneNow(name);
    return *engine.scenes().activeScene();
  }
  // The default frame of about 0.0167 s is shorter than the 0.02 s physics step, so the first such
  // frame runs no FixedUpdate.
  void Frames(int count, float seconds = 1.0f / 60.0f) {
    for (int i = 0; i < count; ++i) engine.RunFrame(seconds);
  }
};

using testsupport::LogCapture;

}  // namespace engine::testing
