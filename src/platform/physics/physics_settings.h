#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "platform/base/result.h"
#include "platform/math/vector3.h"

namespace engine {

class AssetLibrary;
class PhysicsWorld;

// physics.json: the world's gravity and the pairs of layers that never touch.
struct PhysicsSettings {
  std::optional<Vector3> gravity;
  std::vector<std::pair<int, int>> ignoredLayerPairs;
};

// Reads and checks physics.json of the content folder; layers are given by their names.
Result<PhysicsSettings> LoadPhysicsSettings(AssetLibrary& assets);

void ApplyPhysicsSettings(const PhysicsSettings& settings, PhysicsWorld& world);

}  // namespace engine
