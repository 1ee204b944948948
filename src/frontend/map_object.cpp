#include "frontend/map_object.h"

#include "platform/core/content/asset_library.h"
#include "platform/core/content/component_registry.h"
#include "platform/log/log.h"
#include "platform/storage/json.h"

namespace game {

std::vector<MapObject> LoadMapList(const engine::AssetLibrary& assets) {
  std::string error;
  const auto text = assets.ReadText("maps.json", &error);
  if (!text) {
    engine::Log::Error("maps.json: " + error);
    return {};
  }
  const auto document = engine::ParseJson(*text, &error);
  if (!document || !document->is_object() || !document->contains("maps") || !(*document)["maps"].is_array()) {
    engine::Log::Error("maps.json: expected {\"maps\": [...]}" + (error.empty() ? "" : ": " + error));
    return {};
  }
  std::vector<MapObject> maps;
  for (const engine::Json& entry : (*document)["maps"]) {
    if (!entry.is_object() || !entry.value("name", engine::Json()).is_string() || !entry.value("scene", engine::Json()).is_string()) {
      engine::Log::Error("maps.json: every map needs a \"name\" and a \"scene\"");
      continue;
    }
    MapObject map{entry["name"].get<std::string>(), entry["scene"].get<std::string>(), engine::Sprite(entry.value("preview", std::string()))};
    if (!assets.FindScene(map.SceneName)) {
      engine::Log::Error("maps.json: the scene \"" + map.SceneName + "\" of map \"" + map.MapName + "\" is not in the scene list");
      continue;
    }
    maps.push_back(std::move(map));
  }
  return maps;
}

}  // namespace game

namespace game {

void RegisterMapObject(engine::ComponentRegistry& registry) {
  registry.RegisterRecord<MapObject>([](engine::RecordFields<MapObject>& f) {
    f.Add("MapName", &MapObject::MapName).Add("SceneName", &MapObject::SceneName).Add("Preview", &MapObject::Preview);
  });
}

}  // namespace game
