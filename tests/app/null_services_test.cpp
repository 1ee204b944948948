// A game put together without drivers, as headless runs and tests have it: every service is
// there and runs on its null driver.
#include <gtest/gtest.h>

#include "app/runtime/game_runtime.h"
#include "match/game_engine.h"
#include "platform/audio/scene/audio_system.h"
#include "platform/core/scene_manager.h"
#include "platform/input/input_service.h"
#include "platform/render/null_renderer.h"
#include "platform/render/null_window.h"
#include "platform/render/scene/render_service.h"
#include "platform/render/scene/window_service.h"
#include "support/game_fixture.h"

namespace {

// Each test gets a whole runtime of its own, built by the constructor and gone before the next
// test starts.
class HeadlessGame : public ::testing::Test {
 protected:
  HeadlessGame() {
    // Settings such as GameEngine::P1Owner are statics that outlive a runtime, so they are reset
    // before one is built; values left by an earlier test would otherwise carry over.
    testsupport::GameFixture::ResetGameStatics();
    game::RuntimeOptions options;
    options.assetsDirectory = ROTORBRAWL_ASSETS_DIR;
    runtime = std::make_unique<game::GameRuntime>(std::move(options));
  }
  ~HeadlessGame() override {
    // Members are destroyed only after this body has run, so without this line the runtime would
    // still be alive while the statics are reset.
    runtime.reset();
    testsupport::GameFixture::ResetGameStatics();
  }

  engine::Engine& engine() { return runtime->engine(); }
  void Seconds(float seconds) {
    // This is simulated time, not waiting: 2 seconds are about 120 frames of 1/60 s, and a length
    // of zero runs none.
    for (float t = 0; t < seconds; t += 1.0f / 60.0f) engine().RunFrame(1.0f / 60.0f);
  }

  std::unique_ptr<game::GameRuntime> runtime;
};

TEST_F(HeadlessGame, EveryServiceRunsOnItsNullDriver) {
  game::GameEngine::P1Owner = game::Owner::CPU;
  ASSERT_TRUE(engine().scenes().LoadSceneNow("Arena"));
  Seconds(20.0f);

  // The cast gives null for a backend of another type, so this checks which driver is in use, not
  // merely that there is one.
  EXPECT_NE(dynamic_cast<engine::NullInputBackend*>(&runtime->input().backend()), nullptr);
  auto* window = engine().GetService<engine::WindowService>();
  ASSERT_NE(window, nullptr);
  EXPECT_NE(dynamic_cast<engine::NullWindow*>(&window->window()), nullptr);

  auto* render = engine().GetService<engine::RenderService>();
  ASSERT_NE(render, nullptr);
  const auto* renderer = dynamic_cast<const engine::NullRenderer*>(&render->renderer());
  ASSERT_NE(renderer, nullptr);
  EXPECT_EQ(renderer->framesRendered(), 0) << "nobody looks, so no frame is built";

  auto* audio = engine().GetService<engine::AudioSystem>();
  ASSERT_NE(audio, nullptr);
  EXPECT_EQ(audio->audio().device().name(), "null");
  EXPECT_GT(audio->audio().renderer().activeVoiceCount(), 0) << "the engines hum";
  // Shots and explosions come and go; none of them stays behind.
  EXPECT_LT(audio->audio().renderer().activeVoiceCount(), 64);
  EXPECT_EQ(audio->audio().renderer().framesRendered(), 0u) << "nothing is mixed that nobody hears";
}

// Tests and tools that look at frames without a GPU hand the game a null renderer that keeps them.
TEST_F(HeadlessGame, ANullRendererThatKeepsFramesSeesTheMatchAndItsHuds) {
  game::GameEngine::P1Owner = game::Owner::CPU;
  auto* render = engine().GetService<engine::RenderService>();
  ASSERT_NE(render, nullptr);
  engine::NullRenderer renderer;
  render->SetRenderer(&renderer);
  ASSERT_TRUE(engine().scenes().LoadSceneNow("Arena"));
  Seconds(2.0f);
  // Two seconds make about 120 frames, so the bound leaves some slack.
  EXPECT_GT(renderer.framesRendered(), 100) << "every frame is built and handed over";
  EXPECT_GT(renderer.stats().meshesDrawn, 0);
  EXPECT_GT(renderer.stats().uiCommands, 0) << "the HUDs are in the frame";
  // The renderer is a local that dies with this body, while the runtime lives on until the
  // fixture's destructor, so the service has to let go of it first.
  render->SetRenderer(nullptr);
}

}  // namespace
