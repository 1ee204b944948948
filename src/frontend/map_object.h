#pragma once

#include <string>
#include <vector>

#include "platform/ui/sprite.h"

namespace engine {
class AssetLibrary;
class ComponentRegistry;
}

namespace game {

// One playable map: its shown name, its scene in the scene list and its preview picture.
struct MapObject {
  std::string MapName;
  std::string SceneName;
  engine::Sprite Preview;
};

// The maps of assets/maps.json whose scenes are in the scene list; problems are logged.
std::vector<MapObject> LoadMapList(const engine::AssetLibrary& assets);

void RegisterMapObject(engine::ComponentRegistry& registry);

}  // namespace game
