// The options panel's display settings: kept in the preference store and back after a restart.
#include <gtest/gtest.h>

#include <memory>

#include "frontend/controls_menu.h"
#include "frontend/options_manager.h"
#include "input/control_bindings.h"
#include "platform/ui/capture_button.h"
#include "platform/ui/event_system.h"
#include "frontend/saved_data.h"
#include "app/runtime/game_runtime.h"
#include "platform/core/preferences_service.h"
#include "platform/core/scene_manager.h"
#include "platform/render/null_window.h"
#include "platform/render/scene/render_service.h"
#include "platform/storage/preference_store.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "support/game_fixture.h"
#include "support/temp_dir.h"

namespace game {
namespace {

// One run of the program: its window, and the game with its settings in `config`.
class ProgramRun {
 public:
  ProgramRun(const std::filesystem::path& config, engine::WindowOptions windowOptions = {}) : window(windowOptions) {
    // Game statics would otherwise survive from an earlier run in this process. After the reset,
    // the config directory is what carries settings from one run to the next.
    testsupport::GameFixture::ResetGameStatics();
    RuntimeOptions options;
    options.assetsDirectory = ROTORBRAWL_ASSETS_DIR;
    options.configDirectory = config;
    options.window = &window;
    runtime = std::make_unique<GameRuntime>(std::move(options));
    EXPECT_TRUE(runtime->engine().scenes().LoadSceneNow("MainMenu"));
    // Three frames, 0.05 seconds, let the loaded scene start up before a test looks at its
    // options.
    for (int i = 0; i < 3; ++i) runtime->engine().RunFrame(1.0f / 60.0f);
  }
  ~ProgramRun() {
    // The runtime goes first, while the window it points to still exists, and the statics are
    // cleared only when no game is using them.
    runtime.reset();
    testsupport::GameFixture::ResetGameStatics();
  }
  OptionsManager& options() { return *OptionsManager::Instance; }
  engine::PreferenceStore& store() { return runtime->preferences().store(); }

  // The window is declared before the runtime so that it is built first and destroyed last. The
  // runtime holds only a pointer to it.
  engine::NullWindow window;
  std::unique_ptr<GameRuntime> runtime;
};

// SetResolution and the resolution list work with a position among the window's display modes, not
// with a size. The result is -1 if the window has no such mode.
int ModeIndex(const engine::Window& window, int width, int height) {
  const auto modes = window.DisplayModes();
  for (size_t i = 0; i < modes.size(); ++i) {
    if (modes[i].width == width && modes[i].height == height) return static_cast<int>(i);
  }
  return -1;
}

// Each block is one run of the program, and its end is the exit. The runs must not overlap,
// because they share statics such as OptionsManager::Instance.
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
    // Full screen is switched off again here, so the third run also shows that a later choice
    // replaces the one stored before.
    second.options().SetFullscreen(false);
  }
  {
    engine::WindowOptions chosen;  // as with --size 1280x720 on the command line
    // keepMode holds the window at its given 1280 by 720 although 1600 by 900 is stored. It
    // affects the size only: the stored quality still applies.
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
    // The values go straight into the store, past the options panel, as a damaged settings file
    // would supply them.
    first.store().SetString("GraphicsQuality", "ultra");
    first.store().SetInt("ScreenWidth", -5);
    // The height is valid by itself, but a size is taken only as a whole. With the width at -5 the
    // window stays 1280 by 720 and does not become 1280 by 900.
    first.store().SetInt("ScreenHeight", 900);
  }
  ProgramRun second(config.path());
  EXPECT_EQ(second.window.qualityLevel(), engine::kDefaultQualityLevel);
  EXPECT_EQ(second.window.Size(), (engine::WindowSize{1280, 720}));
}

// The Controls screen as a player uses it, with keys only.
class ControlsScreen : public ::testing::Test {
 protected:
  ControlsScreen() {
    EXPECT_TRUE(game.engine().scenes().LoadSceneNow("MainMenu"));
    game.Seconds(0.3f);
  }
  // The key stays down for two frames and up for two, so frames run in both states and the effect
  // is in place when the caller checks it.
  void Tap(engine::KeyCode key) {
    game.devices->PressKey(key);
    game.Frames(2);
    game.devices->ReleaseKey(key);
    game.Frames(2);
  }
  // With nothing selected the name is empty, so a lost selection shows up as a failed comparison
  // instead of a null access.
  std::string Selected() {
    engine::GameObject* selected = engine::EventSystem::Current(game.engine())->currentSelectedGameObject();
    return selected ? selected->name() : "";
  }
  ControlsMenu& controls() { return *OptionsManager::Instance->Controls; }

  testsupport::GameFixture game;
};

TEST_F(ControlsScreen, AKeyPressedOnACellIsBoundShownKeptAndResetToTheDefault) {
  for (int i = 0; i < 3; ++i) Tap(engine::KeyCode::DownArrow);  // past Local network and Online game
  Tap(engine::KeyCode::Return);  // Options
  ASSERT_TRUE(OptionsPanelIsOpen());
  for (int i = 0; i < 6; ++i) Tap(engine::KeyCode::DownArrow);  // past the hidden tilt switch to Controls
  ASSERT_EQ(Selected(), "Controls");
  Tap(engine::KeyCode::Return);
  ASSERT_TRUE(controls().IsOpen());
  ASSERT_EQ(controls().rows().size(), kControlActions.size());
  for (int i = 0; i < 4; ++i) Tap(engine::KeyCode::DownArrow);  // to Climb
  // Rows count from 0 and the selection starts on the first, so four steps down reach index 4.
  const ControlsRow& climb = *controls().rows()[4];
  ASSERT_TRUE(climb.Key->isSelected());
  EXPECT_EQ(climb.KeyLabel->text, "W");
  // Return makes the cell wait, shown by the ellipsis, and the next key pressed becomes the
  // binding instead of acting on the menu.
  Tap(engine::KeyCode::Return);
  EXPECT_EQ(climb.KeyLabel->text, "…");
  Tap(engine::KeyCode::Q);
  EXPECT_EQ(climb.KeyLabel->text, "Q");
  EXPECT_EQ(ControlBindings::Key(ControlAction::LiftUp), engine::KeyCode::Q);
  // The store keeps the key as a number: 113 is the character code of a lower-case q.
  EXPECT_NE(SavedData::store()->GetString("Inputsis").find("\"keyCode\":113"), std::string::npos) << "kept at once";

  Tap(engine::KeyCode::Return);
  Tap(engine::KeyCode::Escape);  // gives up waiting, and is not also "back"
  EXPECT_TRUE(controls().IsOpen());
  EXPECT_EQ(climb.KeyLabel->text, "Q");

  controls().ResetToDefaults();
  EXPECT_EQ(climb.KeyLabel->text, "W");
  EXPECT_EQ(ControlBindings::Key(ControlAction::LiftUp), engine::KeyCode::W);

  // No cell is waiting now, so Escape means "back". Each press closes one level, first the
  // controls and then the options, and the selection returns to the button that opened the screen.
  Tap(engine::KeyCode::Escape);
  EXPECT_FALSE(controls().IsOpen());
  EXPECT_TRUE(OptionsPanelIsOpen()) << "back to the options, which stay open";
  EXPECT_EQ(Selected(), "Controls");
  Tap(engine::KeyCode::Escape);
  EXPECT_FALSE(OptionsPanelIsOpen());
}

TEST_F(ControlsScreen, EscapeThatClosesAnOpenListLeavesTheOptionsOpen) {
  // Opens the panel directly, without the walk through the main menu. The selection then starts on
  // Quality, the list this test needs.
  OpenOptionsFor(nullptr);
  game.Frames(2);
  ASSERT_EQ(Selected(), "Quality");
  Tap(engine::KeyCode::Return);
  ASSERT_TRUE(OptionsManager::Instance->quality->isExpanded());
  Tap(engine::KeyCode::Escape);
  EXPECT_FALSE(OptionsManager::Instance->quality->isExpanded());
  EXPECT_TRUE(OptionsPanelIsOpen());
  Tap(engine::KeyCode::Escape);
  EXPECT_FALSE(OptionsPanelIsOpen());
}

TEST_F(ControlsScreen, TheFrameCounterToggleBesideFullScreenShowsTheCounterAndIsKept) {
  engine::FrameCounter& counter = game.engine().GetService<engine::RenderService>()->frameCounter();
  // The counter is switched on before the panel opens, so the toggle has to pick up a state it did
  // not set itself.
  counter.SetVisible(true);  // as F3 does, with the panel closed
  OpenOptionsFor(nullptr);
  game.Frames(2);
  EXPECT_TRUE(OptionsManager::Instance->frameCounter->isOn()) << "the toggle shows what F3 left";
  Tap(engine::KeyCode::DownArrow);
  Tap(engine::KeyCode::DownArrow);
  ASSERT_EQ(Selected(), "Full Screen");
  Tap(engine::KeyCode::RightArrow);
  ASSERT_EQ(Selected(), "Frame Counter");
  Tap(engine::KeyCode::Return);
  EXPECT_FALSE(counter.visible());
  // The fallback of -1 tells a stored "off", which is 0, from a key that was never written.
  EXPECT_EQ(SavedData::store()->GetInt("ShowFrameCounter", -1), 0);
  Tap(engine::KeyCode::Return);
  EXPECT_TRUE(counter.visible());
  EXPECT_EQ(SavedData::store()->GetInt("ShowFrameCounter", -1), 1) << "kept at once";
  Tap(engine::KeyCode::LeftArrow);
  EXPECT_EQ(Selected(), "Full Screen");
}

}  // namespace
}  // namespace game
