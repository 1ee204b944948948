#pragma once

#include "platform/core/content/events.h"
#include "platform/ui/selectable.h"

namespace engine {

struct UiComponentFields;
// An on/off switch. `graphic` (a check mark) is shown exactly while it is on. Setting the
// value runs `onValueChanged` only when the value really changes.
class Toggle : public Selectable {
 public:
  Event<bool> onValueChanged;
  Handle<Graphic> graphic;

  bool isOn() const { return isOn_; }
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);

  void OnSubmit() override;
  void OnPointerClick(const PointerEvent& event) override;

 protected:
  void Awake() override;

 private:
  friend struct UiComponentFields;
  void ShowGraphic();
  bool isOn_ = false;
};

}  // namespace engine
