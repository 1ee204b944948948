#include "rate_limiter.h"

#include <algorithm>
#include <chrono>

namespace lobby {
namespace {

// A full bucket tells nothing a fresh one would not, so they are dropped once this many
// addresses are kept.
constexpr size_t kBucketsKept = 4096;

}  // namespace

bool RateLimiter::Allow(const std::string& address, Clock::time_point now) {
  if (buckets_.size() >= kBucketsKept) ForgetFullBuckets(now);
  const auto [found, fresh] = buckets_.try_emplace(address, Bucket{burst_, now});
  Bucket& bucket = found->second;
  if (!fresh) {
    bucket.tokens = Refilled(bucket, now);
    bucket.updated = now;
  }
  if (bucket.tokens < 1.0) return false;
  bucket.tokens -= 1.0;
  return true;
}

double RateLimiter::Refilled(const Bucket& bucket, Clock::time_point now) const {
  const double seconds = std::chrono::duration<double>(now - bucket.updated).count();
  return std::min(burst_, bucket.tokens + std::max(seconds, 0.0) * perSecond_);
}

void RateLimiter::ForgetFullBuckets(Clock::time_point now) {
  std::erase_if(buckets_, [&](const auto& entry) { return Refilled(entry.second, now) >= burst_; });
}

}  // namespace lobby
