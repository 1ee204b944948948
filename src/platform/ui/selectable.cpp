/*
 * Keeps a control's interaction state and shows it as a tint. Selection, pointer and hover calls
 * only set flags; Update derives one SelectionState from them and starts a fade when it differs
 * from the one last shown. Whether the control is interactable is worked out afresh each time, so
 * a change in a canvas group above shows at the next Update. A subclass overriding Awake has to
 * call this one, or the target graphic gets no default.
 */
#include "platform/ui/selectable.h"

#include "platform/core/engine.h"
#include "platform/core/time.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_space.h"

namespace engine {
namespace {

// Ends a walk caught in a ring of non-interactable controls that leaves out the starting one,
// which FindSelectable's test against `this` cannot notice.
constexpr int kLongestSkip = 32;

// Walks from the object itself upwards. A group's own `interactable` is tested before
// `ignoreParentGroups`, so ignoring parents never lifts its own block.
bool GroupsAllowInteraction(const GameObject& object) {
  for (const Transform* t = &object.transform(); t; t = t->parent()) {
    const auto* group = t->gameObject().GetComponent<CanvasGroup>();
    if (!group || !group->enabled()) continue;
    if (!group->interactable) return false;
    if (group->ignoreParentGroups) return true;
  }
  return true;
}

}  // namespace

bool Selectable::IsInteractable() const {
  return interactable && isActiveAndEnabled() && GroupsAllowInteraction(gameObject());
}

void Selectable::Select() {
  if (EventSystem* events = EventSystem::Current(engine())) events->SetSelectedGameObject(&gameObject());
}

// The order is the priority: a control both pressed and selected shows as Pressed.
SelectionState Selectable::currentSelectionState() const {
  if (!IsInteractable()) return SelectionState::Disabled;
  if (pressed_) return SelectionState::Pressed;
  if (selected_) return SelectionState::Selected;
  if (hovered_) return SelectionState::Highlighted;
  return SelectionState::Normal;
}

Selectable* Selectable::Neighbour(MoveDirection direction) const {
  switch (direction) {
    case MoveDirection::Left: return selectOnLeft.get();
    case MoveDirection::Right: return selectOnRight.get();
    case MoveDirection::Up: return selectOnUp.get();
    case MoveDirection::Down: return selectOnDown.get();
    case MoveDirection::None: break;
  }
  return nullptr;
}

Selectable* Selectable::FindSelectable(MoveDirection direction) const {
  const Selectable* from = this;
  for (int step = 0; step < kLongestSkip; ++step) {
    Selectable* next = from->Neighbour(direction);
    if (!next || next == this) return nullptr;
    if (next->IsInteractable()) return next;
    from = next;
  }
  return nullptr;
}

void Selectable::OnSelect() { selected_ = true; }
void Selectable::OnDeselect() { selected_ = false; }
void Selectable::OnPointerDown(const PointerEvent& /*event*/) { pressed_ = true; }
void Selectable::OnPointerUp(const PointerEvent& /*event*/) { pressed_ = false; }

void Selectable::Awake() {
  if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable() {
  shownState_ = currentSelectionState();
  ApplyTint(true);
}

// `selected_` stays set, since an inactive control may still be the event system's selection.
void Selectable::OnDisable() {
  hovered_ = false;
  pressed_ = false;
}

Color Selectable::TargetTint() const {
  Color tint;
  switch (shownState_) {
    case SelectionState::Normal: tint = colors.normalColor; break;
    case SelectionState::Highlighted: tint = colors.highlightedColor; break;
    case SelectionState::Pressed: tint = colors.pressedColor; break;
    case SelectionState::Selected: tint = colors.selectedColor; break;
    case SelectionState::Disabled: tint = colors.disabledColor; break;
  }
  const float m = colors.colorMultiplier;
  return {std::min(tint.r * m, 1.0f), std::min(tint.g * m, 1.0f), std::min(tint.b * m, 1.0f), std::min(tint.a * m, 1.0f)};
}

void Selectable::ApplyTint(bool instant) {
  Graphic* graphic = targetGraphic.get();
  if (transition != SelectableTransition::ColorTint || !graphic) return;
  // A fade starts from the graphic's present tint, so one that interrupts another does not jump.
  tintFrom_ = instant ? TargetTint() : graphic->tint();
  tintTo_ = TargetTint();
  fadeStart_ = time().unscaledTimeAsDouble();
  graphic->SetTint(instant || colors.fadeDuration <= 0.0f ? tintTo_ : tintFrom_);
}

void Selectable::Update() {
  const SelectionState state = currentSelectionState();
  if (state != shownState_) {
    shownState_ = state;
    ApplyTint(false);
  }
  Graphic* graphic = targetGraphic.get();
  // Also keeps the division below from meeting a duration of 0; ApplyTint has then already set the
  // final tint.
  if (transition != SelectableTransition::ColorTint || !graphic || colors.fadeDuration <= 0.0f) return;
  const double elapsed = time().unscaledTimeAsDouble() - fadeStart_;
  graphic->SetTint(Lerp(tintFrom_, tintTo_, static_cast<float>(elapsed / colors.fadeDuration)));
}

}  // namespace engine
