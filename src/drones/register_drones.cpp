/*
 * Binds the names used in scene and template files to members of the drone and rotor types. The
 * plain records for stats, scores and pilot state are registered ahead of the controller, whose
 * own fields hold them. Each binding pairs a string with a member pointer, so the string is the
 * file format: a member can be renamed freely, but changing its string breaks existing files.
 */
#include "drones/register_drones.h"

#include "drones/drone_controller.h"
#include "drones/rotator.h"
#include "platform/audio/scene/audio_source.h"
#include "platform/core/content/component_registry.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/scene/camera.h"
#include "platform/render/scene/particle_system.h"
#include "platform/ui/animator.h"
#include "presentation/camera_facing_billboard.h"
#include "presentation/in_game_ui_manager.h"

namespace game {
namespace {

void RegisterDroneController(engine::ComponentRegistry& registry) {
  registry.RegisterRecord<Stats>([](engine::RecordFields<Stats>& f) {
    // HPRatio() is computed from the two HP values, so it has no entry of its own.
    f.Add("MaxHP", &Stats::MaxHP)
        .Add("CurrentHP", &Stats::CurrentHP)
        .Add("SpreadX", &Stats::SpreadX)
        .Add("SpreadY", &Stats::SpreadY)
        .Add("Range", &Stats::Range);
  });
  // Statistics set in a file count in Score() just like earned ones.
  registry.RegisterRecord<ScoreData>([](engine::RecordFields<ScoreData>& f) {
    f.Add("Kills", &ScoreData::Kills)
        .Add("Deaths", &ScoreData::Deaths)
        .Add("DamageDone", &ScoreData::DamageDone)
        .Add("DamageReceived", &ScoreData::DamageReceived)
        .Add("SelfDamage", &ScoreData::SelfDamage)
        .Add("SelfKillingDamage", &ScoreData::SelfKillingDamage)
        .Add("KillingDamage", &ScoreData::KillingDamage)
        .Add("HealthRecovered", &ScoreData::HealthRecovered)
        .Add("TimeAlive", &ScoreData::TimeAlive);
  });
  registry.RegisterRecord<AIData>([](engine::RecordFields<AIData>& f) {
    // The wait before the next search must lie between 0 and 86400, and the search rate shares the
    // range used for other per-second values.
    f.Add("targetPosition", &AIData::targetPosition)
        .Add("TimeToNextSearch", &AIData::TimeToNextSearch, engine::Range<float>{0.0f, 86400.0f})
        .Add("SearchRate", &AIData::SearchRate, engine::kPerSecondRange);
  });
  registry.Register<DroneController>("DroneController", [](engine::RecordFields<DroneController>& f) {
    using D = DroneController;
    // RateOfFire carries a range because ShootSecondary divides by it. State that belongs to a
    // running match, such as ID, rb, HUDRect, input and the firing timers, is left out: Start()
    // fills in rb and HUDRect, for example.
    f.Add("stats", &D::stats)
        .Add("rotSpeedX", &D::rotSpeedX)
        .Add("rotSpeedY", &D::rotSpeedY)
        .Add("RateOfFire", &D::RateOfFire, engine::kPerSecondRange)
        .Add("owner", &D::owner)
        .Add("weapon", &D::weapon)
        .Add("scores", &D::scores)
        .Add("MachineGunMuzzle", &D::MachineGunMuzzle)
        .Add("MainWeaponMuzzle", &D::MainWeaponMuzzle)
        .Add("Flyswatter", &D::Flyswatter)
        .Add("Engines", &D::Engines)
        .Add("HUD", &D::HUD)
        .Add("Crosshair", &D::Crosshair)
        .Add("teslaCoilParticles", &D::teslaCoilParticles)
        .Add("Electrified", &D::Electrified)
        .Add("EngineSound", &D::EngineSound)
        .Add("MachineGunSound", &D::MachineGunSound)
        .Add("Tesla", &D::Tesla)
        .Add("billboards", &D::billboards)
        .Add("anim", &D::anim)
        .Add("BouncyBullets", &D::BouncyBullets)
        .Add("type", &D::type)
        .Add("aidata", &D::aidata);
  });
}

void RegisterRotator(engine::ComponentRegistry& registry) {
  registry.Register<Rotator>("Rotator", [](engine::RecordFields<Rotator>& f) {
    // A Multiplier from a file lasts only for rotors that no drone lists in Engines;
    // SetEnginePitch overwrites the others with the drone's Lift.
    f.Add("Speed", &Rotator::Speed).Add("Multiplier", &Rotator::Multiplier);
  });
}

}  // namespace

void RegisterDroneComponents(engine::ComponentRegistry& registry) {
  RegisterDroneController(registry);
  RegisterRotator(registry);
}

}  // namespace game
