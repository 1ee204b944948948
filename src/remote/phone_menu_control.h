#pragma once

namespace engine {
class Engine;
}  // namespace engine

namespace game {

class RemoteJoystickDataMsg;

// What a seated phone's input does to the menus, in whatever scene is shown: lifting ends the
// console menu's player selection, as Return does; a primary press presses the selected button
// and then moves the selection to a neighbour chosen by the stick (the one above it for the
// phone app, which sends no vertical component).
class PhoneMenuControl {
 public:
  static constexpr float LiftToContinue = 1.01f;

  static void Apply(engine::Engine& engine, const RemoteJoystickDataMsg& msg);

 private:
  static void EndPlayerSelection(const RemoteJoystickDataMsg& msg);
  static void PressSelected(engine::Engine& engine, const RemoteJoystickDataMsg& msg);
};

}  // namespace game
