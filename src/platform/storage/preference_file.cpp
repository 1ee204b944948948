/*
 * Turns settings into JSON text and back, and works out the paths around a settings file: where
 * its links lead, a free name to set it aside under, and leftover staging files. Read decodes
 * entry by entry, so a bad entry lands in rejected while its neighbours still load; only a failure
 * of the whole file sets problem. Encode writes the same one-member objects that DecodeEntry
 * accepts, so the two must change together. Nothing here takes a lock or changes the disk, so a
 * caller that acts on the results has to hold the lock itself.
 */
#include "platform/storage/preference_file.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <ctime>
#include <limits>
#include <optional>
#include <system_error>

#include "platform/storage/atomic_file.h"
#include "platform/storage/json.h"

namespace engine::preference_file {
namespace {

constexpr const char* kFloatTag = "float";
constexpr const char* kIntTag = "int";
constexpr const char* kStringTag = "string";
// More links in a row than this are a loop.
constexpr int kMaxLinks = 40;

// The double nearest to the float's shortest decimal form: the file shows 0.1, not
// 0.10000000149011612, and reading it back still gives the same float.
double FloatForFile(float value) {
  // Going through text is what drops the extra digits: to_chars turns 0.1f into "0.1", and
  // from_chars parses that as a double.
  char text[32];
  const auto written = std::to_chars(text, text + sizeof text, value);
  double result = value;
  std::from_chars(text, written.ptr, result);
  return result;
}

std::optional<float> DecodeFloat(const Json& value) {
  // Whole numbers pass as well, so {"float": 1} gives 1.0f.
  if (!value.is_number()) return std::nullopt;
  // Halfway between the largest float and the next power of two: anything from here on
  // would round to infinity.
  constexpr double kBeyondFloat = 0x1.ffffffp127;
  const auto number = value.get<double>();
  if (!std::isfinite(number) || std::fabs(number) >= kBeyondFloat) return std::nullopt;
  return static_cast<float>(number);
}

std::optional<int> DecodeInt(const Json& value) {
  // Unsigned values are checked in their own type first: 18446744073709551615 read as a signed
  // 64-bit number would become -1 and slip through the range check below.
  if (value.is_number_unsigned()) {
    const auto number = value.get<std::uint64_t>();
    if (number > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return std::nullopt;
    return static_cast<int>(number);
  }
  if (!value.is_number_integer()) return std::nullopt;
  const auto number = value.get<std::int64_t>();
  if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) return std::nullopt;
  return static_cast<int>(number);
}

// An entry is an object with exactly one member naming its type: {"float": 0.5}.
std::optional<Value> DecodeEntry(const Json& entry) {
  if (!entry.is_object() || entry.size() != 1) return std::nullopt;
  const auto member = entry.begin();
  const std::string& tag = member.key();
  const Json& value = member.value();
  if (tag == kFloatTag) {
    // A value that does not fit its tag falls through to nullopt, so {"int": 3000000000} is
    // rejected, not clamped.
    if (auto number = DecodeFloat(value)) return Value(*number);
  } else if (tag == kIntTag) {
    if (auto number = DecodeInt(value)) return Value(*number);
  } else if (tag == kStringTag && value.is_string()) {
    return Value(value.get<std::string>());
  }
  return std::nullopt;
}

// Local time to the second. Two calls within one second give the same text, which is why
// UnusedAsidePath can still need a number.
std::string Timestamp() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm parts{};
  localtime_r(&now, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &parts);
  return text;
}

bool IsStagingName(const std::string& name, const std::string& prefix) {
  // With the prefix "p.json.tmp-", the name "p.json.tmp-4711" matches, while "p.json.tmp-" and
  // "p.json.tmp-47a" do not.
  if (!name.starts_with(prefix) || name.size() == prefix.size()) return false;
  return name.find_first_not_of("0123456789", prefix.size()) == std::string::npos;
}

}  // namespace

Contents Read(const std::filesystem::path& file) {
  Contents contents;
  Result<std::optional<std::string>> read = ReadWholeFile(file, kMaxBytes);
  if (!read) {
    contents.problem = "cannot be read (" + read.error().message() + ")";
    return contents;
  }
  // A missing file is not a problem: the contents stay empty and problem stays unset.
  if (!read->has_value()) return contents;
  contents.bytes = std::move(**read);
  const Result<Json> document = ParseJson(contents.bytes);
  if (!document) {
    contents.problem = "is not valid JSON (" + document.error().message() + ")";
    return contents;
  }
  if (!document->is_object()) {
    contents.problem = "does not hold a JSON object";
    return contents;
  }
  for (const auto& [key, entry] : document->items()) {
    if (auto value = DecodeEntry(entry)) {
      contents.values.emplace(key, std::move(*value));
    } else {
      contents.rejected.push_back(key);
    }
  }
  return contents;
}

std::string Encode(const Values& values) {
  Json document = Json::object();
  for (const auto& [key, value] : values) {
    if (const float* number = std::get_if<float>(&value)) {
      document[key] = {{kFloatTag, FloatForFile(*number)}};
    } else if (const int* whole = std::get_if<int>(&value)) {
      document[key] = {{kIntTag, *whole}};
    } else {
      // The last branch takes whatever is neither float nor int, so a new type in Value needs a
      // branch here, or std::get throws.
      document[key] = {{kStringTag, std::get<std::string>(value)}};
    }
  }
  return WriteJsonIndented(document) + "\n";
}

Result<std::filesystem::path> FollowLinks(const std::filesystem::path& file) {
  std::filesystem::path current = file;
  // A chain of 40 links still resolves, because the pass after the last one finds a plain path; a
  // 41st link ends in the error.
  for (int links = 0; links <= kMaxLinks; ++links) {
    std::error_code error;
    // symlink_status looks at the link itself, not at what it points to. A path that does not
    // exist is no link, so a dangling link's target is returned from here.
    if (!std::filesystem::is_symlink(std::filesystem::symlink_status(current, error))) return current;
    const std::filesystem::path target = std::filesystem::read_symlink(current, error);
    if (error) return Error("cannot follow the link " + current.string() + ": " + error.message());
    // A relative target counts from the directory of the link, not from the working directory.
    current = target.is_absolute() ? target : (current.parent_path() / target).lexically_normal();
  }
  return Error("cannot follow the link " + file.string() + ": too many links in a row");
}

std::filesystem::path UnusedAsidePath(const std::filesystem::path& file) {
  const std::string base = file.string() + ".corrupt-" + Timestamp();
  std::filesystem::path candidate = base;
  std::error_code ignored;
  // Tries the plain name, then "-1", "-2" and so on. A dangling link counts as taken too, since
  // symlink_status does not follow it. The name is only chosen here, not reserved.
  for (int suffix = 1; std::filesystem::symlink_status(candidate, ignored).type() != std::filesystem::file_type::not_found;
       ++suffix) {
    candidate = base + "-" + std::to_string(suffix);
  }
  return candidate;
}

std::vector<std::filesystem::path> StagingFiles(const std::filesystem::path& file) {
  // The names WriteFileAtomically stages under.
  const std::string prefix = file.filename().string() + ".tmp-";
  std::vector<std::filesystem::path> staging;
  std::error_code error;
  const std::filesystem::path directory = file.has_parent_path() ? file.parent_path() : ".";
  // A directory that cannot be opened sets error and gives an empty range, so the result is an
  // empty list.
  for (const auto& entry : std::filesystem::directory_iterator(directory, error)) {
    std::error_code ignored;
    // is_regular_file follows links, so a link to a regular file has to be ruled out separately.
    if (!IsStagingName(entry.path().filename().string(), prefix) || !entry.is_regular_file(ignored) ||
        entry.is_symlink(ignored)) {
      continue;
    }
    staging.push_back(entry.path());
  }
  return staging;
}

}  // namespace engine::preference_file
