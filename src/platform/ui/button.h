#pragma once

#include "platform/core/content/events.h"
#include "platform/ui/selectable.h"

namespace engine {

// Runs `onClick` when submitted while selected, or clicked or tapped.
class Button : public Selectable {
 public:
  Event<> onClick;

  // As a click: nothing unless the button is interactable.
  void Press();

  void OnSubmit() override { Press(); }
  void OnPointerClick(const PointerEvent& /*event*/) override { Press(); }
};

}  // namespace engine
