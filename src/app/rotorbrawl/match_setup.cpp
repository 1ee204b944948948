#include "match_setup.h"

#include "match/game_engine.h"

namespace app {

void ApplyMatchSettings(const ProgramOptions& options) {
  using game::GameEngine;
  GameEngine::ResetMatchSettings();
  GameEngine::Gamemode = static_cast<game::Gamemode>(options.players - 1);
  // The owners a menu leaves: the keyboard with any pad for player 1, pads 1 to 3 for the others.
  game::Owner owners[4] = {game::Owner::KeyboardAndJoystick, game::Owner::CPU, game::Owner::CPU, game::Owner::CPU};
  for (int slot = 1; slot < options.players; ++slot) owners[slot] = static_cast<game::Owner>(static_cast<int>(game::Owner::Joystick1) + slot - 1);
  for (size_t slot = 0; slot < options.owners.size(); ++slot) owners[slot] = options.owners[slot];
  GameEngine::P1Owner = owners[0];
  GameEngine::P2Owner = owners[1];
  GameEngine::P3Owner = owners[2];
  GameEngine::P4Owner = owners[3];
  if (options.difficulty) GameEngine::aidifficulty = *options.difficulty;
  if (options.gametype) GameEngine::Gametype = *options.gametype;
}

}  // namespace app
