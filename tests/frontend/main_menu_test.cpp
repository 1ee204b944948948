/*
 * Drives the main menu with simulated keys and pads, from the title through the player selection
 * and the map screen into a match and back. The choices made on the way are kept in statics of
 * GameEngine, which is how they outlast the change of scene and can be checked on either side of
 * it. Waits of 0.4 s after a screen change let the next screen take over before more input is
 * sent.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "frontend/main_menu_engine.h"
#include "frontend/options_manager.h"
#include "frontend/saved_data.h"
#include "platform/input/key_code.h"
#include "platform/render/scene/camera.h"
#include "platform/ui/event_system.h"
#include "platform/ui/input_field.h"
#include "platform/ui/text.h"
#include "support/game_fixture.h"

namespace game {
namespace {

using engine::GamepadAxis;
using engine::KeyCode;

class MainMenu : public ::testing::Test {
 protected:
  testsupport::GameFixture game;

  MainMenu() {
    EXPECT_TRUE(game.engine().scenes().LoadSceneNow("MainMenu"));
    Wait(0.5f);
  }

  // Looks up the instance on each call, since leaving for a match and returning brings a new menu.
  MainMenuEngine& menu() { return *MainMenuEngine::Instance; }
  void Wait(float seconds) { game.Seconds(seconds); }
  void Tap(KeyCode key) { game.TapKey(key); }
  void TapPad(int pad, int button) { game.TapButton(pad, button); }
  // Pushes the stick and lets it return to the middle; a stick that stays pushed counts as one
  // change only, so the next push needs the release.
  void PushStick(int pad, float x) {
    game.devices->SetAxis(pad, GamepadAxis::LeftX, x);
    Wait(0.1f);
    game.devices->SetAxis(pad, GamepadAxis::LeftX, 0.0f);
    Wait(0.1f);
  }
  std::string Selected() {
    engine::GameObject* selected = engine::EventSystem::Current(game.engine())->currentSelectedGameObject();
    return selected ? selected->name() : "";
  }
};

TEST_F(MainMenu, TwoPadsAndTheKeyboardSetUpALivesMatchAndPlayIt) {
  EXPECT_EQ(Selected(), "Local Game");
  EXPECT_FALSE(menu().IsInPlayersSelections);
  Tap(KeyCode::Return);
  Wait(0.4f);
  ASSERT_TRUE(menu().IsInPlayersSelections);
  EXPECT_EQ(Selected(), "") << "pads join with button 0 here; nothing may take it as a click";

  // The order of joining decides the player number: pad 1, pad 2 and the keyboard become players
  // 1, 2 and 3, and the fourth place stays with the CPU.
  TapPad(1, 0);
  TapPad(2, 0);
  Tap(KeyCode::Space);
  TapPad(1, 0);  // a joined device pressing again changes nothing
  EXPECT_EQ(menu().CurrentPlayers, 3);
  EXPECT_EQ(GameEngine::Gamemode, Gamemode::ThreePlayers);
  EXPECT_EQ(GameEngine::P1Owner, Owner::Joystick1);
  EXPECT_EQ(GameEngine::P2Owner, Owner::Joystick2);
  EXPECT_EQ(GameEngine::P3Owner, Owner::Keyboard);
  EXPECT_EQ(GameEngine::P4Owner, Owner::CPU);
  EXPECT_FALSE(menu().LockScreen3->activeSelf());
  EXPECT_TRUE(menu().LockScreen4->activeSelf());

  game.devices->SetAxis(1, GamepadAxis::LeftX, 1.0f);  // held right: one change only
  Wait(0.5f);
  game.devices->SetAxis(1, GamepadAxis::LeftX, 0.0f);
  Wait(0.1f);
  // All three begin with the same drone: one step right gives Heavy and one step left gives Fast,
  // each for the device that moved.
  PushStick(2, -1.0f);
  Tap(KeyCode::RightArrow);
  EXPECT_EQ(GameEngine::P1Drone, Drone::Heavy);
  EXPECT_EQ(GameEngine::P2Drone, Drone::Fast);
  EXPECT_EQ(GameEngine::P3Drone, Drone::Heavy);

  Tap(KeyCode::Return);
  Wait(0.4f);
  EXPECT_FALSE(menu().IsInPlayersSelections);
  EXPECT_EQ(Selected(), "Arena");
  Tap(KeyCode::DownArrow);
  EXPECT_EQ(Selected(), "Game Type");
  Tap(KeyCode::Return);
  EXPECT_EQ(GameEngine::Gametype, Gametype::Lives);
  EXPECT_EQ(menu().GametypeText->text, "Lives");
  // Down moves from the game type to the difficulty, and each Return there goes one setting
  // further, so two presses reach the last one checked.
  Tap(KeyCode::DownArrow);
  Tap(KeyCode::Return);
  Tap(KeyCode::Return);
  EXPECT_EQ(GameEngine::aidifficulty, AIDifficulty::Imposible);
  EXPECT_EQ(menu().AIDifficultyText->text, "Impossible");
  // Down leads on to the maps, where Arena is the first, and one step right selects Hangar.
  Tap(KeyCode::DownArrow);
  Tap(KeyCode::RightArrow);
  EXPECT_EQ(Selected(), "Hangar");
  Tap(KeyCode::Return);  // the map button sets the map and starts loading it

  // Loading takes some frames, so this waits for the scene by name but gives up after 20 and lets
  // the assertion report it.
  for (int frame = 0; frame < 20 && game.engine().scenes().activeScene()->name() != "Hangar"; ++frame) game.Frames(1);
  ASSERT_EQ(game.engine().scenes().activeScene()->name(), "Hangar");
  game.Frames(2);
  ASSERT_NE(GameEngine::Instance, nullptr);
  const auto drones = game.Drones();
  // The match is filled up to eight drones: the three players who joined and five flown by the
  // CPU.
  EXPECT_EQ(drones.size(), 8u);
  int humans = 0;
  for (DroneController* drone : drones) humans += drone->owner != Owner::CPU;
  EXPECT_EQ(humans, 3);
  EXPECT_EQ(GameEngine::Gametype, Gametype::Lives);
  EXPECT_TRUE(game.match().pcamera4->gameObject().activeSelf()) << "three players use four quarters";
}

// A player who holds Return a little long on "Local game" lands on "Who is flying?" and stays
// there: the release ends a press made on the title, not on the player selection.
TEST_F(MainMenu, HoldingReturnOnLocalGameStopsAtThePlayerSelection) {
  game.devices->PressKey(KeyCode::Return);
  // Longer than the change of screen, so the key is still down when the player selection appears
  // and its release falls there.
  Wait(0.6f);
  ASSERT_TRUE(menu().IsInPlayersSelections);
  game.devices->ReleaseKey(KeyCode::Return);
  Wait(0.4f);
  EXPECT_TRUE(menu().IsInPlayersSelections) << "still choosing who flies";
  Tap(KeyCode::Space);
  EXPECT_EQ(GameEngine::P1Owner, Owner::Keyboard);
  Tap(KeyCode::Return);  // pressed and released here: on to the maps
  Wait(0.4f);
  EXPECT_FALSE(menu().IsInPlayersSelections);
  EXPECT_EQ(Selected(), "Arena");
}

// However the map screen is reached, its selection moves with the arrows, the pads and the
// mouse, and Return starts the map selected.
TEST_F(MainMenu, TheMapSelectionMovesWithKeysPadsAndTheMouse) {
  Tap(KeyCode::Return);
  Wait(0.4f);
  TapPad(2, 3);  // button 3 of a pad goes on to the maps as Return does
  Wait(0.4f);
  ASSERT_FALSE(menu().IsInPlayersSelections);
  EXPECT_EQ(Selected(), "Arena");
  // The selection goes from Arena to Hangar by key, to City by stick and back to Hangar by D-pad.
  // The pad used is not the one that opened the screen, so any joined device is not a condition
  // for moving it.
  Tap(KeyCode::RightArrow);
  EXPECT_EQ(Selected(), "Hangar");
  PushStick(1, 1.0f);
  EXPECT_EQ(Selected(), "City");
  game.devices->SetAxis(1, GamepadAxis::DpadX, -1.0f);
  Wait(0.1f);
  game.devices->SetAxis(1, GamepadAxis::DpadX, 0.0f);
  Wait(0.1f);
  EXPECT_EQ(Selected(), "Hangar");
  Tap(KeyCode::Return);
  for (int frame = 0; frame < 20 && game.engine().scenes().activeScene()->name() != "Hangar"; ++frame) game.Frames(1);
  EXPECT_EQ(game.engine().scenes().activeScene()->name(), "Hangar");
}

TEST_F(MainMenu, NobodyJoiningLeavesTheDefaultsAndBackReturnsToTheTitle) {
  Tap(KeyCode::Return);
  Wait(0.4f);
  Tap(KeyCode::Return);
  Wait(0.4f);
  // With nobody joined there is one player who may use keyboard and pad alike, unlike a player who
  // joined with Space and gets the keyboard alone.
  EXPECT_EQ(GameEngine::Gamemode, Gamemode::Singleplayer);
  EXPECT_EQ(GameEngine::P1Owner, Owner::KeyboardAndJoystick);
  // Back goes one screen at a time: from the maps to the player selection, and from there to the
  // title.
  Tap(KeyCode::Escape);
  Wait(0.4f);
  EXPECT_TRUE(menu().IsInPlayersSelections);
  TapPad(3, 1);  // button 1 of any pad is back too
  Wait(0.4f);
  EXPECT_FALSE(menu().IsInPlayersSelections);
  EXPECT_EQ(Selected(), "Local Game");
}

TEST_F(MainMenu, ThePlayerNameIsSavedAsTypedAndCutToItsLimit) {
  auto& field = *menu().PlayerName;
  field.SetText("Ada Lovelace");
  Wait(0.05f);
  EXPECT_EQ(SavedData::PlayerName(), "Ada Lovelace");
  // Forty characters are more than the limit allows, and the saved name must be cut to exactly
  // that limit. The short name above must be saved unchanged, space included.
  field.SetText(std::string(40, 'x'));
  Wait(0.05f);
  EXPECT_EQ(SavedData::PlayerName().size(), SavedData::kMaxPlayerNameLength);
}

TEST_F(MainMenu, BackIsIgnoredWhileTheOptionsAreOpen) {
  Tap(KeyCode::Return);
  Wait(0.4f);
  ASSERT_NE(OptionsManager::Instance, nullptr);
  OptionsManager::Instance->Open();
  // Escape means back on this screen too. If the menu also took the key, the player would end up
  // on the title.
  Tap(KeyCode::Escape);  // closes the options (the "Pause" binding), and only that
  Wait(0.4f);
  EXPECT_FALSE(OptionsManager::Instance->IsOpen());
  EXPECT_TRUE(menu().IsInPlayersSelections);
}

}  // namespace
}  // namespace game

namespace game {
namespace {

TEST_F(MainMenu, TheResultsContinueLeadsBackAndASecondMatchStartsStraightAway) {
  // The second round starts from whatever the first match left behind, so leftovers in static
  // state would show up there.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    Tap(engine::KeyCode::Return);  // local game
    Wait(0.4f);
    Tap(engine::KeyCode::Return);  // straight on to the maps
    Wait(0.4f);
    Tap(engine::KeyCode::Return);  // the first map
    // This works in the second round only because the first match has cleared its instance;
    // otherwise the loop would end at once.
    for (int frame = 0; frame < 20 && !GameEngine::Instance; ++frame) game.Frames(1);
    ASSERT_NE(GameEngine::Instance, nullptr);
    game.Frames(2);
    GameEngine& match = game.match();
    // Cuts the match short: half a second remains, and the wait of one second runs past it.
    match.Timer = 0.5f;
    Wait(1.0f);
    ASSERT_TRUE(match.HasEnded);
    EXPECT_EQ(Selected(), "Continue");
    Tap(engine::KeyCode::Return);
    Wait(0.5f);
    ASSERT_NE(MainMenuEngine::Instance, nullptr);
    EXPECT_EQ(game.engine().scenes().activeScene()->buildIndex(), 0);
    EXPECT_EQ(Selected(), "Local Game");
    // The list is static, so drones of the finished match must have left it before the next one
    // fills it.
    EXPECT_EQ(DroneController::allDrones.size(), 0u);
  }
}

}  // namespace
}  // namespace game
