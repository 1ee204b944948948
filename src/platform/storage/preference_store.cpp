#include "platform/storage/preference_store.h"

#include <charconv>
#include <cmath>
#include <ctime>
#include <limits>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/log/log.h"
#include "platform/storage/atomic_file.h"
#include "platform/storage/json.h"

namespace engine {
namespace {

constexpr const char* kFloatTag = "float";
constexpr const char* kIntTag = "int";
constexpr const char* kStringTag = "string";

std::chrono::steady_clock::time_point SteadyNow() { return std::chrono::steady_clock::now(); }

// The double nearest to the float's shortest decimal form: the file shows 0.1, not
// 0.10000000149011612, and reading it back still gives the same float.
double FloatForFile(float value) {
  char text[32];
  const auto written = std::to_chars(text, text + sizeof text, value);
  double result = value;
  std::from_chars(text, written.ptr, result);
  return result;
}

std::optional<float> DecodeFloat(const Json& value) {
  if (!value.is_number()) return std::nullopt;
  // Halfway between the largest float and the next power of two: anything from here on
  // would round to infinity.
  constexpr double kBeyondFloat = 0x1.ffffffp127;
  const auto number = value.get<double>();
  if (!std::isfinite(number) || std::fabs(number) >= kBeyondFloat) return std::nullopt;
  return static_cast<float>(number);
}

std::optional<int> DecodeInt(const Json& value) {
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
std::optional<PreferenceStore::Value> DecodeEntry(const Json& entry) {
  using Value = PreferenceStore::Value;
  if (!entry.is_object() || entry.size() != 1) return std::nullopt;
  const auto member = entry.begin();
  const std::string& tag = member.key();
  const Json& value = member.value();
  if (tag == kFloatTag) {
    if (auto number = DecodeFloat(value)) return Value(*number);
  } else if (tag == kIntTag) {
    if (auto number = DecodeInt(value)) return Value(*number);
  } else if (tag == kStringTag && value.is_string()) {
    return Value(value.get<std::string>());
  }
  return std::nullopt;
}

std::string Timestamp() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm parts{};
  localtime_r(&now, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &parts);
  return text;
}

std::filesystem::path UnusedAsidePath(const std::filesystem::path& file) {
  const std::string base = file.string() + ".corrupt-" + Timestamp();
  std::filesystem::path candidate = base;
  std::error_code ignored;
  for (int suffix = 1; std::filesystem::symlink_status(candidate, ignored).type() != std::filesystem::file_type::not_found;
       ++suffix) {
    candidate = base + "-" + std::to_string(suffix);
  }
  return candidate;
}

std::string JoinQuoted(const std::vector<std::string>& names) {
  std::string joined;
  for (const std::string& name : names) {
    if (!joined.empty()) joined += ", ";
    joined += "\"" + name + "\"";
  }
  return joined;
}

}  // namespace

PreferenceStore::PreferenceStore() : clock_(SteadyNow) {}

PreferenceStore::PreferenceStore(std::filesystem::path directory, Clock clock)
    : directory_(std::move(directory)),
      file_(directory_ / kFileName),
      clock_(clock ? std::move(clock) : Clock(SteadyNow)) {
  Load();
}

PreferenceStore::~PreferenceStore() { static_cast<void>(Flush()); }

float PreferenceStore::GetFloat(std::string_view key, float defaultValue) const {
  const auto found = values_.find(key);
  if (found == values_.end()) return defaultValue;
  const float* value = std::get_if<float>(&found->second);
  return value != nullptr ? *value : defaultValue;
}

int PreferenceStore::GetInt(std::string_view key, int defaultValue) const {
  const auto found = values_.find(key);
  if (found == values_.end()) return defaultValue;
  const int* value = std::get_if<int>(&found->second);
  return value != nullptr ? *value : defaultValue;
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const {
  const auto found = values_.find(key);
  if (found == values_.end()) return std::string(defaultValue);
  const std::string* value = std::get_if<std::string>(&found->second);
  return value != nullptr ? *value : std::string(defaultValue);
}

void PreferenceStore::SetFloat(std::string_view key, float value) {
  if (!std::isfinite(value)) {
    Log::Warning("Preference \"" + std::string(key) + "\" not saved: " + std::to_string(value) +
                 " is not a finite number");
    return;
  }
  Store(key, value);
}

void PreferenceStore::SetInt(std::string_view key, int value) { Store(key, value); }

void PreferenceStore::SetString(std::string_view key, std::string_view value) {
  if (!IsValidUtf8(value)) {
    Log::Warning("Preference \"" + std::string(key) + "\" not saved: its text is not valid UTF-8");
    return;
  }
  Store(key, std::string(value));
}

bool PreferenceStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void PreferenceStore::DeleteKey(std::string_view key) {
  const auto found = values_.find(key);
  if (found == values_.end()) return;
  values_.erase(found);
  dirty_ = !file_.empty();
}

void PreferenceStore::Store(std::string_view key, Value value) {
  if (!IsValidUtf8(key)) {
    Log::Warning("Preference not saved: its key is not valid UTF-8");
    return;
  }
  const auto found = values_.find(key);
  if (found != values_.end()) {
    if (found->second == value) return;
    found->second = std::move(value);
  } else {
    values_.emplace(std::string(key), std::move(value));
  }
  dirty_ = !file_.empty();
}

void PreferenceStore::Tick() {
  if (!dirty_ || writesBlocked_) return;
  const auto now = clock_();
  if (lastAttempt_ && now - *lastAttempt_ < kWriteInterval) return;
  static_cast<void>(Write());
}

Result<void> PreferenceStore::Flush() {
  if (!dirty_) return {};
  if (writesBlocked_) return Error("settings are not saved this session: " + file_.string() + " could not be moved aside");
  return Write();
}

Result<void> PreferenceStore::Write() {
  lastAttempt_ = clock_();
  std::error_code directoryError;
  std::filesystem::create_directories(directory_, directoryError);
  const Result<void> written =
      directoryError ? Error("cannot create directory " + directory_.string() + ": " + directoryError.message())
                     : WriteFileAtomically(file_, Encode());
  if (!written) {
    const std::string& error = written.error().message();
    if (error != lastWriteError_) {
      Log::Error("Cannot save preferences to " + file_.string() + " (" + error +
                 "); keeping them in memory and trying again");
      lastWriteError_ = error;
    }
    return written.error();
  }
  if (!lastWriteError_.empty()) Log::Info("Preferences saved to " + file_.string() + " again");
  lastWriteError_.clear();
  dirty_ = false;
  return {};
}

std::string PreferenceStore::Encode() const {
  Json document = Json::object();
  for (const auto& [key, value] : values_) {
    if (const float* number = std::get_if<float>(&value)) {
      document[key] = {{kFloatTag, FloatForFile(*number)}};
    } else if (const int* whole = std::get_if<int>(&value)) {
      document[key] = {{kIntTag, *whole}};
    } else {
      document[key] = {{kStringTag, std::get<std::string>(value)}};
    }
  }
  return WriteJsonIndented(document) + "\n";
}

void PreferenceStore::Load() {
  const Result<std::optional<std::string>> read = ReadWholeFile(file_);
  if (!read) {
    SetAside("cannot be read (" + read.error().message() + ")", false);
    return;
  }
  if (!read->has_value()) return;
  const Result<Json> document = ParseJson(**read);
  if (!document) {
    SetAside("is not valid JSON (" + document.error().message() + ")", false);
    return;
  }
  if (!document->is_object()) {
    SetAside("does not hold a JSON object", false);
    return;
  }
  std::vector<std::string> rejected;
  for (const auto& [key, entry] : document->items()) {
    if (auto value = DecodeEntry(entry)) {
      values_.emplace(key, std::move(*value));
    } else {
      rejected.push_back(key);
    }
  }
  if (!rejected.empty()) {
    SetAside("has entries that are not a float, int or string value: " + JoinQuoted(rejected), true);
    // Rewrite the file without the rejected entries; the original stays in the aside copy.
    dirty_ = !writesBlocked_;
  }
}

void PreferenceStore::SetAside(std::string_view problem, bool keptSomeValues) {
  const std::filesystem::path aside = UnusedAsidePath(file_);
  std::error_code error;
  std::filesystem::rename(file_, aside, error);
  const std::string fallback = keptSomeValues ? "the other settings are kept and the rest use their defaults"
                                              : "using default settings";
  if (error) {
    writesBlocked_ = true;
    Log::Error("Preferences file " + file_.string() + " " + std::string(problem) + " and cannot be moved aside (" +
               error.message() + "); " + fallback + ", and settings will not be saved this session");
    return;
  }
  Log::Warning("Preferences file " + file_.string() + " " + std::string(problem) + "; moved it to " +
               aside.string() + ", " + fallback);
}

}  // namespace engine
