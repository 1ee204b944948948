/*
 * Fills in menu widgets handed over by the caller: the fading map backgrounds, the lobby's player
 * slots, the loading picture and the translated option names. The functions keep no state of their
 * own; the fade timers come from the caller, while players, game settings and translations are
 * read from shared objects. ShowRandomBackgrounds supplies the tint that CrossFadeBackground then
 * takes on each frame.
 */
#include "frontend/menu_shared.h"

#include "frontend/translation_manager.h"
#include "match/extensions.h"
#include "match/game_engine.h"
#include "net/brantel_network_manager.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_image.h"

namespace game {
namespace {

// Turns seconds into phase: a 0.1 s frame takes about 0.032 off a phase that starts at 1.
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
  // The foreground takes over the picture it has just uncovered before the background gets a new
  // one; in the other order the uncovered picture would vanish at once.
  if (timer <= 0.0f) {
    timer = hold = 1.0f;
    if (foreground && background) foreground->sprite = background->sprite;
    if (background && !maps.empty()) background->sprite = Extensions::Random(maps).Preview;
  }
  if (foreground) {
    foreground->color = {tint.r, tint.g, tint.b, timer};
    // Halfway through the fade, a timer of 0.5 gives a scale of 1 + 0.618 * 0.5 = 1.309.
    foreground->transform().SetLocalScale(engine::Vector3::One() * (1.0f + kGrowth * (1.0f - timer)));
  }
}

// The result refers to the caller's own sprite, so it stays valid after a temporary DroneSprites
// is gone.
const engine::Sprite& DroneSprites::Of(Drone drone) const {
  if (drone == Drone::Heavy) return heavy;
  if (drone == Drone::Fast) return fast;
  return balanced;
}

void ShowRandomBackgrounds(engine::UiImage* background, engine::UiImage* foreground, engine::Color& tint,
                           const std::vector<MapObject>& maps) {
  if (maps.empty()) return;
  if (background) background->sprite = Extensions::Random(maps).Preview;
  if (foreground) {
    foreground->sprite = Extensions::Random(maps).Preview;
    tint = foreground->color;
  }
}

void ShowLobbyPlayers(const std::vector<engine::Handle<engine::UiImage>>& drones,
                      const std::vector<engine::Handle<engine::Text>>& names, const DroneSprites& sprites) {
  // Clearing the slots first removes players who have left, and leaves the lobby empty when there
  // is no session.
  for (const auto& image : drones) {
    if (!image) continue;
    image->sprite = engine::Sprite{};
    image->color = engine::Color(1.0f, 1.0f, 1.0f, 0.0f);
  }
  for (const auto& name : names) {
    if (name) name->text.clear();
  }
  const BrantelNetworkManager* session = BrantelNetworkManager::Instance;
  if (!session) return;
  size_t slot = 0;
  for (const Player& player : session->clientPlayers()) {
    // A connection that has not logged in yet is nobody to show.
    if (player.ID.empty() || player.ID == BrantelNetworkManager::ThisPlayer.ID) continue;
    if (slot < drones.size() && drones[slot]) {
      drones[slot]->sprite = sprites.Of(player.drone);
      drones[slot]->color = engine::Color::White();
    }
    if (slot < names.size() && names[slot]) names[slot]->text = player.PlayerName;
    // Counts shown players, not list entries: with A, this player and B in the list, A gets slot 0
    // and B slot 1.
    ++slot;
  }
}

void ShowLoadingScreen(engine::UiImage* screen, const MapObject& map) {
  if (!screen) return;
  screen->sprite = map.Preview;
  screen->gameObject().SetActive(true);
}

std::string Translate(const std::string& id) {
  return TranslationManager::Instance ? TranslationManager::Instance->GetString(id) : id;
}

// Without a translation manager the bare id is returned and the values are dropped.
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
