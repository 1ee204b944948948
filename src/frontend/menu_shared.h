#pragma once

#include <string>
#include <vector>

#include "frontend/map_object.h"
#include "platform/core/handle.h"
#include "platform/math/color.h"

namespace engine {
class UiImage;
}  // namespace engine

namespace game {

// What both main menus show alike.

// The background pair: each map picture holds for π seconds, then fades out while growing to
// 1.618 times its size over π seconds, and the next random map's picture takes its place.
// `timer` is the fade phase and `hold` the hold phase, both running down from 1.
void CrossFadeBackground(engine::UiImage* background, engine::UiImage* foreground, engine::Color tint,
                         float& timer, float& hold, float deltaTime, const std::vector<MapObject>& maps);

// The translated names of the current game type and difficulty.
std::string GametypeName();
std::string AIDifficultyName();
std::string Translate(const std::string& id);
std::string Translate(const std::string& id, const std::vector<std::string>& values);

}  // namespace game
