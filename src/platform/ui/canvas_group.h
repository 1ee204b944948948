#pragma once

#include "platform/core/component.h"

namespace engine {

// Fades a whole UI subtree and switches its controls and pointer hits off together; nested
// groups multiply unless `ignoreParentGroups` is set.
class CanvasGroup : public Component {
 public:
  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;
};

}  // namespace engine
