#pragma once

#include "platform/core/component.h"
#include "platform/core/content/field_codec.h"
#include "platform/render/render_frame.h"

namespace engine {

// Draws one primitive shape with the object's transform (scale sizes the unit shape).
class MeshRenderer : public Component {
 public:
  PrimitiveShape shape = PrimitiveShape::Box;
  Material material;
  bool castShadows = true;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
