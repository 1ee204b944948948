/*
 * Drives the static MultiInput binding table through a fake device: a test binds controls to
 * names, changes keys, pads, mouse buttons or axes on the device, calls Frame() so that the new
 * state is taken in, and then reads Value, Button, IsDown or IsUp. The later tests save the
 * bindings to a preference store, load them back, and check that stored text which is refused
 * leaves the table as it was. Bindings and fake axes are static state shared between tests, and
 * the tests count on starting with none.
 */
#include <gtest/gtest.h>

#include "input/input_fixture.h"
#include "support/log_capture.h"

namespace game::input_test {
namespace {

using engine::GamepadAxis;
using engine::KeyCode;
using InputType = MultiInput::InputType;

// Hands out the live list of a name, or one shared empty list when the name is unknown, so an
// unbound name shows up as size 0 instead of failing at the lookup. Later calls to Bind change
// what the returned reference shows.
const std::vector<MultiInput::InputSource>& SourcesOf(const std::string& name) {
  static const std::vector<MultiInput::InputSource> none;
  const auto found = MultiInput::inputSources().find(name);
  return found != MultiInput::inputSources().end() ? found->second : none;
}

using MultiInputTest = InputTest;

// A name keeps at most one control of a kind. A second binding of the same kind overwrites the
// first in its old slot, so the order of first binding survives.
TEST_F(MultiInputTest, BindingAgainReplacesTheControlOfThatKindOnly) {
  MultiInput::Bind("Fire", KeyCode::Space);
  MultiInput::Bind("Fire", KeyCode::E);
  // Asserted, not merely expected, because the next line indexes element 0.
  ASSERT_EQ(SourcesOf("Fire").size(), 1u);
  EXPECT_EQ(SourcesOf("Fire")[0].keyCode, KeyCode::E);

  // The argument type picks the kind: a string is a joystick button, an int a mouse button, a
  // KeyCode a key. The list grows to key, button, axis, mouse; then the second joystick string
  // overwrites slot 1 and W overwrites slot 0, which leaves four entries.
  MultiInput::Bind("Fire", "joystick button 4");
  MultiInput::BindAxis("Fire", "X");
  MultiInput::Bind("Fire", 1);
  MultiInput::Bind("Fire", "joystick 2 button 3");
  MultiInput::Bind("Fire", KeyCode::W);
  const auto& sources = SourcesOf("Fire");
  ASSERT_EQ(sources.size(), 4u);
  EXPECT_EQ(sources[0].inputType, InputType::KeyCode);
  EXPECT_EQ(sources[0].keyCode, KeyCode::W);
  EXPECT_EQ(sources[1].inputType, InputType::JoystickButton);
  EXPECT_EQ(sources[1].inputName, "joystick 2 button 3");
  EXPECT_EQ(sources[2].inputType, InputType::Axis);
  EXPECT_EQ(sources[2].inputName, "X");
  EXPECT_EQ(sources[3].inputType, InputType::MouseButton);
  EXPECT_EQ(sources[3].mouseButton, 1);
}

// A fake axis turns two other names into the -1 and +1 ends of a third. It is consulted after the
// controls bound directly to that name, and only if these read zero.
TEST_F(MultiInputTest, FakeAxisSpeaksOnlyWhileEveryControlRests) {
  MultiInput::Bind("Left", KeyCode::LeftArrow);
  MultiInput::Bind("Right", KeyCode::RightArrow);
  MultiInput::BindAxis("Horizontal", "X");
  MultiInput::CreateFakeAxis("Horizontal", "Left", "Right");
  device->SetGamepadConnected(1, true);

  struct Case {
    float stick;
    bool left, right;
  };
  const Case cases[] = {{0, false, false}, {0, false, true}, {0, true, false}, {0, true, true},
                        {0.6f, false, false}, {0.6f, true, true}, {-0.6f, false, true}, {0.25f, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "stick " << c.stick << " left " << c.left << " right " << c.right);
    device->SetAxis(1, GamepadAxis::LeftX, c.stick);
    // Both arrows are set in each round, pressed or released, because the device keeps its keys
    // from the previous case.
    c.left ? device->PressKey(KeyCode::LeftArrow) : device->ReleaseKey(KeyCode::LeftArrow);
    c.right ? device->PressKey(KeyCode::RightArrow) : device->ReleaseKey(KeyCode::RightArrow);
    Frame();
    // The stick is read back through the input layer, so the test does not assume that a
    // deflection such as 0.6 arrives unchanged.
    const float stick = input->GetAxisRaw("X");
    float expected = 0.0f;
    if (stick != 0.0f) {
      expected = stick;  // a stick off rest, drift included, hides the arrows
    } else if (c.left) {
      expected = -1.0f;  // the negative side wins when both are held
    } else if (c.right) {
      expected = 1.0f;
    }
    // Guards the branch chosen above: if 0.25 were swallowed to zero, the expectation would
    // quietly follow the arrows and the drift case would test nothing.
    EXPECT_EQ(stick != 0.0f, c.stick != 0.0f);
    EXPECT_FLOAT_EQ(MultiInput::Value("Horizontal"), expected);
  }
}

TEST_F(MultiInputTest, EarliestControlOffRestDecidesEvenWhenSmall) {
  MultiInput::BindAxis("Lift", "Throttle");
  MultiInput::Bind("Lift", KeyCode::Space);
  device->SetAxis(1, GamepadAxis::RightX, 0.05f);
  device->PressKey(KeyCode::Space);
  Frame();
  EXPECT_FLOAT_EQ(MultiInput::Value("Lift"), 0.05f);
  EXPECT_FALSE(MultiInput::Button("Lift"));
  device->SetAxis(1, GamepadAxis::RightX, 0.0f);
  Frame();
  EXPECT_FLOAT_EQ(MultiInput::Value("Lift"), 1.0f);
}

// Creating a fake axis twice under one name replaces its ends and adds no entry to the bound
// sources. Without such an entry the name reads 0, even while the control behind its negative end
// is held.
TEST_F(MultiInputTest, FakeAxisWithoutControlsOfItsOwnReadsZero) {
  MultiInput::Bind("Left", KeyCode::LeftArrow);
  MultiInput::CreateFakeAxis("Horizontalk", "Right", "Up");
  MultiInput::CreateFakeAxis("Horizontalk", "Left", "Right");
  EXPECT_EQ(MultiInput::fakeAxis().at("Horizontalk"), (MultiInput::FakeAxis{"Left", "Right"}));
  EXPECT_EQ(MultiInput::inputSources().count("Horizontalk"), 0u);
  device->PressKey(KeyCode::LeftArrow);
  Frame();
  EXPECT_FLOAT_EQ(MultiInput::Value("Left"), 1.0f);
  EXPECT_FLOAT_EQ(MultiInput::Value("Horizontalk"), 0.0f);
}

// The threshold of one half is inclusive: 0.49 is not held and 0.5 is. The sign counts too, so a
// full deflection to -1 is not held.
TEST_F(MultiInputTest, ButtonHoldsFromHalfWay) {
  MultiInput::BindAxis("Throttle", "Throttle");
  const std::pair<float, bool> cases[] = {{-1.0f, false}, {0.0f, false}, {0.49f, false}, {0.5f, true}, {1.0f, true}};
  for (const auto& [value, held] : cases) {
    device->SetAxis(1, GamepadAxis::RightX, value);
    Frame();
    EXPECT_EQ(MultiInput::Button("Throttle"), held) << value;
  }
}

// Presses and releases are looked for in the separate controls of a name, and a single one is
// enough. The steps overlap the key and the pad button to show this.
TEST_F(MultiInputTest, EdgesComeFromAnyControlOfTheName) {
  MultiInput::Bind("Fire", KeyCode::E);
  MultiInput::Bind("Fire", "joystick button 4");
  MultiInput::BindAxis("Fire", "Throttle");
  MultiInput::Bind("Click", 0);

  device->PressKey(KeyCode::E);
  device->PressMouse(0);
  device->SetAxis(1, GamepadAxis::RightX, 1.0f);  // axes never report edges
  Frame();
  EXPECT_TRUE(MultiInput::IsDown("Fire"));
  EXPECT_TRUE(MultiInput::IsDown("Click"));
  EXPECT_FLOAT_EQ(MultiInput::Value("Click"), 1.0f);
  // A frame without changes ends the press: the key is still held but IsDown is false again.
  Frame();
  EXPECT_FALSE(MultiInput::IsDown("Fire"));
  // The pad button goes down in the same frame in which the key comes up. IsUp still reports the
  // key's release, although another control of the name is now held.
  device->PressButton(2, 4);
  device->ReleaseKey(KeyCode::E);
  Frame();
  EXPECT_TRUE(MultiInput::IsUp("Fire"));
  Frame();
  EXPECT_FALSE(MultiInput::IsUp("Fire"));
  device->ReleaseButton(2, 4);
  device->SetAxis(1, GamepadAxis::RightX, 0.0f);
  device->ReleaseMouse(0);
  Frame();
  EXPECT_TRUE(MultiInput::IsUp("Fire"));
  EXPECT_TRUE(MultiInput::IsUp("Click"));
  // A name without bindings has no edges and reads false instead of failing.
  EXPECT_FALSE(MultiInput::IsUp("Unbound"));
  EXPECT_FALSE(MultiInput::IsDown("Unbound"));
}

// The name as a whole was already held by the key, so comparing its combined state between frames
// would miss this press. The edge has to come from the button's own change.
TEST_F(MultiInputTest, PadPressWhileKeyHeldIsAnEdgeOfThePad) {
  MultiInput::Bind("Fire", KeyCode::E);
  MultiInput::Bind("Fire", "joystick button 4");
  device->PressKey(KeyCode::E);
  Frame();
  device->PressButton(2, 4);
  Frame();
  EXPECT_TRUE(MultiInput::IsDown("Fire"));
}

// Reading A finds Space at rest and turns to its fake axis, whose negative end is A again. That
// end counts as zero and B decides: 0 while E is up, 1 once E is held. Without the cut the lookup
// would go round forever.
TEST_F(MultiInputTest, AFakeAxisThatLeadsBackToItselfReadsItsOtherSide) {
  MultiInput::Bind("A", KeyCode::Space);
  MultiInput::Bind("B", KeyCode::E);
  MultiInput::CreateFakeAxis("A", "A", "B");
  MultiInput::CreateFakeAxis("B", "A", "A");
  Frame();
  EXPECT_FLOAT_EQ(MultiInput::Value("A"), 0.0f);
  device->PressKey(KeyCode::E);
  Frame();
  EXPECT_FLOAT_EQ(MultiInput::Value("A"), 1.0f);
}

TEST_F(MultiInputTest, EverythingRestsWithoutDevicesOrBindings) {
  EXPECT_TRUE(MultiInput::IsEmpty());
  device->PressKey(KeyCode::Escape);
  Frame();
  EXPECT_FALSE(MultiInput::IsUp("Pause"));
  EXPECT_FLOAT_EQ(MultiInput::Value("Pause"), 0.0f);
  // The key went down and the frame passed before this binding existed. Button still sees it at
  // once, because it reads the current device state and not something recorded at binding time.
  MultiInput::Bind("Pause", KeyCode::Escape);
  EXPECT_FALSE(MultiInput::IsEmpty());
  EXPECT_TRUE(MultiInput::Button("Pause"));
  // Without devices the bound name stays in the table, but its controls read as released.
  MultiInput::SetDevices(nullptr);
  EXPECT_FALSE(MultiInput::Button("Pause"));
  EXPECT_FALSE(MultiInput::IsDown("Pause"));
}

// The first name gives x and the second y. A held Down yields +1 in y, so no sign is flipped on
// the way.
TEST_F(MultiInputTest, Value2DReadsEachName) {
  MultiInput::Bind("Right", KeyCode::RightArrow);
  MultiInput::Bind("Down", KeyCode::DownArrow);
  device->PressKey(KeyCode::DownArrow);
  Frame();
  EXPECT_EQ(MultiInput::Value2D("Right", "Down"), engine::Vector2(0.0f, 1.0f));
}

// Bindings as a player might leave them: several kinds per name and fake axes.
void BindSample() {
  MultiInput::Bind("PrimaryFire", KeyCode::E);
  MultiInput::Bind("PrimaryFire", "joystick button 4");
  MultiInput::Bind("PrimaryFire", 2);
  MultiInput::BindAxis("Horizontal", "X");
  MultiInput::Bind("Left", KeyCode::LeftArrow);
  // A name outside ASCII, so that the round trip through the store also covers the text encoding.
  MultiInput::Bind("Ünïcode", "joystick 3 button 1");
  MultiInput::CreateFakeAxis("Horizontal", "Left", "Right");
  // This name has no control of its own and therefore exists only among the fake axes, which must
  // be saved apart from the sources.
  MultiInput::CreateFakeAxis("Verticalk", "Down", "Up");
}

// Save writes two entries whose keys are the given name plus "is" for the sources and "fa" for the
// fake axes.
TEST_F(MultiInputTest, SavedBindingsComeBackFromTheFile) {
  BindSample();
  // These are copies. A reference would follow the live table, which Reset empties further down.
  const auto sources = MultiInput::inputSources();
  const auto axes = MultiInput::fakeAxis();
  MultiInput::Save("Inputs", *store);
  ASSERT_TRUE(store->Flush());

  // A second store on the same folder can know only what Flush wrote to disk, so the comparison
  // does not pass on values still held in memory.
  engine::PreferenceStore reopened(dir.path());
  EXPECT_FALSE(reopened.GetString("Inputsis").empty());
  EXPECT_FALSE(reopened.GetString("Inputsfa").empty());
  MultiInput::Reset();
  ASSERT_TRUE(MultiInput::Load("Inputs", reopened));
  EXPECT_EQ(MultiInput::inputSources(), sources);
  EXPECT_EQ(MultiInput::fakeAxis(), axes);
}

// The sources entry is the one that must exist. "Other" has well-formed fake axes but no sources,
// so Load returns false and does not apply the axes either.
TEST_F(MultiInputTest, LoadWithNothingStoredChangesNothing) {
  BindSample();
  const auto sources = MultiInput::inputSources();
  const auto axes = MultiInput::fakeAxis();
  store->SetString("Otherfa", R"({"Horizontal": {"NegativeValue": "Up", "PositiveValue": "Down"}})");
  EXPECT_FALSE(MultiInput::Load("Inputs", *store));
  EXPECT_FALSE(MultiInput::Load("Other", *store));
  EXPECT_EQ(MultiInput::inputSources(), sources);
  EXPECT_EQ(MultiInput::fakeAxis(), axes);
}

// The reverse case: sources without fake axes are accepted. The sources table is replaced as a
// whole, down to the single stored name, while the present fake axes stay.
TEST_F(MultiInputTest, LoadWithoutFakeAxesKeepsTheOnesInForce) {
  BindSample();
  const auto axes = MultiInput::fakeAxis();
  store->SetString("Padis", R"({"Pause": [{"inputType": 1, "keyCode": 32, "inputName": "joystick button 7", "mouseButton": 0}]})");
  ASSERT_TRUE(MultiInput::Load("Pad", *store));
  ASSERT_EQ(MultiInput::inputSources().size(), 1u);
  EXPECT_EQ(SourcesOf("Pause")[0].inputName, "joystick button 7");
  EXPECT_EQ(MultiInput::fakeAxis(), axes);
}

// Loading is all or nothing. Damage in one half refuses the other half too, gives a single
// warning, and leaves both tables untouched.
TEST_F(MultiInputTest, DamagedStoredBindingsAreRefusedWithALogLine) {
  const std::string goodSources = R"({"A": [{"inputType": 0, "keyCode": 32, "inputName": "", "mouseButton": 0}]})";
  const std::string goodAxes = R"({"H": {"NegativeValue": "L", "PositiveValue": "R"}})";
  struct Case {
    std::string sources, axes;
  };
  // The rows cover broken JSON, wrong shapes, an unknown kind, a wrong type and a missing field.
  // 4294967296 is 2 to the 32nd, one more than 32 unsigned bits hold, and would become 0 if cut
  // down. The row with two entries of kind 0 breaks the rule of one control per kind.
  const Case cases[] = {
      {"{not json", goodAxes},
      {"[]", goodAxes},
      {R"({"A": {"inputType": 0}})", goodAxes},
      {R"({"A": [{"inputType": 4, "keyCode": 32, "inputName": "", "mouseButton": 0}]})", goodAxes},
      {R"({"A": [{"inputType": 0, "keyCode": "space", "inputName": "", "mouseButton": 0}]})", goodAxes},
      {R"({"A": [{"inputType": 0, "keyCode": 4294967296, "inputName": "", "mouseButton": 0}]})", goodAxes},
      {R"({"A": [{"inputType": 0, "keyCode": 32, "mouseButton": 0}]})", goodAxes},
      {R"({"A": [{"inputType": 0, "keyCode": 32, "inputName": "", "mouseButton": 0},
                 {"inputType": 0, "keyCode": 101, "inputName": "", "mouseButton": 0}]})", goodAxes},
      {goodSources, "7"},
      {goodSources, R"({"H": {"NegativeValue": "L"}})"},
      {goodSources, R"({"H": ["L", "R"]})"},
  };
  BindSample();
  const auto sources = MultiInput::inputSources();
  const auto axes = MultiInput::fakeAxis();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sources + " / " + c.axes);
    store->SetString("Badis", c.sources);
    store->SetString("Badfa", c.axes);
    // Created inside the loop, so each case counts its own warnings from zero.
    testsupport::LogCapture log;
    EXPECT_FALSE(MultiInput::Load("Bad", *store));
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, {"Input bindings", "Bad"}), 1);
    EXPECT_EQ(MultiInput::inputSources(), sources);
    EXPECT_EQ(MultiInput::fakeAxis(), axes);
  }
  // Both good halves load together, which proves that the refusals above came from the damaged
  // half.
  store->SetString("Badis", goodSources);
  store->SetString("Badfa", goodAxes);
  EXPECT_TRUE(MultiInput::Load("Bad", *store));
}

}  // namespace
}  // namespace game::input_test
