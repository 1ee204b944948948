// The player's own controls: changed one action at a time, kept in the preference store,
// in force at the next start and after every match start, and back to the defaults on request.
#include "input/control_bindings.h"

#include <gtest/gtest.h>

#include "input/default_bindings.h"
#include "input/input_fixture.h"

namespace game::input_test {
namespace {

using engine::KeyCode;

// Starts each test with the player's bindings installed from an empty store. The base fixture has
// already reset the input statics and attached the scripted device by then.
class ControlBindingsTest : public InputTest {
 protected:
  ControlBindingsTest() { InstallPlayerBindings(*store); }

  // Forgets the registry, as a new start of the program does, and installs again.
  void Restart() {
    // The new store is built before the assignment destroys the old one, so everything must be on
    // disk by now.
    ASSERT_TRUE(store->Flush());
    store = std::make_unique<engine::PreferenceStore>(dir.path());
    MultiInput::Reset();
    // Puts the unmodified axis definitions back, so movement keys seen after a restart must come
    // from the store and not from the earlier SetKey.
    input->SetAxes(GameAxes());
    InstallPlayerBindings(*store);
  }
  // IsUp is true in the frame that sees the release, so the key is held for one frame and released
  // for the next before it is read.
  bool Released(const std::string& name, KeyCode key) {
    device->PressKey(key);
    Frame();
    device->ReleaseKey(key);
    Frame();
    return MultiInput::IsUp(name);
  }
};

TEST_F(ControlBindingsTest, ANewKeyIsUsedByBothKeyboardPlayersAndComesBackAfterARestart) {
  ControlBindings::SetKey(ControlAction::Special, KeyCode::Q);
  SavePlayerBindings(*store);
  EXPECT_TRUE(Released("PrimaryFire", KeyCode::Q));
  // One action feeds several registry names: the plain one of the shared player and the "k" one of
  // the keyboard player.
  EXPECT_TRUE(Released("PrimaryFirek", KeyCode::Q));
  EXPECT_FALSE(Released("PrimaryFirek", KeyCode::E));

  Restart();
  EXPECT_EQ(ControlBindings::Key(ControlAction::Special), KeyCode::Q);
  InstallPlayerBindings(*store);  // as every match start does
  EXPECT_EQ(ControlBindings::Key(ControlAction::Special), KeyCode::Q);
  EXPECT_TRUE(MultiInput::inputSources().count("PrimaryFire1")) << "the pads' names are all there";

  // The restart that follows reads E from the store, so the reset has to be saved as well as
  // applied.
  InstallDefaultBindings(*store);  // reset to defaults
  Restart();
  EXPECT_EQ(ControlBindings::Key(ControlAction::Special), KeyCode::E);
}

TEST_F(ControlBindingsTest, TakingAnotherActionsControlSwapsTheTwo) {
  // S belonged to LiftDown, so LiftDown receives W, the key LiftUp gives up. No key ends up on two
  // actions.
  ControlBindings::SetKey(ControlAction::LiftUp, KeyCode::S);
  EXPECT_EQ(ControlBindings::Key(ControlAction::LiftUp), KeyCode::S);
  EXPECT_EQ(ControlBindings::Key(ControlAction::LiftDown), KeyCode::W);
  EXPECT_EQ(ControlBindings::PadButton(ControlAction::Special), 4);
  // Button 4 was Special's and MachineGun had 5. The swap must reach the sources of every pad as
  // well as the shared ones, which name no pad number.
  ControlBindings::SetPadButton(ControlAction::MachineGun, 4);
  EXPECT_EQ(ControlBindings::PadButton(ControlAction::MachineGun), 4);
  EXPECT_EQ(ControlBindings::PadButton(ControlAction::Special), 5);
  const auto& sources = MultiInput::inputSources();
  EXPECT_EQ(sources.at("SecondaryFire3")[0].inputName, "joystick 3 button 4");
  EXPECT_EQ(sources.at("PrimaryFire")[1].inputName, "joystick button 5");
  EXPECT_FALSE(ControlBindings::HasPadButton(ControlAction::Forward)) << "movement is the stick";
  EXPECT_EQ(ControlBindings::PadButton(ControlAction::Forward), std::nullopt);
}

TEST_F(ControlBindingsTest, MovementKeysSteerTheDevicesAxes) {
  ControlBindings::SetKey(ControlAction::TurnLeft, KeyCode::A);
  ControlBindings::SetKey(ControlAction::Forward, KeyCode::W);  // W was "climb": climb takes ↑
  EXPECT_EQ(ControlBindings::Key(ControlAction::LiftUp), KeyCode::UpArrow);
  device->PressKey(KeyCode::A);
  device->PressKey(KeyCode::W);
  // Axes ramp instead of jumping. At 3 units per second a full deflection takes a third of a
  // second, or 20 frames, so 30 frames are enough to reach exactly 1.
  for (int i = 0; i < 30; ++i) Frame();
  EXPECT_FLOAT_EQ(input->GetAxis("Horizontalk"), -1.0f);
  EXPECT_FLOAT_EQ(input->GetAxis("Horizontal"), -1.0f);
  EXPECT_FLOAT_EQ(input->GetAxis("Verticalk"), 1.0f);
  device->ReleaseEverything();
  device->PressKey(KeyCode::LeftArrow);
  for (int i = 0; i < 30; ++i) Frame();
  // The same half second lets the axis fall back from -1, so a remaining value could only come
  // from the left arrow.
  EXPECT_FLOAT_EQ(input->GetAxis("Horizontalk"), 0.0f) << "the old key no longer turns";

  SavePlayerBindings(*store);
  Restart();
  device->ReleaseEverything();
  device->PressKey(KeyCode::A);
  for (int i = 0; i < 30; ++i) Frame();
  EXPECT_FLOAT_EQ(input->GetAxis("Horizontalk"), -1.0f) << "after a restart too";
}

TEST_F(ControlBindingsTest, ASavedSetWithoutSomeNamesKeepsTheirDefaults) {
  // Written straight into the store, bypassing SavePlayerBindings. The record holds one name with
  // one key, 113, which reads back as Q; lift and pause are absent and must come from the
  // defaults.
  store->SetString("Inputsis", R"({"PrimaryFire":[{"inputType":0,"keyCode":113,"inputName":"","mouseButton":0}]})");
  Restart();
  EXPECT_EQ(ControlBindings::Key(ControlAction::Special), KeyCode::Q);
  EXPECT_EQ(ControlBindings::Key(ControlAction::LiftUp), KeyCode::W);
  EXPECT_EQ(ControlBindings::PadButton(ControlAction::Pause), 7);
}

TEST(ControlLabels, KeysAndPadButtonsAsTheScreenShowsThem) {
  // The two casts stand for keys given by number: 286 is expected to show as F5, and a digit key
  // has the code of its character.
  const std::pair<KeyCode, const char*> keys[] = {{KeyCode::W, "W"},        {KeyCode::Space, "Space"},
                                                  {KeyCode::Escape, "Esc"}, {KeyCode::UpArrow, "↑"},
                                                  {static_cast<KeyCode>(286), "F5"}, {static_cast<KeyCode>('5'), "5"}};
  for (const auto& [key, label] : keys) EXPECT_EQ(KeyLabel(key), label);
  EXPECT_EQ(PadButtonLabel(0), "A");
  EXPECT_EQ(PadButtonLabel(7), "Start");
  // A button without a label of its own shows its number.
  EXPECT_EQ(PadButtonLabel(15), "Button 15");
}

}  // namespace
}  // namespace game::input_test
