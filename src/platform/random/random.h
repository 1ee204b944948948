#pragma once

#include <cstdint>

#include "platform/math/vector3.h"

namespace engine {

// The game's pseudo-random generator: PCG32 (XSH-RR, 64-bit state), so a seed gives the same
// sequence on every platform and with every standard library. Every draw in a range is closed
// at both ends.
class Random {
 public:
  // Value() picks one of kUnitSteps + 1 evenly spaced fractions, 0 and 1 included.
  static constexpr std::uint32_t kUnitSteps = 1u << 24;

  // The generator the whole game draws from; seeded from the clock when first used.
  static Random& Shared();

  Random();
  explicit Random(std::uint64_t seed);

  void Seed(std::uint64_t seed);
  void SeedFromClock();

  // Uniform in [min, max]; the arguments may come in either order.
  float Range(float min, float max);
  // Uniform in [0, 1].
  float Value();
  // Uniform in the solid ball of radius 1.
  Vector3 InsideUnitSphere();
  // Uniform in [minInclusive, maxExclusive); minInclusive when the range is empty.
  int RangeInt(int minInclusive, int maxExclusive);

  // The raw 32-bit output.
  std::uint32_t NextUInt32();
  // Uniform in [0, bound); bound must be positive.
  std::uint32_t Below(std::uint32_t bound);

  // The fraction that Value() returns for a draw in [0, kUnitSteps].
  static float UnitFromDraw(std::uint32_t draw);

 private:
  std::uint64_t state_ = 0;
};

}  // namespace engine
