// The match settings of GameEngine: what the menus write before a map is loaded.
#include "match/game_engine.h"

#include "frontend/saved_data.h"
#include "input/default_bindings.h"
#include "match/enum_names.h"
#include "platform/storage/preference_store.h"
#include "projectiles/object_pool.h"

namespace game {

GameEngine* GameEngine::Instance = nullptr;

// Null both when no match controller exists and when the controller has no pool, so callers must
// check the result before using it.
ObjectPool* GameEngine::MatchPool() { return Instance ? Instance->pool.get() : nullptr; }

// These settings are static, so they keep their values from one map to the next until something
// writes them. ResetMatchSettings repeats these starting values, and the two places must be
// changed together.
Gamemode GameEngine::Gamemode = Gamemode::Singleplayer;
Gametype GameEngine::Gametype = Gametype::Time;
AIDifficulty GameEngine::aidifficulty = AIDifficulty::Normal;
Drone GameEngine::P1Drone = Drone::Balanced;
Drone GameEngine::P2Drone = Drone::Balanced;
Drone GameEngine::P3Drone = Drone::Balanced;
Drone GameEngine::P4Drone = Drone::Balanced;
Owner GameEngine::P1Owner = Owner::KeyboardAndJoystick;
Owner GameEngine::P2Owner = Owner::CPU;
Owner GameEngine::P3Owner = Owner::CPU;
Owner GameEngine::P4Owner = Owner::CPU;
std::vector<engine::Handle<engine::GameObject>> GameEngine::ItemBoxes;
std::vector<engine::Handle<engine::GameObject>> GameEngine::Briefcases;
std::vector<engine::Handle<engine::GameObject>> GameEngine::GoldenBriefcases;
float GameEngine::DamageMultiplier = 1.0f;
std::vector<SpawnDronesMsg> GameEngine::spawnQueue;
const std::array<Drone, 3> GameEngine::Drones = {Drone::Balanced, Drone::Fast, Drone::Heavy};

namespace {

// Single player and network matches both give false here.
bool IsLocalSplitScreen(game::Gamemode mode) {
  return mode == Gamemode::TwoPlayers || mode == Gamemode::ThreePlayers || mode == Gamemode::FourPlayers;
}

}  // namespace

// Any value other than Time goes to Time, so this is a toggle, and the left step can reuse it.
void GameEngine::GametypeRight() { Gametype = Gametype == Gametype::Time ? Gametype::Lives : Gametype::Time; }

void GameEngine::GametypeLeft() { GametypeRight(); }

// Steps up through Easy, Normal, Hard and Imposible, then wraps.
void GameEngine::AIDifficultyRight() {
  switch (aidifficulty) {
    case AIDifficulty::None: aidifficulty = AIDifficulty::Easy; break;
    case AIDifficulty::Easy: aidifficulty = AIDifficulty::Normal; break;
    case AIDifficulty::Normal: aidifficulty = AIDifficulty::Hard; break;
    case AIDifficulty::Hard: aidifficulty = AIDifficulty::Imposible; break;
    // The wrap depends on the mode: in local split screen Imposible leads to None and the next
    // step to Easy, while in other modes None is passed over.
    case AIDifficulty::Imposible:
      aidifficulty = IsLocalSplitScreen(Gamemode) ? AIDifficulty::None : AIDifficulty::Easy;
      break;
  }
}

void GameEngine::AIDifficultyLeft() {
  switch (aidifficulty) {
    case AIDifficulty::None: aidifficulty = AIDifficulty::Imposible; break;
    case AIDifficulty::Easy:
      aidifficulty = Gamemode == Gamemode::ThreePlayers || Gamemode == Gamemode::FourPlayers ? AIDifficulty::None
                                                                                             : AIDifficulty::Imposible;
      break;
    case AIDifficulty::Normal: aidifficulty = AIDifficulty::Easy; break;
    case AIDifficulty::Hard: aidifficulty = AIDifficulty::Normal; break;
    case AIDifficulty::Imposible: aidifficulty = AIDifficulty::Hard; break;
  }
}

// Resets only the choices made before a match. The object lists and spawnQueue are left as they
// are.
void GameEngine::ResetMatchSettings() {
  P1Drone = P2Drone = P3Drone = P4Drone = Drone::Balanced;
  P1Owner = Owner::KeyboardAndJoystick;
  P2Owner = P3Owner = P4Owner = Owner::CPU;
  aidifficulty = AIDifficulty::Normal;
  Gametype = Gametype::Time;
  Gamemode = Gamemode::Singleplayer;
  DamageMultiplier = 1.0f;
}

void GameEngine::ResetInputDefaults() {
  // Both branches install the same bindings, and only the store that receives them differs.
  if (engine::PreferenceStore* store = SavedData::store()) {
    InstallPlayerBindings(*store);
  } else {
    // Without settings to write to, the bindings still go in; they are just not kept.
    engine::PreferenceStore memory;
    InstallPlayerBindings(memory);
  }
}

// None becomes an empty string instead of its enumerator name, so a label built from it shows
// nothing.
std::string GameEngine::WeaponToString(Weapon weapon) const {
  return weapon == Weapon::None ? std::string() : std::string(NameOf(weapon));
}

// The pointer leads into this GameEngine's own sprite fields, so it must not be kept longer than
// the controller lives. None, and a weapon without a case here, give null.
const engine::Sprite* GameEngine::WeaponToSprite(Weapon weapon) const {
  switch (weapon) {
    case Weapon::Rocket: return &Rocket;
    case Weapon::Homming: return &Homming;
    case Weapon::Glove: return &Glove;
    case Weapon::TeslaCoil: return &TeslaCoil;
    // The enumerator and the sprite field differ in the case of one letter. The field is
    // registered for scene files as "Flyswatter", so a rename has to consider that string too.
    case Weapon::FlySwatter: return &Flyswatter;
    case Weapon::Ricochet: return &Ricochet;
    default: return nullptr;
  }
}

}  // namespace game
