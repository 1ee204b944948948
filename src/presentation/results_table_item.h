#pragma once

#include "platform/core/component.h"
#include "platform/core/content/component_registry.h"
#include "platform/core/handle.h"

namespace engine {
class UiImage;
class Text;
}  // namespace engine

namespace game {

// One row of the results table.
class ResultsTableItem : public engine::Component {
 public:
  engine::Handle<engine::Text> Place;
  engine::Handle<engine::Text> PlayerName;
  engine::Handle<engine::UiImage> Drone;
  engine::Handle<engine::Text> Points;
  engine::Handle<engine::UiImage> BG;
};

}  // namespace game
