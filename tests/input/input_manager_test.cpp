/*
 * Checks how the input manager turns devices, on-screen controls and phone records into movement,
 * lift and fire for the owner named in its static context. Tests set up the scripted device or the
 * manager's static fields, advance a frame so device changes take effect, and then read one owner
 * after another through a common helper. Phone owners take another path: their values come from
 * the last record stored for their controller, without a frame in between. The fixture resets the
 * statics around each test, since context, flags and records would otherwise carry over.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "input/default_bindings.h"
#include "input/input_fixture.h"
#include "support/log_capture.h"

namespace game::input_test {
namespace {

using engine::GamepadAxis;
using engine::KeyCode;
using engine::Vector3;

class InputManagerTest : public InputTest {
 protected:
  InputManagerTest() { InstallDefaultBindings(*store); }

  // What the drone of `owner` reads this frame.
  struct Reading {
    // Filled by position in Read, so the order here must match the order of the calls there.
    Vector3 movement;
    float lift;
    bool secondary, primary;
  };
  // Leaves the context on this owner. Reading does not use up the input, so several owners can be
  // read in the same frame and see the same press or release.
  static Reading Read(Owner owner) {
    InputManager::Context = owner;
    return {InputManager::Movement(), InputManager::Lift(), InputManager::SecondaryFire(), InputManager::PrimaryFire()};
  }
};

TEST_F(InputManagerTest, SuffixAndRemoteContextFollowTheOwner) {
  struct Case {
    Owner owner;
    const char* suffix;
    bool remote;
  };
  // The suffix picks the registry names an owner reads. Phone owners have an empty one like the
  // shared player, so only the remote flag tells them apart.
  const Case cases[] = {
      {Owner::CPU, "", false},          {Owner::KeyboardAndJoystick, "", false}, {Owner::Keyboard, "k", false},
      {Owner::Joystick1, "1", false},   {Owner::Joystick4, "4", false},          {Owner::Mobile1, "", true},
      {Owner::Mobile4, "", true},       {Owner::Network, "", false},
  };
  for (const Case& c : cases) {
    InputManager::Context = c.owner;
    EXPECT_EQ(InputManager::Suffix(), c.suffix) << static_cast<int>(c.owner);
    EXPECT_EQ(InputManager::IsRemoteContext(), c.remote) << static_cast<int>(c.owner);
  }
}

TEST_F(InputManagerTest, AnyPadButtonFiresTheSharedPlayerToo) {
  device->PressButton(1, 5);
  Frame();
  EXPECT_TRUE(Read(Owner::KeyboardAndJoystick).secondary);
  EXPECT_TRUE(Read(Owner::Joystick1).secondary);
  EXPECT_FALSE(Read(Owner::Keyboard).secondary);
  EXPECT_FALSE(Read(Owner::Joystick2).secondary);

  // Now the other way round: the keyboard must reach the shared player and the keyboard player,
  // but not the pad.
  device->ReleaseButton(1, 5);
  device->PressKey(KeyCode::Space);
  Frame();
  EXPECT_TRUE(Read(Owner::KeyboardAndJoystick).secondary);
  EXPECT_TRUE(Read(Owner::Keyboard).secondary);
  EXPECT_FALSE(Read(Owner::Joystick1).secondary);
}

TEST_F(InputManagerTest, LiftCombinesUpAndDown) {
  struct Case {
    bool w, s, guiUp, guiDown;
    float lift;
  };
  // Up adds 0.5 to the base of 1 and down takes 0.618 away, so both together give 1 + 0.5 - 0.618
  // = 0.882. A key and its on-screen button count as the same input, and the two kinds can be
  // mixed.
  const Case cases[] = {
      {false, false, false, false, 1.0f},  {true, false, false, false, 1.5f}, {false, true, false, false, 0.382f},
      {true, true, false, false, 0.882f},  {false, false, true, true, 0.882f}, {true, false, false, true, 0.882f},
      {false, false, true, false, 1.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.w << c.s << c.guiUp << c.guiDown);
    // Every case sets all four inputs, pressed or released, so nothing is left over from the case
    // before.
    c.w ? device->PressKey(KeyCode::W) : device->ReleaseKey(KeyCode::W);
    c.s ? device->PressKey(KeyCode::S) : device->ReleaseKey(KeyCode::S);
    InputManager::GUILiftUp = c.guiUp;
    InputManager::GUILiftDown = c.guiDown;
    Frame();
    EXPECT_FLOAT_EQ(Read(Owner::KeyboardAndJoystick).lift, c.lift);
    EXPECT_FLOAT_EQ(Read(Owner::Keyboard).lift, c.lift);
  }
}

TEST_F(InputManagerTest, PadLiftReadsItsOwnPadOnly) {
  // Button 1 is lift up on a pad. Only pad 3 and the shared player, who listens to all pads, may
  // rise.
  device->PressButton(3, 1);
  Frame();
  EXPECT_FLOAT_EQ(Read(Owner::Joystick3).lift, 1.5f);
  EXPECT_FLOAT_EQ(Read(Owner::Joystick2).lift, 1.0f);
  EXPECT_FLOAT_EQ(Read(Owner::KeyboardAndJoystick).lift, 1.5f);
}

TEST_F(InputManagerTest, PrimaryFireFiresOnceOnRelease) {
  device->PressKey(KeyCode::E);
  device->PressButton(2, 4);
  // Holding must not fire, however many frames it lasts.
  for (int frame = 0; frame < 3; ++frame) {
    Frame();
    EXPECT_FALSE(Read(Owner::Keyboard).primary);
    EXPECT_FALSE(Read(Owner::Joystick2).primary);
  }
  device->ReleaseKey(KeyCode::E);
  device->ReleaseButton(2, 4);
  Frame();
  EXPECT_TRUE(Read(Owner::Keyboard).primary);
  EXPECT_TRUE(Read(Owner::Joystick2).primary);
  EXPECT_TRUE(Read(Owner::KeyboardAndJoystick).primary);
  // The release counts for a single frame; one frame later the same state no longer fires.
  Frame();
  EXPECT_FALSE(Read(Owner::Keyboard).primary);
  EXPECT_FALSE(Read(Owner::Joystick2).primary);
}

TEST_F(InputManagerTest, MovementComesFromTheOwnersSmoothedAxesWithForwardNegated) {
  device->PressKey(KeyCode::RightArrow);
  device->PressKey(KeyCode::UpArrow);
  // The axes move by 3 units per second, so 0.1 seconds gives 0.3. Up is positive on the vertical
  // axis but becomes -0.3 in z.
  Frame(0.1f);
  for (Owner owner : {Owner::KeyboardAndJoystick, Owner::Keyboard}) {
    const Vector3 movement = Read(owner).movement;
    EXPECT_NEAR(movement.x, 0.3f, 1e-5f);
    EXPECT_FLOAT_EQ(movement.y, 0.0f);
    EXPECT_NEAR(movement.z, -0.3f, 1e-5f);
  }
  EXPECT_EQ(Read(Owner::Joystick1).movement, Vector3::Zero());

  device->ReleaseEverything();
  device->SetAxis(2, GamepadAxis::LeftX, -1.0f);
  device->SetAxis(2, GamepadAxis::LeftY, 1.0f);
  // A full second lets the arrow keys' deflection run out, so the keyboard player is back at zero
  // while the stick stands at its end.
  Frame(1.0f);
  EXPECT_EQ(Read(Owner::Joystick2).movement, Vector3(-1.0f, 0.0f, -1.0f));
  EXPECT_EQ(Read(Owner::Joystick1).movement, Vector3::Zero());
  EXPECT_EQ(Read(Owner::KeyboardAndJoystick).movement, Vector3(-1.0f, 0.0f, -1.0f));
  EXPECT_EQ(Read(Owner::Keyboard).movement, Vector3::Zero());
}

TEST_F(InputManagerTest, SteeringSourcePrecedence) {
  // The tilt is handed on as it is, including its y value and without negating z, so it can be
  // told from every other source.
  const Vector3 tilt(0.2f, -0.9f, 0.4f);
  const Vector3 touch(0.5f, 0.0f, -0.25f);
  const Vector3 padOne(1.0f, 0.0f, 0.0f);
  struct Case {
    bool hasAccelerometer, useAccelerometer;
    Vector3 joystick;
    bool usingAccelerometer;
    Vector3 movement;  // of the shared player; the owner of pad 3 reads the same unless it is padOne
  };
  // The accelerometer wins when it is present and chosen, then a virtual joystick that is not at
  // zero, then the owner's own axes.
  const Case cases[] = {
      {true, true, touch, true, tilt},
      {true, false, touch, false, touch},
      {false, true, touch, false, touch},  // a device without accelerometer ignores the option
      {false, true, Vector3::Zero(), false, padOne},
      {true, false, Vector3::Zero(), false, padOne},
  };
  // Pad 1 is held to the right in all cases. It shows through for the shared player only when
  // nothing ranks above it.
  device->SetAxis(1, GamepadAxis::LeftX, 1.0f);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.hasAccelerometer << c.useAccelerometer << c.joystick);
    device->SetAccelerometer(c.hasAccelerometer, tilt);
    InputManager::UseAccelerometer = c.useAccelerometer;
    InputManager::VirtualJoystickInput = c.joystick;
    Frame();
    EXPECT_EQ(InputManager::IsUsingAccelerometer(), c.usingAccelerometer);
    EXPECT_EQ(Read(Owner::KeyboardAndJoystick).movement, c.movement);
    // The first two sources apply to pad 3's owner as well. When it comes down to the axes, pad 3
    // is at rest and reads zero.
    EXPECT_EQ(Read(Owner::Joystick3).movement, c.movement == padOne ? Vector3::Zero() : c.movement);
  }
}

RemoteJoystickDataMsg Remote(int index, Vector3 input, float lift, bool primary, bool secondary) {
  return RemoteJoystickDataMsg::Create(index, input, lift, primary, secondary);
}

TEST_F(InputManagerTest, APhoneOwnerReadsItsOwnControllerOnly) {
  ASSERT_TRUE(InputManager::StoreRemote(Remote(1, {1, 0, 1}, 1.5f, true, true)));
  ASSERT_TRUE(InputManager::StoreRemote(Remote(2, {-0.5f, 0, 0.25f}, 0.382f, false, true)));
  // Local input of several kinds is active at once, and none of it may show up in what the phone
  // owner reads.
  device->PressKey(KeyCode::E);
  device->PressKey(KeyCode::W);
  device->PressButton(2, 5);
  // Both the sensor and the virtual joystick would steer a local owner if selected, but a phone
  // owner has only its record.
  device->SetAccelerometer(true, {0, -1, 0});
  InputManager::VirtualJoystickInput = {1, 0, 0};
  Frame();

  InputManager::Context = Owner::Mobile2;
  ASSERT_NE(InputManager::RemoteData(), nullptr);
  EXPECT_EQ(InputManager::RemoteData()->index, 2);
  const Reading second = Read(Owner::Mobile2);
  EXPECT_EQ(second.movement, Vector3(-0.5f, 0, 0.25f));
  EXPECT_FLOAT_EQ(second.lift, 0.382f);
  EXPECT_TRUE(second.secondary);
  EXPECT_FALSE(second.primary);

  // Flags are levels: they stay until the next record replaces them.
  device->ReleaseEverything();
  Frame();
  EXPECT_TRUE(Read(Owner::Mobile2).secondary);
  // No frame follows: a stored record is in force at once and replaces the whole previous one,
  // movement and lift included.
  ASSERT_TRUE(InputManager::StoreRemote(Remote(2, {0, 0, 0}, 1.0f, true, false)));
  EXPECT_TRUE(Read(Owner::Mobile2).primary);
  EXPECT_FALSE(Read(Owner::Mobile2).secondary);
  EXPECT_TRUE(Read(Owner::Mobile1).primary);

  InputManager::Context = Owner::Joystick2;
  // An owner that is not a phone has no record, even though controller 2 has sent one.
  EXPECT_EQ(InputManager::RemoteData(), nullptr);
}

TEST_F(InputManagerTest, ControllerKIsStoredInRemoteKAndReadByMobileK) {
  // The x value carries the controller number, so a mix-up of slots would show in the movement
  // read below.
  for (int k = 1; k <= 4; ++k) ASSERT_TRUE(InputManager::StoreRemote(Remote(k, {static_cast<float>(k), 0, 0}, 1, false, false)));
  const std::optional<RemoteJoystickDataMsg>* slots[] = {&InputManager::Remote1, &InputManager::Remote2,
                                                         &InputManager::Remote3, &InputManager::Remote4};
  const Owner owners[] = {Owner::Mobile1, Owner::Mobile2, Owner::Mobile3, Owner::Mobile4};
  for (int k = 1; k <= 4; ++k) {
    // Checked before the slot is dereferenced, since an empty optional has no index to read.
    ASSERT_TRUE(slots[k - 1]->has_value());
    EXPECT_EQ((*slots[k - 1])->index, k);
    EXPECT_FLOAT_EQ(Read(owners[k - 1]).movement.x, static_cast<float>(k));
  }
}

TEST_F(InputManagerTest, APhoneThatSentNothingYetLetsGo) {
  device->PressKey(KeyCode::W);
  device->PressKey(KeyCode::Space);
  Frame();
  InputManager::Context = Owner::Mobile3;
  EXPECT_EQ(InputManager::RemoteData(), nullptr);
  // With no record the owner rests at zero movement and base lift. It does not fall back to the
  // keys held here.
  const Reading idle = Read(Owner::Mobile3);
  EXPECT_EQ(idle.movement, Vector3::Zero());
  EXPECT_FLOAT_EQ(idle.lift, 1.0f);
  EXPECT_FALSE(idle.secondary);
  EXPECT_FALSE(idle.primary);
}

TEST_F(InputManagerTest, RemoteRecordsOutsideTheControllersOrNotFiniteAreDropped) {
  // A good record comes first, so a bad one for the same controller would be noticed by the values
  // it overwrites.
  ASSERT_TRUE(InputManager::StoreRemote(Remote(4, {0.1f, 0, 0}, 1.0f, false, false)));
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // Controllers run from 1 to 4, so 0, 5 and -1 have no slot. The others have a valid index but a
  // NaN or infinity in x, z or lift. All ask for both kinds of fire, which would show if one got
  // through.
  const RemoteJoystickDataMsg bad[] = {Remote(0, {}, 1, true, true), Remote(5, {}, 1, true, true),
                                       Remote(-1, {}, 1, true, true), Remote(4, {nan, 0, 0}, 1, true, true),
                                       Remote(4, {0, 0, inf}, 1, true, true), Remote(4, {}, nan, true, true)};
  for (const RemoteJoystickDataMsg& msg : bad) {
    // A new capture for each record, so the count of one warning applies to that record alone.
    testsupport::LogCapture log;
    EXPECT_FALSE(InputManager::StoreRemote(msg));
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, {"Remote joystick data", "dropped"}), 1);
  }
  EXPECT_FALSE(InputManager::Remote1 || InputManager::Remote2 || InputManager::Remote3);
  EXPECT_EQ(Read(Owner::Mobile4).movement, Vector3(0.1f, 0, 0));
  EXPECT_FALSE(Read(Owner::Mobile4).primary);
}

TEST_F(InputManagerTest, WithoutDevicesEveryOwnerRests) {
  device->PressKey(KeyCode::W);
  device->PressKey(KeyCode::RightArrow);
  Frame(1.0f);
  // Detached after the frame, when the keys had already taken effect, so the rest values come from
  // the missing device and not from idle input.
  MultiInput::SetDevices(nullptr);
  const Reading reading = Read(Owner::KeyboardAndJoystick);
  EXPECT_EQ(reading.movement, Vector3::Zero());
  EXPECT_FLOAT_EQ(reading.lift, 1.0f);
  EXPECT_FALSE(InputManager::IsUsingAccelerometer());
}

}  // namespace
}  // namespace game::input_test
