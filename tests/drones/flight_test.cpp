/*
 * Checks how stick and lift become tilt, turn, speed and engine sound. A test sets the controls
 * with Hold, runs one or more physics steps and compares the body with a value worked out from the
 * step length, the drone's turn rates, braking and drag. The fixture starts each test high above
 * the ground, out of reach of collisions. Single-step checks pin down the formulas; longer runs
 * show where they settle.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "drones/rotator.h"
#include "platform/audio/scene/audio_source.h"
#include "platform/physics/physics_world.h"
#include "support/drone_range.h"

namespace game {
namespace {

using testsupport::DroneRange;

constexpr float kStep = DroneRange::kStep;
// Over a second of short steps this compounds to about e^-3.14, so some 4 per cent of the speed is
// left.
constexpr float kBrake = 1.0f - kStep * 3.1415927f;  // what one physics step of braking keeps

// Nose-down pitch in degrees, negative when the nose is up.
float Pitch(const DroneController& drone) {
  const float x = drone.rb->rotation().EulerAngles().x;
  return x > 180.0f ? x - 360.0f : x;
}

// Holds these controls from now on: the drone flies by them from its next physics step.
void Hold(DroneController& drone, const engine::Vector3& stick, float lift = 1.0f) {
  // Both the shared inputs and the drone's own fields are set: the next physics step flies by the
  // fields, and later frames fill them again from the inputs. The two flags tell up from down but
  // not how much, so callers keep to the lifts 1.5, 1 and 0.382.
  InputManager::VirtualJoystickInput = stick;
  InputManager::GUILiftUp = lift > 1.0f;
  InputManager::GUILiftDown = lift < 1.0f;
  drone.input = stick;
  drone.Lift = lift;
}

class Flight : public ::testing::Test {
 protected:
  void SetUp() override {
    DroneRange::Place(drone, {0.0f, 80.0f, 0.0f});
    range.Step();
  }
  DroneRange range;
  DroneController& drone = *range.player;
};

TEST_F(Flight, FullForwardStickTiltsAtThePitchRateUpTo45AndLevelsInTheStepAfterRelease) {
  Hold(drone, {0.0f, 0.0f, -1.0f});
  const float perStep = drone.rotSpeedX * kStep;
  // Checks each step that ends short of the cap: at 2 degrees per step that would be 22 steps, up
  // to 44. The ten steps after the loop must then stop at 45.
  for (int step = 1; step * perStep < 45.0f; ++step) {
    range.Step();
    ASSERT_NEAR(Pitch(drone), step * perStep, 1e-3f) << "step " << step;
  }
  range.Step(10);
  EXPECT_NEAR(Pitch(drone), 45.0f, 1e-3f);
  EXPECT_GT(drone.rb->velocity().z, 1.0f) << "the tilted thrust flies the drone forward";
  Hold(drone, {});
  range.Step();
  EXPECT_NEAR(Pitch(drone), 0.0f, 1e-3f);
}

TEST_F(Flight, SidewaysStickTurnsAtTheYawRateWithoutTilting) {
  Hold(drone, {1.0f, 0.0f, 0.0f});
  range.Step(10);
  EXPECT_NEAR(drone.rb->rotation().EulerAngles().y, 10 * kStep * drone.rotSpeedY, 1e-2f);
  EXPECT_NEAR(Pitch(drone), 0.0f, 1e-3f);
}

// One physics step from a 30-degree tilt while drifting sideways at 6 units per second.
struct TiltCase {
  float stick;
  float startPitch;
  float pitchAfter;
  bool brakes;
};

class TiltCap : public Flight, public ::testing::WithParamInterface<TiltCase> {};

TEST_P(TiltCap, CapsTheTiltBrakesAndLevelsByHowFarTheStickIsPushed) {
  const TiltCase c = GetParam();
  DroneRange::Place(drone, {0.0f, 80.0f, 0.0f}, 0.0f, c.startPitch);
  drone.rb->SetVelocity({6.0f, 0.0f, 0.0f});
  Hold(drone, {0.0f, 0.0f, c.stick});
  range.Step();
  EXPECT_NEAR(Pitch(drone), c.pitchAfter, 1e-2f);
  // The body's own damping also takes its share in the step, whether or not the drone brakes.
  const float drag = 1.0f - drone.rb->drag * kStep;
  EXPECT_NEAR(drone.rb->velocity().x, 6.0f * (c.brakes ? kBrake : 1.0f) * drag, 1e-3f);
}

// The cap is 45 degrees times the stick: 0.3 allows 13.5 and 0.5 allows 22.5. A push of up to
// 0.382 brakes, but at exactly 0.382 levelling has already stopped, so the cap of 17.19 stays as
// it is.
INSTANTIATE_TEST_SUITE_P(
    Stick, TiltCap,
    ::testing::Values(TiltCase{-0.3f, 30.0f, 13.5f * kBrake, true},  // capped, braked and levelling
                      TiltCase{-0.382f, 30.0f, 45.0f * 0.382f, true},  // braked, not levelling
                      TiltCase{-0.5f, 30.0f, 22.5f, false}, TiltCase{0.5f, -30.0f, -22.5f, false},
                      TiltCase{0.0f, 30.0f, 0.0f, true}));

TEST_F(Flight, LiftOneHoversAndBrakesClimbingWhileOneAndAHalfClimbs) {
  const float g = range.engine().GetService<engine::PhysicsWorld>()->gravity().Magnitude();
  const float drag = 1.0f - drone.rb->drag * kStep;
  drone.rb->SetVelocity({0.0f, 4.0f, 0.0f});
  Hold(drone, {}, 1.0f);
  range.Step();
  // At lift 1 the thrust cancels gravity, so no term with g appears; what is left of the climb is
  // braked and damped.
  EXPECT_NEAR(drone.rb->velocity().y, 4.0f * kBrake * drag, 1e-3f);
  const float height = drone.rb->position().y;
  range.Seconds(2.0f);
  EXPECT_NEAR(drone.rb->velocity().y, 0.0f, 0.05f);
  // Braking at about pi per second lets a climb of 4 coast for roughly 4 / 3.14 = 1.27 units.
  EXPECT_NEAR(drone.rb->position().y, height, 1.5f);

  drone.rb->SetVelocity({0.0f, 4.0f, 0.0f});
  Hold(drone, {}, 1.5f);
  range.Step();
  // Above lift 1 the brake is off, and the half of the thrust that gravity does not cancel adds to
  // the speed.
  EXPECT_NEAR(drone.rb->velocity().y, 4.0f * drag + 0.5f * g * kStep, 1e-3f);
  const float start = drone.rb->position().y;
  range.Seconds(1.0f);
  EXPECT_GT(drone.rb->position().y, start + 4.0f);

  Hold(drone, {}, 0.382f);
  range.Seconds(1.0f);
  EXPECT_LT(drone.rb->velocity().y, 0.0f) << "lowered thrust sinks";
}

TEST_F(Flight, RollAndSpinAreGoneAfterOnePhysicsStep) {
  drone.transform().SetRotation(engine::Quaternion::Euler(0.0f, 40.0f, 30.0f));
  drone.rb->SetAngularVelocity({1.0f, 3.0f, 2.0f});
  Hold(drone, {});
  range.Step();
  const engine::Vector3 e = drone.rb->rotation().EulerAngles();
  // Brings a roll just below 360 close to zero as well: 359.999 becomes -0.001.
  EXPECT_NEAR(std::fmod(e.z + 180.0f, 360.0f) - 180.0f, 0.0f, 1e-3f);
  EXPECT_NEAR(e.y, 40.0f, 1e-3f);
  EXPECT_EQ(drone.rb->angularVelocity(), engine::Vector3::Zero());
}

struct EngineCase {
  float lift;
  float frame;
};

class EnginePitch : public Flight, public ::testing::WithParamInterface<EngineCase> {};

TEST_P(EnginePitch, FollowsTheLiftByAFixedFractionPerFrameAndTheRotorsSpinWithIt) {
  const EngineCase c = GetParam();
  Hold(drone, {}, c.lift);
  drone.EngineSound->pitch = 0.5f;
  // Lift 1 gives a pitch of 1.0, lift 1.5 gives 1.1 and 0.382 gives 0.8764. Starting from 0.5, one
  // frame at lift 1 reaches 0.5 + 0.5 * 0.382 = 0.691.
  const float target = (c.lift - 0.5f) * 0.2f + 0.9f;
  range.Frames(1, c.frame);
  EXPECT_NEAR(drone.EngineSound->pitch, 0.5f + (target - 0.5f) * 0.382f, 1e-4f) << "whatever the frame time";
  // Each frame leaves 0.618 of the gap, so after thirty it is far below the tolerance.
  range.Frames(30, c.frame);
  EXPECT_NEAR(drone.EngineSound->pitch, target, 1e-4f);
  ASSERT_EQ(drone.Engines.size(), 4u);
  for (const auto& rotor : drone.Engines) EXPECT_FLOAT_EQ(rotor->Multiplier, c.lift);
}

// The first two cases share a lift but run at 30 and 144 frames per second, and must sound the
// same after equal numbers of frames.
INSTANTIATE_TEST_SUITE_P(Lift, EnginePitch,
                         ::testing::Values(EngineCase{1.0f, 1.0f / 30.0f}, EngineCase{1.0f, 1.0f / 144.0f},
                                           EngineCase{1.5f, 1.0f / 60.0f}, EngineCase{0.382f, 1.0f / 60.0f}));

}  // namespace
}  // namespace game
