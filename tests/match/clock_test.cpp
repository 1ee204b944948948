#include <gtest/gtest.h>

#include "match/game_engine.h"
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

TEST(Clock, TextColourAndDamageMultiplierNearTheEnd) {
  testsupport::GameFixture game;
  GameEngine& match = game.StartMatch();
  engine::Text& clock = *match.Clock;
  const engine::Color untouched{0.1f, 0.2f, 0.3f, 1};
  const engine::Color yellow{1, 235.0f / 255.0f, 4.0f / 255.0f, 1};
  const engine::Color orange{1, 0.5f * 235.0f / 255.0f, 0.5f * 4.0f / 255.0f, 1};
  const ClockCase cases[] = {
      {179.6f, "3:00", untouched, 1.0f}, {65.2f, "1:05", untouched, 1.0f}, {600.0f, "10:00", untouched, 1.0f},
      {725.4f, "12:05", untouched, 1.0f}, {59.6f, "1:00", untouched, 1.0f}, {30.4f, "0:30", untouched, 1.0f},
      {30.0f, "0:30", yellow, 1.5f},    {9.4f, "0:09", orange, 2.0f},    {0.5f, "0:00", orange, 2.0f},
      {0.0f, "0:00", {1, 0, 0, 1}, 1.0f},
  };
  for (const ClockCase& c : cases) {
    SCOPED_TRACE(c.timer);
    clock.color = untouched;
    GameEngine::DamageMultiplier = 1.0f;
    match.ShowClock(c.timer);
    EXPECT_EQ(clock.text, c.text);
    EXPECT_EQ(clock.color, c.color);
    EXPECT_FLOAT_EQ(GameEngine::DamageMultiplier, c.multiplier);
  }
}

}  // namespace
}  // namespace game
