// The frame loop every program runs, on a manual clock: which clock each kind of time follows,
// when a run stops, and the pace of real-time frames.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/core/frame_driver.h"
#include "test_components.h"

namespace engine::testing {
namespace {

using ::testing::ElementsAre;

constexpr float kStep = 0.02f;

FrameDriverOptions Timed(FrameTiming timing, double shortestFrame = 0.0) {
  return {.timing = timing, .stepSeconds = kStep, .shortestFrameSeconds = shortestFrame};
}

TEST(FrameDriver, EachTimingAdvancesTheTwoClocksByItsOwnRule) {
  struct Case {
    FrameTiming timing;
    float simulated;
    float real;
  };
  // Every frame takes 0.05 s of the clock.
  const Case cases[] = {
      {FrameTiming::Throughput, kStep, 0.05f},
      {FrameTiming::RealTime, 0.05f, 0.05f},
      {FrameTiming::Repeatable, kStep, kStep},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.timing));
    ManualClock clock;
    FrameDriver driver(Timed(c.timing), clock);
    std::vector<FrameTimes> seen;
    driver.StopAfterFrames(4).Run([&](FrameTimes times) {
      seen.push_back(times);
      clock.Advance(0.05);
    });
    ASSERT_EQ(seen.size(), 4u);
    for (size_t i = 1; i < seen.size(); ++i) {
      EXPECT_NEAR(seen[i].simulatedSeconds, c.simulated, 1e-6f) << "frame " << i;
      EXPECT_NEAR(seen[i].realSeconds, c.real, 1e-6f) << "frame " << i;
    }
  }
}

class DrivenEngine : public ::testing::Test {
 protected:
  FixtureEngine fixture;
  Scene& scene = fixture.Load("Menu");
  Recorder& owner = scene.CreateGameObject("owner").AddComponent<Recorder>();
  ManualClock clock;
};

TEST_F(DrivenEngine, ContinuationsOfAThroughputRunFollowTheirOwnClock) {
  // Frames that take 0.1 s of the clock while the simulation steps 0.02 s each.
  FrameDriver driver(Timed(FrameTiming::Throughput), clock);
  driver.AfterEachFrame([this] { clock.Advance(0.1); });
  int64_t realFiredAt = 0;
  int64_t gameFiredAt = 0;
  owner.AfterRealtime(0.45f, [&] { realFiredAt = fixture.engine.time().frameCount(); });
  owner.After(0.45f, [&] { gameFiredAt = fixture.engine.time().frameCount(); });
  driver.StopWhen([&] { return gameFiredAt != 0; }).Run(fixture.engine);
  EXPECT_EQ(realFiredAt, 6);   // the first frame starts the clock: 0.5 s have passed at frame 6
  EXPECT_EQ(gameFiredAt, 23);  // 0.46 s of game time
  EXPECT_NEAR(fixture.engine.time().time(), 23 * kStep, 1e-4f);
  EXPECT_NEAR(fixture.engine.time().unscaledTime(), 2.2f, 1e-4f);
}

TEST_F(DrivenEngine, RealTimeFramesStepTheSimulationByTheClockButCapAStall) {
  FrameDriver driver(Timed(FrameTiming::RealTime), clock);
  // 0.1 s, then a 5 s stall that the game time holds to a third of a second; real time keeps all of it.
  const double work[] = {0.1, 5.0, 0.0};
  size_t frame = 0;
  driver.AfterEachFrame([&] { clock.Advance(work[frame++]); }).StopAfterFrames(3).Run(fixture.engine);
  EXPECT_NEAR(fixture.engine.time().time(), 0.1f + 1.0f / 3.0f, 1e-4f);
  EXPECT_NEAR(fixture.engine.time().unscaledTime(), 5.1f, 1e-4f);
  EXPECT_EQ(std::count(Events().begin(), Events().end(), "recorder:FixedUpdate"), 21);
}

TEST(FrameDriver, StopsAtTheFirstConditionThatHoldsWithoutStartingAnotherFrame) {
  struct Case {
    const char* name;
    int64_t frameLimit;
    int stopWhenAt;  // the frame after which the condition holds; -1: never
    int quitInFrame;  // -1: never
    int64_t expected;
  };
  const Case cases[] = {
      {"frame limit", 5, -1, -1, 5},
      {"no frame at all", 0, -1, -1, 0},
      {"condition before the first frame", 5, 0, -1, 0},
      {"condition", 10, 3, -1, 3},
      {"engine quits", 10, -1, 4, 4},
      {"the earliest wins", 2, 3, 4, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FixtureEngine engine;
    Recorder& quitter = engine.Load("Menu").CreateGameObject("quitter").AddComponent<Recorder>();
    int updates = 0;
    quitter.onUpdate = [&](Recorder& self) {
      if (++updates == c.quitInFrame) self.engine().Quit();
    };
    int before = 0;
    int after = 0;
    ManualClock clock;
    FrameDriver driver(Timed(FrameTiming::Throughput), clock);
    driver.StopAfterFrames(c.frameLimit)
        .StopWhen([&] { return c.stopWhenAt >= 0 && after >= c.stopWhenAt; })
        .BeforeEachFrame([&] { ++before; })
        .AfterEachFrame([&] { ++after; });
    EXPECT_EQ(driver.Run(engine.engine), c.expected);
    EXPECT_EQ(engine.engine.time().frameCount(), c.expected);
    EXPECT_EQ(before, c.expected);
    EXPECT_EQ(after, c.expected);
  }
}

TEST(FrameDriver, RealTimeFramesNeverStartSoonerThanTheShortestFrame) {
  ManualClock clock;
  FrameDriver driver(Timed(FrameTiming::RealTime), clock);
  driver.PaceTo(60);
  const double shortest = driver.options().shortestFrameSeconds;
  // The work of each frame: quick ones wait for the pace, a slow one is followed at once.
  const double work[] = {0.005, 0.030, 0.0, 0.010};
  std::vector<double> starts;
  std::vector<float> real;
  size_t frame = 0;
  driver.StopAfterFrames(4).BeforeEachFrame([&] { starts.push_back(clock.Now()); }).Run([&](FrameTimes times) {
    real.push_back(times.realSeconds);
    clock.Advance(work[frame++]);
  });
  ASSERT_EQ(starts.size(), 4u);
  EXPECT_DOUBLE_EQ(starts[0], 0.0);
  EXPECT_DOUBLE_EQ(starts[1], shortest);
  EXPECT_NEAR(starts[2], shortest + 0.030, 1e-12);
  EXPECT_NEAR(starts[3], 2 * shortest + 0.030, 1e-12);
  EXPECT_THAT(real, ElementsAre(0.0f, ::testing::FloatNear(static_cast<float>(shortest), 1e-6f),
                                ::testing::FloatNear(0.030f, 1e-6f), ::testing::FloatNear(static_cast<float>(shortest), 1e-6f)));
  // A throughput run does not wait at all.
  ManualClock still;
  FrameDriver fast(Timed(FrameTiming::Throughput, shortest), still);
  fast.StopAfterFrames(100).Run([](FrameTimes) {});
  EXPECT_DOUBLE_EQ(still.Now(), 0.0);
}

TEST(FrameDriver, PaceFollowsTheDisplayWithinSaneBounds) {
  EXPECT_DOUBLE_EQ(ShortestFrameSeconds(144), 0.95 / 144);
  EXPECT_DOUBLE_EQ(ShortestFrameSeconds(0), 0.95 / 60);  // rate unknown
  EXPECT_DOUBLE_EQ(ShortestFrameSeconds(24), 0.95 / 30);
}

}  // namespace
}  // namespace engine::testing
