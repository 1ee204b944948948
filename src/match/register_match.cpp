/*
 * Describes the match code to the component registry so that data files can refer to it by name.
 * Enumeration names go in first, then SpawnPoint and GameEngine with their fields, and last the
 * GameEngine methods that can be called by name. The strings are the contract with the data files:
 * a C++ member can be renamed freely as long as its string stays the same.
 */
#include "match/register_match.h"

#include "match/enum_names.h"
#include "match/game_engine.h"
#include "match/spawn_point.h"
#include "platform/core/content/component_registry.h"
#include "platform/render/scene/camera.h"
#include "platform/ui/animator.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "presentation/cine_camera.h"
#include "presentation/in_game_ui_manager.h"
#include "projectiles/object_pool.h"

namespace game {
namespace {

// Copies the name table that EnumNames holds for E into the registry's own form. The table is the
// single source, so an enumerator missing from it cannot be named in a data file either.
template <class E>
void RegisterNames(engine::ComponentRegistry& registry) {
  engine::EnumNames names;
  for (const EnumName<E>& entry : EnumNames<E>()) {
    // The registry stores each value as a 32-bit integer, whatever the enumeration's own type, so
    // every enumerator has to fit in that range.
    names.values.emplace_back(std::string(entry.name), static_cast<int32_t>(entry.value));
  }
  registry.RegisterEnum<E>(std::move(names));
}

// An enumeration that data files should be able to name needs a line here as well as a table in
// enum_names.h.
void RegisterVocabulary(engine::ComponentRegistry& registry) {
  RegisterNames<Weapon>(registry);
  RegisterNames<Owner>(registry);
  RegisterNames<Gamemode>(registry);
  RegisterNames<Drone>(registry);
  RegisterNames<AIDifficulty>(registry);
  RegisterNames<Gametype>(registry);
}

// The lambda lists the fields that a file may set. Radius starts at 5 in the class, and that value
// stands when nothing sets it.
void RegisterSpawnPoint(engine::ComponentRegistry& registry) {
  registry.Register<SpawnPoint>("SpawnPoint", [](engine::RecordFields<SpawnPoint>& f) { f.Add("Radius", &SpawnPoint::Radius); });
}

void RegisterGameEngine(engine::ComponentRegistry& registry) {
  registry.Register<GameEngine>("GameEngine", [](engine::RecordFields<GameEngine>& f) {
    using G = GameEngine;
    // Each string has to match the key used in the files exactly, including spellings such as
    // "Homming". A new field that a scene should fill must be added to this chain, since a member
    // left out of it is not offered to the files. Timer is the one field registered with a range,
    // from 1 to 86400.
    f.Add("DefaultSnapshot", &G::DefaultSnapshot)
        .Add("PausedSnapshot", &G::PausedSnapshot)
        .Add("pool", &G::pool)
        .Add("PauseMenu", &G::PauseMenu)
        .Add("Clock", &G::Clock)
        .Add("guiAnim", &G::guiAnim)
        .Add("pcamera1", &G::pcamera1)
        .Add("pcamera2", &G::pcamera2)
        .Add("pcamera3", &G::pcamera3)
        .Add("pcamera4", &G::pcamera4)
        .Add("gui1", &G::gui1)
        .Add("gui2", &G::gui2)
        .Add("gui3", &G::gui3)
        .Add("gui4", &G::gui4)
        .Add("Listener", &G::Listener)
        .Add("Bullet", &G::Bullet)
        .Add("BouncyBullet", &G::BouncyBullet)
        .Add("Rocket", &G::Rocket)
        .Add("Homming", &G::Homming)
        .Add("Glove", &G::Glove)
        .Add("Flyswatter", &G::Flyswatter)
        .Add("TeslaCoil", &G::TeslaCoil)
        .Add("Ricochet", &G::Ricochet)
        .Add("BalanceDroneTemplate", &G::BalanceDroneTemplate)
        .Add("FastDroneTemplate", &G::FastDroneTemplate)
        .Add("HeavyDroneTemplate", &G::HeavyDroneTemplate)
        .Add("FastDrone", &G::FastDrone)
        .Add("BalancedDrone", &G::BalancedDrone)
        .Add("HeavyDrone", &G::HeavyDrone)
        .Add("ResultsTableItemTemplate", &G::ResultsTableItemTemplate)
        .Add("ResultsTable", &G::ResultsTable)
        .Add("firstPlaceColor", &G::firstPlaceColor)
        .Add("secondPlaceColor", &G::secondPlaceColor)
        .Add("thirdPlaceColor", &G::thirdPlaceColor)
        .Add("otherPlaceColor", &G::otherPlaceColor)
        .Add("CPUColor", &G::CPUColor)
        .Add("HumanColor", &G::HumanColor)
        .Add("PlayerColors", &G::PlayerColors)
        .Add("cineCamera", &G::cineCamera)
        .Add("FirstSelected", &G::FirstSelected)
        .Add("OptionsButton", &G::OptionsButton)
        .Add("ContinueButton", &G::ContinueButton)
        .Add("WaitForServer", &G::WaitForServer)
        .Add("Timer", &G::Timer, engine::Range<float>{1.0f, 86400.0f});
  });
  // These make the methods reachable by component and method name. The spelling "TooglePause" is
  // part of that name, so correcting it here alone would break the data that uses it.
  registry.RegisterMethod<GameEngine>("GameEngine", "TooglePause", &GameEngine::TooglePause);
  registry.RegisterMethod<GameEngine>("GameEngine", "PauseGame", &GameEngine::PauseGame);
  registry.RegisterMethod<GameEngine>("GameEngine", "ResumeGame", &GameEngine::ResumeGame);
  registry.RegisterMethod<GameEngine>("GameEngine", "ReturnToMainMenu", &GameEngine::ReturnToMainMenu);
  registry.RegisterMethod<GameEngine>("GameEngine", "OpenOptions", &GameEngine::OpenOptions);
  registry.RegisterMethod<GameEngine>("GameEngine", "ExitGame", &GameEngine::ExitGame);
}

}  // namespace

// Enumerations are registered before the components, so their names are already known when the
// component fields are described.
void RegisterMatchComponents(engine::ComponentRegistry& registry) {
  RegisterVocabulary(registry);
  RegisterSpawnPoint(registry);
  RegisterGameEngine(registry);
}

}  // namespace game
