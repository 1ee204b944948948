#pragma once

#include <string>
#include <vector>

#include "frontend/map_object.h"
#include "match/enums.h"
#include "platform/core/handle.h"
#include "platform/math/color.h"
#include "platform/ui/sprite.h"

namespace engine {
class Text;
class UiImage;
}  // namespace engine

namespace game {

// What both main menus show alike.

// The background pair: each map picture holds for π seconds, then fades out while growing to
// 1.618 times its size over π seconds, and the next random map's picture takes its place.
// `timer` is the fade phase and `hold` the hold phase, both running down from 1.
void CrossFadeBackground(engine::UiImage* background, engine::UiImage* foreground, engine::Color tint,
                         float& timer, float& hold, float deltaTime, const std::vector<MapObject>& maps);

// The menu's three drone pictures.
struct DroneSprites {
  const engine::Sprite& fast;
  const engine::Sprite& balanced;
  const engine::Sprite& heavy;

  const engine::Sprite& Of(Drone drone) const;
};

// A random map's picture on each layer of the background; the foreground's colour is the tint
// that CrossFadeBackground fades.
void ShowRandomBackgrounds(engine::UiImage* background, engine::UiImage* foreground, engine::Color& tint,
                           const std::vector<MapObject>& maps);

// The lobby's other players, in the session's order, each with its drone and name; the
// slots left over show nobody.
void ShowLobbyPlayers(const std::vector<engine::Handle<engine::UiImage>>& drones,
                      const std::vector<engine::Handle<engine::Text>>& names, const DroneSprites& sprites);

// The loading screen over the menu, with the picture of the map that loads.
void ShowLoadingScreen(engine::UiImage* screen, const MapObject& map);

// The translated names of the current game type and difficulty.
std::string GametypeName();
std::string AIDifficultyName();
std::string Translate(const std::string& id);
std::string Translate(const std::string& id, const std::vector<std::string>& values);

}  // namespace game
