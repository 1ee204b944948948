#pragma once

#include <span>

#include "platform/math/vector3.h"

namespace engine {

// How a sound in the world is heard from where the players are.
struct SpatialSettings {
  // 0: the same everywhere (menus, warnings); 1: fully placed in the world.
  float spatialBlend = 0.0f;
  // Up to here the sound is at full volume.
  float minDistance = 1.0f;
  // From here on it is silent.
  float maxDistance = 500.0f;
};

// A place the game is heard from: a player's camera.
struct Ear {
  Vector3 position;
  Vector3 right;
};

// What the mixer is told for a sound: a factor on its own volume, and its place in the stereo
// image (−1 left … +1 right).
struct SpatialMix {
  float gain = 1.0f;
  float pan = 0.0f;
};

// Full volume up to `minDistance`, then falling as min/distance does, as sound does in the
// open, tapered so that it reaches silence at `maxDistance` instead of lingering over the
// whole map.
float DistanceGain(float distance, float minDistance, float maxDistance);

// Heard from the nearest ear: on a shared screen each player hears what is near them. Only a
// single ear places sounds left or right; with several, whose left it would be is anybody's
// guess. With no ear at all the sound is not placed.
SpatialMix Spatialise(const Vector3& source, std::span<const Ear> ears, const SpatialSettings& settings);

}  // namespace engine
