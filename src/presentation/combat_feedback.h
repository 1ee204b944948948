#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/ui/sprite.h"

namespace engine {
class Text;
class UiImage;
}  // namespace engine

namespace game {

class DroneController;

// What the fight tells a local player on their HUD, each with its sound: a flash and a marker
// toward the shooter when their drone is hit, who destroyed it and when it comes back, whom
// they destroyed, and (on the crosshair) every hit they land.
class CombatFeedback : public engine::Component {
 public:
  static constexpr float kFlashSeconds = 0.4f;
  static constexpr float kDirectionSeconds = 1.2f;
  static constexpr float kKillLineSeconds = 2.5f;

  engine::Handle<engine::UiImage> HitFlash;
  engine::Handle<engine::UiImage> HitDirection;
  // Eight pictures of the ring's sector toward the shooter, from straight ahead clockwise.
  std::vector<engine::Sprite> DirectionPictures;
  engine::Handle<engine::Text> DestroyedBy;
  engine::Handle<engine::Text> Countdown;
  engine::Handle<engine::Text> KillLine;

  // The damage rules' hooks, for any drones: only those with a HUD show anything.
  static void ReportHit(const DroneController& victim, const DroneController& sender);
  static void ReportDestroyed(const DroneController& victim, const DroneController& sender, std::optional<float> respawnSeconds);

  void ShowHitTaken(const DroneController& victim, const DroneController& shooter);
  void ShowDestroyed(const DroneController& victim, const DroneController& by, std::optional<float> respawnSeconds);
  void ShowKill(const DroneController& victim);

  // The sector (0 … 7, clockwise from ahead) in which a point lies as the drone's camera sees it.
  static int DirectionSector(const DroneController& victim, const engine::Vector3& from);

 protected:
  void Start() override;
  void LateUpdate() override;

 private:
  void Fade(engine::UiImage* image, float left, float full, float alpha) const;
  void ShowCountdown();

  float flashLeft_ = 0.0f;
  float directionLeft_ = 0.0f;
  float killLineLeft_ = 0.0f;
  std::optional<float> respawnLeft_;
  bool destroyedShown_ = false;
  float flashAlpha_ = 1.0f;
  float directionAlpha_ = 1.0f;
  double lastHitSound_ = -1.0;
};

// The crosshair's flash when its drone's shot lands.
class CrosshairHitMarker : public engine::Component {
 public:
  static constexpr float kSeconds = 0.25f;

  engine::Handle<engine::UiImage> Marker;

  void Show();

 protected:
  void Start() override;
  void LateUpdate() override;

 private:
  float left_ = 0.0f;
  double lastSound_ = -1.0;
};

}  // namespace game
