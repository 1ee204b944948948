/*
 * Runs whole matches to check the touch layer on a desktop and on a phone. Drags on the virtual
 * joystick and calls to the button handlers end up in the input manager's static fields, and from
 * there in lift and in the shots of the drone of player one.
 */
#include <gtest/gtest.h>

#include "input/input_manager.h"
#include "input/mobile_controls.h"
#include "platform/input/input_service.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/virtual_joystick.h"
#include "presentation/in_game_ui_manager.h"
#include "support/game_fixture.h"

namespace game {
namespace {

using testsupport::GameFixture;

TEST(MobileControls, OnADesktopTheTouchLayerRemovesItself) {
  GameFixture game;
  game.StartMatch();
  game.Frames(1);
  EXPECT_EQ(MobileControls::Instance, nullptr);
  EXPECT_EQ(InputManager::VirtualJoystickInput, (engine::Vector3{0, 0, 0}));
}

TEST(MobileControls, OnAPhoneTheStickSteersPlayerOnesDroneAndTheButtonsLift) {
  GameFixture game;
  // Set before the match starts, so the touch layer finds a phone when it comes up.
  game.runtime->input().SetMobilePlatform(true);
  GameEngine& match = game.StartMatch();
  game.Frames(1);
  MobileControls* controls = MobileControls::Instance;
  ASSERT_NE(controls, nullptr);
  EXPECT_EQ(controls->player.get(), match.gui1->player.get());
  EXPECT_TRUE(controls->Joystick->gameObject().activeSelf()) << "no accelerometer: the stick shows";

  // The mouse stands in for a finger: drag from the stick's centre to its right edge.
  const auto rect = controls->Joystick->GetComponent<engine::RectTransform>()->GetScreenRect();
  ASSERT_TRUE(rect);
  const engine::Vector2 centre{rect->x + rect->width / 2, rect->y + rect->height / 2};
  game.devices->MoveMouse(centre);
  game.devices->PressMouse(0);
  game.Frames(1);
  // One full width from the centre is half a width past the right edge, so the stick is pushed to
  // its limit.
  game.devices->MoveMouse({centre.x + rect->width, centre.y});
  game.Frames(2);
  EXPECT_GT(InputManager::VirtualJoystickInput.x, 0.9f);
  EXPECT_FLOAT_EQ(InputManager::VirtualJoystickInput.z, 0.0f);
  game.devices->ReleaseMouse(0);
  game.Frames(2);
  EXPECT_FLOAT_EQ(InputManager::VirtualJoystickInput.x, 0.0f);

  controls->LiftUpDown();
  InputManager::Context = Owner::KeyboardAndJoystick;
  EXPECT_FLOAT_EQ(InputManager::Lift(), 1.5f);
  // Lift up is still held, so both count: 1 + 0.5 - 0.618 = 0.882.
  controls->LiftDownDown();
  EXPECT_FLOAT_EQ(InputManager::Lift(), 0.882f);
  controls->LiftUpUp();
  controls->LiftDownUp();
  EXPECT_FLOAT_EQ(InputManager::Lift(), 1.0f);

  DroneController* drone = controls->player.get();
  // Taken beforehand, because the drone may already have fired; only the increase matters.
  const int shots = drone->shotsFired;
  controls->SwitchFire(true);
  game.Seconds(1.0f);
  controls->SwitchFire(false);
  EXPECT_GT(drone->shotsFired, shots);

  match.EndGame();
  // The end of the match hides the touch layer but leaves the object in place.
  EXPECT_FALSE(controls->gameObject().activeSelf());
}

}  // namespace
}  // namespace game
