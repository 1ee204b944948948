#pragma once

#include <chrono>
#include <filesystem>

#include "platform/base/result.h"

namespace engine {

// An exclusive advisory lock (flock) on a lock file, held while the object lives. Copies of
// the program that write one file take the lock next to it first, so that one of them reads,
// merges and replaces the file at a time.
class FileLock {
 public:
  // Waits up to `patience` for the lock; the lock file is created when missing. Anything but
  // a regular file at its place is refused rather than opened.
  static Result<FileLock> Acquire(const std::filesystem::path& lockFile, std::chrono::milliseconds patience);

  FileLock(FileLock&& other) noexcept;
  FileLock& operator=(FileLock&& other) noexcept;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  ~FileLock();

 private:
  explicit FileLock(int descriptor) : descriptor_(descriptor) {}

  int descriptor_ = -1;
};

}  // namespace engine
