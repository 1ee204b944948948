#pragma once

#include "platform/core/content/events.h"
#include "platform/ui/selectable.h"

namespace engine {

// A button that reports being held: pressed when a pointer goes down on it (or submit is
// pressed while it is selected), released when that pointer lets go. Touch controls such as
// lift and fire are made of these.
class HoldButton : public Selectable {
 public:
  Event<> onPress;
  Event<> onRelease;

  bool isHeld() const { return held_; }

  void OnPointerDown(const PointerEvent& event) override;
  void OnPointerUp(const PointerEvent& event) override;
  void OnSubmit() override;

 protected:
  void OnDisable() override;

 private:
  void Press();
  void Release();
  bool held_ = false;
};

}  // namespace engine
