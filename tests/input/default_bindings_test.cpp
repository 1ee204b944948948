#include <gtest/gtest.h>

#include "input/default_bindings.h"
#include "input/input_fixture.h"

namespace game::input_test {
namespace {

using engine::KeyCode;
using InputSource = MultiInput::InputSource;
using InputType = MultiInput::InputType;

InputSource Key(KeyCode key) {
  InputSource source;
  source.keyCode = key;
  return source;
}

InputSource Named(InputType type, std::string name) {
  InputSource source;
  source.inputType = type;
  source.inputName = std::move(name);
  return source;
}

InputSource Pad(std::string keyName) { return Named(InputType::JoystickButton, std::move(keyName)); }
InputSource Axis(std::string axisName) { return Named(InputType::Axis, std::move(axisName)); }

MultiInput::SourceMap ExpectedSources() {
  MultiInput::SourceMap expected = {
      {"Horizontal", {Axis("X")}},
      {"Vertical", {Axis("Y")}},
      {"Left", {Key(KeyCode::LeftArrow)}},
      {"Right", {Key(KeyCode::RightArrow)}},
      {"Up", {Key(KeyCode::UpArrow)}},
      {"Down", {Key(KeyCode::DownArrow)}},
      {"SecondaryFire", {Key(KeyCode::Space), Pad("joystick button 5")}},
      {"PrimaryFire", {Key(KeyCode::E), Pad("joystick button 4")}},
      {"LiftUp", {Key(KeyCode::W), Pad("joystick button 1")}},
      {"LiftDown", {Key(KeyCode::S), Pad("joystick button 0")}},
      {"Pause", {Key(KeyCode::Escape), Pad("joystick button 7")}},
      {"Leftk", {Key(KeyCode::LeftArrow)}},
      {"Rightk", {Key(KeyCode::RightArrow)}},
      {"Upk", {Key(KeyCode::UpArrow)}},
      {"Downk", {Key(KeyCode::DownArrow)}},
      {"SecondaryFirek", {Key(KeyCode::Space)}},
      {"PrimaryFirek", {Key(KeyCode::E)}},
      {"LiftUpk", {Key(KeyCode::W)}},
      {"LiftDownk", {Key(KeyCode::S)}},
  };
  for (int k = 1; k <= 4; ++k) {
    const std::string n = std::to_string(k);
    expected["Horizontal" + n] = {Axis("X")};
    expected["Vertical" + n] = {Axis("Y")};
    expected["SecondaryFire" + n] = {Pad("joystick " + n + " button 5")};
    expected["PrimaryFire" + n] = {Pad("joystick " + n + " button 4")};
    expected["LiftUp" + n] = {Pad("joystick " + n + " button 1")};
    expected["LiftDown" + n] = {Pad("joystick " + n + " button 0")};
  }
  return expected;
}

const MultiInput::FakeAxisMap kExpectedFakeAxes = {
    {"Horizontal", {"Left", "Right"}},
    {"Vertical", {"Down", "Up"}},
    {"Horizontalk", {"Left", "Right"}},
    {"Verticalk", {"Down", "Up"}},
};

using DefaultBindingsTest = InputTest;

TEST_F(DefaultBindingsTest, InstallTheWholeTableAndSaveIt) {
  InstallDefaultBindings(*store);
  EXPECT_EQ(MultiInput::inputSources(), ExpectedSources());
  EXPECT_EQ(MultiInput::fakeAxis(), kExpectedFakeAxes);

  ASSERT_TRUE(store->Flush());
  engine::PreferenceStore reopened(dir.path());
  EXPECT_TRUE(reopened.HasKey("Inputsis"));
  EXPECT_TRUE(reopened.HasKey("Inputsfa"));
  MultiInput::Reset();
  ASSERT_TRUE(MultiInput::Load(kInputBindingsId, reopened));
  EXPECT_EQ(MultiInput::inputSources(), ExpectedSources());
  EXPECT_EQ(MultiInput::fakeAxis(), kExpectedFakeAxes);
}

TEST_F(DefaultBindingsTest, EveryMatchStartReplacesTheDefaultsAndKeepsOtherBindings) {
  MultiInput::Bind("PrimaryFire", KeyCode::Q);
  MultiInput::Bind("PrimaryFire", 1);
  MultiInput::Bind("Taunt", KeyCode::Z);
  InstallDefaultBindings(*store);
  InstallDefaultBindings(*store);

  auto expected = ExpectedSources();
  InputSource mouse;
  mouse.inputType = InputType::MouseButton;
  mouse.mouseButton = 1;
  expected["PrimaryFire"] = {Key(KeyCode::E), mouse, Pad("joystick button 4")};
  expected["Taunt"] = {Key(KeyCode::Z)};
  EXPECT_EQ(MultiInput::inputSources(), expected);
}

TEST_F(DefaultBindingsTest, ArrowsSteerTheSharedFakeAxesButNeverTheKeyboardOnes) {
  InstallDefaultBindings(*store);
  device->PressKey(KeyCode::LeftArrow);
  device->PressKey(KeyCode::UpArrow);
  Frame();
  EXPECT_FLOAT_EQ(MultiInput::Value("Horizontal"), -1.0f);
  EXPECT_FLOAT_EQ(MultiInput::Value("Vertical"), 1.0f);
  EXPECT_FLOAT_EQ(MultiInput::Value("Horizontalk"), 0.0f);
  EXPECT_FLOAT_EQ(MultiInput::Value("Verticalk"), 0.0f);
}

TEST_F(DefaultBindingsTest, PauseAnswersEscapeAndEveryPadsStartButton) {
  InstallDefaultBindings(*store);
  EXPECT_FALSE(MultiInput::IsUp("Pause"));
  for (int pad = 1; pad <= 4; ++pad) {
    device->PressButton(pad, 7);
    Frame();
    device->ReleaseButton(pad, 7);
    Frame();
    EXPECT_TRUE(MultiInput::IsUp("Pause")) << pad;
  }
  device->PressKey(KeyCode::Escape);
  Frame();
  device->ReleaseKey(KeyCode::Escape);
  Frame();
  EXPECT_TRUE(MultiInput::IsUp("Pause"));
}

}  // namespace
}  // namespace game::input_test
