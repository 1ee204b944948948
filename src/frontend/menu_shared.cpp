#include "frontend/menu_shared.h"

#include "frontend/translation_manager.h"
#include "match/extensions.h"
#include "match/game_engine.h"
#include "platform/core/transform.h"
#include "platform/ui/ui_image.h"

namespace game {
namespace {

constexpr float kFadeRate = 1.0f / 3.1415927f;
constexpr float kGrowth = 0.618f;

}  // namespace

void CrossFadeBackground(engine::UiImage* background, engine::UiImage* foreground, engine::Color tint,
                         float& timer, float& hold, float deltaTime, const std::vector<MapObject>& maps) {
  const float step = deltaTime * kFadeRate;
  if (hold > 0.0f) {
    hold -= step;
  } else {
    timer -= step;
  }
  if (timer <= 0.0f) {
    timer = hold = 1.0f;
    if (foreground && background) foreground->sprite = background->sprite;
    if (background && !maps.empty()) background->sprite = Extensions::Random(maps).Preview;
  }
  if (foreground) {
    foreground->color = {tint.r, tint.g, tint.b, timer};
    foreground->transform().SetLocalScale(engine::Vector3::One() * (1.0f + kGrowth * (1.0f - timer)));
  }
}

std::string Translate(const std::string& id) {
  return TranslationManager::Instance ? TranslationManager::Instance->GetString(id) : id;
}

std::string Translate(const std::string& id, const std::vector<std::string>& values) {
  return TranslationManager::Instance ? TranslationManager::Instance->GetString(id, values) : id;
}

std::string GametypeName() { return Translate(GameEngine::Gametype == Gametype::Lives ? "lives" : "time"); }

std::string AIDifficultyName() {
  switch (GameEngine::aidifficulty) {
    case AIDifficulty::None: return Translate("none");
    case AIDifficulty::Easy: return Translate("easy");
    case AIDifficulty::Hard: return Translate("hard");
    case AIDifficulty::Imposible: return Translate("imposible");
    default: return Translate("normal");
  }
}

}  // namespace game
