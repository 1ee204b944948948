/*
 * Fills one component registry with what the game's content can name, by calling the registration
 * function of each part in turn. The enumerations go first, so they are known before the
 * components are registered.
 */
#include "match/game_components.h"

#include "drones/drone_controller.h"
#include "drones/rotator.h"
#include "frontend/audio_manager.h"
#include "frontend/main_menu_engine.h"
#include "frontend/options_manager.h"
#include "frontend/translatable.h"
#include "input/mobile_controls.h"
#include "frontend/translation_manager.h"
#include "match/game_engine.h"
#include "match/spawn_point.h"
#include "net/brantel_network_manager.h"
#include "presentation/register_presentation.h"
#include "projectiles/bullet.h"

namespace game {
namespace {

// These names and numbers repeat match/enums.h and the tables in match/enum_names.h by hand. A
// value added there must be added here too, or the registry will not know its name.
void RegisterVocabulary(engine::ComponentRegistry& registry) {
  registry.RegisterEnum<Weapon>({{{"None", 0}, {"Rocket", 1}, {"Homming", 2}, {"Glove", 3}, {"TeslaCoil", 4},
                                  {"FlySwatter", 5}, {"Ricochet", 6}}});
  registry.RegisterEnum<Owner>({{{"CPU", 0}, {"KeyboardAndJoystick", 1}, {"Keyboard", 2}, {"Joystick1", 3},
                                 {"Joystick2", 4}, {"Joystick3", 5}, {"Joystick4", 6}, {"Mobile1", 7}, {"Mobile2", 8},
                                 {"Mobile3", 9}, {"Mobile4", 10}, {"Network", 11}}});
  registry.RegisterEnum<Drone>({{{"Balanced", 0}, {"Fast", 1}, {"Heavy", 2}}});
}

}  // namespace

// A component type registered neither here nor inside one of these calls stays unknown to
// `registry`.
void RegisterGameComponents(engine::ComponentRegistry& registry) {
  RegisterVocabulary(registry);
  RegisterSpawnPoint(registry);
  RegisterGameEngine(registry);
  RegisterDroneController(registry);
  RegisterRotator(registry);
  RegisterProjectiles(registry);
  RegisterPresentation(registry);
  RegisterAudioManager(registry);
  RegisterTranslationManager(registry);
  RegisterTranslatable(registry);
  RegisterMobileControls(registry);
  RegisterOptionsManager(registry);
  RegisterMainMenu(registry);
  RegisterBrantelNetworkManager(registry);
}

}  // namespace game
