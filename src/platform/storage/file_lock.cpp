/*
 * Takes an exclusive flock on a file by polling until it succeeds or patience runs out. The open
 * descriptor is the lock: a FileLock owns it, moving passes it on, and closing it gives the lock
 * up. The lock file itself stays on disk.
 */
#include "platform/storage/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>
#include <utility>

namespace engine {
namespace {

constexpr std::chrono::milliseconds kRetryEvery{5};

Error Describe(std::string_view action, const std::filesystem::path& path, std::string_view why) {
  return Error(std::string(action) + " " + path.string() + ": " + std::string(why));
}

}  // namespace

Result<FileLock> FileLock::Acquire(const std::filesystem::path& lockFile, std::chrono::milliseconds patience) {
  // Non-blocking open: a FIFO put at the lock's place must not hang the program.
  const int descriptor = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
  if (descriptor < 0) return Describe("cannot open the lock file", lockFile, std::strerror(errno));
  // From here the object owns the descriptor, so every early return below closes it.
  FileLock lock(descriptor);
  struct stat status {};
  if (::fstat(descriptor, &status) != 0) return Describe("cannot examine the lock file", lockFile, std::strerror(errno));
  if (!S_ISREG(status.st_mode)) return Describe("cannot use the lock file", lockFile, "it is not a regular file");
  // The steady clock keeps the wait unaffected by changes to the system time.
  const auto deadline = std::chrono::steady_clock::now() + patience;
  // The lock is tried before the deadline is checked, so a patience of zero still gets one
  // attempt.
  while (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) return Describe("cannot lock", lockFile, std::strerror(errno));
    if (std::chrono::steady_clock::now() >= deadline) {
      return Describe("cannot lock", lockFile, "another copy of the program holds it");
    }
    std::this_thread::sleep_for(kRetryEvery);
  }
  return lock;
}

// The source is left with -1, which its destructor skips, so the descriptor is closed once.
FileLock::FileLock(FileLock&& other) noexcept : descriptor_(std::exchange(other.descriptor_, -1)) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    // A lock already held is released before the other one is taken over.
    if (descriptor_ >= 0) ::close(descriptor_);
    descriptor_ = std::exchange(other.descriptor_, -1);
  }
  return *this;
}

// Closing the descriptor releases the lock.
FileLock::~FileLock() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

}  // namespace engine
