/*
 * Turns enumeration values into text and command-line words back into values. Each enumeration has
 * its own specialization of EnumNameTable, and NameOf, FromOption and OptionList search it from
 * front to back through EnumNames. A further enumeration therefore needs only a table, and the
 * order of its entries is the order in which OptionList prints them.
 */
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "match/enums.h"

// The one table of names for each of the game's enumerations. Content files and the results
// the program prints write `name`; the command line takes `option`.
namespace game {

template <class E>
struct EnumName {
  E value;
  // Both views in the tables point at string literals, so what NameOf returns stays valid for the
  // whole run.
  std::string_view name;
  std::string_view option = {};  // empty: the command line does not take this value
};

// Declared without a body, so asking for the names of an enumeration that has no table fails to
// compile.
template <class E>
struct EnumNameTable;

template <>
struct EnumNameTable<Weapon> {
  // No entry has an option, so FromOption finds no weapon for any text.
  static constexpr EnumName<Weapon> entries[] = {
      {Weapon::None, "None"},           {Weapon::Rocket, "Rocket"},         {Weapon::Homming, "Homming"},
      {Weapon::Glove, "Glove"},         {Weapon::TeslaCoil, "TeslaCoil"}, {Weapon::FlySwatter, "FlySwatter"},
      {Weapon::Ricochet, "Ricochet"},
  };
};

template <>
struct EnumNameTable<Owner> {
  static constexpr EnumName<Owner> entries[] = {
      {Owner::CPU, "CPU", "cpu"},
      {Owner::KeyboardAndJoystick, "KeyboardAndJoystick", "keyboard-and-joystick"},
      {Owner::Keyboard, "Keyboard", "keyboard"},
      {Owner::Joystick1, "Joystick1", "joystick1"},
      {Owner::Joystick2, "Joystick2", "joystick2"},
      {Owner::Joystick3, "Joystick3", "joystick3"},
      {Owner::Joystick4, "Joystick4", "joystick4"},
      {Owner::Mobile1, "Mobile1"},
      {Owner::Mobile2, "Mobile2"},
      {Owner::Mobile3, "Mobile3"},
      {Owner::Mobile4, "Mobile4"},
      {Owner::Network, "Network"},
  };
};

template <>
struct EnumNameTable<Gamemode> {
  static constexpr EnumName<Gamemode> entries[] = {
      {Gamemode::Singleplayer, "Singleplayer"}, {Gamemode::TwoPlayers, "TwoPlayers"},
      {Gamemode::ThreePlayers, "ThreePlayers"}, {Gamemode::FourPlayers, "FourPlayers"},
      {Gamemode::Network, "Network"},
  };
};

template <>
struct EnumNameTable<Drone> {
  static constexpr EnumName<Drone> entries[] = {
      {Drone::Balanced, "Balanced", "balanced"}, {Drone::Fast, "Fast", "fast"}, {Drone::Heavy, "Heavy", "heavy"}};
};

template <>
struct EnumNameTable<AIDifficulty> {
  // The last entry's name and option are spelled differently, and each is matched as written:
  // FromOption takes "impossible" but not "Imposible".
  static constexpr EnumName<AIDifficulty> entries[] = {
      {AIDifficulty::None, "None", "none"},         {AIDifficulty::Easy, "Easy", "easy"},
      {AIDifficulty::Normal, "Normal", "normal"},   {AIDifficulty::Hard, "Hard", "hard"},
      {AIDifficulty::Imposible, "Imposible", "impossible"},
  };
};

template <>
struct EnumNameTable<Gametype> {
  static constexpr EnumName<Gametype> entries[] = {{Gametype::Time, "Time", "time"}, {Gametype::Lives, "Lives", "lives"}};
};

template <class E>
constexpr std::span<const EnumName<E>> EnumNames() {
  return EnumNameTable<E>::entries;
}

// Empty for a value the table does not have.
template <class E>
constexpr std::string_view NameOf(E value) {
  for (const EnumName<E>& entry : EnumNames<E>()) {
    if (entry.value == value) return entry.name;
  }
  return {};
}

template <class E>
constexpr std::optional<E> FromOption(std::string_view option) {
  for (const EnumName<E>& entry : EnumNames<E>()) {
    // Without the first test, empty text would match the first entry that has no option, such as
    // Mobile1. The match is exact, case included: "fast" is found, "Fast" is not.
    if (!entry.option.empty() && entry.option == option) return entry.value;
  }
  return std::nullopt;
}

// The values the command line takes, as a sentence lists them: "time or lives".
template <class E>
std::string OptionList() {
  std::string list;
  // `last` trails one option behind, so the final one can be joined with "or". For Drone, `list`
  // grows to "balanced", then "balanced, fast", and the result is "balanced, fast or heavy". A
  // single option comes back alone, and none gives an empty string.
  std::string_view last;
  for (const EnumName<E>& entry : EnumNames<E>()) {
    if (entry.option.empty()) continue;
    if (!last.empty()) list += (list.empty() ? "" : ", ") + std::string(last);
    last = entry.option;
  }
  return list.empty() ? std::string(last) : list + " or " + std::string(last);
}

}  // namespace game
