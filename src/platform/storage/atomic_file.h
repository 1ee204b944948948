#pragma once

#include <cstddef>
#include <filesystem>
#include <limits>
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

// A whole file's bytes; none when nothing is at the path. Anything but a regular file (a FIFO,
// a device, a directory) is an error without being read or waited on, and so is a file of
// more than `maxBytes`, or any other failure to read.
Result<std::optional<std::string>> ReadWholeFile(const std::filesystem::path& path,
                                                 std::size_t maxBytes = std::numeric_limits<std::size_t>::max());

}  // namespace engine
