#pragma once

#include "platform/core/component.h"
#include "platform/core/content/field_codec.h"
#include "platform/render/render_frame.h"

namespace engine {

// The light, sky and fog of a scene; the first enabled one is drawn.
class SceneEnvironment : public Component, public Environment {
 public:
  const Environment& settings() const { return *this; }

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
