/*
 * Checks what the match clock shows and how long it runs. The first tests hand times straight to
 * ShowClock and ClockText without running a frame; the others let a match controller count down in
 * fixed steps and compare the number of frames with the time divided by the step.
 */
#include <gtest/gtest.h>

#include <limits>

#include "match/game_engine.h"
#include "match/spawn_point.h"
#include "platform/ui/text.h"
#include "support/game_fixture.h"

namespace game {
namespace {

struct ClockCase {
  float timer;
  const char* text;
  engine::Color color;
  float multiplier;
};

// The text is rounded but the warning stages use the exact time: 30.4 shows 0:30 and stays
// untouched, while 30.0 shows the same text in yellow with multiplier 1.5. 179.6 rounds up to
// 3:00, and 0.5 rounds to 0:00 yet is still orange. Minus infinity and NaN are shown like zero.
TEST(Clock, TextColourAndDamageMultiplierNearTheEnd) {
  testsupport::GameFixture game;
  GameEngine& match = game.StartMatch();
  engine::Text& clock = *match.Clock;
  const engine::Color untouched{0.1f, 0.2f, 0.3f, 1};
  const engine::Color yellow{1, 235.0f / 255.0f, 4.0f / 255.0f, 1};
  // Midway between the yellow above and pure red: green and blue are halved.
  const engine::Color orange{1, 0.5f * 235.0f / 255.0f, 0.5f * 4.0f / 255.0f, 1};
  const ClockCase cases[] = {
      {179.6f, "3:00", untouched, 1.0f}, {65.2f, "1:05", untouched, 1.0f}, {600.0f, "10:00", untouched, 1.0f},
      {725.4f, "12:05", untouched, 1.0f}, {59.6f, "1:00", untouched, 1.0f}, {30.4f, "0:30", untouched, 1.0f},
      {30.0f, "0:30", yellow, 1.5f},    {9.4f, "0:09", orange, 2.0f},    {0.5f, "0:00", orange, 2.0f},
      {0.0f, "0:00", {1, 0, 0, 1}, 1.0f},      {86399.6f, "1440:00", untouched, 1.0f},
      {-std::numeric_limits<float>::infinity(), "0:00", {1, 0, 0, 1}, 1.0f},
      {std::numeric_limits<float>::quiet_NaN(), "0:00", {1, 0, 0, 1}, 1.0f},
  };
  for (const ClockCase& c : cases) {
    SCOPED_TRACE(c.timer);
    // Reset for each case, so that "untouched" proves ShowClock left the colour alone rather than
    // inheriting it from the case before.
    clock.color = untouched;
    GameEngine::DamageMultiplier = 1.0f;
    match.ShowClock(c.timer);
    EXPECT_EQ(clock.text, c.text);
    EXPECT_EQ(clock.color, c.color);
    EXPECT_FLOAT_EQ(GameEngine::DamageMultiplier, c.multiplier);
  }
}

// These times exceed what an integer can hold, and a minus sign would betray an overflowing
// conversion.
TEST(Clock, HugeValuesShowWholeMinutesAndNeverANegativeNumber) {
  for (const float timer : {1e30f, std::numeric_limits<float>::max(), std::numeric_limits<float>::infinity()}) {
    const std::string text = GameEngine::ClockText(timer);
    EXPECT_EQ(text.find('-'), std::string::npos) << text;
    EXPECT_TRUE(text.ends_with(":00") || text.ends_with(":20") || text.ends_with(":40")) << text;
  }
}

// Frames of `step` seconds until a clock started at `seconds` ends the match; a match
// controller alone, with nothing else in the frame.
long FramesUntilTheEnd(float seconds, float step, float resetAt = -1.0f) {
  testsupport::GameFixture game;
  engine::Scene& scene = game.engine().keptScene();
  scene.CreateGameObject("spawn").AddComponent<SpawnPoint>();
  GameEngine& match = scene.CreateGameObject("match").AddComponent<GameEngine>();
  match.Timer = seconds;
  long frames = 0;
  // The cap makes a clock that never ends fail the comparison instead of hanging the run.
  while (!match.HasEnded && frames < 10'000'000) {
    game.Frames(1, step);
    ++frames;
    if (frames == 1 && resetAt >= 0.0f) match.Timer = resetAt;
  }
  return frames;
}

TEST(Clock, CountsExactlyOverAnyLength) {
  // A float decremented by 0.1 s frames ran 20,000 s for 20,040 s.
  EXPECT_NEAR(FramesUntilTheEnd(20000.0f, 0.1f), 200000, 1);
  // 180 s at 60 frames a second is 10800 frames. One frame of tolerance allows for 1/60 not being
  // exact in a float.
  EXPECT_NEAR(FramesUntilTheEnd(180.0f, 1.0f / 60.0f), 10800, 1);
}

// One frame passes before the timer is set to 5 s, then 5 / 0.1 = 50 more: 51 in total. A
// controller that kept its own count and ignored the outside write would need about 200000.
TEST(Clock, ATimerSetFromOutsideIsCountedFromItsNewValue) {
  EXPECT_NEAR(FramesUntilTheEnd(20000.0f, 0.1f, 5.0f), 51, 1);
}

}  // namespace
}  // namespace game
