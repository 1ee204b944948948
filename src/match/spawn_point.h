#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/math/vector3.h"

namespace game {

// A spherical area where drones appear.
class SpawnPoint : public engine::Component {
 public:
  // Every enabled spawn area of the loaded map, in the order they were enabled.
  static std::vector<SpawnPoint*> points;

  float Radius = 5.0f;

  // A uniformly random point inside a random registered area; there must be one.
  static engine::Vector3 RandomPoint();

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace game
