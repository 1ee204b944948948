/*
 * Keeps typed settings in memory and saves them to a JSON file that several running copies may
 * share. Setters update values_ at once and note the difference in changes_; Tick and Flush later
 * hand those changes to Write. Write finds the real file, takes its lock and has WriteLocked read
 * the file again, apply changes_ on top and replace it. So a save carries over what other copies
 * stored under keys this one did not touch. After a failure changes_ is kept for a later attempt,
 * unless writesBlocked_ has stopped saving.
 */
#include "platform/storage/preference_store.h"

#include <cmath>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/log/log.h"
#include "platform/log/log_text.h"
#include "platform/storage/atomic_file.h"
#include "platform/storage/file_lock.h"
#include "platform/storage/json.h"

namespace engine {
namespace {

// A steady clock does not jump when the system time is set, so the interval in Tick stays true.
std::chrono::steady_clock::time_point SteadyNow() { return std::chrono::steady_clock::now(); }

std::string JoinQuoted(const std::vector<std::string>& names) {
  std::string joined;
  for (const std::string& name : names) {
    // Testing joined is enough even after an empty name, since that has already added its two
    // quotes.
    if (!joined.empty()) joined += ", ";
    joined += "\"" + EscapeForLog(name) + "\"";
  }
  return joined;
}

// The lock lives beside the file it guards, where its staging files go too.
std::filesystem::path LockPathFor(const std::filesystem::path& target) {
  std::filesystem::path lock = target;
  // += extends the file name itself; / would make the suffix a separate path component.
  lock += PreferenceStore::kLockSuffix;
  return lock;
}

std::string Shown(const std::filesystem::path& path) { return EscapeForLog(path.string()); }

}  // namespace

// With no file_ set, Store and DeleteKey record no changes, so settings live in memory only.
PreferenceStore::PreferenceStore() : clock_(SteadyNow) {}

// file_ is built from directory_, so directory_ has to be declared first in the class. An empty
// clock falls back to SteadyNow.
PreferenceStore::PreferenceStore(std::filesystem::path directory, Clock clock)
    : directory_(std::move(directory)),
      file_(directory_ / kFileName),
      clock_(clock ? std::move(clock) : Clock(SteadyNow)) {
  Load();
  RemoveStaleStagingFiles();
}

// Last chance to save. The result is dropped because nobody is left to take it; Write has logged a
// failure by then.
PreferenceStore::~PreferenceStore() { static_cast<void>(Flush()); }

float PreferenceStore::GetFloat(std::string_view key, float defaultValue) const {
  const auto found = values_.find(key);
  if (found == values_.end()) return defaultValue;
  // A key stored as another type gives the default, with no conversion: an int 1 is not read as
  // 1.0f.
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
  // JSON has no form for NaN or infinity. NaN also never equals itself, so Store would take every
  // repeat as a change. The earlier value, if there is one, stays.
  if (!std::isfinite(value)) {
    Log::Warning("Preference \"" + EscapeForLog(key) + "\" not saved: " + std::to_string(value) +
                 " is not a finite number");
    return;
  }
  Store(key, value);
}

void PreferenceStore::SetInt(std::string_view key, int value) { Store(key, value); }

void PreferenceStore::SetString(std::string_view key, std::string_view value) {
  // Checked here, before the text reaches values_, because JSON text has to be valid Unicode and
  // one bad string would affect the write of the whole document.
  if (!IsValidUtf8(value)) {
    Log::Warning("Preference \"" + EscapeForLog(key) + "\" not saved: its text is not valid UTF-8");
    return;
  }
  Store(key, std::string(value));
}

bool PreferenceStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void PreferenceStore::DeleteKey(std::string_view key) {
  const auto found = values_.find(key);
  if (found == values_.end()) return;
  values_.erase(found);
  // The empty optional marks a deletion. Without it Merged would keep the entry found on disk, and
  // the key would come back with the next save.
  if (!file_.empty()) changes_.insert_or_assign(std::string(key), std::nullopt);
}

void PreferenceStore::Store(std::string_view key, Value value) {
  if (!IsValidUtf8(key)) {
    Log::Warning("Preference not saved: its key is not valid UTF-8");
    return;
  }
  const auto found = values_.find(key);
  // Setting the same value again causes no write. The comparison includes the type, so replacing
  // int 1 with float 1 does count as a change.
  if (found != values_.end() && found->second == value) return;
  // changes_ takes a copy first, because the next line moves value away.
  if (!file_.empty()) changes_.insert_or_assign(std::string(key), value);
  values_.insert_or_assign(std::string(key), std::move(value));
}

void PreferenceStore::Tick() {
  if (!dirty() || writesBlocked_) return;
  const auto now = clock_();
  // The time of the last attempt counts, not of the last success, so a failing disk is not tried
  // again on every tick. The first change is written without waiting.
  if (lastAttempt_ && now - *lastAttempt_ < kWriteInterval) return;
  static_cast<void>(Write());
}

Result<void> PreferenceStore::Flush() {
  // Unlike Tick, this does not wait for kWriteInterval, and it reports failures to the caller.
  if (!dirty()) return {};
  if (writesBlocked_) return Error("settings are not saved this session: " + file_.string() + " could not be moved aside");
  return Write();
}

Result<void> PreferenceStore::Write() {
  lastAttempt_ = clock_();
  std::error_code directoryError;
  // Comes before the lock, since the lock file is created beside the target and needs its
  // directory.
  std::filesystem::create_directories(directory_, directoryError);
  Result<void> written;
  if (directoryError) {
    written = Error("cannot create directory " + directory_.string() + ": " + directoryError.message());
  } else if (const Result<std::filesystem::path> target = preference_file::FollowLinks(file_); !target) {
    written = target.error();
  } else if (Result<FileLock> lock = FileLock::Acquire(LockPathFor(*target), kLockPatience); !lock) {
    written = lock.error();
  } else {
    written = WriteLocked(*target);
  }
  if (!written) {
    const std::string& error = written.error().message();
    // The same error on every retry is logged once; a different one is logged again. A non-empty
    // lastWriteError_ also tells the next success to report the recovery.
    if (error != lastWriteError_) {
      Log::Error("Cannot save preferences to " + Shown(file_) + " (" + EscapeForLog(error) +
                 "); keeping them in memory and trying again");
      lastWriteError_ = error;
    }
    return written;
  }
  if (!lastWriteError_.empty()) Log::Info("Preferences saved to " + Shown(file_) + " again");
  lastWriteError_.clear();
  return {};
}

// Holding the lock: no other copy changes the file between this read and the rename.
Result<void> PreferenceStore::WriteLocked(const std::filesystem::path& target) {
  // Reads the file again instead of trusting values_, which may be older than what another copy
  // has saved since.
  preference_file::Contents onDisk = preference_file::Read(target);
  if (!onDisk.problem.empty() || !onDisk.rejected.empty()) {
    // Has to come before the replacement, which would destroy the unusable content. If it fails,
    // nothing is written and changes_ stays.
    if (Result<void> kept = MoveAside(target, onDisk); !kept) return kept;
  }
  preference_file::Values merged = Merged(std::move(onDisk.values));
  if (Result<void> written = WriteFileAtomically(target, preference_file::Encode(merged)); !written) return written;
  // From here on this store also reads what other copies saved.
  values_ = std::move(merged);
  // Cleared only after the file is in place; every earlier return leaves the changes for the next
  // attempt.
  changes_.clear();
  return {};
}

// Changes of this store win over the disk. With a=1, b=2, c=3 on disk and the changes a=5 and b
// deleted, the result is a=5, c=3. changes_ itself stays untouched, as the write can still fail.
preference_file::Values PreferenceStore::Merged(preference_file::Values onDisk) const {
  for (const auto& [key, change] : changes_) {
    if (change) {
      onDisk.insert_or_assign(key, *change);
    } else {
      onDisk.erase(key);
    }
  }
  return onDisk;
}

// A file that cannot be used at all is moved out of the way whole; one with some unusable
// entries is copied, since the file about to replace it leaves those entries out.
Result<void> PreferenceStore::MoveAside(const std::filesystem::path& target, const preference_file::Contents& onDisk) {
  // An unused name matters because a POSIX rename silently replaces an existing file, which could
  // be an earlier one set aside.
  const std::filesystem::path aside = preference_file::UnusedAsidePath(target);
  if (!onDisk.problem.empty()) {
    std::error_code error;
    std::filesystem::rename(target, aside, error);
    if (error) {
      // Stops Tick from trying again and makes Flush return an error; nothing in this file resets
      // it.
      writesBlocked_ = true;
      Log::Error("Preferences file " + Shown(target) + " " + EscapeForLog(onDisk.problem) +
                 " and cannot be moved aside (" + error.message() + "); settings will not be saved this session");
      return Error("settings are not saved this session: " + target.string() + " could not be moved aside");
    }
    Log::Warning("Preferences file " + Shown(target) + " " + EscapeForLog(onDisk.problem) + "; moved it to " +
                 Shown(aside) + " and saved the settings afresh");
    return {};
  }
  // A failed copy does not set writesBlocked_, so a later Tick or Flush tries again while the
  // original file stays as it is.
  if (Result<void> copied = WriteFileAtomically(aside, onDisk.bytes); !copied) {
    return Error("cannot keep a copy of the entries that are not saved again: " + copied.error().message());
  }
  Log::Warning("Preferences file " + Shown(target) + " has entries that are not a float, int or string value: " +
               JoinQuoted(onDisk.rejected) + "; kept the file as " + Shown(aside) + " and saved the rest without them");
  return {};
}

void PreferenceStore::Load() {
  preference_file::Contents onDisk = preference_file::Read(file_);
  values_ = std::move(onDisk.values);
  // Only warns and leaves the file alone; WriteLocked deals with it at the first save. With a
  // problem set, values_ is empty and the getters return their defaults.
  if (!onDisk.problem.empty()) {
    Log::Warning("Preferences file " + Shown(file_) + " " + EscapeForLog(onDisk.problem) +
                 "; using default settings (the file is moved aside when a setting is saved)");
  } else if (!onDisk.rejected.empty()) {
    Log::Warning("Preferences file " + Shown(file_) + " has entries that are not a float, int or string value: " +
                 JoinQuoted(onDisk.rejected) + "; the other settings are kept and the rest use their defaults");
  }
}

void PreferenceStore::RemoveStaleStagingFiles() {
  const Result<std::filesystem::path> target = preference_file::FollowLinks(file_);
  // This first look needs no lock, so a start with nothing to clean up does not take one.
  if (!target || preference_file::StagingFiles(*target).empty()) return;
  // A copy that is saving right now holds the lock; its staging file is not left over.
  const Result<FileLock> lock = FileLock::Acquire(LockPathFor(*target), std::chrono::milliseconds(0));
  if (!lock) return;
  int removed = 0;
  // Lists again under the lock, because the first list may hold the file of a writer that was
  // still busy then.
  for (const std::filesystem::path& staging : preference_file::StagingFiles(*target)) {
    std::error_code ignored;
    // remove returns false for a file that is gone or cannot be deleted, so only real removals are
    // counted.
    if (std::filesystem::remove(staging, ignored)) ++removed;
  }
  if (removed > 0) {
    Log::Info("Removed " + std::to_string(removed) + " unfinished copies of " + Shown(*target) +
              " left by a copy of the game that stopped while saving");
  }
}

}  // namespace engine
