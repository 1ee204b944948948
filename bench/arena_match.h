#pragma once

#include <memory>

#include "drones/drone_controller.h"
#include "match/game_engine.h"
#include "app/runtime/game_runtime.h"
#include "platform/core/scene_manager.h"
#include "platform/log/log.h"
#include "platform/random/random.h"
#include "platform/render/scene/render_service.h"
#include "platform/ui/ui_service.h"

namespace bench {

// One match on the Arena, played headless for four seconds (every drone has fired: shots,
// trails and impacts are in the air), ready to be drawn at 1280×720 in one viewport (one
// player) or four (four players).
class ArenaMatch {
 public:
  static constexpr int kWidth = 1280;
  static constexpr int kHeight = 720;

  explicit ArenaMatch(int viewports) {
    constexpr float kStep = 1.0f / 60.0f;
    constexpr int kWarmUpFrames = 240;
    engine::Log::SetMinimumLevel(engine::LogLevel::Warning);
    game::GameEngine::ResetMatchSettings();
    game::GameEngine::Gamemode = viewports == 4 ? game::Gamemode::FourPlayers : game::Gamemode::Singleplayer;
    engine::Random::Shared().Seed(3);
    game::RuntimeOptions options;
    options.assetsDirectory = ROTORBRAWL_ASSETS_DIR;
    runtime_ = std::make_unique<game::GameRuntime>(std::move(options));
    render().SetScreenSize(kWidth, kHeight);
    ok_ = engine().scenes().LoadSceneNow("Arena");
    for (int i = 0; ok_ && i < kWarmUpFrames; ++i) engine().RunFrame(kStep);
  }
  ~ArenaMatch() {
    render().SetRenderer(nullptr);
    runtime_.reset();
    game::GameEngine::ResetMatchSettings();
  }
  ArenaMatch(const ArenaMatch&) = delete;
  ArenaMatch& operator=(const ArenaMatch&) = delete;

  bool ok() const { return ok_; }
  engine::Engine& engine() { return runtime_->engine(); }
  engine::RenderService& render() { return *engine().GetService<engine::RenderService>(); }
  engine::UiService& ui() { return *engine().GetService<engine::UiService>(); }
  size_t drones() const { return game::DroneController::allDrones.size(); }

 private:
  std::unique_ptr<game::GameRuntime> runtime_;
  bool ok_ = false;
};

}  // namespace bench
