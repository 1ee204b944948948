#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/math/color.h"

namespace engine {
class MeshRenderer;
}

namespace game {

// The glowing band that tells a local player's drone from the others of the same model, in the
// colour of the player's slot; drones nobody at this screen flies keep it dark and hidden.
class PlayerMarking : public engine::Component {
 public:
  std::vector<engine::Handle<engine::MeshRenderer>> Marks;

  void Show(const engine::Color& color);
  bool shown() const { return shown_; }
  const engine::Color& color() const { return color_; }

 protected:
  void Awake() override;

 private:
  engine::Color color_ = engine::Color::White();
  bool shown_ = false;
};

}  // namespace game
