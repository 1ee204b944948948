#include "platform/storage/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace engine {
namespace {

Error Describe(std::string_view action, const std::filesystem::path& path, int error) {
  return Error(std::string(action) + " " + path.string() + ": " + std::strerror(error));
}

// A staging file that removes itself again unless it was renamed into place.
class StagedFile {
 public:
  explicit StagedFile(std::filesystem::path path) : path_(std::move(path)) {
    // Whatever was planted at the staging path (a link, a FIFO) is refused, not followed or waited on.
    descriptor_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
    openError_ = descriptor_ < 0 ? errno : 0;
  }
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;
  ~StagedFile() {
    CloseDescriptor();
    if (!committed_ && openError_ == 0) ::unlink(path_.c_str());
  }

  int openError() const { return openError_; }

  Result<void> WriteAndSync(std::string_view contents) {
    std::size_t written = 0;
    while (written < contents.size()) {
      const ssize_t result = ::write(descriptor_, contents.data() + written, contents.size() - written);
      if (result < 0 && errno == EINTR) continue;
      if (result <= 0) return Describe("cannot write", path_, result < 0 ? errno : ENOSPC);
      written += static_cast<std::size_t>(result);
    }
    if (::fsync(descriptor_) != 0) return Describe("cannot flush", path_, errno);
    if (CloseDescriptor() != 0) return Describe("cannot close", path_, errno);
    return {};
  }

  Result<void> RenameTo(const std::filesystem::path& target) {
    if (::rename(path_.c_str(), target.c_str()) != 0) return Describe("cannot replace", target, errno);
    committed_ = true;
    return {};
  }

 private:
  int CloseDescriptor() {
    if (descriptor_ < 0) return 0;
    const int result = ::close(descriptor_);
    descriptor_ = -1;
    return result;
  }

  std::filesystem::path path_;
  int descriptor_ = -1;
  int openError_ = 0;
  bool committed_ = false;
};

// The rename itself lives in the directory; without this a power cut may still undo it.
void SyncDirectory(const std::filesystem::path& directory) {
  const int descriptor = ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return;
  ::fsync(descriptor);
  ::close(descriptor);
}

}  // namespace

std::filesystem::path TemporaryPathFor(const std::filesystem::path& target) {
  // The process id keeps two running copies of the game from writing into one staging file.
  std::filesystem::path staged = target;
  staged += ".tmp-" + std::to_string(::getpid());
  return staged;
}

Result<void> WriteFileAtomically(const std::filesystem::path& target, std::string_view contents) {
  StagedFile staged(TemporaryPathFor(target));
  if (staged.openError() != 0) return Describe("cannot create", TemporaryPathFor(target), staged.openError());
  if (auto written = staged.WriteAndSync(contents); !written) return written;
  if (auto renamed = staged.RenameTo(target); !renamed) return renamed;
  SyncDirectory(target.parent_path());
  return {};
}

Result<std::optional<std::string>> ReadWholeFile(const std::filesystem::path& path, std::size_t maxBytes) {
  // Opening a FIFO without O_NONBLOCK waits for a writer that may never come.
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (descriptor < 0) {
    // A path through a plain file holds nothing either, like a missing one.
    if (errno == ENOENT || errno == ENOTDIR) return std::optional<std::string>();
    return Describe("cannot open", path, errno);
  }
  struct stat status {};
  if (::fstat(descriptor, &status) != 0) {
    const Error error = Describe("cannot examine", path, errno);
    ::close(descriptor);
    return error;
  }
  if (!S_ISREG(status.st_mode) || static_cast<std::uintmax_t>(status.st_size) > maxBytes) {
    ::close(descriptor);
    return Error("cannot read " + path.string() + ": " +
                 (S_ISREG(status.st_mode) ? "larger than " + std::to_string(maxBytes) + " bytes" : "not a regular file"));
  }
  std::string contents;
  char buffer[8192];
  while (true) {
    const ssize_t count = ::read(descriptor, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) {
      const Error error = Describe("cannot read", path, errno);
      ::close(descriptor);
      return error;
    }
    if (count == 0) break;
    contents.append(buffer, static_cast<std::size_t>(count));
    if (contents.size() > maxBytes) {  // it grew while being read
      ::close(descriptor);
      return Error("cannot read " + path.string() + ": larger than " + std::to_string(maxBytes) + " bytes");
    }
  }
  ::close(descriptor);
  return std::optional<std::string>(std::move(contents));
}

}  // namespace engine
