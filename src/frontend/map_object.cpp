/*
 * Builds the list of playable maps from maps.json by telling the shared list reader which keys an
 * entry has, which field each fills and how an entry is checked.
 */
#include "frontend/map_object.h"

#include "platform/core/content/asset_library.h"
#include "platform/core/content/component_registry.h"
#include "platform/log/log_text.h"

namespace game {

namespace {

// Without an asset library in the context the scene cannot be confirmed, so the map is refused
// then too.
void CheckScene(const MapObject& map, const engine::FieldContext& context) {
  if (!context.assets || !context.assets->FindScene(map.SceneName)) {
    context.Nested("scene").Fail("the scene \"" + engine::EscapeForLog(map.SceneName) + "\" is not in the scene list");
  }
}

engine::DataFormat<MapObject> Format() {
  engine::DataFormat<MapObject> format;
  format.listKey = "maps";
  format.labelKey = "name";
  // The preview is optional: a map without one keeps a default-constructed Sprite.
  format.required = {"name", "scene"};
  format.fields.Add("name", &MapObject::MapName)
      .Add("scene", &MapObject::SceneName)
      .AddSetter<std::string>("preview", [](MapObject& map, const std::string& name) { map.Preview = engine::Sprite(name); });
  format.check = CheckScene;
  return format;
}

}  // namespace

engine::Result<engine::EntryList<MapObject>> LoadMapList(engine::AssetLibrary& assets) {
  return engine::ReadListFile(assets, "maps.json", Format());
}

}  // namespace game

namespace game {

}  // namespace game
