/*
 * Keeps the list of enabled spawn areas and draws drone positions from it.
 */
#include "match/spawn_point.h"

#include <algorithm>

#include "match/extensions.h"
#include "platform/core/game_object.h"
#include "platform/log/log.h"
#include "platform/random/random.h"

namespace game {

std::vector<SpawnPoint*> SpawnPoint::points;

void SpawnPoint::OnEnable() { points.push_back(this); }

void SpawnPoint::OnDisable() { std::erase(points, this); }

engine::Vector3 SpawnPoint::RandomPoint() {
  if (points.empty()) {
    engine::Log::Warning("The map has no spawn area; placing the drone at the origin");
    return engine::Vector3();
  }
  // The area is drawn first, regardless of its size, so a small area is not chosen less often for
  // being small.
  const SpawnPoint* point = Extensions::Random(points);
  // Only the transform's position counts, not its rotation or scale.
  return engine::Random::Shared().InsideUnitSphere() * point->Radius + point->transform().position();
}

}  // namespace game
