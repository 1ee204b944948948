#pragma once

#include <string>
#include <vector>

#include "frontend/translation_manager.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace engine {
class Text;
}

namespace game {

// Puts a label's text into the system language once, when the label first shows: from its own
// list of translations, or, when `id` is set, from the scene's table.
class Translatable : public engine::Component {
 public:
  engine::Handle<engine::Text> target;
  std::string defaultString;
  std::vector<TranslatedString> strings;
  std::string id;

 protected:
  void Start() override;
};

}  // namespace game
