/*
 * Start sets one label from the manager's table when `id` and an instance exist, and otherwise
 * from the component's own list. The manager's Awake has to run first for the table to be used.
 */
#include "frontend/translatable.h"

#include "platform/core/engine.h"
#include "platform/input/input_service.h"
#include "platform/ui/text.h"

namespace game {

void Translatable::Start() {
  engine::Text* label = target ? target.get() : GetComponent<engine::Text>();
  if (label && !id.empty() && TranslationManager::Instance) {
    label->text = TranslationManager::Instance->GetString(id);
    return;
  }
  if (label) {
    // The label's existing text becomes the fallback when no default was given.
    if (defaultString.empty()) defaultString = label->text;
    label->text = defaultString;
    const engine::InputService* input = engine().GetService<engine::InputService>();
    const std::string language = input ? input->systemLanguage() : engine::DetectSystemLanguage();
    for (const TranslatedString& translation : strings) {
      if (translation.language == language) {
        label->text = translation.text;
        return;
      }
    }
  }
  // Reached without a label or a matching translation; a match returns earlier and keeps the
  // component.
  scene().Destroy(*this);
}

}  // namespace game
