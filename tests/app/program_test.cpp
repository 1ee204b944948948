// The game program as a person or a script runs it: options, exit statuses, output.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "program_run.h"
#include "support/temp_dir.h"

namespace {

using testsupport::Outcome;

Outcome Program(const std::string& arguments) {
  static const testsupport::TempDir config;
  return testsupport::RunProgram(config.path(), arguments);
}

using ::testing::HasSubstr;

TEST(Program, AnswersHelpAndVersion) {
  const Outcome help = Program("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_THAT(help.output, HasSubstr("--headless"));
  EXPECT_THAT(help.output, HasSubstr("--config-dir"));
  const Outcome version = Program("--version");
  EXPECT_EQ(version.status, 0);
  EXPECT_THAT(version.output, HasSubstr("rotorbrawl "));
}

TEST(Program, RunsFramesOfTheFirstSceneHeadless) {
  const Outcome run = Program("--headless --frames 30 --seed 5");
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_THAT(run.output, HasSubstr("Loaded scene"));
}

TEST(Program, RefusesBadCommandLinesWithStatusTwo) {
  const char* cases[][2] = {
      {"--bogus", "unknown option \"--bogus\""},
      {"--headless", "--headless needs"},
      {"--headless --frames ten", "--frames needs a whole number"},
      {"--seed -3 --headless --frames 1", "--seed needs a non-negative whole number"},
      {"--headless --frames 1 --scene Nowhere", "Scene \"Nowhere\" is not in the scene list"},
      {"--headless --frames 1 --scene ../scenes/main_menu", "is not in the scene list"},
      {"--frames", "--frames needs N"},
  };
  for (const auto& [arguments, message] : cases) {
    SCOPED_TRACE(arguments);
    const Outcome run = Program(arguments);
    EXPECT_EQ(run.status, 2);
    EXPECT_THAT(run.output, HasSubstr(message));
  }
}

}  // namespace
