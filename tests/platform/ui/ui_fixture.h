/*
 * Runs an engine on the UI fixture content and gives tests shortcuts to load a scene, run frames,
 * find objects by name, measure them on the screen and collect what the UI would draw. A recording
 * component can be named in content files, so a test can see which events fired, in what order and
 * with which values. The constructor registers the component types, then loads the asset index,
 * then adds the services. A scene has to be loaded before the lookups are used, because they read
 * the active scene, and they throw rather than hand back null.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/content/asset_library.h"
#include "platform/core/content/component_registry.h"
#include "platform/core/engine.h"
#include "platform/core/scene_manager.h"
#include "platform/input/input_service.h"
#include "platform/input/scripted_input.h"
#include "platform/render/scene/camera.h"
#include "platform/render/scene/register_render.h"
#include "platform/render/scene/render_service.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/register_ui.h"
#include "platform/ui/ui_service.h"
#include "support/log_capture.h"

namespace engine::testing {

// Writes down every call it gets from content-file events, as "label:Method value".
class Probe : public Component {
 public:
  // Content can set this, since RegisterProbe adds it as a field, and every entry in calls starts
  // with it.
  std::string label = "probe";
  std::vector<std::string> calls;

  void Ping() { calls.push_back(label + ":Ping"); }
  void Flag(bool value) { calls.push_back(label + ":Flag " + (value ? "true" : "false")); }
  // std::to_string writes six decimals, so 0.5 is recorded as "probe:Number 0.500000".
  void Number(float value) { calls.push_back(label + ":Number " + std::to_string(value)); }
  void Count(int value) { calls.push_back(label + ":Count " + std::to_string(value)); }
  void Words(const std::string& value) { calls.push_back(label + ":Words " + value); }
};

inline void RegisterProbe(ComponentRegistry& registry) {
  registry.Register<Probe>("Probe", [](RecordFields<Probe>& f) { f.Add("label", &Probe::label); });
  registry.RegisterMethod<Probe>("Probe", "Ping", &Probe::Ping);
  registry.RegisterMethod<Probe, bool>("Probe", "Flag", &Probe::Flag);
  registry.RegisterMethod<Probe, float>("Probe", "Number", &Probe::Number);
  registry.RegisterMethod<Probe, int>("Probe", "Count", &Probe::Count);
  registry.RegisterMethod<Probe, const std::string&>("Probe", "Words", &Probe::Words);
}

// A function rather than code in the constructor, because the engine member needs its options
// before the constructor's body runs.
inline EngineOptions UiFixtureOptions() {
  EngineOptions options;
  options.assetsDirectory = std::string(ROTORBRAWL_SOURCE_TESTS) + "/platform/ui/fixtures/assets";
  return options;
}

// An engine on the UI fixture content with scripted input, a render service for the screen
// size and the UI service, as the game sets them up.
struct UiFixture {
  static constexpr float kFrame = 1.0f / 60.0f;

  Engine engine{UiFixtureOptions()};
  // These three pointers own nothing: the input service takes the scripted input, and the engine
  // takes the services.
  ScriptedInput* input = nullptr;
  RenderService* render = nullptr;
  UiService* ui = nullptr;

  UiFixture() {
    RegisterUiComponents(engine.components());
    RegisterRenderComponents(engine.components());
    RegisterProbe(engine.components());
    const Result<void> index = engine.assets().LoadIndex();
    // A failure here is reported but does not stop the constructor; the error is read only when
    // the check fails.
    EXPECT_TRUE(index) << index.error().message();
    auto backend = std::make_unique<ScriptedInput>();
    // Taken before the move below, which leaves `backend` null.
    input = backend.get();
    engine.AddService(std::make_unique<InputService>(std::move(backend)));
    render = &engine.AddService(std::make_unique<RenderService>());
    ui = &engine.AddService(std::make_unique<UiService>(engine.assets()));
  }

  Scene& Load(const std::string& name) {
    if (!engine.scenes().LoadSceneNow(name)) throw std::runtime_error("cannot load " + name);
    return *engine.scenes().activeScene();
  }
  void Frames(int count, float seconds = kFrame) {
    for (int i = 0; i < count; ++i) engine.RunFrame(seconds);
  }

  // The first object with the name wins, and inactive ones are not skipped.
  GameObject& Object(const std::string& name) {
    for (const auto& object : engine.scenes().activeScene()->objects()) {
      if (object->name() == name) return *object;
    }
    throw std::runtime_error("no object " + name);
  }
  template <class T>
  T& Get(const std::string& name) {
    T* component = Object(name).GetComponent<T>();
    if (!component) throw std::runtime_error(name + " lacks the component");
    return *component;
  }
  Rect ScreenRect(const std::string& name) {
    const auto rect = Get<RectTransform>(name).GetScreenRect();
    if (!rect) throw std::runtime_error(name + " is not on the screen");
    return *rect;
  }
  Vector2 CentreOf(const std::string& name) {
    const Rect r = ScreenRect(name);
    // A rectangle at x 10 with width 40 has its middle at x 30.
    return {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
  }

  // Fills a fresh frame straight from the UI service, without running an engine frame.
  RenderFrame DrawFrame(const std::vector<const Camera*>& cameras = {}) const {
    RenderFrame frame;
    ui->FillFrame(engine, frame, cameras);
    return frame;
  }
};

using testsupport::LogCapture;

}  // namespace engine::testing
