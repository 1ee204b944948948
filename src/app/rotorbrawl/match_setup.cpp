#include "match_setup.h"

#include "match/game_engine.h"

namespace app {
namespace {

game::Owner OwnerFromName(const std::string& name) {
  if (name == "cpu") return game::Owner::CPU;
  if (name == "keyboard") return game::Owner::Keyboard;
  if (name == "joystick1") return game::Owner::Joystick1;
  if (name == "joystick2") return game::Owner::Joystick2;
  if (name == "joystick3") return game::Owner::Joystick3;
  if (name == "joystick4") return game::Owner::Joystick4;
  return game::Owner::KeyboardAndJoystick;
}

game::AIDifficulty DifficultyFromName(const std::string& name) {
  if (name == "none") return game::AIDifficulty::None;
  if (name == "easy") return game::AIDifficulty::Easy;
  if (name == "hard") return game::AIDifficulty::Hard;
  if (name == "impossible") return game::AIDifficulty::Imposible;
  return game::AIDifficulty::Normal;
}

}  // namespace

void ApplyMatchSettings(const ProgramOptions& options) {
  using game::GameEngine;
  GameEngine::ResetMatchSettings();
  GameEngine::Gamemode = static_cast<game::Gamemode>(options.players - 1);
  // The owners a menu leaves: the keyboard with any pad for player 1, pads 1 to 3 for the others.
  game::Owner owners[4] = {game::Owner::KeyboardAndJoystick, game::Owner::CPU, game::Owner::CPU, game::Owner::CPU};
  for (int slot = 1; slot < options.players; ++slot) owners[slot] = static_cast<game::Owner>(static_cast<int>(game::Owner::Joystick1) + slot - 1);
  for (size_t slot = 0; slot < options.owners.size(); ++slot) owners[slot] = OwnerFromName(options.owners[slot]);
  GameEngine::P1Owner = owners[0];
  GameEngine::P2Owner = owners[1];
  GameEngine::P3Owner = owners[2];
  GameEngine::P4Owner = owners[3];
  if (options.difficulty) GameEngine::aidifficulty = DifficultyFromName(*options.difficulty);
  if (options.gametype) GameEngine::Gametype = *options.gametype == "lives" ? game::Gametype::Lives : game::Gametype::Time;
}

}  // namespace app
