#include "platform/render/scene/render_service.h"

#include <algorithm>

namespace engine {

void RenderService::AddCamera(Camera& camera) {
  if (std::find(cameras_.begin(), cameras_.end(), &camera) == cameras_.end()) cameras_.push_back(&camera);
}

void RenderService::RemoveCamera(Camera& camera) { std::erase(cameras_, &camera); }

}  // namespace engine
