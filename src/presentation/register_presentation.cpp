/*
 * Binds camera, HUD and marking components to the names and field keys that scene and template
 * files use for them. Each Register call pairs a type name with a lambda that lists loadable
 * fields as a key and a member pointer, and RegisterMethod does the same for a callable method.
 * The strings are part of the file format: a changed key no longer matches existing content, while
 * a C++ member can be renamed as long as its key stays. Members that running code fills, such as
 * SubCamera::cam, are left out of the lists.
 */
#include "presentation/register_presentation.h"

#include "drones/drone_controller.h"
#include "platform/core/content/component_registry.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/scene/camera.h"
#include "platform/render/scene/mesh_renderer.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_image.h"
#include "presentation/camera_facing_billboard.h"
#include "presentation/camera_rig.h"
#include "presentation/combat_feedback.h"
#include "presentation/player_marking.h"
#include "presentation/cine_camera.h"
#include "presentation/enemy_locator.h"
#include "presentation/in_game_ui_manager.h"
#include "presentation/results_table_item.h"
#include "presentation/sub_camera.h"

namespace game {

void RegisterPresentationComponents(engine::ComponentRegistry& registry) {
  // The two collision distances carry a range of 0 to 10, and the rate uses the engine's shared
  // per-second range.
  registry.Register<CameraRig>("CameraRig", [](engine::RecordFields<CameraRig>& f) {
    f.Add("target", &CameraRig::target)
        .Add("offset", &CameraRig::offset)
        .Add("collisionMask", &CameraRig::collisionMask)
        .Add("CollisionRadius", &CameraRig::CollisionRadius, engine::Range<float>{0.0f, 10.0f})
        .Add("CollisionMargin", &CameraRig::CollisionMargin, engine::Range<float>{0.0f, 10.0f})
        .Add("PullOutRate", &CameraRig::PullOutRate, engine::kPerSecondRange);
  });
  registry.Register<CineCamera>("CineCamera", [](engine::RecordFields<CineCamera>& f) {
    f.Add("TargetSwitchRate", &CineCamera::TargetSwitchRate, engine::kPerSecondRange).Add("Distance", &CineCamera::Distance).Add("SwitchTarget", &CineCamera::SwitchTarget);
  });
  // SubCamera::Start looks up cam on its own object, so a value loaded for it would be
  // overwritten.
  registry.Register<SubCamera>("SubCamera", [](engine::RecordFields<SubCamera>& f) { f.Add("target", &SubCamera::target); });
  registry.Register<CameraFacingBillboard>("CameraFacingBillboard", [](engine::RecordFields<CameraFacingBillboard>& f) {
    f.Add("target", &CameraFacingBillboard::target);
  });
  // player and LerpedScore have no key here. Code has to set player after loading, and until it
  // does LateUpdate refreshes only the clock.
  registry.Register<InGameUIManager>("InGameUIManager", [](engine::RecordFields<InGameUIManager>& f) {
    using U = InGameUIManager;
    f.Add("CurrentWeapon", &U::CurrentWeapon)
        .Add("HPBar", &U::HPBar)
        .Add("SecondaryHPBar", &U::SecondaryHPBar)
        .Add("CurrentPlace", &U::CurrentPlace)
        .Add("Score", &U::Score)
        .Add("BulletImage", &U::BulletImage)
        .Add("Ammo", &U::Ammo)
        .Add("scaler", &U::scaler)
        .Add("Clock", &U::Clock)
        .Add("ClockFrame", &U::ClockFrame)
        .Add("PlayerColorParts", &U::PlayerColorParts);
  });
  registry.Register<CombatFeedback>("CombatFeedback", [](engine::RecordFields<CombatFeedback>& f) {
    f.Add("HitFlash", &CombatFeedback::HitFlash)
        .Add("HitDirection", &CombatFeedback::HitDirection)
        .Add("DirectionPictures", &CombatFeedback::DirectionPictures)
        .Add("DestroyedBy", &CombatFeedback::DestroyedBy)
        .Add("Countdown", &CombatFeedback::Countdown)
        .Add("KillLine", &CombatFeedback::KillLine);
  });
  registry.Register<CrosshairHitMarker>("CrosshairHitMarker", [](engine::RecordFields<CrosshairHitMarker>& f) {
    f.Add("Marker", &CrosshairHitMarker::Marker);
  });
  // Just the renderers are loaded. The colour and the shown state come from PlayerMarking::Show,
  // and without that call Awake hides the marks.
  registry.Register<PlayerMarking>("PlayerMarking", [](engine::RecordFields<PlayerMarking>& f) { f.Add("Marks", &PlayerMarking::Marks); });
  // Makes ShootPrimary reachable by component and method name, for a button described in content.
  // It takes no arguments, because the HUD finds the drone through player.
  registry.RegisterMethod<InGameUIManager>("InGameUIManager", "ShootPrimary", &InGameUIManager::ShootPrimary);
  // bill has no key, so content cannot set it through this list.
  registry.Register<EnemyLocator>("EnemyLocator", [](engine::RecordFields<EnemyLocator>& f) {
    f.Add("CameraIndex", &EnemyLocator::CameraIndex).Add("drone", &EnemyLocator::drone).Add("Locator", &EnemyLocator::Locator);
  });
  registry.Register<ResultsTableItem>("ResultsTableItem", [](engine::RecordFields<ResultsTableItem>& f) {
    using R = ResultsTableItem;
    f.Add("Place", &R::Place).Add("PlayerName", &R::PlayerName).Add("Drone", &R::Drone).Add("Points", &R::Points).Add("BG", &R::BG);
  });
}

}  // namespace game
