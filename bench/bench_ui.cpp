// CPU cost of the UI each frame: four split-screen HUDs of about thirty elements each (bars,
// icons, texts with shadows) plus a pause menu of buttons, at 1280×720.
//
// BM_FillFrame: laying out every canvas and filling the frame's draw lists.
// BM_UiFrame: a whole engine frame with the event system, the controls' tints and the drawing,
// the mouse moving over the menu.

#include <benchmark/benchmark.h>

#include <memory>

#include "platform/core/engine.h"
#include "platform/core/scene_manager.h"
#include "platform/input/input_service.h"
#include "platform/input/scripted_input.h"
#include "platform/render/scene/camera.h"
#include "platform/render/scene/render_service.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_service.h"

namespace {

using namespace engine;

// Builds a UI scene in code and times the work the UI does on it. UiBench registers the input,
// render and UI services, then adds four HUDs, each tied to its own camera, and one menu with an
// event system. Both benchmarks pass the collected cameras to FillFrame; one repeats only that
// call, the other first moves the scripted mouse and runs an engine frame. Place gives each
// element a rectangle hung from a single point of its parent, so offsets from a right or top edge
// are negative.
RectTransform& Place(GameObject& object, Vector2 anchor, Vector2 position, Vector2 size) {
  auto& rect = object.AddComponent<RectTransform>();
  rect.anchorMin = rect.anchorMax = rect.pivot = anchor;
  rect.anchoredPosition = position;
  rect.sizeDelta = size;
  return rect;
}

struct UiBench {
  // The engine owns the services and scene objects. The pointers below only refer to them and are
  // valid as long as it lives.
  Engine engine{EngineOptions{}};
  ScriptedInput* input = nullptr;
  UiService* ui = nullptr;
  std::vector<const Camera*> cameras;
  Scene* scene = nullptr;

  UiBench() {
    auto backend = std::make_unique<ScriptedInput>();
    // Taken before the backend is moved into the service, so that the benchmark can still move the
    // mouse afterwards.
    input = backend.get();
    engine.AddService(std::make_unique<InputService>(std::move(backend)));
    engine.AddService(std::make_unique<RenderService>());
    ui = &engine.AddService(std::make_unique<UiService>());
    scene = &engine.keptScene();
    for (int i = 0; i < 4; ++i) AddHud(i);
    AddMenu();
  }

  void AddHud(int index) {
    GameObject& cameraObject = scene->CreateGameObject("Camera");
    auto& camera = cameraObject.AddComponent<Camera>();
    // The integer division and remainder pick the row and column before the scaling: index 1 gives
    // {0.5, 0} and index 3 gives {0.5, 0.5}, so the four views tile the screen.
    camera.rect = {index % 2 * 0.5f, index / 2 * 0.5f, 0.5f, 0.5f};
    cameras.push_back(&camera);
    GameObject& hud = scene->CreateGameObject("Hud");
    auto& canvas = hud.AddComponent<Canvas>();
    canvas.renderMode = RenderMode::ScreenSpaceCamera;
    canvas.worldCamera = &camera;
    hud.AddComponent<CanvasScaler>().referenceResolution = {1600, 1200};
    for (int bar = 0; bar < 10; ++bar) {
      GameObject& object = scene->CreateGameObject("Bar", &hud.transform());
      // Bars are 20 high at steps of 30, from 20 up to 290, so they never overlap.
      Place(object, {0, 0}, {20, 20.0f + 30.0f * static_cast<float>(bar)}, {200, 20});
      auto& image = object.AddComponent<UiImage>();
      image.type = ImageType::Filled;
      image.fillAmount = 0.6f;
      // Half the bar's height, which makes the ends fully round.
      image.cornerRadius = 10;
    }
    for (int label = 0; label < 10; ++label) {
      GameObject& object = scene->CreateGameObject("Label", &hud.transform());
      Place(object, {1, 1}, {-20, -20.0f - 40.0f * static_cast<float>(label)}, {240, 36});
      auto& text = object.AddComponent<Text>();
      // Each label gets its own text, Score 1234 to Score 1243, so the ten are not one string
      // repeated.
      text.text = "Score " + std::to_string(1234 + label);
      text.fontSize = 28;
      text.effect = TextEffect::Shadow;
    }
    for (int icon = 0; icon < 10; ++icon) {
      GameObject& object = scene->CreateGameObject("Icon", &hud.transform());
      // Ten icons at steps of 60 span 540 between the first and last, so starting at -270 centres
      // the row.
      Place(object, {0.5f, 1}, {60.0f * static_cast<float>(icon) - 270.0f, -20}, {50, 50});
      object.AddComponent<UiImage>().preserveAspect = true;
    }
  }

  void AddMenu() {
    GameObject& menu = scene->CreateGameObject("Menu");
    menu.AddComponent<Canvas>().sortingOrder = 10;
    GameObject& events = scene->CreateGameObject("EventSystem");
    auto& system = events.AddComponent<EventSystem>();
    Button* previous = nullptr;
    for (int i = 0; i < 8; ++i) {
      GameObject& object = scene->CreateGameObject("Button", &menu.transform());
      // Runs from 200 down to -220, leaving a gap of 10 between buttons 50 high.
      Place(object, {0.5f, 0.5f}, {0, 200.0f - 60.0f * static_cast<float>(i)}, {300, 50});
      object.AddComponent<UiImage>();
      auto& button = object.AddComponent<Button>();
      if (previous) {
        // Links neighbours in both directions. The first button gets no upward link and the last
        // no downward one, so the chain doesn't wrap round.
        previous->selectOnDown = &button;
        button.selectOnUp = previous;
      }
      previous = &button;
      GameObject& label = scene->CreateGameObject("Label", &object.transform());
      Place(label, {0.5f, 0.5f}, {0, 0}, {300, 50}).anchorMax = {0.5f, 0.5f};
      label.AddComponent<Text>().text = "Menu entry " + std::to_string(i);
      if (i == 0) system.firstSelectedGameObject = &object;
    }
  }
};

void BM_FillFrame(benchmark::State& state) {
  UiBench bench;
  // Runs one whole frame before the timing, so first-frame work on the new objects stays out of
  // the loop.
  bench.engine.RunFrame(1.0f / 60.0f);
  RenderFrame frame;
  size_t commands = 0;
  for (auto _ : state) {
    frame.Clear();
    bench.ui->FillFrame(bench.engine, frame, bench.cameras);
    benchmark::DoNotOptimize(frame.screenCanvases.data());
  }
  // Counted after the loop, from the last frame filled, so the figures are per frame and not a sum
  // over iterations.
  for (const ScreenCanvas& canvas : frame.screenCanvases) commands += canvas.list.commands.size();
  state.counters["canvases"] = static_cast<double>(frame.screenCanvases.size());
  state.counters["commands"] = static_cast<double>(commands);
}
BENCHMARK(BM_FillFrame)->Unit(benchmark::kMicrosecond);

void BM_UiFrame(benchmark::State& state) {
  UiBench bench;
  RenderFrame frame;
  float y = 0.0f;
  for (auto _ : state) {
    // Moves down by 7 each frame until it has passed 720, at 721, then starts again from 0. With x
    // at 640, the middle of the screen's width, the pointer crosses both buttons and the gaps
    // between them.
    y = y > 720.0f ? 0.0f : y + 7.0f;
    // Set before the engine frame, so that frame already works with the new position.
    bench.input->MoveMouse({640, y});
    bench.engine.RunFrame(1.0f / 60.0f);
    frame.Clear();
    bench.ui->FillFrame(bench.engine, frame, bench.cameras);
    benchmark::DoNotOptimize(frame.screenCanvases.data());
  }
}
BENCHMARK(BM_UiFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
