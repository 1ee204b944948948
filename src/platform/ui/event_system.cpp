/*
 * Turns keyboard, gamepad, mouse and touch state into selection changes and calls on Selectable
 * controls. Each frame the current system handles pointers first, then either feeds a text field
 * being edited or reads one move and one submit or cancel. Pointer presses pass through
 * PointerOnOpenList before any raycast, so an open drop-down gets them ahead of the controls
 * around it. A press remembers its target until release, and PointerUp decides whether the pair
 * counts as a click. Selection changes made here go through SetSelectedGameObject, which keeps the
 * deselect and select calls paired.
 */
#include "platform/ui/event_system.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/input/input_axes.h"
#include "platform/input/input_service.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/graphic.h"
#include "platform/ui/input_field.h"
#include "platform/ui/ui_service.h"
#include "platform/ui/ui_tree.h"

namespace engine {
namespace {

constexpr float kStickDeadZone = 0.19f;

// Keeps the sign of the stronger input: 0.4 and -0.9 give -0.9. On equal strength the first one
// stays.
float Furthest(float a, float b) { return std::fabs(b) > std::fabs(a) ? b : a; }

bool Usable(const Selectable* selectable) { return selectable && selectable->IsInteractable(); }

}  // namespace

// Without a UiService the first EventSystem found in the engine stands in.
EventSystem* EventSystem::Current(Engine& engine) {
  if (const auto* service = engine.GetService<UiService>()) return service->CurrentEventSystem(engine);
  return engine.FindObjectOfType<EventSystem>();
}

void EventSystem::Select(Engine& engine, Selectable* control) {
  if (EventSystem* events = Current(engine)) events->SetSelectedGameObject(control ? &control->gameObject() : nullptr);
}

Selectable* EventSystem::currentSelectable() const {
  GameObject* object = selected_.get();
  if (!object) return nullptr;
  Selectable* found = selectable_.get();
  // The cached control counts only while it still belongs to the selected object and is not about
  // to be destroyed; otherwise it is looked up again.
  if (found && &found->gameObject() == object && !found->destroyPending()) return found;
  found = object->GetComponent<Selectable>();
  selectable_ = found;
  return found;
}

void EventSystem::SetSelectedGameObject(GameObject* object) {
  // Deselecting can run listeners, such as a text field's onEndEdit, that try to select something
  // themselves. The flag drops those nested calls so that the outer change completes.
  if (selecting_ || object == selected_.get()) return;
  selecting_ = true;
  // Has to run before selected_ changes, because currentSelectable derives the old control from
  // it.
  if (Selectable* old = currentSelectable()) old->OnDeselect();
  selected_ = object;
  if (Selectable* now = currentSelectable()) now->OnSelect();
  selecting_ = false;
}

void EventSystem::OnEnable() {
  if (auto* service = engine().GetService<UiService>()) service->RegisterEventSystem(*this);
}

// Drops hover, pending presses and the repeat state, so that input from before the pause does not
// carry over on enabling. The selection is kept.
void EventSystem::OnDisable() {
  if (auto* service = engine().GetService<UiService>()) service->UnregisterEventSystem(*this);
  SetHovered(nullptr);
  mousePress_.Reset();
  touchPresses_.clear();
  repeater_.Reset();
}

void EventSystem::Start() {
  // A selection made before Start wins over the default one.
  if (!selected_ && firstSelectedGameObject) SetSelectedGameObject(firstSelectedGameObject.get());
}

bool EventSystem::IsCurrent() { return Current(engine()) == this; }

void EventSystem::Update() {
  const auto* input = engine().GetService<InputService>();
  if (!input || !IsCurrent()) return;
  if (pointerInput) {
    ProcessMouse(*input);
    ProcessTouches(*input);
  }
  // Unscaled time keeps move repeats and Backspace repeats independent of the game's time scale.
  const double now = time().unscaledTimeAsDouble();
  // Looked up after the pointer handling, which may just have moved the selection or ended the
  // editing.
  if (auto* field = dynamic_cast<InputField*>(currentSelectable()); field && field->isFocused()) {
    // Typing belongs to the keyboard, whoever else may move the selection.
    field->ProcessKeyboard(*input, now);
    if (PadButtonDown(*input, 0) || PadButtonDown(*input, 1)) field->DeactivateInputField();
    repeater_.Reset();
    // Return here even if the field has just stopped editing: the same Return or pad button would
    // otherwise count as a submit below and start editing again.
    return;
  }
  const MoveDirection move = repeater_.Step(ReadDirection(*input), now, repeatDelay, repeatInterval);
  if (move != MoveDirection::None) Navigate(move);
  // Read again after Navigate, so a submit in the same frame goes to the newly selected control.
  Selectable* selected = currentSelectable();
  if (SubmitPressed(*input)) {
    if (Usable(selected)) {
      selected->OnSubmit();
      onSubmitted.Invoke();
    }
  } else if (CancelPressed(*input)) {
    if (selected) selected->OnCancel();
  }
}

MoveDirection EventSystem::ReadDirection(const InputService& input) const {
  float x = 0.0f, y = 0.0f;
  if (keyboardNavigation) {
    x = (input.GetKey(KeyCode::RightArrow) ? 1.0f : 0.0f) - (input.GetKey(KeyCode::LeftArrow) ? 1.0f : 0.0f);
    y = (input.GetKey(KeyCode::UpArrow) ? 1.0f : 0.0f) - (input.GetKey(KeyCode::DownArrow) ? 1.0f : 0.0f);
  }
  // Pads are numbered from 1 and stored from 0; numbers out of range and unconnected pads are
  // skipped. The strongest deflection among keys, sticks and d-pads wins on each axis, and only
  // the sticks pass through the dead zone.
  for (const int pad : gamepads) {
    if (pad < 1 || pad > kMaxGamepads) continue;
    const GamepadState& state = input.state().gamepads[static_cast<size_t>(pad - 1)];
    if (!state.connected) continue;
    x = Furthest(Furthest(x, ApplyDeadZone(state.Axis(GamepadAxis::LeftX), kStickDeadZone)), state.Axis(GamepadAxis::DpadX));
    y = Furthest(Furthest(y, ApplyDeadZone(state.Axis(GamepadAxis::LeftY), kStickDeadZone)), state.Axis(GamepadAxis::DpadY));
  }
  if (std::max(std::fabs(x), std::fabs(y)) < moveThreshold) return MoveDirection::None;
  // The larger axis decides, and a tie goes to the horizontal one: x 0.6 with y -0.6 is a move to
  // the right.
  if (std::fabs(x) >= std::fabs(y)) return x > 0.0f ? MoveDirection::Right : MoveDirection::Left;
  return y > 0.0f ? MoveDirection::Up : MoveDirection::Down;
}

bool EventSystem::PadButtonDown(const InputService& input, int button) const {
  return std::any_of(gamepads.begin(), gamepads.end(), [&](int pad) {
    return pad >= 1 && pad <= kMaxGamepads && input.GetGamepadButtonDown(pad, button);
  });
}

bool EventSystem::SubmitPressed(const InputService& input) const {
  const bool key = keyboardNavigation && (input.GetKeyDown(KeyCode::Return) || input.GetKeyDown(KeyCode::KeypadEnter));
  return key || PadButtonDown(input, 0);
}

bool EventSystem::CancelPressed(const InputService& input) const {
  return (keyboardNavigation && input.GetKeyDown(KeyCode::Escape)) || PadButtonDown(input, 1);
}

void EventSystem::Navigate(MoveDirection direction) {
  GameObject* object = selected_.get();
  Selectable* selected = currentSelectable();
  // With no usable starting point the move only selects the default object, and onMoved is not
  // raised.
  if (!object || !object->activeInHierarchy() || !selected) {
    GameObject* first = firstSelectedGameObject.get();
    if (first && first != object && first->activeInHierarchy()) SetSelectedGameObject(first);
    return;
  }
  // The control gets the move first, so an open list can consume it; only a refused move looks for
  // a neighbour.
  if (selected->IsInteractable() && selected->OnMove(direction)) {
    if (!selected->HasModalFocus() || dynamic_cast<Dropdown*>(selected)) onMoved.Invoke();
    return;
  }
  if (Selectable* next = selected->FindSelectable(direction)) {
    SetSelectedGameObject(&next->gameObject());
    onMoved.Invoke();
  }
}

Selectable* EventSystem::RaycastSelectable(Vector2 screen) const {
  const auto* service = engine().GetService<UiService>();
  if (!service) return nullptr;
  const std::vector<Canvas*> canvases = service->CanvasesInDrawOrder();
  const ScreenSize size = CurrentScreenSize(engine());
  // Walks the draw order backwards, so the canvas drawn last is tested first.
  for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
    const CanvasPlacement placement = PlaceCanvas(**it, size);
    if (!placement.onScreen) continue;
    const Graphic* top = nullptr;
    WalkCanvas(placement, [&](const UiNode& node) {
      if (!node.blocksRaycasts || !RectContains(placement.ToScreen(node.canvasRect), screen)) return;
      for (const Graphic* graphic : node.object->GetComponents<Graphic>()) {
        // Each later match replaces the earlier one, leaving the last graphic visited as the top
        // one.
        if (graphic->enabled() && graphic->raycastTarget) top = graphic;
      }
    });
    // Ends the search even when the graphic belongs to no control: a plain panel hides the
    // controls on the canvases below it.
    if (top) return top->gameObject().GetComponentInParent<Selectable>();
  }
  return nullptr;
}

void EventSystem::SetHovered(Selectable* hovered) {
  if (hovered_.get() == hovered) return;
  if (Selectable* old = hovered_.get()) old->SetHovered(false);
  hovered_ = hovered;
  if (hovered) hovered->SetHovered(true);
}

// An open drop-down list takes the pointer: moving highlights options, a press takes the one
// under it or, anywhere else, closes the list.
bool EventSystem::PointerOnOpenList(Vector2 position, bool pressed) {
  auto* dropdown = dynamic_cast<Dropdown*>(currentSelectable());
  if (!dropdown || !dropdown->isExpanded()) return false;
  const int option = dropdown->OptionAt(position);
  if (option >= 0) dropdown->Highlight(option);
  // A mere move is still reported as taken, which keeps the controls under the list from being
  // hovered.
  if (!pressed) return true;
  if (option >= 0) {
    dropdown->Choose(option);
  } else {
    // This includes a press on the drop-down itself. As callers record no press target in that
    // case, the release does not click the control and open the list again.
    dropdown->Hide();
  }
  return true;
}

// A press that hits no usable control ends text editing but leaves the selection where it is.
void EventSystem::PointerDown(Selectable* hit, const PointerEvent& event) {
  if (!Usable(hit)) {
    if (auto* field = dynamic_cast<InputField*>(currentSelectable())) field->DeactivateInputField();
    return;
  }
  SetSelectedGameObject(&hit->gameObject());
  hit->OnPointerDown(event);
}

void EventSystem::PointerUp(Selectable* target, const PointerEvent& event) {
  if (!target) return;
  // Sent even when the pointer has left the control, so that a held state can end. The click needs
  // a second raycast to land on the same, still usable control.
  target->OnPointerUp(event);
  if (Usable(target) && RaycastSelectable(event.position) == target) {
    target->OnPointerClick(event);
    onSubmitted.Invoke();
  }
}

void EventSystem::ProcessMouse(const InputService& input) {
  const Vector2 position = input.mousePosition();
  // The first position seen is where the pointer happens to rest when the window opens, not
  // a move: it must not take the selection away from the menu's first button.
  const bool moved = lastMouse_ && !(*lastMouse_ == position);
  lastMouse_ = position;
  const PointerEvent event{position, -1};
  const bool down = input.GetMouseButtonDown(0);
  if (input.state().mouseScroll != 0.0f) {
    if (auto* dropdown = dynamic_cast<Dropdown*>(currentSelectable()); dropdown && dropdown->isExpanded()) {
      // Scrolling up moves the window one row towards the first option, whatever the size of the
      // scroll value.
      dropdown->ScrollBy(input.state().mouseScroll > 0.0f ? -1 : 1);
    }
  }
  // A resting mouse is left out, so it does not pull the highlight back while keys move it.
  if ((moved || down) && PointerOnOpenList(position, down)) {
    SetHovered(nullptr);
    return;
  }
  // The raycast is skipped while the mouse is idle, and the last hovered control is used instead.
  Selectable* hit = (moved || down || input.GetMouseButtonUp(0) || mousePress_) ? RaycastSelectable(position) : hovered_.get();
  SetHovered(hit);
  if (moved && hoverSelects && !mousePress_ && Usable(hit) && &hit->gameObject() != selected_.get()) {
    const Selectable* selected = currentSelectable();
    // Hovering must not steal the selection from an open list or a field being edited, since
    // deselecting would close or end it.
    if (!selected || !selected->HasModalFocus()) {
      SetSelectedGameObject(&hit->gameObject());
      onMoved.Invoke();
    }
  }
  if (down) {
    mousePress_ = Usable(hit) ? hit : nullptr;
    PointerDown(hit, event);
  } else if (Selectable* pressed = mousePress_.get(); pressed && input.GetMouseButton(0)) {
    if (moved) pressed->OnDrag(event);
  }
  // Tested apart from the press, so a press and release within one frame still make a click.
  if (input.GetMouseButtonUp(0)) {
    PointerUp(mousePress_.get(), event);
    mousePress_.Reset();
  }
}

void EventSystem::ProcessTouches(const InputService& input) {
  const std::vector<TouchPoint>& touches = input.state().touches;
  // Touches that vanished without an end are lifted where they were last seen.
  for (auto it = touchPresses_.begin(); it != touchPresses_.end();) {
    const bool present = std::any_of(touches.begin(), touches.end(), [&](const TouchPoint& t) { return t.id == it->id; });
    if (present) {
      ++it;
      continue;
    }
    // Only the release is sent, not PointerUp, so a vanished touch does not click.
    if (Selectable* target = it->target.get()) target->OnPointerUp({it->position, it->id});
    it = touchPresses_.erase(it);
  }
  for (const TouchPoint& touch : touches) {
    const PointerEvent event{touch.position, touch.id};
    auto press = std::find_if(touchPresses_.begin(), touchPresses_.end(), [&](const TouchPress& p) { return p.id == touch.id; });
    if (touch.phase == TouchPhase::Began) {
      if (PointerOnOpenList(touch.position, true)) continue;
      Selectable* hit = RaycastSelectable(touch.position);
      PointerDown(hit, event);
      // Remembered only if the control is still usable after its press handlers ran, and once per
      // touch id.
      if (Usable(hit) && press == touchPresses_.end()) touchPresses_.push_back({touch.id, hit, touch.position});
      continue;
    }
    if (press == touchPresses_.end()) continue;
    press->position = touch.position;
    if (touch.phase == TouchPhase::Ended) {
      // The target is copied and the entry erased first, because click handlers can run code that
      // disables this system and clears touchPresses_.
      const Handle<Selectable> target = press->target;
      touchPresses_.erase(press);
      PointerUp(target.get(), event);
    } else if (Selectable* target = press->target.get(); target && touch.phase == TouchPhase::Moved) {
      target->OnDrag(event);
    }
  }
}

}  // namespace engine
