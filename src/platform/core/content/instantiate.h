#pragma once

#include <optional>
#include <vector>

#include "platform/core/content/blueprint.h"

namespace engine {

class Scene;

// Builds a template's tree in `scene` under `parent` (or at the top), places its root at the
// given world position and rotation when they are given, then wakes and enables it.
GameObject* Instantiate(const Template& source, Scene& scene, Transform* parent = nullptr,
                        std::optional<Vector3> position = std::nullopt,
                        std::optional<Quaternion> rotation = std::nullopt);
GameObject* Instantiate(const Template& source, Scene& scene, const Vector3& position, const Quaternion& rotation);

// The objects of one build: indexed like the blueprint's nodes, and by id.
struct DormantTree {
  std::vector<GameObject*> nodes;
  InstanceContext context;
};

// Builds every object of a compiled file without running any hook yet. Used by Instantiate and
// by the scene loader.
DormantTree BuildDormant(const Blueprint& blueprint, Scene& scene, Transform* parent);

}  // namespace engine
