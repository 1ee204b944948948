/*
 * Chooses the settings directory by trying each source in turn and returning at the first usable
 * one. The environment is reached through a lookup function, so the same rules run on the real
 * process environment or on one the caller supplies. The path is only worked out here, not
 * created.
 */
#include "platform/storage/config_directory.h"

#include <cstdlib>
#include <string>

#include "platform/log/log.h"
#include "platform/log/log_text.h"

namespace engine {
namespace {

constexpr std::string_view kApplicationFolder = "rotorbrawl";

std::optional<std::string> NonEmpty(const EnvironmentLookup& environment, std::string_view name) {
  std::optional<std::string> value = environment(name);
  if (value && value->empty()) return std::nullopt;
  return value;
}

}  // namespace

std::optional<std::string> LookupProcessEnvironment(std::string_view name) {
  // getenv needs a terminated string, which a string_view does not promise, hence the copy.
  const char* value = std::getenv(std::string(name).c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

std::filesystem::path ResolveConfigDirectory(const std::optional<std::filesystem::path>& fromCommandLine) {
  return ResolveConfigDirectory(fromCommandLine, LookupProcessEnvironment);
}

std::filesystem::path ResolveConfigDirectory(const std::optional<std::filesystem::path>& fromCommandLine,
                                             const EnvironmentLookup& environment) {
  if (fromCommandLine && !fromCommandLine->empty()) return *fromCommandLine;
  if (auto own = NonEmpty(environment, "ROTORBRAWL_CONFIG_DIR")) return std::filesystem::path(*own);
  if (auto xdg = NonEmpty(environment, "XDG_CONFIG_HOME")) {
    const std::filesystem::path base(*xdg);
    // "/data/cfg" gives "/data/cfg/rotorbrawl", while "cfg" is logged and the search goes on to
    // HOME.
    if (base.is_absolute()) return base / kApplicationFolder;
    Log::Warning("XDG_CONFIG_HOME is not an absolute path (" + EscapeForLog(*xdg) + "); ignoring it");
  }
  if (auto home = NonEmpty(environment, "HOME")) return std::filesystem::path(*home) / ".config" / kApplicationFolder;
  Log::Warning("Neither XDG_CONFIG_HOME nor HOME is set; keeping settings in ./.rotorbrawl");
  // A relative path, so the settings then depend on the directory the program was started in.
  return std::filesystem::path(".rotorbrawl");
}

}  // namespace engine
