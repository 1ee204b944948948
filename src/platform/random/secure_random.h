#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/base/result.h"

namespace engine {

// Draws from the operating system's secure generator, for secrets that others must not
// guess (access tokens, keys, match ids); an Error when the system cannot provide them.
// `SecureRandomHex` gives `bytes` random bytes as lower-case hexadecimal text.
Result<std::string> SecureRandomHex(size_t bytes);
Result<uint64_t> SecureRandomUint64();

}  // namespace engine
