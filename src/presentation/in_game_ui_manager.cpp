/*
 * Drives one local player's HUD from the drone in player and the shared GameEngine. LateUpdate
 * refreshes the clock, ammunition, trailing bar, place and counter each frame. The weapon slot and
 * main health bar change only when UpdateWeaponSlot and UpdateHPBar are called, so whatever alters
 * a weapon or health must call them. Each widget handle is checked before use, so a layout may
 * leave parts out.
 */
#include "presentation/in_game_ui_manager.h"

#include <cmath>

#include "drones/drone_controller.h"
#include "frontend/translation_manager.h"
#include "match/game_engine.h"
#include "platform/core/engine.h"
#include "platform/math/mathf.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/text.h"

namespace game {
namespace {

// Fills the translated string for id with value as its single argument. Without a
// TranslationManager it falls back to the bare value, so the HUD still shows the number.
std::string Translate(const std::string& id, const std::string& value) {
  return TranslationManager::Instance ? TranslationManager::Instance->GetString(id, {value}) : value;
}

}  // namespace

// Enlarges the reference resolution when the screen is shared: a reference width of 1920 becomes
// 2880 for two players and 3840 for three or four. It multiplies in place, so a second run would
// compound the factor.
void InGameUIManager::Start() {
  engine::CanvasScaler* canvasScaler = scaler.get();
  if (!canvasScaler) return;
  if (GameEngine::Gamemode == Gamemode::TwoPlayers) canvasScaler->referenceResolution = canvasScaler->referenceResolution * 1.5f;
  if (GameEngine::Gamemode == Gamemode::ThreePlayers || GameEngine::Gamemode == Gamemode::FourPlayers) {
    canvasScaler->referenceResolution = canvasScaler->referenceResolution * 2.0f;
  }
}

void InGameUIManager::UpdateWeaponSlot() {
  engine::UiImage* slot = CurrentWeapon.get();
  const DroneController* drone = player.get();
  if (!slot || !drone) return;
  const engine::Sprite* picture = GameEngine::Instance ? GameEngine::Instance->WeaponToSprite(drone->weapon) : nullptr;
  slot->sprite = picture ? *picture : engine::Sprite();
  // With no picture for the weapon, the alpha of 0 hides the slot and doesn't leave a blank white
  // image.
  slot->color = {1.0f, 1.0f, 1.0f, picture ? 1.0f : 0.0f};
}

void InGameUIManager::UpdateHPBar() {
  const DroneController* drone = player.get();
  if (HPBar && drone) HPBar->fillAmount = drone->stats.HPRatio();
}

void InGameUIManager::ShootPrimary() {
  if (DroneController* drone = player.get()) DroneController::ShootPrimary(*drone);
}

void InGameUIManager::SetPlayerColor(const engine::Color& color) {
  for (const auto& part : PlayerColorParts) {
    // Each part keeps its own alpha, so translucent pieces stay translucent in the new colour.
    if (engine::Graphic* graphic = part.get()) graphic->color = engine::Color{color.r, color.g, color.b, graphic->color.a};
  }
}

void InGameUIManager::ShowClock() {
  const GameEngine* match = GameEngine::Instance;
  const engine::Text* matchClock = match ? match->Clock.get() : nullptr;
  engine::Text* clock = Clock.get();
  if (!clock || !matchClock) return;
  clock->text = matchClock->text;
  clock->color = matchClock->color;
  if (ClockFrame) ClockFrame->SetActive(!matchClock->text.empty());
}

void InGameUIManager::LateUpdate() {
  // Runs before the drone check, so the clock keeps showing in a view that has no drone.
  ShowClock();
  const DroneController* drone = player.get();
  if (!drone) return;
  ShowAmmunition(*drone);
  TrailDamage();
  ShowPlace(*drone);
  ShowCounter(*drone);
}

void InGameUIManager::ShowAmmunition(const DroneController& drone) {
  const GameEngine* match = GameEngine::Instance;
  const bool bouncy = drone.BouncyBullets > 0;
  if (Ammo) Ammo->text = bouncy ? "x" + std::to_string(drone.BouncyBullets) : "";
  if (BulletImage && match) BulletImage->sprite = bouncy ? match->BouncyBullet : match->Bullet;
}

void InGameUIManager::TrailDamage() {
  engine::UiImage* health = HPBar.get();
  engine::UiImage* trail = SecondaryHPBar.get();
  if (!health || !trail) return;
  // Healing snaps the trail up at once; damage closes 38.2% of the gap per frame. If health drops
  // from 1.0 to 0.5, the trail reads about 0.81, then 0.69. It reads HPBar's fill, not the drone,
  // so it follows whatever UpdateHPBar last wrote.
  trail->fillAmount = health->fillAmount > trail->fillAmount ? health->fillAmount
                                                             : engine::Lerp(trail->fillAmount, health->fillAmount, 0.382f);
}

void InGameUIManager::ShowPlace(const DroneController& drone) {
  engine::Text* place = CurrentPlace.get();
  const GameEngine* match = GameEngine::Instance;
  if (!place) return;
  // Rank() counts from 0, and -1 stands for no place: it becomes 0 here and blanks the text.
  const int rank = drone.Rank() + 1;
  if (rank == 0) {
    place->text = "";
    return;
  }
  place->text = std::to_string(rank);
  if (match) {
    place->color = rank == 1   ? match->firstPlaceColor
                   : rank == 2 ? match->secondPlaceColor
                   : rank == 3 ? match->thirdPlaceColor
                               : match->otherPlaceColor;
  }
}

void InGameUIManager::ShowCounter(const DroneController& drone) {
  engine::Text* counter = Score.get();
  if (!counter) return;
  if (GameEngine::Gametype == Gametype::Lives) {
    counter->text = Translate("lives", std::to_string(drone.Lives()));
    return;
  }
  // The shown score glides to the real one: from 0 towards 100 it prints 62, then 85.
  LerpedScore = engine::Lerp(LerpedScore, drone.Score(), 0.618f);
  // Rounds to nearest, since truncation would leave a value creeping up to 100 showing 99.
  counter->text = Translate("score", std::to_string(static_cast<long long>(std::nearbyint(LerpedScore))));
}

}  // namespace game
