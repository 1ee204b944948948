// The game in a window: a match rendered offscreen and written as a picture, run as a person
// or a script runs the program.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <string>

#include "platform/render/image.h"
#include "program_run.h"
#include "support/temp_dir.h"

namespace {

using testsupport::Outcome;

// No display server and no sound card needed: SDL's offscreen video (GL through EGL) and
// dummy audio. Under the leak checker the program's exit is not checked for leaks: SDL unloads
// the GL driver when the window closes, and what the driver keeps for itself is then
// unreachable (the in-process tests cover the game's own memory).
Outcome Program(const std::string& arguments) {
  static const testsupport::TempDir config;
  return testsupport::RunProgram(config.path(), arguments,
                                 "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\"");
}

struct Region {
  int x, y, width, height;
};

struct RegionStats {
  double mean[3] = {0, 0, 0};
  double deviation = 0;  // of the brightness
  size_t colours = 0;    // distinct colours, counted coarsely
};

RegionStats Measure(const engine::Image& image, Region r) {
  RegionStats s;
  std::set<int> colours;
  double sum = 0, sumSquares = 0;
  const double n = static_cast<double>(r.width) * r.height;
  for (int y = r.y; y < r.y + r.height; ++y) {
    for (int x = r.x; x < r.x + r.width; ++x) {
      const uint8_t* p = &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
      for (int c = 0; c < 3; ++c) s.mean[c] += p[c] / n;
      const double brightness = (p[0] + p[1] + p[2]) / 3.0;
      sum += brightness;
      sumSquares += brightness * brightness;
      colours.insert((p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3));
    }
  }
  s.deviation = std::sqrt(std::max(0.0, sumSquares / n - (sum / n) * (sum / n)));
  s.colours = colours.size();
  return s;
}

// Mean absolute difference per channel between two regions of the same size.
double Difference(const engine::Image& image, Region a, Region b) {
  double total = 0;
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) {
      const uint8_t* p = &image.rgba[(static_cast<size_t>(a.y + y) * image.width + a.x + x) * 4];
      const uint8_t* q = &image.rgba[(static_cast<size_t>(b.y + y) * image.width + b.x + x) * 4];
      for (int c = 0; c < 3; ++c) total += std::abs(p[c] - q[c]);
    }
  }
  return total / (3.0 * a.width * a.height);
}

class ScreenshotTest : public ::testing::Test {
 protected:
  // Runs the program and reads its picture; skips when this machine cannot make a GL context.
  engine::Image Shoot(const std::string& arguments, const std::string& name) {
    const std::filesystem::path file = dir_.path() / name;
    const Outcome run = Program(arguments + " --screenshot " + file.string());
    if (run.status != 0 && run.output.find("no window") != std::string::npos) {
      skipped_ = true;
      return {};
    }
    EXPECT_EQ(run.status, 0) << run.output;
    auto image = engine::ReadPng(file.string());
    EXPECT_TRUE(image) << image.error().message() << '\n' << run.output;
    return std::move(image).value_or(engine::Image{});
  }

  testsupport::TempDir dir_;
  testsupport::TempDir config_;
  bool skipped_ = false;
};

TEST_F(ScreenshotTest, FourPlayerMatchShowsFourDifferentLivelyViewports) {
  const engine::Image image = Shoot("--map Arena --players 4 --frames 60 --seed 3", "four.png");
  if (skipped_) GTEST_SKIP() << "No OpenGL 3.3 core context can be made here";
  ASSERT_EQ(image.width, 1280);
  ASSERT_EQ(image.height, 720);
  const RegionStats whole = Measure(image, {0, 0, 1280, 720});
  EXPECT_GT(whole.colours, 200u);
  EXPECT_GT(whole.deviation, 10.0);
  // The quarters, leaving out the clock in the middle of the screen.
  const Region quarters[] = {{0, 0, 560, 300}, {640, 0, 560, 300}, {0, 360, 560, 300}, {640, 360, 560, 300}};
  for (const Region& q : quarters) {
    const RegionStats s = Measure(image, q);
    EXPECT_GT(s.colours, 50u) << "quarter at " << q.x << ',' << q.y;
    EXPECT_GT(s.deviation, 5.0) << "quarter at " << q.x << ',' << q.y;
  }
  for (int a = 0; a < 4; ++a) {
    for (int b = a + 1; b < 4; ++b) {
      EXPECT_GT(Difference(image, quarters[a], quarters[b]), 4.0) << "quarters " << a << " and " << b << " look alike";
    }
  }
}

// Pixels whose colour is close to (r, g, b), in a region.
int CountNear(const engine::Image& image, Region r, int red, int green, int blue, int tolerance) {
  int count = 0;
  for (int y = r.y; y < r.y + r.height; ++y) {
    for (int x = r.x; x < r.x + r.width; ++x) {
      const uint8_t* p = &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
      if (std::abs(p[0] - red) <= tolerance && std::abs(p[1] - green) <= tolerance && std::abs(p[2] - blue) <= tolerance) ++count;
    }
  }
  return count;
}

TEST_F(ScreenshotTest, OnePlayerMatchShowsTheHudOverTheWholeScreen) {
  const engine::Image image = Shoot("--map Hangar --players 1 --owners cpu --frames 90 --seed 4", "one.png");
  if (skipped_) GTEST_SKIP() << "No OpenGL 3.3 core context can be made here";
  ASSERT_EQ(image.width, 1280);
  // The health bar, full and green, in the bottom-left corner (rows count from the top).
  const RegionStats bar = Measure(image, {40, 682, 240, 8});
  EXPECT_GT(bar.mean[1], 150.0);
  EXPECT_GT(bar.mean[1], bar.mean[0] + 40.0);
  // The place number in the top-left corner stands out from the scene behind it.
  EXPECT_GT(Measure(image, {20, 14, 60, 60}).deviation, 30.0);
  // The clock at the top, in the middle, white on its dark frame.
  EXPECT_GT(Measure(image, {580, 20, 120, 46}).deviation, 30.0);
}

TEST_F(ScreenshotTest, TheResultsScreenListsTheDronesOnTheirBackgrounds) {
  const engine::Image image = Shoot("--map Arena --players 1 --time-limit 1 --frames 150 --seed 2", "results.png");
  if (skipped_) GTEST_SKIP() << "No OpenGL 3.3 core context can be made here";
  // Seven computer rows framed in red and the player's framed in cyan, inside the panel.
  const Region panel{280, 60, 720, 600};
  EXPECT_GT(CountNear(image, panel, 255, 0, 0, 60), 2000);
  EXPECT_GT(CountNear(image, panel, 0, 255, 255, 60), 200);
  // The health bar and place of the match HUD are gone.
  EXPECT_LT(Measure(image, {40, 682, 240, 8}).mean[1], 150.0);
}

TEST_F(ScreenshotTest, TheSameSeedGivesTheSamePictureInTheWindowSizeAsked) {
  const std::string arguments = "--map City --players 2 --frames 20 --seed 11 --size 320x180";
  const engine::Image first = Shoot(arguments, "first.png");
  if (skipped_) GTEST_SKIP() << "No OpenGL 3.3 core context can be made here";
  const engine::Image second = Shoot(arguments, "second.png");
  ASSERT_EQ(first.width, 320);
  ASSERT_EQ(first.height, 180);
  EXPECT_TRUE(first.rgba == second.rgba) << "a seeded screenshot run must be repeatable";
}

TEST_F(ScreenshotTest, AFullDiskIsAFailureAndLeavesNoPicture) {
  using ::testing::HasSubstr;
  // Files of the run may grow to 16 KiB (512-byte blocks): the settings fit, the picture does
  // not. The signal is ignored so that the write fails as it does on a full disk.
  const std::filesystem::path file = dir_.path() / "full.png";
  const Outcome run = testsupport::RunProgram(
      config_.path(), "--frames 2 --screenshot " + file.string(),
      "trap '' XFSZ; ulimit -f 32; SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\"");
  if (run.output.find("no window") != std::string::npos) GTEST_SKIP() << "No OpenGL 3.3 core context can be made here";
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_THAT(run.output, HasSubstr("Screenshot not saved: Cannot write PNG file " + file.string()));
  EXPECT_THAT(run.output, HasSubstr("File too large"));
  EXPECT_THAT(run.output, ::testing::Not(HasSubstr("Screenshot saved")));
  EXPECT_TRUE(std::filesystem::is_empty(dir_.path())) << "neither the picture nor a part of it is left";
}

TEST_F(ScreenshotTest, RefusesScreenshotsItCannotTake) {
  using ::testing::HasSubstr;
  const char* cases[][2] = {
      {"--headless --map Arena --screenshot x.png", "--screenshot needs a window"},
      {"--screenshot x.png --frames 0", "--screenshot needs at least one frame"},
      {"--size 10x10", "--size needs WIDTHxHEIGHT"},
      {"--size wide", "--size needs WIDTHxHEIGHT"},
  };
  for (const auto& [arguments, message] : cases) {
    SCOPED_TRACE(arguments);
    const Outcome run = Program(arguments);
    EXPECT_EQ(run.status, 2);
    EXPECT_THAT(run.output, HasSubstr(message));
  }
}

}  // namespace
