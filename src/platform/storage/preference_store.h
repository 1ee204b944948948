#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/result.h"
#include "platform/storage/preference_file.h"

namespace engine {

// The key-value store for the player's settings. Each key holds one float, int or string; a
// read of another type than the one stored gives the caller's default. Values live in memory
// and reach `preferences.json` in the config directory through Tick (throttled, so a setting
// changed every frame costs no disk write per frame), Flush, or the destructor.
//
// Several copies of the game may share the directory. Reading never changes the file. A
// write takes the lock beside the file, reads the file again, puts this store's changes
// (and only those) over what is there, and replaces it: what another copy saved meanwhile
// stays. A file that cannot be used is moved aside at that point, never destroyed; a file
// with some unusable entries is copied aside before it is saved without them.
class PreferenceStore {
 public:
  using Value = preference_file::Value;
  using Clock = std::function<std::chrono::steady_clock::time_point()>;

  static constexpr std::string_view kFileName = "preferences.json";
  static constexpr std::string_view kLockSuffix = ".lock";
  static constexpr std::chrono::milliseconds kWriteInterval{250};
  // How long a write waits for another copy to finish its own.
  static constexpr std::chrono::milliseconds kLockPatience{2000};

  // Memory only: nothing is read or written. For headless runs that must not touch the
  // player's settings.
  PreferenceStore();
  // Reads `directory`/preferences.json now; the directory is created on the first write.
  // Staging files left by a copy that was killed mid-write are removed.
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

  bool dirty() const { return !changes_.empty(); }
  // Empty for a memory-only store.
  const std::filesystem::path& filePath() const { return file_; }

 private:
  void Load();
  void RemoveStaleStagingFiles();
  void Store(std::string_view key, Value value);
  Result<void> Write();
  Result<void> WriteLocked(const std::filesystem::path& target);
  Result<void> MoveAside(const std::filesystem::path& target, const preference_file::Contents& onDisk);
  preference_file::Values Merged(preference_file::Values onDisk) const;

  std::filesystem::path directory_;
  std::filesystem::path file_;
  Clock clock_;
  preference_file::Values values_;
  // What this store set (a value) or deleted (none) since its last write.
  std::map<std::string, std::optional<Value>, std::less<>> changes_;
  // Set when a file we could not use could not be moved aside either: writing would destroy it.
  bool writesBlocked_ = false;
  std::optional<std::chrono::steady_clock::time_point> lastAttempt_;
  std::string lastWriteError_;
};

}  // namespace engine
