/*
 * Turns hits and kills into pictures, texts and sounds for the players concerned. The static
 * Report functions find the HUD of the victim and of the sender and call the matching Show method
 * there. Those methods only set texts and start timers; LateUpdate runs the timers down, fades the
 * pictures and hides what has expired. The crosshair marker works the same way with a single
 * timer. CPU drones and drones without a HUD are passed over.
 */
#include "presentation/combat_feedback.h"

#include <algorithm>
#include <cmath>

#include "drones/drone_controller.h"
#include "frontend/audio_manager.h"
#include "frontend/translation_manager.h"
#include "match/game_engine.h"
#include "platform/core/engine.h"
#include "platform/render/scene/camera.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_image.h"
#include "presentation/in_game_ui_manager.h"

namespace game {
namespace {

// Machine-gun hits come many a second; their sounds would drown everything else.
constexpr double kHitSoundGap = 0.12;
// Shorter than the gap for hits taken, so landed hits can sound more often: up to about 14 a
// second against 8.
constexpr double kMarkerSoundGap = 0.07;

// Without a translation manager the first value stands in for the whole sentence, or the id when
// there are no values: "destroyed_by" with a name shows just the name.
std::string Translate(const std::string& id, const std::vector<std::string>& values = {}) {
  if (!TranslationManager::Instance) return values.empty() ? id : values.front();
  return values.empty() ? TranslationManager::Instance->GetString(id) : TranslationManager::Instance->GetString(id, values);
}

void PlaySound(const char* name) {
  if (AudioManager* sounds = AudioManager::Instance) sounds->Play(name);
}

std::string NameOf(const DroneController& drone) {
  // Needed for the call to ResultsName; nothing here reads it afterwards.
  bool human = false;
  return GameEngine::Instance ? GameEngine::Instance->ResultsName(drone, human) : drone.PlayerName;
}

// Null means there is nobody to tell: a CPU drone, no HUD, or a HUD without this component.
CombatFeedback* FeedbackOf(const DroneController& drone) {
  if (drone.owner == Owner::CPU) return nullptr;
  InGameUIManager* hud = drone.gui.get();
  return hud ? hud->GetComponent<CombatFeedback>() : nullptr;
}

// Looks on the drone's `HUD` object, whereas FeedbackOf goes through `gui`.
CrosshairHitMarker* MarkerOf(const DroneController& drone) {
  if (drone.owner == Owner::CPU) return nullptr;
  engine::GameObject* hud = drone.HUD.get();
  return hud ? hud->GetComponent<CrosshairHitMarker>() : nullptr;
}

void Show(engine::Text* text, const std::string& value) {
  if (!text) return;
  text->text = value;
  text->gameObject().SetActive(true);
}

void Hide(engine::Text* text) {
  if (text) text->gameObject().SetActive(false);
}

}  // namespace

void CombatFeedback::ReportHit(const DroneController& victim, const DroneController& sender) {
  if (CombatFeedback* feedback = FeedbackOf(victim)) feedback->ShowHitTaken(victim, sender);
  // A drone that hits itself still gets the flash, but no marker for a landed shot.
  if (&sender == &victim) return;
  if (CrosshairHitMarker* marker = MarkerOf(sender)) marker->Show();
}

void CombatFeedback::ReportDestroyed(const DroneController& victim, const DroneController& sender,
                                     std::optional<float> respawnSeconds) {
  if (CombatFeedback* feedback = FeedbackOf(victim)) feedback->ShowDestroyed(victim, sender, respawnSeconds);
  // Destroying oneself is told once, as the victim, and never as a kill.
  if (&sender == &victim) return;
  if (CombatFeedback* feedback = FeedbackOf(sender)) feedback->ShowKill(victim);
}

void CombatFeedback::Start() {
  // The alpha set in the scene counts as full strength. It must be read before the Fade calls
  // below bring it to zero.
  if (HitFlash) flashAlpha_ = HitFlash->color.a;
  if (HitDirection) directionAlpha_ = HitDirection->color.a;
  Fade(HitFlash.get(), 0.0f, 1.0f, flashAlpha_);
  Fade(HitDirection.get(), 0.0f, 1.0f, directionAlpha_);
  Hide(DestroyedBy.get());
  Hide(Countdown.get());
  Hide(KillLine.get());
}

int CombatFeedback::DirectionSector(const DroneController& victim, const engine::Vector3& from) {
  const engine::Camera* camera = victim.playerCamera.get();
  const engine::Transform& eye = camera ? camera->transform() : victim.transform();
  const engine::Vector3 to = from - eye.position();
  // The angle runs clockwise from ahead, since the rightward part comes first; the factor turns
  // radians into degrees. Height along the eye's own up axis plays no part.
  const float degrees = std::atan2(engine::Dot(to, eye.right()), engine::Dot(to, eye.forward())) * 57.2957795f;
  const int sector = static_cast<int>(std::lround(degrees / 45.0f));
  // Angles to the left are negative, and so is their remainder in C++: -90 degrees gives -2, which
  // becomes 6. Straight behind gives 4 from either 180 or -180.
  return ((sector % 8) + 8) % 8;
}

void CombatFeedback::ShowHitTaken(const DroneController& victim, const DroneController& shooter) {
  // A new hit starts the flash over at full strength rather than adding to it.
  flashLeft_ = kFlashSeconds;
  // A drone's own hit has no direction to show, and without exactly eight pictures the sector
  // could not index the list.
  if (&shooter != &victim && HitDirection && DirectionPictures.size() == 8) {
    HitDirection->sprite = DirectionPictures[static_cast<size_t>(DirectionSector(victim, shooter.transform().position()))];
    directionLeft_ = kDirectionSeconds;
  }
  const double now = time().unscaledTimeAsDouble();
  // A negative time means that no sound has played yet, so the first hit is heard at once.
  if (lastHitSound_ < 0.0 || now - lastHitSound_ >= kHitSoundGap) {
    lastHitSound_ = now;
    PlaySound("hit_taken");
  }
}

void CombatFeedback::ShowDestroyed(const DroneController& victim, const DroneController& by,
                                   std::optional<float> respawnSeconds) {
  Show(DestroyedBy.get(), &by == &victim ? Translate("destroyed_self") : Translate("destroyed_by", {NameOf(by)}));
  destroyedShown_ = true;
  // No value means that the drone does not come back; ShowCountdown then says so instead of
  // counting.
  respawnLeft_ = respawnSeconds;
  ShowCountdown();
  // The next LateUpdate fades the marker to nothing, while the red of the flash, if still running,
  // ends in its own time.
  directionLeft_ = 0.0f;
  PlaySound("destroyed");
}

void CombatFeedback::ShowKill(const DroneController& victim) {
  // A second kill replaces the name on the line and starts its time over.
  Show(KillLine.get(), Translate("you_destroyed", {NameOf(victim)}));
  killLineLeft_ = kKillLineSeconds;
  PlaySound("kill");
}

void CombatFeedback::ShowCountdown() {
  if (!respawnLeft_) {
    Show(Countdown.get(), Translate("out_of_lives"));
    return;
  }
  // Rounds up, so 2.1 seconds left reads 3, and never shows less than 1.
  const int seconds = std::max(1, static_cast<int>(std::ceil(*respawnLeft_)));
  Show(Countdown.get(), Translate("respawn_in", {std::to_string(seconds)}));
}

void CombatFeedback::Fade(engine::UiImage* image, float left, float full, float alpha) const {
  if (!image) return;
  // With 0.1 of 0.4 seconds left the image has a quarter of its own alpha; the clamp keeps it
  // between nothing and full. `full` must not be zero.
  image->color.a = alpha * std::clamp(left / full, 0.0f, 1.0f);
}

void CombatFeedback::LateUpdate() {
  const float dt = time().deltaTime();
  flashLeft_ = std::max(0.0f, flashLeft_ - dt);
  directionLeft_ = std::max(0.0f, directionLeft_ - dt);
  Fade(HitFlash.get(), flashLeft_, kFlashSeconds, flashAlpha_);
  Fade(HitDirection.get(), directionLeft_, kDirectionSeconds, directionAlpha_);
  // The outer test lets the line be hidden once, in the frame its time runs out.
  if (killLineLeft_ > 0.0f) {
    killLineLeft_ -= dt;
    if (killLineLeft_ <= 0.0f) Hide(KillLine.get());
  }
  if (!destroyedShown_) return;
  const auto* hud = GetComponent<InGameUIManager>();
  const DroneController* drone = hud ? hud->player.get() : nullptr;
  // Without a respawn time only the drone's return ends the notice. A drone that is still active
  // at this point ends it at once, so it has to be switched off when it is destroyed.
  if (respawnLeft_) *respawnLeft_ -= dt;
  // Back in the air (or the match moved on): the notice has done its work.
  if ((drone && drone->gameObject().activeSelf()) || (respawnLeft_ && *respawnLeft_ <= 0.0f)) {
    destroyedShown_ = false;
    Hide(DestroyedBy.get());
    Hide(Countdown.get());
    return;
  }
  // Written anew each frame so that the number follows the time left.
  ShowCountdown();
}

void CrosshairHitMarker::Start() {
  if (Marker) Marker->color.a = 0.0f;
}

void CrosshairHitMarker::Show() {
  // Each hit restores the full time, so steady fire keeps the marker lit while the sound keeps its
  // own gap.
  left_ = kSeconds;
  const double now = time().unscaledTimeAsDouble();
  if (lastSound_ < 0.0 || now - lastSound_ >= kMarkerSoundGap) {
    lastSound_ = now;
    PlaySound("hit_marker");
  }
}

void CrosshairHitMarker::LateUpdate() {
  // The frame that reaches zero still gets past this test beforehand, so the alpha ends at exactly
  // 0.
  if (!Marker || left_ <= 0.0f) return;
  left_ = std::max(0.0f, left_ - time().deltaTime());
  // Falls from 1 to 0 and drives both alpha and size: at 0.5 the marker is half faded and 1.175
  // times its size, at the end 1.35 times.
  const float shown = left_ / kSeconds;
  Marker->color.a = shown;
  // It opens out a little as it fades.
  Marker->transform().SetLocalScale(engine::Vector3::One() * (1.0f + 0.35f * (1.0f - shown)));
}

}  // namespace game
