#pragma once

// Rays against four boxes at once, for the broadphase's quick answer to rays and sweeps.

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace engine {

// Four floats, or four lane flags, worked on at once (the compiler's vector extension).
using FourFloats = float __attribute__((vector_size(16)));
using FourFlags = int32_t __attribute__((vector_size(16)));

// Far beyond any map: a box there is entered by no ray of finite reach.
inline constexpr float kNowhere = 1e30f;

inline FourFloats Broadcast(float value) { return FourFloats{value, value, value, value}; }

// a < b ? a : b, lane by lane, NaNs included.
inline FourFloats Least(FourFloats a, FourFloats b) {
#if defined(__SSE__)
  return _mm_min_ps(a, b);
#else
  return a < b ? a : b;
#endif
}

// a < b ? b : a, lane by lane, NaNs included.
inline FourFloats Greatest(FourFloats a, FourFloats b) {
#if defined(__SSE__)
  return _mm_max_ps(b, a);
#else
  return a < b ? b : a;
#endif
}

// The lanes that are set, as bits 0 to 3.
inline unsigned LaneBits(FourFlags set) {
#if defined(__SSE__)
  return static_cast<unsigned>(_mm_movemask_ps(std::bit_cast<__m128>(set)));
#else
  return static_cast<unsigned>((set[0] & 1) | (set[1] & 2) | (set[2] & 4) | (set[3] & 8));
#endif
}

// Four boxes, lane by lane: the low sides on x, y and z, then the high ones. A lane that holds
// no box lies at kNowhere on every side.
struct FourBoxes {
  FourFloats sides[6];

  const FourFloats& Low(int axis) const { return sides[axis]; }
  const FourFloats& High(int axis) const { return sides[3 + axis]; }
  void Clear(unsigned lane) {
    for (FourFloats& side : sides) side[lane] = kNowhere;
  }
  void Put(unsigned lane, const float low[3], const float high[3]) {
    for (int axis = 0; axis < 3; ++axis) {
      sides[axis][lane] = low[axis];
      sides[3 + axis][lane] = high[axis];
    }
  }
};

// A ray, or a box swept along one, in the shape its tests against four boxes at once take: its
// start, its inverse direction and its reach, and by how much a box grows for the swept shape
// (its low sides by the shape's high bound, its high sides by the low one). Every step of both
// tests is monotonic in a box's sides, so a box that holds others is met whenever one of them
// is.
struct RayLanes {
  FourFloats from[3];
  FourFloats inverse[3];
  FourFloats lowGrowth[3];
  FourFloats highGrowth[3];
  FourFloats reach;
  // Per axis, the box side the ray enters by and the one it leaves by (indices into
  // FourBoxes::sides), and those sides' offsets: the start less their growth.
  ptrdiff_t enterSide[3];
  ptrdiff_t leaveSide[3];
  FourFloats enterOffset[3];
  FourFloats leaveOffset[3];
  // Bounds of all the swept shape passes, wider by far more than the rounding of the exact
  // tests could ever reach: a box outside them is met by neither.
  FourFloats passedLow[3];
  FourFloats passedHigh[3];

  // Each vector holds x, y and z in its first three lanes. `shapeLow` and `shapeHigh` are the
  // swept shape's bounds (zero for a ray).
  RayLanes(FourFloats start, FourFloats inverseDirection, FourFloats shapeLow, FourFloats shapeHigh, float reachAlong) {
    const FourFlags backwards = inverseDirection < Broadcast(0.0f);
    const FourFloats lowOffset = shapeHigh + start;
    const FourFloats highOffset = shapeLow + start;
    const FourFloats enters = backwards ? highOffset : lowOffset;
    const FourFloats leaves = backwards ? lowOffset : highOffset;

    // The exact tests round each step to a float, a few parts in ten million of the sizes
    // involved; the bounds are wider by a part in ten thousand.
    const FourFloats end = start + Broadcast(reachAlong) / inverseDirection;
    const FourFloats slack = Broadcast(1e-4f) * (Broadcast(1.0f + std::fabs(reachAlong)) + Magnitude(start) +
                                                 Magnitude(shapeLow) + Magnitude(shapeHigh));
    const FourFloats low = Least(start, end) + shapeLow - slack;
    const FourFloats high = Greatest(start, end) + shapeHigh + slack;
    constexpr float kAll = std::numeric_limits<float>::infinity();
    const FourFloats passedFrom = low == low ? low : Broadcast(-kAll);
    const FourFloats passedTo = high == high ? high : Broadcast(kAll);

#pragma GCC unroll 3
    for (int axis = 0; axis < 3; ++axis) {
      from[axis] = Broadcast(start[axis]);
      inverse[axis] = Broadcast(inverseDirection[axis]);
      lowGrowth[axis] = Broadcast(shapeHigh[axis]);
      highGrowth[axis] = Broadcast(shapeLow[axis]);
      enterSide[axis] = (backwards[axis] ? 3 : 0) + axis;
      leaveSide[axis] = (backwards[axis] ? 0 : 3) + axis;
      enterOffset[axis] = Broadcast(enters[axis]);
      leaveOffset[axis] = Broadcast(leaves[axis]);
      passedLow[axis] = Broadcast(passedFrom[axis]);
      passedHigh[axis] = Broadcast(passedTo[axis]);
    }
    reach = Broadcast(reachAlong);
  }

  // The lanes of `boxes` that lie within the bounds of all the ray passes, as bits: every lane
  // either test below finds, and some more.
  [[gnu::always_inline]] unsigned MayMeet(const FourBoxes& boxes) const {
    const FourFlags x = (boxes.Low(0) <= passedHigh[0]) & (boxes.High(0) >= passedLow[0]);
    const FourFlags y = (boxes.Low(1) <= passedHigh[1]) & (boxes.High(1) >= passedLow[1]);
    const FourFlags z = (boxes.Low(2) <= passedHigh[2]) & (boxes.High(2) >= passedLow[2]);
    return LaneBits(x & y & z);
  }

  // The lanes of `boxes` the ray meets between its start and its reach, as bits: per axis only
  // the side it enters by and the one it leaves by are taken.
  [[gnu::always_inline]] unsigned Meets(const FourBoxes& boxes) const {
    const FourFloats* side = boxes.sides;
    const FourFloats enterX = (side[enterSide[0]] - enterOffset[0]) * inverse[0];
    const FourFloats enterY = (side[enterSide[1]] - enterOffset[1]) * inverse[1];
    const FourFloats enterZ = (side[enterSide[2]] - enterOffset[2]) * inverse[2];
    const FourFloats leaveX = (side[leaveSide[0]] - leaveOffset[0]) * inverse[0];
    const FourFloats leaveY = (side[leaveSide[1]] - leaveOffset[1]) * inverse[1];
    const FourFloats leaveZ = (side[leaveSide[2]] - leaveOffset[2]) * inverse[2];
    const FourFloats enter = Greatest(Greatest(enterX, enterY), enterZ);
    const FourFloats leave = Least(Least(leaveX, leaveY), leaveZ);
    return LaneBits((enter <= leave) & (enter < reach) & (leave > Broadcast(0.0f)));
  }

  // The same, rounded as Bullet's walk of its trees rounds (its btRayAabb2), which takes the
  // swept shape's bounds off a box's sides before the ray's start: the answers agree wherever
  // no step gives a NaN.
  [[gnu::always_inline]] unsigned MeetsAsBulletWalks(const FourBoxes& boxes) const {
    const FourFloats lowX = (boxes.Low(0) - lowGrowth[0] - from[0]) * inverse[0];
    const FourFloats lowY = (boxes.Low(1) - lowGrowth[1] - from[1]) * inverse[1];
    const FourFloats lowZ = (boxes.Low(2) - lowGrowth[2] - from[2]) * inverse[2];
    const FourFloats highX = (boxes.High(0) - highGrowth[0] - from[0]) * inverse[0];
    const FourFloats highY = (boxes.High(1) - highGrowth[1] - from[1]) * inverse[1];
    const FourFloats highZ = (boxes.High(2) - highGrowth[2] - from[2]) * inverse[2];
    const FourFloats enterX = Least(lowX, highX), leaveX = Greatest(lowX, highX);
    const FourFloats enterY = Least(lowY, highY), leaveY = Greatest(lowY, highY);
    const FourFloats enterZ = Least(lowZ, highZ), leaveZ = Greatest(lowZ, highZ);
    const FourFloats enter = Greatest(Greatest(enterX, enterY), Greatest(enterZ, enterX));
    const FourFloats leave = Least(Least(leaveX, leaveY), Least(leaveZ, leaveX));
    return LaneBits((enter <= leave) & (enter < reach) & (leave > Broadcast(0.0f)));
  }

 private:
  static FourFloats Magnitude(FourFloats v) {
    constexpr int32_t kAllButSign = 0x7fffffff;
    const FourFlags bits = std::bit_cast<FourFlags>(v) & FourFlags{kAllButSign, kAllButSign, kAllButSign, kAllButSign};
    return std::bit_cast<FourFloats>(bits);
  }
};

}  // namespace engine
