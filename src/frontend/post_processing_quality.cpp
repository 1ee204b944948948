/*
 * Hands cameras the post-processing profile that belongs to the window's quality level. Enabled
 * instances list themselves in a shared vector, so UpdateAll can reapply the profile to them after
 * the level changes.
 */
#include "frontend/post_processing_quality.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/render/scene/post_processing_behaviour.h"
#include "platform/render/scene/window_service.h"

namespace game {

std::vector<PostProcessingQuality*> PostProcessingQuality::Instances;

void PostProcessingQuality::OnEnable() { Instances.push_back(this); }

void PostProcessingQuality::OnDisable() { std::erase(Instances, this); }

void PostProcessingQuality::Start() { SetProfile(); }

void PostProcessingQuality::SetProfile() {
  const engine::WindowService* service = engine().GetService<engine::WindowService>();
  const int level = service ? static_cast<int>(service->window().qualityLevel()) : 0;
  // With three profiles, levels 0 to 2 are usable; any other level leaves the behaviours' profiles
  // as they were.
  if (level < 0 || level >= static_cast<int>(profiles.size())) return;
  for (const auto& behaviour : behaviours) {
    if (behaviour) behaviour->profile = profiles[level];
  }
}

void PostProcessingQuality::UpdateAll() {
  for (PostProcessingQuality* instance : Instances) instance->SetProfile();
}

}  // namespace game
