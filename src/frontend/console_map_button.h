#pragma once

#include "frontend/map_object.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace engine {
class UiImage;
}

namespace game {

// One map of the map selection screen.
class ConsoleMapButton : public engine::Component {
 public:
  engine::Handle<engine::UiImage> Preview;
  MapObject Map;

  void SetCurrentMap();
  void StartMap();

 protected:
  void Start() override;
};

}  // namespace game
