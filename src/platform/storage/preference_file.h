#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "platform/base/result.h"

// preferences.json as it lies on the disk: {"key": {"float": 0.5}, "other": {"string": "x"}}.
namespace engine::preference_file {

using Value = std::variant<float, int, std::string>;
using Values = std::map<std::string, Value, std::less<>>;

// No settings file comes near this; a bigger one is not ours.
inline constexpr std::size_t kMaxBytes = 4 << 20;

struct Contents {
  Values values;
  // Keys whose entries are no float, int or string value (in the file's order).
  std::vector<std::string> rejected;
  // Why the file as a whole cannot be used, such as "is not valid JSON (…)"; empty when it can
  // (or when there is no file).
  std::string problem;
  // The bytes as read, for a copy of a file that is about to lose some entries.
  std::string bytes;
};

// Reads and decodes the file; never changes it.
Contents Read(const std::filesystem::path& file);

std::string Encode(const Values& values);

// The file a write must replace: `file`, or the final target of the symbolic link(s) at its
// place, so that the link stays a link. A dangling link gives its target.
Result<std::filesystem::path> FollowLinks(const std::filesystem::path& file);

// "<file>.corrupt-<date>-<time>", with a number added if that is taken.
std::filesystem::path UnusedAsidePath(const std::filesystem::path& file);

// The staging files of writes to `file` ("<file>.tmp-<process id>") that are there now.
// Taken while holding the file's lock, they are all left over from writes that were killed
// before they renamed theirs into place: every live writer holds the lock while it stages.
std::vector<std::filesystem::path> StagingFiles(const std::filesystem::path& file);

}  // namespace engine::preference_file
