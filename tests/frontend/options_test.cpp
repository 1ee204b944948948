// The options panel's display settings: kept in the preference store and back after a restart.
#include <gtest/gtest.h>

#include <memory>

#include "frontend/options_manager.h"
#include "frontend/saved_data.h"
#include "app/runtime/game_runtime.h"
#include "platform/core/preferences_service.h"
#include "platform/core/scene_manager.h"
#include "platform/render/null_window.h"
#include "platform/storage/preference_store.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/toggle.h"
#include "support/game_fixture.h"
#include "support/temp_dir.h"

namespace game {
namespace {

// One run of the program: its window, and the game with its settings in `config`.
class ProgramRun {
 public:
  ProgramRun(const std::filesystem::path& config, engine::WindowOptions windowOptions = {}) : window(windowOptions) {
    testsupport::GameFixture::ResetGameStatics();
    RuntimeOptions options;
    options.assetsDirectory = ROTORBRAWL_ASSETS_DIR;
    options.configDirectory = config;
    options.window = &window;
    runtime = std::make_unique<GameRuntime>(std::move(options));
    EXPECT_TRUE(runtime->engine().scenes().LoadSceneNow("MainMenu"));
    for (int i = 0; i < 3; ++i) runtime->engine().RunFrame(1.0f / 60.0f);
  }
  ~ProgramRun() {
    runtime.reset();
    testsupport::GameFixture::ResetGameStatics();
  }
  OptionsManager& options() { return *OptionsManager::Instance; }
  engine::PreferenceStore& store() { return runtime->preferences().store(); }

  engine::NullWindow window;
  std::unique_ptr<GameRuntime> runtime;
};

int ModeIndex(const engine::Window& window, int width, int height) {
  const auto modes = window.DisplayModes();
  for (size_t i = 0; i < modes.size(); ++i) {
    if (modes[i].width == width && modes[i].height == height) return static_cast<int>(i);
  }
  return -1;
}

TEST(DisplaySettings, QualityResolutionAndFullScreenComeBackAfterARestart) {
  testsupport::TempDir config;
  {
    ProgramRun first(config.path());
    EXPECT_FALSE(first.store().HasKey("GraphicsQuality")) << "nothing is kept until the player chooses";
    EXPECT_FALSE(first.store().HasKey("Fullscreen"));
    first.options().SetQualityLevel(0);
    first.options().SetFullscreen(true);
    first.options().SetResolution(ModeIndex(first.window, 1600, 900));
    EXPECT_EQ(first.window.qualityLevel(), engine::QualityLevel::Low);
  }
  {
    ProgramRun second(config.path());
    EXPECT_EQ(second.window.qualityLevel(), engine::QualityLevel::Low);
    EXPECT_TRUE(second.window.IsFullscreen());
    EXPECT_EQ(second.window.Size(), (engine::WindowSize{1600, 900}));
    EXPECT_EQ(second.options().quality->value(), 0) << "the list shows the level in force";
    EXPECT_TRUE(second.options().fullscreen->isOn());
    EXPECT_EQ(second.options().resolutions->value(), ModeIndex(second.window, 1600, 900));
    second.options().SetFullscreen(false);
  }
  {
    engine::WindowOptions chosen;  // as with --size 1280x720 on the command line
    chosen.keepMode = true;
    ProgramRun third(config.path(), chosen);
    EXPECT_EQ(third.window.qualityLevel(), engine::QualityLevel::Low);
    EXPECT_FALSE(third.window.IsFullscreen());
    EXPECT_EQ(third.window.Size(), (engine::WindowSize{1280, 720})) << "a size given for the run wins";
  }
}

TEST(DisplaySettings, ABadStoredValueLeavesTheDisplayAsItIs) {
  testsupport::TempDir config;
  {
    ProgramRun first(config.path());
    first.store().SetString("GraphicsQuality", "ultra");
    first.store().SetInt("ScreenWidth", -5);
    first.store().SetInt("ScreenHeight", 900);
  }
  ProgramRun second(config.path());
  EXPECT_EQ(second.window.qualityLevel(), engine::QualityLevel::High);
  EXPECT_EQ(second.window.Size(), (engine::WindowSize{1280, 720}));
}

}  // namespace
}  // namespace game
