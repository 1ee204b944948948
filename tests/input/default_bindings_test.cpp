/*
 * Checks the default controls from the physical device through to what a drone reads. A table
 * lists for each kind of owner the keys and pad buttons that should work, and the tests press them
 * on the scripted device, advance frames and read the input manager with its static context set to
 * the owner. The same table serves to show that an owner's controls work and that they leave other
 * owners alone. Further tests look at the registry itself: double bindings, saving and loading,
 * and repeated installation.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "input/default_bindings.h"
#include "input/input_fixture.h"

namespace game::input_test {
namespace {

using engine::KeyCode;
using InputSource = MultiInput::InputSource;
using InputType = MultiInput::InputType;

// One physical control of a test: what pressing and releasing it does to the devices.
struct Control {
  // Printed when an expectation fails, to tell which control of a loop was at fault.
  std::string name;
  // True presses the control and false releases it. The change is seen by the game at the next
  // frame.
  std::function<void(engine::ScriptedInput&, bool)> set;
};

// The lambda captures the key by value because the control outlives this call.
Control Key(KeyCode key) {
  return {"key " + std::to_string(static_cast<int>(key)), [key](engine::ScriptedInput& device, bool down) {
            down ? device.PressKey(key) : device.ReleaseKey(key);
          }};
}

// Pads count from 1 and buttons from 0, as the scripted device takes them.
Control PadButton(int pad, int button) {
  return {"pad " + std::to_string(pad) + " button " + std::to_string(button),
          [pad, button](engine::ScriptedInput& device, bool down) {
            down ? device.PressButton(pad, button) : device.ReleaseButton(pad, button);
          }};
}

// The controls a player of each owner flies with: fire, special weapon, lift up, lift down.
struct OwnerControls {
  Owner owner;
  // The table below fills these by position, so reordering them would silently exchange the
  // actions.
  std::vector<Control> secondary, primary, liftUp, liftDown;
};

std::vector<OwnerControls> EveryOwnersControls() {
  std::vector<OwnerControls> all;
  all.push_back({Owner::Keyboard, {Key(KeyCode::Space)}, {Key(KeyCode::E)}, {Key(KeyCode::W)}, {Key(KeyCode::S)}});
  // Starts with the keyboard's controls and collects those of each pad in the loop, so it can only
  // be added to the list afterwards.
  OwnerControls shared{Owner::KeyboardAndJoystick, {Key(KeyCode::Space)}, {Key(KeyCode::E)}, {Key(KeyCode::W)},
                       {Key(KeyCode::S)}};
  for (int pad = 1; pad <= 4; ++pad) {
    // Relies on the four joystick owners having consecutive values: pad 3 becomes Joystick1 + 2,
    // which is Joystick3.
    const auto owner = static_cast<Owner>(static_cast<int>(Owner::Joystick1) + pad - 1);
    all.push_back({owner, {PadButton(pad, 5)}, {PadButton(pad, 4)}, {PadButton(pad, 1)}, {PadButton(pad, 0)}});
    // The shared player answers every pad as well as the keyboard.
    shared.secondary.push_back(PadButton(pad, 5));
    shared.primary.push_back(PadButton(pad, 4));
    shared.liftUp.push_back(PadButton(pad, 1));
    shared.liftDown.push_back(PadButton(pad, 0));
  }
  all.push_back(shared);
  return all;
}

class DefaultBindingsTest : public InputTest {
 protected:
  // The base constructor has cleared the registry, so each test begins with the defaults and
  // nothing else.
  DefaultBindingsTest() { InstallDefaultBindings(*store); }

  // Holds `control` for a frame and reads the drone of `owner`, then lets go.
  template <class Read>
  auto WhileHeld(const Control& control, Owner owner, Read read) {
    // The value is read while the control is still down and kept in a local. The frame after the
    // release lets the device settle, so the next control starts from rest.
    control.set(*device, true);
    Frame();
    InputManager::Context = owner;
    const auto value = read();
    control.set(*device, false);
    Frame();
    return value;
  }
  // The special weapon answers the release and not the press, so it is read in the frame that sees
  // the release. The last frame moves past that moment, otherwise the next check could still see
  // this shot.
  bool FiresPrimaryOnRelease(const Control& control, Owner owner) {
    control.set(*device, true);
    Frame();
    control.set(*device, false);
    Frame();
    InputManager::Context = owner;
    const bool fired = InputManager::PrimaryFire();
    Frame();
    return fired;
  }
};

TEST_F(DefaultBindingsTest, EveryOwnerFliesWithItsOwnControls) {
  for (const OwnerControls& controls : EveryOwnersControls()) {
    SCOPED_TRACE("owner " + std::to_string(static_cast<int>(controls.owner)));
    for (const Control& control : controls.secondary) {
      // The static functions are passed uncalled; WhileHeld calls them once the control is down
      // and the context is set.
      EXPECT_TRUE(WhileHeld(control, controls.owner, InputManager::SecondaryFire)) << control.name;
    }
    for (const Control& control : controls.primary) EXPECT_TRUE(FiresPrimaryOnRelease(control, controls.owner)) << control.name;
    for (const Control& control : controls.liftUp) {
      EXPECT_GT(WhileHeld(control, controls.owner, InputManager::Lift), InputManager::LiftBase) << control.name;
    }
    for (const Control& control : controls.liftDown) {
      EXPECT_LT(WhileHeld(control, controls.owner, InputManager::Lift), InputManager::LiftBase) << control.name;
    }
  }
}

// A pad player's drone ignores the keyboard and the other pads; the keyboard player ignores
// every pad.
TEST_F(DefaultBindingsTest, NoOwnerAnswersAnotherOwnersDevice) {
  const auto all = EveryOwnersControls();
  for (const OwnerControls& reader : all) {
    // The shared player is left out on both sides: as a reader it answers every device, and as the
    // other owner its controls include the reader's own.
    if (reader.owner == Owner::KeyboardAndJoystick) continue;
    for (const OwnerControls& other : all) {
      if (other.owner == reader.owner || other.owner == Owner::KeyboardAndJoystick) continue;
      SCOPED_TRACE("owner " + std::to_string(static_cast<int>(reader.owner)) + " under the controls of " +
                   std::to_string(static_cast<int>(other.owner)));
      for (const Control& control : other.secondary) {
        EXPECT_FALSE(WhileHeld(control, reader.owner, InputManager::SecondaryFire)) << control.name;
      }
      for (const Control& control : other.primary) EXPECT_FALSE(FiresPrimaryOnRelease(control, reader.owner)) << control.name;
      for (const Control& control : other.liftUp) {
        // Lift must stay exactly at its base, since a foreign control may move it neither up nor
        // down.
        EXPECT_FLOAT_EQ(WhileHeld(control, reader.owner, InputManager::Lift), InputManager::LiftBase) << control.name;
      }
    }
  }
}

// Within one owner's actions no control does two things, so no key both fires and lifts.
TEST_F(DefaultBindingsTest, NoTwoActionsOfAnOwnerShareAControl) {
  const std::vector<std::string> actions = {"SecondaryFire", "PrimaryFire", "LiftUp", "LiftDown", "Pause"};
  // The suffixes cover the shared player, the keyboard player and the four pads.
  for (const std::string suffix : {"", "k", "1", "2", "3", "4"}) {
    SCOPED_TRACE("suffix \"" + suffix + "\"");
    std::set<std::string> seen;
    for (const std::string& action : actions) {
      const auto bound = MultiInput::inputSources().find(action + suffix);
      // An action need not exist under every suffix; find is used so that looking does not create
      // an empty entry.
      if (bound == MultiInput::inputSources().end()) continue;
      for (const InputSource& source : bound->second) {
        // Builds one text per physical control. Keys are told apart by their code, other sources
        // by type and input name, so a key and a button cannot be mistaken for each other.
        const std::string control = source.inputType == InputType::KeyCode
                                        ? "key " + std::to_string(static_cast<int>(source.keyCode))
                                        : std::to_string(static_cast<int>(source.inputType)) + " " + source.inputName;
        // The second part of insert's result is false when the control was already in the set,
        // which means an earlier action uses it.
        EXPECT_TRUE(seen.insert(control).second) << control << " is bound twice, the second time to " << action;
      }
    }
  }
}

TEST_F(DefaultBindingsTest, TheInstalledBindingsAreSavedAndReadBack) {
  // Both are copies, which the Reset below would otherwise empty along with the registry.
  const auto sources = MultiInput::inputSources();
  const auto axes = MultiInput::fakeAxis();
  // Without this, two empty registries would compare equal and the test would prove nothing.
  ASSERT_FALSE(sources.empty());
  ASSERT_TRUE(store->Flush());
  // A second store on the same directory sees only what was flushed to disk, not the first store's
  // memory.
  engine::PreferenceStore reopened(dir.path());
  MultiInput::Reset();
  const engine::Result<void> loaded = MultiInput::Load(kInputBindingsId, reopened);
  ASSERT_TRUE(loaded) << loaded.error().message();
  EXPECT_EQ(MultiInput::inputSources(), sources);
  EXPECT_EQ(MultiInput::fakeAxis(), axes);
}

TEST_F(DefaultBindingsTest, EveryMatchStartReplacesTheDefaultsAndKeepsOtherBindings) {
  const auto defaults = MultiInput::inputSources();
  // Three changes with different fates: a key where the defaults bind a key, a mouse button on the
  // same name, and a name the defaults do not know.
  MultiInput::Bind("PrimaryFire", KeyCode::Q);
  MultiInput::Bind("PrimaryFire", 1);
  MultiInput::Bind("Taunt", KeyCode::Z);
  InstallDefaultBindings(*store);
  // The second call shows that repeating the installation adds no duplicates.
  InstallDefaultBindings(*store);

  auto expected = defaults;
  InputSource mouse;
  mouse.inputType = InputType::MouseButton;
  mouse.mouseButton = 1;
  // The mouse button is a kind the defaults do not bind, so it stays; the key goes back to E.
  expected["PrimaryFire"].push_back(mouse);
  InputSource taunt;
  // Only the key is set; the source type stays at its default, which has to equal that of a bound
  // key.
  taunt.keyCode = KeyCode::Z;
  expected["Taunt"] = {taunt};
  EXPECT_EQ(MultiInput::inputSources(), expected);
}

TEST_F(DefaultBindingsTest, ArrowsSteerTheSharedFakeAxesButNeverTheKeyboardOnes) {
  device->PressKey(KeyCode::LeftArrow);
  device->PressKey(KeyCode::UpArrow);
  // One frame is enough for the full value: these fake axes jump to -1 or 1, unlike the input
  // service's axes, which ramp.
  Frame();
  EXPECT_FLOAT_EQ(MultiInput::Value("Horizontal"), -1.0f);
  EXPECT_FLOAT_EQ(MultiInput::Value("Vertical"), 1.0f);
  EXPECT_FLOAT_EQ(MultiInput::Value("Horizontalk"), 0.0f);
  EXPECT_FLOAT_EQ(MultiInput::Value("Verticalk"), 0.0f);
}

TEST_F(DefaultBindingsTest, PauseAnswersEscapeAndEveryPadsStartButton) {
  EXPECT_FALSE(MultiInput::IsUp("Pause"));
  for (int pad = 1; pad <= 4; ++pad) {
    device->PressButton(pad, 7);
    Frame();
    device->ReleaseButton(pad, 7);
    Frame();
    // Read in the frame of the release. The next pad's press frame clears it, so each pad has to
    // raise it anew.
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
