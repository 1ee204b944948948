#pragma once

#include <cstdint>

namespace game {

// What a message record means and, with it, which record class carries it. The numbers
// travel on the wire.
enum class MsgType : int32_t {
  None = 0,
  DroneSync = 1,
  GamestateSync = 2,
  LogIn = 3,
  LogInResponse = 4,
  SpawnFromPool = 5,
  SelectedDrone = 6,
  UpdatePlayersList = 7,
  LoadMap = 8,
  SpawnDrones = 9,
  TeslaCoil = 10,
  Flyswatter = 11,
  RetryLogin = 12,
  RemoteJoystickData = 13,
  JoystickLogIn = 14,
  JoystickLogInResponse = 15,
};

inline constexpr int32_t kLastMsgType = static_cast<int32_t>(MsgType::JoystickLogInResponse);

}  // namespace game
