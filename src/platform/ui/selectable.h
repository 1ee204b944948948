#pragma once

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/math/color.h"
#include "platform/math/vector3.h"

namespace engine {

class Graphic;

enum class MoveDirection { None, Left, Up, Right, Down };
enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };
enum class SelectableTransition { None, ColorTint };

// The tint of a control's target graphic in each state; fades take `fadeDuration` seconds of
// real time, so menus behind a paused match still respond.
struct ColorBlock {
  Color normalColor{1.0f, 1.0f, 1.0f, 1.0f};
  Color highlightedColor{0.96f, 0.96f, 0.96f, 1.0f};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
  Color selectedColor{0.96f, 0.96f, 0.96f, 1.0f};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  float colorMultiplier = 1.0f;
  float fadeDuration = 0.1f;
};

// A pointer (the mouse, or one touch) acting on a control.
struct PointerEvent {
  Vector2 position;  // screen pixels from the bottom-left corner
  int pointerId = -1;  // -1 for the mouse, else the touch id
};

// A control that can hold the event system's selection. Navigation is explicit: each
// direction names the control it leads to, and a direction without one keeps the selection
// where it is.
class Selectable : public Component {
 public:
  bool interactable = true;
  SelectableTransition transition = SelectableTransition::ColorTint;
  // The graphic that shows the state; the control's own graphic when none is given.
  Handle<Graphic> targetGraphic;
  ColorBlock colors;
  Handle<Selectable> selectOnUp;
  Handle<Selectable> selectOnDown;
  Handle<Selectable> selectOnLeft;
  Handle<Selectable> selectOnRight;

  // Its own flag, the canvas groups above it, and its object active and it enabled.
  bool IsInteractable() const;
  // Makes it the current event system's selection (it may still be inactive: it shows as
  // selected once it appears).
  void Select();
  bool isSelected() const { return selected_; }
  bool isHovered() const { return hovered_; }
  bool isPressed() const { return pressed_; }
  SelectionState currentSelectionState() const;

  Selectable* Neighbour(MoveDirection direction) const;
  // The neighbour in `direction`; one that cannot take the selection now (inactive, not
  // interactable) is passed over to its own neighbour in the same direction.
  Selectable* FindSelectable(MoveDirection direction) const;

  // The event system's side.
  virtual void OnSelect();
  virtual void OnDeselect();
  virtual void OnSubmit() {}
  virtual void OnCancel() {}
  // A move while selected; true when the control used it itself (a slider's value, an open
  // list) instead of passing the selection on.
  virtual bool OnMove(MoveDirection /*direction*/) { return false; }
  virtual void OnPointerDown(const PointerEvent& event);
  virtual void OnDrag(const PointerEvent& /*event*/) {}
  virtual void OnPointerUp(const PointerEvent& event);
  virtual void OnPointerClick(const PointerEvent& /*event*/) {}
  void SetHovered(bool hovered) { hovered_ = hovered; }
  // While true the control takes every key and pointer press (an open drop-down list, a text
  // field being edited).
  virtual bool HasModalFocus() const { return false; }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  Color TargetTint() const;
  void ApplyTint(bool instant);

  bool selected_ = false;
  bool hovered_ = false;
  bool pressed_ = false;
  SelectionState shownState_ = SelectionState::Normal;
  Color tintFrom_ = Color::White();
  Color tintTo_ = Color::White();
  double fadeStart_ = 0.0;
};

}  // namespace engine
