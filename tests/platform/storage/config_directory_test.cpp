/*
 * Checks which source of the config directory wins when several are set, and how a single variable
 * is read from the process. The precedence table runs on a made-up environment handed over as a
 * function, so the variables of the machine play no part there; the other test looks at the real
 * environment.
 */
#include "platform/storage/config_directory.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "support/log_capture.h"

namespace engine {
namespace {

// The map is moved into the closure, so the returned lookup owns its variables. An absent name
// gives nullopt while a variable set to "" gives an empty string; the table needs both to tell
// unset from empty.
EnvironmentLookup FakeEnvironment(std::map<std::string, std::string> variables) {
  return [variables = std::move(variables)](std::string_view name) -> std::optional<std::string> {
    const auto found = variables.find(std::string(name));
    if (found == variables.end()) return std::nullopt;
    return found->second;
  };
}

struct PrecedenceCase {
  const char* label;
  std::optional<std::filesystem::path> commandLine;
  std::map<std::string, std::string> environment;
  std::filesystem::path expected;
};

TEST(ConfigDirectory, FirstAvailableSourceWins) {
  const std::map<std::string, std::string> everything{
      {"ROTORBRAWL_CONFIG_DIR", "/own"}, {"XDG_CONFIG_HOME", "/xdg"}, {"HOME", "/home/pilot"}};
  const PrecedenceCase cases[] = {
      {"command line beats all", std::filesystem::path("/cli"), everything, "/cli"},
      {"own variable beats XDG", std::nullopt, everything, "/own"},
      {"XDG beats HOME", std::nullopt, {{"XDG_CONFIG_HOME", "/xdg"}, {"HOME", "/home/pilot"}}, "/xdg/rotorbrawl"},
      {"HOME last", std::nullopt, {{"HOME", "/home/pilot"}}, "/home/pilot/.config/rotorbrawl"},
      {"empty values count as unset", std::filesystem::path(""),
       {{"ROTORBRAWL_CONFIG_DIR", ""}, {"XDG_CONFIG_HOME", ""}, {"HOME", "/home/pilot"}},
       "/home/pilot/.config/rotorbrawl"},
      {"relative XDG is ignored", std::nullopt, {{"XDG_CONFIG_HOME", "cfg"}, {"HOME", "/h"}}, "/h/.config/rotorbrawl"},
      {"relative own variable is taken as given", std::nullopt, {{"ROTORBRAWL_CONFIG_DIR", "settings"}}, "settings"},
      {"nothing set", std::nullopt, {}, ".rotorbrawl"},
  };
  // One capture spans the whole table, so the counts after the loop are totals over all cases.
  const testsupport::LogCapture log;
  for (const PrecedenceCase& c : cases) {
    EXPECT_EQ(ResolveConfigDirectory(c.commandLine, FakeEnvironment(c.environment)), c.expected) << c.label;
  }
  EXPECT_EQ(log.Count(LogLevel::Warning, {"XDG_CONFIG_HOME", "cfg"}), 1);
  // "XDG_CONFIG_HOME" contains "HOME", so the warning counted just above is one of these two.
  EXPECT_EQ(log.Count(LogLevel::Warning, {"HOME"}), 2);
}

TEST(ConfigDirectory, ReadsTheProcessEnvironment) {
  const std::optional<std::string> path = LookupProcessEnvironment("PATH");
  const char* real = std::getenv("PATH");
  // PATH may be unset where the tests run. Either outcome passes as long as the lookup agrees with
  // getenv.
  ASSERT_EQ(path.has_value(), real != nullptr);
  if (real != nullptr) {
    EXPECT_EQ(*path, real);
  }
  EXPECT_FALSE(LookupProcessEnvironment("ROTORBRAWL_SURELY_UNSET_VARIABLE_4711").has_value());
}

}  // namespace
}  // namespace engine
