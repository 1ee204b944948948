/*
 * Reads random bytes from the kernel through getrandom and hands them out as hex text or as an
 * integer; both functions go through Fill, which succeeds only once the whole buffer is written.
 */
#include "platform/random/secure_random.h"

#include <sys/random.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace engine {
namespace {

Result<void> Fill(void* out, size_t size) {
  auto* bytes = static_cast<unsigned char*>(out);
  size_t filled = 0;
  while (filled < size) {
    // A call may deliver fewer bytes than asked, so each round continues after those already
    // filled.
    const ssize_t got = getrandom(bytes + filled, size - filled, 0);
    if (got < 0) {
      // A signal interrupted the call before it delivered anything, so it is simply retried.
      if (errno == EINTR) continue;
      return Error(std::string("the system's secure random source failed: ") + std::strerror(errno));
    }
    filled += static_cast<size_t>(got);
  }
  return {};
}

}  // namespace

Result<std::string> SecureRandomHex(size_t bytes) {
  std::vector<unsigned char> raw(bytes);
  if (Result<void> filled = Fill(raw.data(), raw.size()); !filled) return filled.error();
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(bytes * 2);
  for (const unsigned char byte : raw) {
    // High half first: byte 0x3f becomes "3f".
    text.push_back(kDigits[byte >> 4]);
    text.push_back(kDigits[byte & 0xf]);
  }
  return text;
}

Result<uint64_t> SecureRandomUint64() {
  uint64_t value = 0;
  if (Result<void> filled = Fill(&value, sizeof value); !filled) return filled.error();
  return value;
}

}  // namespace engine
