#pragma once

#include "platform/core/component.h"
#include "platform/core/content/field_codec.h"
#include "platform/render/render_frame.h"

namespace engine {

// How the camera on the same object finishes its picture. Quality settings swap `profile`;
// a camera without an enabled behaviour uses the default profile.
class PostProcessingBehaviour : public Component {
 public:
  PostProcessProfile profile;
};

}  // namespace engine
