// Phones flying their drones: seated in the console menu, then in a match on the real map,
// each drone reads only what its own phone sends, and hovers once its phone is gone.
#include <gtest/gtest.h>

#include "drones/drone_controller.h"
#include "platform/physics/rigidbody.h"
#include "platform/random/random.h"
#include "support/controller_link.h"

namespace game {
namespace {

using testsupport::PhoneInput;
using testsupport::WirePeer;

class PhonesInAMatch : public ::testing::Test {
 protected:
  PhonesInAMatch() : first(host.SeatedPhone(2)), second(host.SeatedPhone(3)) {
    // The same spawn points every run: a drone placed under a platform would climb less.
    engine::Random::Shared().Seed(1234);
    host.ShowPlayerSelection();
    GameEngine::aidifficulty = AIDifficulty::None;
    host.StartMatch("Arena");
  }

  DroneController& DroneOf(Owner owner) {
    for (DroneController* drone : host.Drones()) {
      if (drone->owner == owner) return *drone;
    }
    throw std::runtime_error("no drone for that owner");
  }
  // `msg` from `phone` has reached its slot.
  void Steer(WirePeer& phone, const RemoteJoystickDataMsg& msg) {
    phone.Send(msg);
    const auto& slot = msg.index == 1 ? InputManager::Remote1 : InputManager::Remote2;
    ASSERT_TRUE(host.Until([&] { return slot && slot->Input() == msg.Input() && slot->Lift == msg.Lift; }));
  }
  float Height(DroneController& drone) { return drone.rb->position().y; }

  testsupport::ControllerHost host;
  WirePeer& first;
  WirePeer& second;
};

TEST_F(PhonesInAMatch, EachDroneFliesAndFiresByItsOwnPhone) {
  ASSERT_EQ(host.Drones().size(), 2u) << "two phones, no computer pilots";
  DroneController& one = DroneOf(Owner::Mobile1);
  DroneController& two = DroneOf(Owner::Mobile2);
  Steer(first, PhoneInput(1, {0.0f, 0.0f, -1.0f}, 1.5f, false, true));
  Steer(second, PhoneInput(2, engine::Vector3::Zero(), 1.0f));
  // The other phone names controller 1: its record does not reach drone 1.
  second.Send(PhoneInput(1, {1.0f, 0.0f, 0.0f}, 0.382f));
  host.Run(0.1f);

  const float oneFrom = Height(one), twoFrom = Height(two);
  const int twoShots = two.shotsFired;
  host.Frames(120);
  EXPECT_EQ(one.Lift, 1.5f);
  EXPECT_EQ(one.input, engine::Vector3(0.0f, 0.0f, -1.0f));
  EXPECT_GT(Height(one) - oneFrom, 0.6f) << "drone 1 climbs on its phone's lift, well past drone 2's drift";
  EXPECT_GT(one.shotsFired, 5) << "and fires its machine gun";
  EXPECT_NEAR(Height(two), twoFrom, 0.5f) << "drone 2 hovers on its phone's rest";
  EXPECT_EQ(two.shotsFired, twoShots);
}

TEST_F(PhonesInAMatch, ADroneWhosePhoneIsGoneHovers) {
  DroneController& one = DroneOf(Owner::Mobile1);
  Steer(first, PhoneInput(1, {0.8f, 0.0f, -1.0f}, 1.5f, true, true));
  host.Frames(30);
  host.Hangup(first);
  host.Frames(5);
  const int shots = one.shotsFired;
  host.Frames(60);
  EXPECT_EQ(one.Lift, 1.0f);
  EXPECT_EQ(one.input, engine::Vector3::Zero());
  EXPECT_EQ(one.shotsFired, shots) << "it stops firing";
}

}  // namespace
}  // namespace game
