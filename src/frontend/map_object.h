#pragma once

#include <string>
#include <vector>

#include "platform/core/content/data_file.h"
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

// The maps of assets/maps.json; an entry whose scene is not in the scene list is refused.
engine::Result<engine::EntryList<MapObject>> LoadMapList(engine::AssetLibrary& assets);

}  // namespace game
