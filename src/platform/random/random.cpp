/*
 * Produces random numbers from one 64-bit state. NextUInt32 alone advances it by its
 * multiply-and-add step; Below scales that output to an integer range, Value turns Below into a
 * fraction, and the remaining draws build on these two. Below and InsideUnitSphere may retry, so
 * the raw draws used per call vary, and reordering calls changes the numbers that follow.
 */
#include "platform/random/random.h"

#include <algorithm>
#include <atomic>
#include <chrono>

namespace engine {
namespace {

constexpr std::uint64_t kMultiplier = 6364136223846793005ull;
// The stream is fixed: one sequence per seed is all the game needs.
constexpr std::uint64_t kIncrement = (54ull << 1u) | 1u;

std::uint64_t SplitMix64(std::uint64_t x) {
  x += 0x9e3779b97f4a7c15ull;
  x = (x ^ (x >> 30u)) * 0xbf58476d1ce4e5b9ull;
  x = (x ^ (x >> 27u)) * 0x94d049bb133111ebull;
  return x ^ (x >> 31u);
}

}  // namespace

Random& Random::Shared() {
  static Random shared;
  return shared;
}

Random::Random() { SeedFromClock(); }

Random::Random(std::uint64_t seed) { Seed(seed); }

void Random::Seed(std::uint64_t seed) {
  // Stepping before and after adding the seed mixes it through the state before the first caller's
  // draw.
  state_ = 0;
  NextUInt32();
  state_ += seed;
  NextUInt32();
}

void Random::SeedFromClock() {
  // Two generators seeded within one clock tick must still differ.
  static std::atomic<std::uint64_t> counter{0};
  const auto ticks = static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()) ^
                     static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  // Hashing the counter first spreads neighbouring counts far apart, so a small clock difference
  // does not cancel them out.
  Seed(SplitMix64(ticks + SplitMix64(counter.fetch_add(1))));
}

std::uint32_t Random::NextUInt32() {
  const std::uint64_t old = state_;
  state_ = old * kMultiplier + kIncrement;
  const auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
  const auto rotation = static_cast<std::uint32_t>(old >> 59u);
  // The mask handles rotation 0, where a shift by 32 would be undefined; both halves then equal
  // xorshifted.
  return (xorshifted >> rotation) | (xorshifted << ((32u - rotation) & 31u));
}

std::uint32_t Random::Below(std::uint32_t bound) {
  // Multiply-and-reject: no modulo bias, and usually no division.
  std::uint64_t product = static_cast<std::uint64_t>(NextUInt32()) * bound;
  auto low = static_cast<std::uint32_t>(product);
  if (low < bound) {
    // This equals 2^32 mod bound. For bound 6 it is 4, so low values 0 to 3 are redrawn and each
    // result keeps exactly 715827882 raw draws.
    const std::uint32_t threshold = (0u - bound) % bound;
    while (low < threshold) {
      product = static_cast<std::uint64_t>(NextUInt32()) * bound;
      low = static_cast<std::uint32_t>(product);
    }
  }
  return static_cast<std::uint32_t>(product >> 32u);
}

float Random::UnitFromDraw(std::uint32_t draw) {
  // A float holds every integer up to 2^24 exactly, so neither conversion rounds.
  return static_cast<float>(std::min(draw, kUnitSteps)) / static_cast<float>(kUnitSteps);
}

float Random::Value() { return UnitFromDraw(Below(kUnitSteps + 1)); }

float Random::Range(float min, float max) {
  const double t = Value();
  // Interpolating in double from both ends makes t = 0 and t = 1 land exactly on the bounds.
  const auto value = static_cast<float>((1.0 - t) * min + t * static_cast<double>(max));
  // Rounding to float could step past an end; std::clamp needs its limits in order, hence min and
  // max.
  return std::clamp(value, std::min(min, max), std::max(min, max));
}

Vector3 Random::InsideUnitSphere() {
  while (true) {
    const Vector3 candidate{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
    // The ball fills about 52% of the cube, so about two tries are needed on average.
    if (candidate.SqrMagnitude() <= 1.0f) return candidate;
  }
}

int Random::RangeInt(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  // Widening first avoids int overflow: the widest span, 4294967295, still fits 32 unsigned bits.
  const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
  return static_cast<int>(static_cast<std::int64_t>(minInclusive) + Below(span));
}

}  // namespace engine
