#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace engine {

// Draws from the operating system's secure generator, for secrets that others must not
// guess (access tokens, keys, match ids). Nothing when the system cannot provide them.
std::optional<std::string> SecureRandomHex(size_t bytes);
std::optional<uint64_t> SecureRandomUint64();

}  // namespace engine
