/*
 * Lets a seated phone's data records work the menus. Each record first may end the player
 * selection of the console menu, then, if it carries a primary shot, presses the selected control
 * and moves the selection on. Nothing is remembered between records, so every record with the shot
 * flag set counts as a press.
 */
#include "remote/phone_menu_control.h"

#include "frontend/main_menu_engine.h"
#include "net/wire/messages.h"
#include "platform/core/game_object.h"
#include "platform/ui/animator.h"
#include "platform/ui/button.h"
#include "platform/ui/event_system.h"

namespace game {
namespace {

constexpr float kPush = 0.5f;

// Every threshold at +0.5, so a stick at rest (0, 0, 0) picks the neighbour above.
engine::MoveDirection DirectionOf(const RemoteJoystickDataMsg& msg) {
  if (msg.iY < kPush) return engine::MoveDirection::Up;
  if (msg.iY > kPush) return engine::MoveDirection::Down;
  if (msg.iX > kPush) return engine::MoveDirection::Right;
  if (msg.iX < kPush) return engine::MoveDirection::Left;
  return engine::MoveDirection::None;
}

}  // namespace

void PhoneMenuControl::Apply(engine::Engine& engine, const RemoteJoystickDataMsg& msg) {
  EndPlayerSelection(msg);
  if (msg.ShootPrimary) PressSelected(engine, msg);
}

void PhoneMenuControl::EndPlayerSelection(const RemoteJoystickDataMsg& msg) {
  MainMenuEngine* menu = MainMenuEngine::Instance;
  // The comparison is strict and sits just above the resting lift of 1, so a hovering phone does
  // not leave the selection; the app's 1.5 for lift up does.
  if (msg.Lift <= LiftToContinue || !menu || !menu->IsInPlayersSelections) return;
  if (engine::Animator* screens = menu->anim.get()) screens->SetTrigger("LevelSelector");
}

void PhoneMenuControl::PressSelected(engine::Engine& engine, const RemoteJoystickDataMsg& msg) {
  engine::EventSystem* events = engine::EventSystem::Current(engine);
  engine::Selectable* selected = events ? events->currentSelectable() : nullptr;
  if (!selected) return;
  // Taken before the press, so that it can tell afterwards whether the control still exists; the
  // raw pointer could not.
  const engine::Handle<engine::Selectable> pressed(selected);
  // A selected control that is no button, or a disabled one, is not pressed, but the selection
  // still moves on from it.
  if (auto* button = dynamic_cast<engine::Button*>(selected); button && button->IsInteractable()) {
    button->Press();
    events->onSubmitted.Invoke();
  }
  // The press may have closed the screen; only a control that is still there has neighbours.
  if (!pressed) return;
  const engine::MoveDirection direction = DirectionOf(msg);
  engine::Selectable* next = direction == engine::MoveDirection::None ? nullptr : pressed->Neighbour(direction);
  if (!next) return;
  engine::EventSystem::Select(engine, next);
  events->onMoved.Invoke();
}

}  // namespace game
