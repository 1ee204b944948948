#pragma once

#include <array>
#include <cstddef>
#include <vector>

namespace game::Extensions {

// (value − rangemin) × (targetmax − targetmin) / (rangemax − rangemin) + targetmin, unclamped.
float Remap(float value, float rangemin, float rangemax, float targetmin, float targetmax);
inline int ToInt(bool value) { return value ? 1 : 0; }
inline bool ToBool(int value) { return value != 0; }

// An index of a collection of `count` elements: a uniform real in [0, count − 1] rounded to the
// nearest whole number (halves to the even neighbour), so the first and last come up half as
// often as the others. `count` must be at least 1.
size_t RandomIndex(size_t count);

template <class T>
const T& Random(const std::vector<T>& list) {
  return list[RandomIndex(list.size())];
}

template <class T, size_t N>
const T& Random(const std::array<T, N>& array) {
  static_assert(N > 0);
  return array[RandomIndex(N)];
}

}  // namespace game::Extensions
