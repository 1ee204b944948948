#pragma once

#include "platform/core/component.h"
#include "platform/core/content/component_registry.h"

namespace game {

// Puts a pooled effect or splash back into its pool (deactivates it) a while after each
// spawn, once its particles and sound have played.
class EffectLifetime : public engine::Component {
 public:
  float Duration = 1.0f;

 protected:
  void OnEnable() override;
};

}  // namespace game
