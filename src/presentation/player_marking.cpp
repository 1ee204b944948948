#include "presentation/player_marking.h"

#include "platform/render/scene/mesh_renderer.h"

namespace game {
namespace {

// Bright enough to glow in the bloom of the higher qualities, and to read in daylight without it.
constexpr float kGlow = 1.1f;

}  // namespace

void PlayerMarking::Awake() {
  if (shown_) return;
  for (const auto& mark : Marks) {
    if (mark) mark->gameObject().SetActive(false);
  }
}

void PlayerMarking::Show(const engine::Color& color) {
  color_ = color;
  shown_ = true;
  for (const auto& mark : Marks) {
    engine::MeshRenderer* renderer = mark.get();
    if (!renderer) continue;
    renderer->material.baseColor = color;
    renderer->material.emission = engine::Color{color.r * kGlow, color.g * kGlow, color.b * kGlow, 1.0f};
    renderer->gameObject().SetActive(true);
  }
}

}  // namespace game
