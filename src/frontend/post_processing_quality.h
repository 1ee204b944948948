#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/render/render_frame.h"

namespace engine {
class PostProcessingBehaviour;
}

namespace game {

// Gives a set of cameras' post-processing the profile of the current graphics quality level.
class PostProcessingQuality : public engine::Component {
 public:
  static std::vector<PostProcessingQuality*> Instances;

  std::vector<engine::Handle<engine::PostProcessingBehaviour>> behaviours;
  // One per quality level, in level order.
  std::vector<engine::PostProcessProfile> profiles;

  void SetProfile();
  static void UpdateAll();

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
};

}  // namespace game
