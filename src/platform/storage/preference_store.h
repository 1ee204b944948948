#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "platform/base/result.h"

namespace engine {

// The key-value store for the player's settings. Each key holds one float, int or string; a
// read of another type than the one stored gives the caller's default. Values live in memory
// and reach `preferences.json` in the config directory through Tick (throttled, so a setting
// changed every frame costs no disk write per frame), Flush, or the destructor.
class PreferenceStore {
 public:
  using Value = std::variant<float, int, std::string>;
  using Clock = std::function<std::chrono::steady_clock::time_point()>;

  static constexpr std::string_view kFileName = "preferences.json";
  static constexpr std::chrono::milliseconds kWriteInterval{250};

  // Memory only: nothing is read or written. For headless runs that must not touch the
  // player's settings.
  PreferenceStore();
  // Reads `directory`/preferences.json now; the directory is created on the first write.
  explicit PreferenceStore(std::filesystem::path directory, Clock clock = {});
  ~PreferenceStore();

  PreferenceStore(const PreferenceStore&) = delete;
  PreferenceStore& operator=(const PreferenceStore&) = delete;

  float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
  int GetInt(std::string_view key, int defaultValue = 0) const;
  std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;

  // A key or text that is not UTF-8, or a float that is not finite, is refused with a log line.
  void SetFloat(std::string_view key, float value);
  void SetInt(std::string_view key, int value);
  void SetString(std::string_view key, std::string_view value);

  bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);

  // Called every frame: writes when something changed and the last attempt is at least
  // kWriteInterval old.
  void Tick();
  // Writes now if something changed; fails unless the file holds every value. A failure to
  // write is also logged, once for each new reason.
  Result<void> Flush();

  bool dirty() const { return dirty_; }
  // Empty for a memory-only store.
  const std::filesystem::path& filePath() const { return file_; }

 private:
  void Load();
  void SetAside(std::string_view problem, bool keptSomeValues);
  void Store(std::string_view key, Value value);
  Result<void> Write();
  std::string Encode() const;

  std::filesystem::path directory_;
  std::filesystem::path file_;
  Clock clock_;
  std::map<std::string, Value, std::less<>> values_;
  bool dirty_ = false;
  // Set when a file we could not use could not be moved aside either: writing would destroy it.
  bool writesBlocked_ = false;
  std::optional<std::chrono::steady_clock::time_point> lastAttempt_;
  std::string lastWriteError_;
};

}  // namespace engine
