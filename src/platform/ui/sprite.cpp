/*
 * Loads a sprite description only to check it, turning a ContentError into a failure of the field.
 */
#include "platform/ui/sprite.h"

#include "platform/ui/sprite_description.h"

namespace engine {

void CheckSpriteFile(const std::string& name, const FieldContext& context) {
  try {
    LoadSpriteDescription(*context.assets, name);
  } catch (const ContentError& error) {
    context.Fail(error.what());
  }
}

}  // namespace engine
