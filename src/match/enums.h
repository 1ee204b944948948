#pragma once

#include <cstdint>

// The game's vocabulary. Every value is a 32-bit signed integer and the numbers are fixed:
// `Weapon` and `Drone` travel in network messages.
namespace game {

enum class Weapon : int32_t { None = 0, Rocket = 1, Homming = 2, Glove = 3, TeslaCoil = 4, FlySwatter = 5, Ricochet = 6 };

enum class Owner : int32_t {
  CPU = 0,
  KeyboardAndJoystick = 1,
  Keyboard = 2,
  Joystick1 = 3,
  Joystick2 = 4,
  Joystick3 = 5,
  Joystick4 = 6,
  Mobile1 = 7,
  Mobile2 = 8,
  Mobile3 = 9,
  Mobile4 = 10,
  Network = 11,
};

enum class Gamemode : int32_t { Singleplayer = 0, TwoPlayers = 1, ThreePlayers = 2, FourPlayers = 3, Network = 4 };

enum class Drone : int32_t { Balanced = 0, Fast = 1, Heavy = 2 };

enum class AIDifficulty : int32_t { None = 0, Easy = 1, Normal = 2, Hard = 3, Imposible = 4 };

enum class Gametype : int32_t { Time = 0, Lives = 1 };

}  // namespace game
