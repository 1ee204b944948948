// One frame of the engine's loop over a scene full of idle components.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "platform/core/content/asset_library.h"
#include "platform/core/engine.h"
#include "platform/core/scene_manager.h"
#include "platform/log/log.h"

namespace {

// A component that is awake and enabled but does nothing in its hooks.
class Idle : public engine::Component {};

// Writes an asset folder with an index naming one scene and a scene without objects, so that a
// frame's cost comes from the components added later. The streams are temporaries, closed at the
// end of their statements, so both files are complete on return. A later run overwrites them in
// the same folder.
std::filesystem::path WriteBenchAssets() {
  const auto root = std::filesystem::temp_directory_path() / "rotorbrawl-bench-engine";
  std::filesystem::create_directories(root / "scenes");
  std::ofstream(root / "scenes" / "scenes.json") << R"({"scenes": [{"name": "Empty", "file": "empty.json"}]})";
  std::ofstream(root / "scenes" / "empty.json") << R"({"objects": []})";
  return root;
}

void BM_FrameWithIdleComponents(benchmark::State& state) {
  engine::Log::SetMinimumLevel(engine::LogLevel::Warning);
  engine::EngineOptions options;
  options.assetsDirectory = WriteBenchAssets();
  engine::Engine engine(options);
  if (!engine.assets().LoadIndex()) {
    state.SkipWithError("the bench assets are incomplete");
    return;
  }
  // Loading and filling the scene happen before the timed loop, which runs nothing but frames.
  engine.scenes().LoadSceneNow("Empty");
  engine::Scene& scene = *engine.scenes().activeScene();
  const int count = static_cast<int>(state.range(0));
  for (int i = 0; i < count; ++i) {
    engine::GameObject& object = scene.CreateGameObject("idle");
    object.AddComponent<Idle>();
  }
  for (auto _ : state) engine.RunFrame(1.0f / 60.0f);
  state.counters["components"] = static_cast<double>(count);
  // Turns the rate into components per second: 500 frames over 1000 components count as 500000
  // items.
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_FrameWithIdleComponents)->Arg(1000)->Arg(10000);

}  // namespace
