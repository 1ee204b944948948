/*
 * Numeric helpers: a linear rescale and a random index pick.
 */
#include "match/extensions.h"

#include <cmath>

#include "platform/random/random.h"

namespace game::Extensions {

float Remap(float value, float rangemin, float rangemax, float targetmin, float targetmax) {
  return (value - rangemin) * (targetmax - targetmin) / (rangemax - rangemin) + targetmin;
}

size_t RandomIndex(size_t count) {
  const float draw = engine::Random::Shared().Range(0.0f, static_cast<float>(count - 1));
  const auto index = static_cast<size_t>(std::nearbyint(draw));
  // Above 2^24 a float can round `count - 1` up to `count`; the last index is used then.
  return index < count ? index : count - 1;
}

}  // namespace game::Extensions
