// Headless matches of computer drones: how many seconds of match the machine simulates per
// second of CPU time.
#include <benchmark/benchmark.h>

#include "drones/drone_controller.h"
#include "match/game_engine.h"
#include "app/runtime/game_runtime.h"
#include "match/spawn_point.h"
#include "platform/core/content/instantiate.h"
#include "platform/core/scene_manager.h"
#include "platform/log/log.h"
#include "platform/random/random.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kSecondsPerIteration = 30.0f;
const char* const kMaps[] = {"Arena", "Hangar", "City"};

// These settings and lists are static and outlive a runtime, so they are reset around each case to
// keep one case's drones out of the next.
void ResetStatics() {
  game::GameEngine::ResetMatchSettings();
  game::DroneController::allDrones.clear();
  game::DroneController::drones.clear();
}

// Beyond the eight slots of a match: more computer drones of the map's own models, for
// measuring how the cost grows.
void AddComputerDrones(engine::Engine& engine, int extra) {
  // Needs a running match, which is why BM_Match loads the map and runs a frame first.
  game::GameEngine& match = *game::GameEngine::Instance;
  const engine::Template* models[] = {&match.BalanceDroneTemplate, &match.FastDroneTemplate, &match.HeavyDroneTemplate};
  for (int i = 0; i < extra; ++i) {
    // The models take turns: 56 extra drones are 19 balance, 19 fast and 18 heavy ones.
    engine::GameObject* object = engine::Instantiate(*models[i % 3], *engine.scenes().activeScene(),
                                                     game::SpawnPoint::RandomPoint(), engine::Quaternion::Identity());
    if (auto* drone = object->GetComponent<game::DroneController>()) drone->owner = game::Owner::CPU;
  }
}

void BM_Match(benchmark::State& state, const char* map, int drones) {
  engine::Log::SetMinimumLevel(engine::LogLevel::Error);
  ResetStatics();
  engine::Random::Shared().Seed(7);
  // Set after the reset and before the map loads, so that the first player's drone is the
  // computer's too.
  game::GameEngine::P1Owner = game::Owner::CPU;
  game::RuntimeOptions options;
  options.assetsDirectory = ROTORBRAWL_ASSETS_DIR;
  game::GameRuntime runtime(std::move(options));
  engine::Engine& engine = runtime.engine();
  engine.scenes().LoadSceneNow(map);
  engine.RunFrame(kFrame);
  // The map supplies the first eight: a case of 8 adds none, a case of 64 adds 56.
  AddComputerDrones(engine, drones - 8);
  game::GameEngine::Instance->Timer = 1e9f;  // the clock never ends the match here
  double simulated = 0.0;
  for (auto _ : state) {
    // About 1800 frames, run without waiting for real time.
    for (float t = 0; t < kSecondsPerIteration; t += kFrame) engine.RunFrame(kFrame);
    simulated += kSecondsPerIteration;
  }
  // The rate divides by CPU time because the cases do not ask for real time: 60 simulated seconds
  // in 0.5 CPU seconds give 120.
  state.counters["match_s_per_cpu_s"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
  // Read from the game's list at the end, not from the requested number.
  state.counters["drones"] = static_cast<double>(game::DroneController::drones.size());
  ResetStatics();
}

}  // namespace

BENCHMARK_CAPTURE(BM_Match, Arena8, kMaps[0], 8)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Match, Hangar8, kMaps[1], 8)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Match, City8, kMaps[2], 8)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Match, Arena16, kMaps[0], 16)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Match, Arena32, kMaps[0], 32)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Match, Arena64, kMaps[0], 64)->Unit(benchmark::kMillisecond);
