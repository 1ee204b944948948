#pragma once

#include <cstdint>
#include <string>

#include "match/enums.h"

namespace game {

// The session's record of one participant. Never sent as such: UpdatePlayersListMsg
// carries its drone, ID and name.
struct Player {
  int32_t connId = 0;  // 0 for the local player and for entries learned from the host
  Drone drone = Drone::Balanced;
  std::string ID;
  std::string PlayerName;

  explicit Player(int32_t connectionId = 0) : connId(connectionId) {}

  bool operator==(const Player&) const = default;
};

}  // namespace game
