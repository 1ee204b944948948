#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Looks up one environment variable; nothing when it is not set.
using EnvironmentLookup = std::function<std::optional<std::string>(std::string_view name)>;

std::optional<std::string> LookupProcessEnvironment(std::string_view name);

// Where the player's settings live, first match wins: the --config-dir value, the variable
// ROTORBRAWL_CONFIG_DIR, $XDG_CONFIG_HOME/rotorbrawl, $HOME/.config/rotorbrawl. Empty values
// count as unset, and a relative XDG_CONFIG_HOME is ignored as the XDG rules ask.
std::filesystem::path ResolveConfigDirectory(const std::optional<std::filesystem::path>& fromCommandLine);
std::filesystem::path ResolveConfigDirectory(const std::optional<std::filesystem::path>& fromCommandLine,
                                             const EnvironmentLookup& environment);

}  // namespace engine
