/*
 * Runs an engine on the Menu scene with hand-picked frame lengths and checks the order of the
 * hooks, the number of physics steps and the clocks that result. Recorders write their hooks into
 * the shared event list, so a test clears that list after its setup and compares what the next
 * frames add. The frame length is passed in as a number rather than measured.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "test_components.h"

namespace engine::testing {
namespace {

using ::testing::ElementsAre;

class FrameOrder : public ::testing::Test {
 protected:
  // Declared before scene, because members are initialised in order and scene is loaded through
  // it.
  FixtureEngine fixture;
  Scene& scene = fixture.Load("Menu");

  Recorder& AddRecorder(const std::string& label) {
    // AddComponent wakes the recorder before the label is set, so its Awake and OnEnable are
    // logged as "recorder:".
    auto& recorder = scene.CreateGameObject(label).AddComponent<Recorder>();
    recorder.label = label;
    return recorder;
  }

  static int Count(const std::string& event) {
    return static_cast<int>(std::count(Events().begin(), Events().end(), event));
  }
};

TEST_F(FrameOrder, PhasesRunInTheDocumentedOrder) {
  Recorder& a = AddRecorder("a");
  a.onStart = [](Recorder& self) {
    // A delay of zero still fires in the frame that asked for it, after Update and before
    // LateUpdate. These three run once, so the second frame shows none of them.
    self.After(0.0f, [&self] { self.Log("game-time continuation"); });
    self.AfterRealtime(0.0f, [&self] { self.Log("real-time continuation"); });
    self.AtEndOfFrame([&self] { self.Log("end-of-frame continuation"); });
  };
  // Drops the Awake and OnEnable entries of the setup; Start is still to come, as it waits for the
  // first frame.
  Events().clear();

  fixture.Frames(1, 0.02f);
  EXPECT_THAT(Events(), ElementsAre("menu:Start", "a:Start",                    //
                                    "menu:FixedUpdate", "a:FixedUpdate",        //
                                    "menu:Update", "a:Update",                  //
                                    "a:game-time continuation", "a:real-time continuation",  //
                                    "menu:LateUpdate", "a:LateUpdate",          //
                                    "a:end-of-frame continuation"));
  Events().clear();
  fixture.Frames(1, 0.02f);
  EXPECT_THAT(Events(), ElementsAre("menu:FixedUpdate", "a:FixedUpdate", "menu:Update", "a:Update",
                                    "menu:LateUpdate", "a:LateUpdate"));
}

TEST_F(FrameOrder, ComponentCreatedDuringUpdateWakesAtOnceAndStartsNextFrame) {
  Recorder& spawner = AddRecorder("spawner");
  spawner.onUpdate = [this](Recorder& self) {
    // One-shot: without this the spawner would add another child in the second frame.
    self.onUpdate = nullptr;
    Recorder& child = scene.CreateGameObject("child").AddComponent<Recorder>();
    child.label = "child";
    child.Log("created");
  };
  Events().clear();
  fixture.Frames(1, 0.02f);  // the spawner creates the child in this frame's Update
  EXPECT_EQ(Count("child:Update"), 0);
  EXPECT_EQ(Count("child:LateUpdate"), 0);
  EXPECT_EQ(Count("child:created"), 1);
  Events().clear();
  fixture.Frames(1, 0.02f);
  EXPECT_THAT(Events(), ElementsAre("child:Start", "menu:FixedUpdate", "spawner:FixedUpdate", "child:FixedUpdate",
                                    "menu:Update", "spawner:Update", "child:Update", "menu:LateUpdate",
                                    "spawner:LateUpdate", "child:LateUpdate"));
}

TEST_F(FrameOrder, PhysicsStepsFollowGameTime) {
  fixture.Frames(1, 0.05f);
  EXPECT_EQ(Count("menu:FixedUpdate"), 2);
  fixture.Frames(1, 0.05f);
  EXPECT_EQ(Count("menu:FixedUpdate"), 5);  // 0.1 s of game time holds five 0.02 s steps

  Events().clear();
  Time& time = fixture.engine.time();
  const float gameTime = time.time();
  const float realTime = time.unscaledTime();
  // The clock stands at 0.1 s with five steps done, so ten frames at scale 0 add no step; the 0.02
  // s frame afterwards reaches 0.12 s and adds exactly one.
  time.SetTimeScale(0.0f);
  fixture.Frames(10, 0.05f);
  EXPECT_EQ(Count("menu:FixedUpdate"), 0);
  EXPECT_EQ(Count("menu:Update"), 10);  // frames go on while the game stands still
  EXPECT_FLOAT_EQ(time.time(), gameTime);
  EXPECT_FLOAT_EQ(time.deltaTime(), 0.0f);
  EXPECT_NEAR(time.unscaledTime(), realTime + 0.5f, 1e-4f);

  time.SetTimeScale(1.0f);
  fixture.Frames(1, 0.02f);
  EXPECT_EQ(Count("menu:FixedUpdate"), 1);
}

TEST_F(FrameOrder, DeltaTimeInsideAPhysicsStepIsTheFixedStep) {
  float seenDelta = -1.0f;
  float seenTime = -1.0f;
  struct Probe : Component {
    float* delta;
    float* at;
    void FixedUpdate() override {
      *delta = time().deltaTime();
      *at = time().time();
    }
  };
  auto& probe = scene.CreateGameObject("probe").AddComponent<Probe>();
  // Each step writes through these pointers, so they must be set before the frame runs, and
  // afterwards they hold the last step's values. A 0.05 s frame runs two steps, at 0 and 0.02.
  probe.delta = &seenDelta;
  probe.at = &seenTime;
  fixture.Frames(1, 0.05f);
  EXPECT_FLOAT_EQ(seenDelta, 0.02f);
  EXPECT_NEAR(seenTime, 0.02f, 1e-6f);  // the second step of the frame runs at fixed time 0.02
}

TEST_F(FrameOrder, LongStallsAreCappedButRealTimeIsNot) {
  fixture.Frames(1, 5.0f);
  EXPECT_NEAR(fixture.engine.time().time(), 1.0f / 3.0f, 1e-5f);
  EXPECT_NEAR(fixture.engine.time().unscaledTime(), 5.0f, 1e-5f);
}

}  // namespace
}  // namespace engine::testing
