#include "platform/audio/spatial_audio.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// A sound placed hard to one side would vanish from the other ear altogether, which nothing
// does in a room.
constexpr float kWidestPan = 0.6f;
constexpr float kShortestMinDistance = 0.01f;

}  // namespace

float DistanceGain(float distance, float minDistance, float maxDistance) {
  if (!std::isfinite(distance)) return 0.0f;
  const float nearest = std::max(std::isfinite(minDistance) ? minDistance : kShortestMinDistance, kShortestMinDistance);
  if (distance <= nearest) return 1.0f;
  if (!(distance < maxDistance)) return 0.0f;
  return (nearest / distance) * (maxDistance - distance) / (maxDistance - nearest);
}

SpatialMix Spatialise(const Vector3& source, std::span<const Ear> ears, const SpatialSettings& settings) {
  const float blend = std::clamp(std::isfinite(settings.spatialBlend) ? settings.spatialBlend : 0.0f, 0.0f, 1.0f);
  if (blend == 0.0f || ears.empty()) return {};
  const Ear* nearest = &ears.front();
  for (const Ear& ear : ears) {
    if ((ear.position - source).SqrMagnitude() < (nearest->position - source).SqrMagnitude()) nearest = &ear;
  }
  const Vector3 towards = source - nearest->position;
  const float distance = towards.Magnitude();
  const float placed = DistanceGain(distance, settings.minDistance, settings.maxDistance);
  float pan = 0.0f;
  if (ears.size() == 1 && distance > 0.0f) {
    // Close by, a sound surrounds the listener rather than coming from one side.
    const float closeness = std::clamp(distance / std::max(settings.minDistance, kShortestMinDistance), 0.0f, 1.0f);
    pan = std::clamp(Dot(towards / distance, nearest->right.Normalized()), -1.0f, 1.0f) * kWidestPan * closeness;
  }
  return {1.0f + (placed - 1.0f) * blend, pan * blend};
}

}  // namespace engine
