/*
 * BindDefaults fills the MultiInput registry with three families of names: plain, ending in a pad
 * number, and ending in "k". ControlBindings and InputManager build or list the same names, so a
 * spelling changed here must change there too. Both installers bind the defaults first, save the
 * result and then pass the movement keys to the devices.
 */
#include "input/default_bindings.h"

#include <string>

#include "input/control_bindings.h"
#include "input/multi_input.h"

namespace game {

namespace {

using engine::KeyCode;

// The unsuffixed names: the keyboard together with any pad, and the touch player.
void BindSharedControls() {
  MultiInput::BindAxis("Horizontal", "X");
  MultiInput::BindAxis("Vertical", "Y");
  MultiInput::Bind("Left", KeyCode::LeftArrow);
  MultiInput::Bind("Right", KeyCode::RightArrow);
  MultiInput::Bind("Up", KeyCode::UpArrow);
  MultiInput::Bind("Down", KeyCode::DownArrow);
  MultiInput::CreateFakeAxis("Horizontal", "Left", "Right");
  MultiInput::CreateFakeAxis("Vertical", "Down", "Up");
  MultiInput::Bind("SecondaryFire", KeyCode::Space);
  // The button joins the key under the same name; ControlBindings tells them apart by source type.
  MultiInput::Bind("SecondaryFire", "joystick button 5");
  MultiInput::Bind("PrimaryFire", KeyCode::E);
  MultiInput::Bind("PrimaryFire", "joystick button 4");
  MultiInput::Bind("LiftUp", KeyCode::W);
  MultiInput::Bind("LiftUp", "joystick button 1");
  MultiInput::Bind("LiftDown", KeyCode::S);
  MultiInput::Bind("LiftDown", "joystick button 0");
  MultiInput::Bind("Pause", KeyCode::Escape);
  MultiInput::Bind("Pause", "joystick button 7");
}

void BindPadControls(int pad) {
  const std::string k = std::to_string(pad);
  // Pad 2 gets "LiftUp2" on "joystick 2 button 1". The button numbers repeat the shared ones
  // because ControlBindings::PadButton reads only the name without a pad number.
  const std::string button = "joystick " + k + " button ";
  MultiInput::BindAxis("Horizontal" + k, "X");
  MultiInput::BindAxis("Vertical" + k, "Y");
  MultiInput::Bind("SecondaryFire" + k, button + "5");
  MultiInput::Bind("PrimaryFire" + k, button + "4");
  MultiInput::Bind("LiftUp" + k, button + "1");
  MultiInput::Bind("LiftDown" + k, button + "0");
}

// The fake axes of the keyboard player name the unsuffixed arrows and have no controls of their
// own, so they read 0: the keyboard player's movement comes from the device axes.
void BindKeyboardControls() {
  // These keys must equal the shared defaults, since ControlBindings::Key reports the shared
  // name's key for both players.
  MultiInput::Bind("Leftk", KeyCode::LeftArrow);
  MultiInput::Bind("Rightk", KeyCode::RightArrow);
  MultiInput::Bind("Upk", KeyCode::UpArrow);
  MultiInput::Bind("Downk", KeyCode::DownArrow);
  MultiInput::CreateFakeAxis("Horizontalk", "Left", "Right");
  MultiInput::CreateFakeAxis("Verticalk", "Down", "Up");
  MultiInput::Bind("SecondaryFirek", KeyCode::Space);
  MultiInput::Bind("PrimaryFirek", KeyCode::E);
  MultiInput::Bind("LiftUpk", KeyCode::W);
  MultiInput::Bind("LiftDownk", KeyCode::S);
}

void BindDefaults() {
  BindSharedControls();
  for (int pad = 1; pad <= 4; ++pad) BindPadControls(pad);
  BindKeyboardControls();
}

void FollowMovementKeys() {
  // Without devices only the registry is set, and the axes have to be brought into line later.
  if (engine::InputService* devices = MultiInput::devices()) ControlBindings::ApplyMovementKeys(*devices);
}

}  // namespace

void InstallDefaultBindings(engine::PreferenceStore& store) {
  BindDefaults();
  // Saving at once replaces the player's stored bindings with the defaults.
  MultiInput::Save(kInputBindingsId, store);
  FollowMovementKeys();
}

void InstallPlayerBindings(engine::PreferenceStore& store) {
  BindDefaults();
  // Copies are needed because Load works on the registry they come from, and the defaults are
  // wanted again afterwards to fill gaps.
  const MultiInput::SourceMap defaults = MultiInput::inputSources();
  const MultiInput::FakeAxisMap defaultAxes = MultiInput::fakeAxis();
  // If the saved set has no "Pause", for example, the default Escape and button 7 come back, while
  // names it does have keep the player's choice.
  if (MultiInput::Load(kInputBindingsId, store)) MultiInput::AddMissing(defaults, defaultAxes);
  SavePlayerBindings(store);
  // Comes last so that the axes take the keys finally in force, not the defaults bound at the
  // start.
  FollowMovementKeys();
}

void SavePlayerBindings(engine::PreferenceStore& store) { MultiInput::Save(kInputBindingsId, store); }

}  // namespace game
