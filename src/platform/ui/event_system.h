#pragma once

#include <optional>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/content/events.h"
#include "platform/core/handle.h"
#include "platform/math/vector3.h"
#include "platform/ui/move_repeater.h"
#include "platform/ui/selectable.h"

namespace engine {

class InputService;
class UiService;

// The one current selection of the UI and the input that moves and presses it. The current
// event system is the first enabled one of the loaded scenes (the kept scene's first); others
// wait. Every frame it reads, from the devices it is allowed to listen to:
// - the arrow keys, and each allowed pad's left stick and d-pad: one move per push, repeated
//   after `repeatDelay` and then every `repeatInterval` seconds of real time while held;
// - submit: Return (or keypad Enter), and button 0 of an allowed pad; cancel: Escape and
//   button 1 (they close an open drop-down list or end text editing);
// - the mouse: moving over a control selects it, a press and release over the same control
//   clicks it; touches: a tap (start and end on the same control) clicks it.
// Pointer hits use the screen canvases' rectangles in pixels, top canvas first; a graphic that
// takes pointer hits hides whatever lies below it. A press on empty space keeps the selection.
class EventSystem : public Component {
 public:
  // Selected when the system starts, and when a move comes while nothing usable is selected.
  Handle<GameObject> firstSelectedGameObject;
  bool keyboardNavigation = true;
  // The pads (1 … 4) whose sticks, d-pads and buttons count.
  std::vector<int> gamepads{1, 2, 3, 4};
  bool pointerInput = true;
  bool hoverSelects = true;
  float repeatDelay = 0.5f;
  float repeatInterval = 0.1f;
  float moveThreshold = 0.5f;
  // A move that changed something (the selection, a slider, a list's highlight), and a submit or
  // click that reached a usable control: what a menu plays its sounds on.
  Event<> onMoved;
  Event<> onSubmitted;

  static EventSystem* Current(Engine& engine);
  // Makes `control` (nullptr: nothing) the current event system's selection; without an event
  // system nothing happens.
  static void Select(Engine& engine, Selectable* control);

  GameObject* currentSelectedGameObject() const { return selected_.get(); }
  Selectable* currentSelectable() const;
  // Deselects the old control (closing its list, ending its editing) and selects the new one;
  // nullptr clears the selection. A call from inside a deselect or select is ignored.
  void SetSelectedGameObject(GameObject* object);

  // The topmost control under a screen point, if the topmost graphic there belongs to one.
  Selectable* RaycastSelectable(Vector2 screen) const;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;

 private:
  struct TouchPress {
    int id = 0;
    Handle<Selectable> target;
    Vector2 position;
  };

  bool IsCurrent();
  MoveDirection ReadDirection(const InputService& input) const;
  bool SubmitPressed(const InputService& input) const;
  bool CancelPressed(const InputService& input) const;
  bool PadButtonDown(const InputService& input, int button) const;
  void Navigate(MoveDirection direction);
  void ProcessMouse(const InputService& input);
  void ProcessTouches(const InputService& input);
  bool PointerOnOpenList(Vector2 position, bool pressed);
  void PointerDown(Selectable* hit, const PointerEvent& event);
  void PointerUp(Selectable* target, const PointerEvent& event);
  void SetHovered(Selectable* hovered);

  Handle<GameObject> selected_;
  // The selected object's Selectable as last found: it is asked for several times a frame, and
  // finding it means trying every component of the object. A component is only ever added
  // after the others, so the one found stays the first until it goes.
  mutable Handle<Selectable> selectable_;
  Handle<Selectable> hovered_;
  Handle<Selectable> mousePress_;
  std::vector<TouchPress> touchPresses_;
  std::optional<Vector2> lastMouse_;
  MoveRepeater repeater_;
  bool selecting_ = false;
};

}  // namespace engine
