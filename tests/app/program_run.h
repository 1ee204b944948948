#pragma once

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <future>
#include <memory>
#include <string>

#include "platform/storage/json.h"
#include "support/temp_dir.h"

namespace testsupport {

struct Outcome {
  int status = -1;
  std::string output;  // standard output and standard error together
};

// Runs the game program as a shell would, with settings kept in `configDir` and the
// variables of `environment` ("NAME=value ..." or empty) set for it alone. Its local-network
// announcements (the menu's to phones, a host's) stay on loopback, and the console menu's link
// for phones and its page for their browsers take any free port unless `arguments` name one.
inline Outcome RunProgram(const std::filesystem::path& configDir, const std::string& arguments,
                          const std::string& environment = "") {
  const std::string command = environment + (environment.empty() ? "" : " ") + std::string(ROTORBRAWL_BINARY_DIR) +
                              "/rotorbrawl --config-dir " + configDir.string() + " --lan-broadcast 127.255.255.255 --remote-port 0 --web-port 0 " + arguments + " 2>&1";
  Outcome run;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  std::array<char, 4096> buffer;
  while (size_t read = fread(buffer.data(), 1, buffer.size(), pipe)) run.output.append(buffer.data(), read);
  const int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// A copy of the program running on a thread of its own, with settings of its own; `run`
// holds its outcome once it has stopped.
struct ProgramCopy {
  TempDir config;
  std::future<Outcome> run;
};

inline std::unique_ptr<ProgramCopy> StartProgram(const std::string& arguments) {
  auto copy = std::make_unique<ProgramCopy>();
  copy->run = std::async(std::launch::async,
                         [dir = copy->config.path(), arguments] { return RunProgram(dir, arguments); });
  return copy;
}

// The JSON document at the end of a run's output (its log lines come before it); null where
// there is none.
inline engine::Json ResultsOf(const Outcome& run) {
  const size_t start = run.output.find("{\n");
  if (start == std::string::npos) return {};
  return engine::ParseJson(run.output.substr(start)).value_or(engine::Json());
}

}  // namespace testsupport
