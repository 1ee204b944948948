#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/result.h"

namespace engine {

// Where WriteFileAtomically stages `target` in this process before renaming it into place.
std::filesystem::path TemporaryPathFor(const std::filesystem::path& target);

// Replaces `target` with `contents` so that a reader (or the next start after a crash) sees
// either the old file or the whole new one, never a mix: the text goes to a temporary file in
// the same directory, reaches the disk, and is renamed over the target. On failure the target
// is untouched and no temporary file is left behind.
Result<void> WriteFileAtomically(const std::filesystem::path& target, std::string_view contents);

// A whole file's bytes; none when nothing is at the path. Any other failure to read is an error.
Result<std::optional<std::string>> ReadWholeFile(const std::filesystem::path& path);

}  // namespace engine
