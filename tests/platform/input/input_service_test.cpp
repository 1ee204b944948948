/*
 * Drives InputService with a scripted device in place of real hardware, and checks the parsers for
 * key names and axis definitions on their own. A test changes the device, calls Frame() to advance
 * the service by one step, and then reads keys, buttons and axes. Edges, axis smoothing and press
 * frames are all counted in these steps. The fixture's axes come from the game's asset directory,
 * so the expected axis values rest on that data as well as on the code.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/content/asset_library.h"
#include "platform/core/content/component_registry.h"
#include "platform/input/input_service.h"
#include "platform/input/scripted_input.h"

namespace engine {
namespace {

std::vector<AxisDefinition> GameAxes() {
  ComponentRegistry registry;
  AssetLibrary assets(ROTORBRAWL_ASSETS_DIR, registry);
  auto axes = LoadAxisDefinitions(assets);
  // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that returns a
  // value. On failure the list is empty and the axis tests fail after it.
  EXPECT_TRUE(axes) << axes.error().message();
  return std::move(axes).value_or(std::vector<AxisDefinition>{});
}

class Input : public ::testing::Test {
 protected:
  Input() {
    auto backend = std::make_unique<ScriptedInput>();
    // Taken before the move: the service owns the device from the next line on, and this pointer
    // is good as long as the service lives.
    device = backend.get();
    input = std::make_unique<InputService>(std::move(backend));
    input->SetAxes(GameAxes());
  }
  void Frame(float seconds = 1.0f / 60.0f) { input->Advance(seconds); }

  ScriptedInput* device;
  std::unique_ptr<InputService> input;
};

TEST(KeyNames, ParseTheNamesBindingsUse) {
  struct Case {
    const char* name;
    KeyNameTarget::Kind kind;
    int key, pad, button;
  };
  // Characters have their ASCII codes, while the arrow keys lie above them, from 273. A pad of 0
  // means the name gave no pad number and stands for any pad.
  const Case cases[] = {
      {"space", KeyNameTarget::Kind::Key, 32, 0, 0},
      {"e", KeyNameTarget::Kind::Key, 101, 0, 0},
      {"up", KeyNameTarget::Kind::Key, 273, 0, 0},
      {"left", KeyNameTarget::Kind::Key, 276, 0, 0},
      {"escape", KeyNameTarget::Kind::Key, 27, 0, 0},
      {"joystick button 5", KeyNameTarget::Kind::GamepadButton, 0, 0, 5},
      {"joystick 2 button 5", KeyNameTarget::Kind::GamepadButton, 0, 2, 5},
      {"joystick 4 button 19", KeyNameTarget::Kind::GamepadButton, 0, 4, 19},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto target = ParseKeyName(c.name);
    ASSERT_TRUE(target);
    EXPECT_EQ(target->kind, c.kind);
    if (c.kind == KeyNameTarget::Kind::Key) {
      EXPECT_EQ(static_cast<int>(target->key), c.key);
    }
    EXPECT_EQ(target->gamepad, c.pad);
    EXPECT_EQ(target->button, c.button);
  }
  // Pads run from 1 to 4 and buttons up to 19, so 5 and 20 are one too far. Pad 0 may not be
  // written out, although the parsed result uses it for any pad. Names are case-sensitive: "E" is
  // refused where "e" is a key.
  for (const char* bad : {"", "joystick", "joystick 5 button 1", "joystick button 20", "joystick 0 button 1", "mouse 9",
                          "warp drive", "joystick 1 button", "E"}) {
    EXPECT_FALSE(ParseKeyName(bad)) << bad;
  }
  EXPECT_EQ(KeyName(KeyCode::UpArrow), "up");
  EXPECT_EQ(KeyName(KeyCode::E), "e");
}

// Down and up hold for the one frame in which the change is first seen, while GetKey() goes on for
// as long as the key is held.
TEST_F(Input, EdgesLastExactlyOneFrame) {
  device->PressKey(KeyCode::E);
  Frame();
  EXPECT_TRUE(input->GetKeyDown(KeyCode::E));
  EXPECT_TRUE(input->GetKey("e"));
  Frame();
  EXPECT_FALSE(input->GetKeyDown(KeyCode::E));
  EXPECT_TRUE(input->GetKey(KeyCode::E));
  device->ReleaseKey(KeyCode::E);
  Frame();
  EXPECT_TRUE(input->GetKeyUp("e"));
  Frame();
  EXPECT_FALSE(input->GetKeyUp("e"));
}

TEST_F(Input, GamepadButtonNamesMeanOnePadOrAny) {
  device->PressButton(2, 5);
  Frame();
  EXPECT_TRUE(input->GetKey("joystick button 5"));
  EXPECT_TRUE(input->GetKey("joystick 2 button 5"));
  EXPECT_FALSE(input->GetKey("joystick 1 button 5"));
  EXPECT_TRUE(input->GetKeyDown("joystick 2 button 5"));
  device->ReleaseButton(2, 5);
  Frame();
  EXPECT_TRUE(input->GetKeyUp("joystick button 5"));
}

TEST_F(Input, KeyAxesAreSmoothedAndStickAxesFollowTheirPad) {
  device->PressKey(KeyCode::RightArrow);
  Frame(0.1f);
  // 0.3 after 0.1 s is a rate of 3 per second; the raw value skips the smoothing and is 1 at once.
  EXPECT_NEAR(input->GetAxis("Horizontal"), 0.3f, 1e-5f);
  EXPECT_FLOAT_EQ(input->GetAxisRaw("Horizontal"), 1.0f);
  EXPECT_NEAR(input->GetAxis("Horizontalk"), 0.3f, 1e-5f);
  // At 3 per second this step would add 1.5, so the value has to stop at 1.
  Frame(0.5f);
  EXPECT_FLOAT_EQ(input->GetAxis("Horizontal"), 1.0f);
  device->ReleaseKey(KeyCode::RightArrow);
  device->PressKey(KeyCode::LeftArrow);
  Frame(0.1f);  // snap: turning round starts from zero
  // Without the snap the value would have gone from 1 down to 0.7.
  EXPECT_NEAR(input->GetAxis("Horizontal"), -0.3f, 1e-5f);
  device->ReleaseKey(KeyCode::LeftArrow);
  Frame(1.0f);
  EXPECT_FLOAT_EQ(input->GetAxis("Horizontal"), 0.0f);

  device->SetAxis(3, GamepadAxis::LeftY, 0.6f);
  Frame();
  // Only a lower bound, since the exact value depends on the dead zone in the axis file.
  EXPECT_GT(input->GetAxis("Vertical3"), 0.4f);
  EXPECT_GT(input->GetAxis("Vertical"), 0.4f);  // any pad
  EXPECT_FLOAT_EQ(input->GetAxis("Vertical1"), 0.0f);
  EXPECT_FLOAT_EQ(input->GetAxis("Verticalk"), 0.0f);  // the keyboard's own axis ignores pads
  EXPECT_GT(input->GetAxisRaw("Y"), 0.4f);

  device->SetAxis(3, GamepadAxis::LeftY, 0.1f);  // drift inside the dead zone
  Frame();
  EXPECT_FLOAT_EQ(input->GetAxisRaw("Y"), 0.0f);
  EXPECT_FLOAT_EQ(input->GetAxis("NoSuchAxis"), 0.0f);
}

TEST(DeadZone, StretchesTheRestBackToFullRange) {
  EXPECT_FLOAT_EQ(ApplyDeadZone(0.1f, 0.2f), 0.0f);
  EXPECT_FLOAT_EQ(ApplyDeadZone(-1.0f, 0.2f), -1.0f);
  // (0.6 - 0.2) / (1 - 0.2) = 0.5: what lies above the dead zone is spread over 0 to 1, so a stick
  // leaves the zone without a jump. The sign is kept.
  EXPECT_NEAR(ApplyDeadZone(0.6f, 0.2f), 0.5f, 1e-6f);
}

// One bad entry refuses the whole file, and the message names the file, the axis and the field.
TEST(AxisDefinitions, BrokenFilesAreRefusedWithFileObjectAndField) {
  struct Broken {
    const char* json;
    const char* message;
  };
  // The texts are valid JSON, so the refusals come from ParseAxisDefinitions() itself. An entry
  // without a name is called by its place, counted from 1. "joystick button 2" is a name
  // ParseKeyName() accepts, yet an axis takes keyboard keys only. In the last case the good entry
  // "H" does not save the file.
  const Broken cases[] = {
      {R"([])", "input/axes.json: expected a JSON object"},
      {R"({"axes": {}})", "input/axes.json: expected \"axes\": a list of entries"},
      {R"({"axes": [], "buttons": []})", "input/axes.json: unknown top-level key \"buttons\""},
      {R"({"axes": [7]})", "input/axes.json: object \"(entry 1)\": expected an object with named fields"},
      {R"({"axes": [{"axis": "LeftX"}]})", "input/axes.json: object \"(entry 1)\": field \"name\": missing"},
      {R"({"axes": [{"name": "H", "axis": "Sideways"}]})",
       "input/axes.json: object \"H\": field \"axis\": unknown gamepad axis \"Sideways\""},
      {R"({"axes": [{"name": "H", "negative": "warp"}]})",
       "input/axes.json: object \"H\": field \"negative\": unknown key \"warp\""},
      {R"({"axes": [{"name": "H", "positive": "joystick button 2"}]})",
       "input/axes.json: object \"H\": field \"positive\": unknown key \"joystick button 2\""},
      {R"({"axes": [{"name": "H", "axis": "LeftX", "gamepad": 7}]})",
       "input/axes.json: object \"H\": field \"gamepad\": expected 0 (any pad) or 1 to 4"},
      {R"({"axes": [{"name": "H", "axis": "LeftX", "dead": "wide"}]})",
       "input/axes.json: object \"H\": field \"dead\": expected a number"},
      {R"({"axes": [{"name": "H", "negative": "left", "snap": 1}]})",
       "input/axes.json: object \"H\": field \"snap\": expected true or false"},
      {R"({"axes": [{"name": "H", "negative": "left", "speed": 2}]})",
       "input/axes.json: object \"H\": field \"speed\": unknown field"},
      {R"({"axes": [{"name": "H"}]})", "input/axes.json: object \"H\": needs \"negative\"/\"positive\" keys or a gamepad"},
      {R"({"axes": [{"name": "H", "negative": "left"}, {"name": "V", "axis": "Up"}]})",
       "input/axes.json: object \"V\": field \"axis\": unknown gamepad axis \"Up\""},
  };
  for (const Broken& broken : cases) {
    SCOPED_TRACE(broken.json);
    const auto axes = ParseAxisDefinitions(Json::parse(broken.json));
    ASSERT_FALSE(axes);
    EXPECT_THAT(axes.error().message(), ::testing::HasSubstr(broken.message));
  }
}

// Entries with the same name stay separate and in file order, so one axis can have both keys and a
// stick. What an entry does not mention stays unset: no pad axis on the first, no key on the
// second.
TEST(AxisDefinitions, KeysAndPadAxesReadTheirFields) {
  const auto axes = ParseAxisDefinitions(Json::parse(R"({"axes": [
      {"name": "H", "negative": "left", "positive": "d", "sensitivity": 5, "gravity": 2, "snap": false},
      {"name": "H", "gamepad": 2, "axis": "RightY", "dead": 0.3, "invert": true}]})"));
  ASSERT_TRUE(axes) << axes.error().message();
  ASSERT_EQ(axes->size(), 2u);
  const AxisDefinition& keys = (*axes)[0];
  EXPECT_EQ(keys.negativeKey, KeyCode::LeftArrow);
  EXPECT_EQ(keys.positiveKey, KeyCode::D);
  EXPECT_FLOAT_EQ(keys.sensitivity, 5.0f);
  EXPECT_FLOAT_EQ(keys.gravity, 2.0f);
  EXPECT_FALSE(keys.snap);
  EXPECT_FALSE(keys.gamepadAxis);
  const AxisDefinition& pad = (*axes)[1];
  EXPECT_EQ(pad.gamepadAxis, GamepadAxis::RightY);
  EXPECT_EQ(pad.gamepad, 2);
  EXPECT_FLOAT_EQ(pad.deadZone, 0.3f);
  EXPECT_TRUE(pad.invert);
  EXPECT_EQ(pad.negativeKey, KeyCode::None);
}

// A release counts for a screen only if its press came after the frame in which the screen
// appeared; otherwise letting go of a held button would act on the new screen. With the press in
// frame n, the screen appears in n + 1 and the release comes in n + 2: asking with n + 1 says no,
// asking with n - 1 says yes.
TEST_F(Input, AReleaseTellsWhetherItsPressCameAfterAGivenFrame) {
  device->PressKey(KeyCode::Return);
  device->PressButton(2, 3);
  Frame();
  const std::uint64_t pressed = input->frame();
  Frame();
  const std::uint64_t screenShown = input->frame();  // a new screen appears while both are held
  device->ReleaseKey(KeyCode::Return);
  device->ReleaseButton(2, 3);
  Frame();
  EXPECT_EQ(input->KeyPressFrame(KeyCode::Return), pressed);
  EXPECT_TRUE(input->GetKeyUp(KeyCode::Return));
  EXPECT_FALSE(input->GetKeyUpPressedAfter(KeyCode::Return, screenShown)) << "pressed on the screen before";
  EXPECT_TRUE(input->GetKeyUpPressedAfter(KeyCode::Return, pressed - 1));
  // Pad 0 asks about any pad, and pad 2 had been holding the button since before the screen.
  EXPECT_FALSE(input->GetGamepadButtonUpPressedAfter(0, 3, screenShown));

  // A second press, made after the screen appeared, so this time the release counts.
  device->PressButton(2, 3);
  Frame();
  device->ReleaseButton(2, 3);
  Frame();
  EXPECT_TRUE(input->GetGamepadButtonUpPressedAfter(0, 3, screenShown)) << "any pad";
  EXPECT_TRUE(input->GetGamepadButtonUpPressedAfter(2, 3, screenShown));
  EXPECT_FALSE(input->GetGamepadButtonUpPressedAfter(1, 3, screenShown));
  EXPECT_EQ(input->KeyPressFrame(KeyCode::Space), 0u) << "never pressed";
}

}  // namespace
}  // namespace engine
