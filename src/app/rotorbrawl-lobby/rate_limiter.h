#pragma once

#include <string>
#include <unordered_map>

#include "match_store.h"

namespace lobby {

// Requests per address as a bucket that holds `burst` and refills at `perMinute`.
class RateLimiter {
 public:
  RateLimiter(double perMinute, double burst) : perSecond_(perMinute / 60.0), burst_(burst) {}

  // True, and one request taken from the address's bucket, when it has one left.
  bool Allow(const std::string& address, Clock::time_point now);

 private:
  struct Bucket {
    double tokens = 0;
    Clock::time_point updated;
  };

  void ForgetFullBuckets(Clock::time_point now);
  double Refilled(const Bucket& bucket, Clock::time_point now) const;

  double perSecond_;
  double burst_;
  std::unordered_map<std::string, Bucket> buckets_;
};

}  // namespace lobby
