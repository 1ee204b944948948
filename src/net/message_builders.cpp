// The builders that read the game's state: the match controller's clock, the saved name.
#include "frontend/saved_data.h"
#include "match/game_engine.h"
#include "net/wire/messages.h"

namespace game {

GamestateMsg GamestateMsg::Instance() {
  GamestateMsg msg;
  if (const GameEngine* match = GameEngine::Instance) {
    msg.Timer = match->Timer;
    msg.HasEnded = match->HasEnded;
  }
  return msg;
}

LogInMsg LogInMsg::Instance() {
  LogInMsg msg;
  msg.playerName = SavedData::PlayerName();
  return msg;
}

}  // namespace game
