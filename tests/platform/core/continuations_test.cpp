/*
 * Checks when work scheduled on a component runs and when it is dropped. Each test schedules
 * callbacks that append to a list, steps the engine by frames of a chosen length and compares the
 * list. Frames last 0.1 s unless a test says otherwise.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "test_components.h"

namespace engine::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The members are initialised in the order they are declared, and each needs the one before it:
// the engine loads the scene, the scene makes the object, the object gets the component.
// Reordering them would break the setup.
class Continuations : public ::testing::Test {
 protected:
  FixtureEngine fixture;
  Scene& scene = fixture.Load("Menu");
  GameObject& object = scene.CreateGameObject("owner");
  Recorder& owner = object.AddComponent<Recorder>();
  std::vector<std::string> fired;

  void Frames(int count, float seconds = 0.1f) { fixture.Frames(count, seconds); }
};

TEST_F(Continuations, GameTimeStandsStillAtTimeScaleZeroWhileRealTimeRuns) {
  owner.After(1.0f, [this] { fired.push_back("game 1s"); });
  owner.AfterRealtime(1.0f, [this] { fired.push_back("real 1s"); });
  fixture.engine.time().SetTimeScale(0.0f);
  // 1.5 s of real time pass while game time stands still.
  Frames(15);
  EXPECT_THAT(fired, ElementsAre("real 1s"));
  fixture.engine.time().SetTimeScale(1.0f);
  // Nine frames reach 0.9 s and two more 1.1 s, which keeps clear of the exact due time, where
  // rounding could decide the outcome.
  Frames(9);
  EXPECT_THAT(fired, ElementsAre("real 1s"));
  Frames(2);
  EXPECT_THAT(fired, ElementsAre("real 1s", "game 1s"));
}

TEST_F(Continuations, DueOnesRunInTheOrderOfTheirTime) {
  owner.After(0.3f, [this] { fired.push_back("c"); });
  owner.After(0.1f, [this] { fired.push_back("a"); });
  owner.After(0.2f, [this] { fired.push_back("b"); });
  // One long frame makes all three due together, so only the sorting by time can give this order.
  Frames(1, 0.5f);
  EXPECT_THAT(fired, ElementsAre("a", "b", "c"));
}

TEST_F(Continuations, OneScheduledByAContinuationWaitsForALaterFrame) {
  owner.After(0.0f, [this] {
    fired.push_back("first");
    owner.After(0.0f, [this] { fired.push_back("second"); });
  });
  Frames(1);
  EXPECT_THAT(fired, ElementsAre("first"));
  Frames(1);
  EXPECT_THAT(fired, ElementsAre("first", "second"));
}

TEST_F(Continuations, EndWithTheirComponentTheirObjectsActivationAndTheirScene) {
  owner.After(0.5f, [this] { fired.push_back("destroyed owner"); });
  GameObject& other = scene.CreateGameObject("other");
  Recorder& second = other.AddComponent<Recorder>();
  second.After(0.5f, [this] { fired.push_back("deactivated owner"); });
  const ContinuationId cancelled = second.After(0.5f, [this] { fired.push_back("cancelled"); });
  second.CancelContinuation(cancelled);
  // Two separate ways to lose a continuation: the first owner is destroyed, the second only has
  // its object switched off.
  scene.Destroy(object);
  other.SetActive(false);
  Frames(1);
  other.SetActive(true);  // coming back does not bring a dropped continuation back
  // A full second, well past the 0.5 s at which the dropped ones would have run.
  Frames(10);
  EXPECT_THAT(fired, IsEmpty());

  second.After(0.5f, [this] { fired.push_back("unloaded scene"); });
  second.AtEndOfFrame([this] { fired.push_back("unloaded scene, end of frame"); });
  fixture.engine.scenes().LoadSceneNow("Menu");
  Frames(10);
  EXPECT_THAT(fired, IsEmpty());
  // Nothing may stay queued either, as a leftover entry could hold a callback for a component that
  // is gone.
  EXPECT_EQ(fixture.engine.scheduler().pendingCount(), 0u);
}

TEST_F(Continuations, EndOfFrameRunsAfterLateUpdate) {
  owner.label = "o";
  Frames(1);
  // Drops what the first frame logged, so that only the next one is compared.
  Events().clear();
  owner.AtEndOfFrame([this] { owner.Log("end of frame"); });
  Frames(1, 0.02f);
  std::vector<std::string> own;
  // The event list is shared by all recorders, so only entries with this one's label are kept.
  std::copy_if(Events().begin(), Events().end(), std::back_inserter(own), [](const auto& e) { return e.starts_with("o:"); });
  EXPECT_THAT(own, ElementsAre("o:FixedUpdate", "o:Update", "o:LateUpdate", "o:end of frame"));
}

}  // namespace
}  // namespace engine::testing
