#include "platform/random/secure_random.h"

#include <sys/random.h>

#include <cerrno>
#include <vector>

namespace engine {
namespace {

bool Fill(void* out, size_t size) {
  auto* bytes = static_cast<unsigned char*>(out);
  size_t filled = 0;
  while (filled < size) {
    const ssize_t got = getrandom(bytes + filled, size - filled, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    filled += static_cast<size_t>(got);
  }
  return true;
}

}  // namespace

std::optional<std::string> SecureRandomHex(size_t bytes) {
  std::vector<unsigned char> raw(bytes);
  if (!Fill(raw.data(), raw.size())) return std::nullopt;
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(bytes * 2);
  for (const unsigned char byte : raw) {
    text.push_back(kDigits[byte >> 4]);
    text.push_back(kDigits[byte & 0xf]);
  }
  return text;
}

std::optional<uint64_t> SecureRandomUint64() {
  uint64_t value = 0;
  if (!Fill(&value, sizeof value)) return std::nullopt;
  return value;
}

}  // namespace engine
