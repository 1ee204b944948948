#pragma once

#include "platform/core/component.h"
#include "platform/core/content/component_registry.h"
#include "platform/core/handle.h"
#include "platform/math/color.h"

#include <vector>

namespace engine {
class CanvasScaler;
class Graphic;
class UiImage;
class Text;
}  // namespace engine

namespace game {

class DroneController;

// A local player's screen HUD: special weapon, health with a trailing damage bar, bouncy
// ammunition, place, and lives or score.
class InGameUIManager : public engine::Component {
 public:
  engine::Handle<DroneController> player;
  engine::Handle<engine::UiImage> CurrentWeapon;
  engine::Handle<engine::UiImage> HPBar;
  engine::Handle<engine::UiImage> SecondaryHPBar;
  engine::Handle<engine::Text> CurrentPlace;
  engine::Handle<engine::Text> Score;
  engine::Handle<engine::UiImage> BulletImage;
  engine::Handle<engine::Text> Ammo;
  engine::Handle<engine::CanvasScaler> scaler;
  float LerpedScore = 0.0f;
  // The match clock, shown in every player's own view so that split screens never cover it;
  // its frame goes when the clock shows nothing (a lives match).
  engine::Handle<engine::Text> Clock;
  engine::Handle<engine::GameObject> ClockFrame;
  // Parts in the colour of the player's slot, the colour their drone's band glows in.
  std::vector<engine::Handle<engine::Graphic>> PlayerColorParts;

  void SetPlayerColor(const engine::Color& color);

  void UpdateWeaponSlot();
  void UpdateHPBar();
  // Fires the player's special weapon (an on-screen fire button).
  void ShootPrimary();

 protected:
  void Start() override;
  void LateUpdate() override;

 private:
  void ShowAmmunition(const DroneController& drone);
  void TrailDamage();
  void ShowPlace(const DroneController& drone);
  void ShowCounter(const DroneController& drone);
  void ShowClock();
};

}  // namespace game
