#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Where WriteFileAtomically stages `target` in this process before renaming it into place.
std::filesystem::path TemporaryPathFor(const std::filesystem::path& target);

// Replaces `target` with `contents` so that a reader (or the next start after a crash) sees
// either the old file or the whole new one, never a mix: the text goes to a temporary file in
// the same directory, reaches the disk, and is renamed over the target. Returns the reason on
// failure, in which case the target is untouched and no temporary file is left behind.
std::optional<std::string> WriteFileAtomically(const std::filesystem::path& target, std::string_view contents);

// A whole file's bytes; `exists` is false only when nothing is at the path, and any other
// failure to read is described in `error`.
struct FileReadResult {
  bool exists = false;
  std::string contents;
  std::optional<std::string> error;
};
FileReadResult ReadWholeFile(const std::filesystem::path& path);

}  // namespace engine
