#include "frontend/translation_manager.h"

#include "platform/core/engine.h"
#include "platform/input/input_service.h"

namespace game {

TranslationManager* TranslationManager::Instance = nullptr;

void TranslationManager::Awake() { Instance = this; }

void TranslationManager::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

std::string TranslationManager::systemLanguage() const {
  const engine::InputService* input = engine().GetService<engine::InputService>();
  return input ? input->systemLanguage() : engine::DetectSystemLanguage();
}

std::string TranslationManager::GetString(const std::string& id) const {
  for (const String& entry : strings) {
    if (entry.id != id) continue;
    const std::string language = systemLanguage();
    for (const TranslatedString& translation : entry.translations) {
      if (translation.language == language) return translation.text;
    }
    return entry.defaultString;
  }
  return id;
}

std::string TranslationManager::GetString(const std::string& id, const std::vector<std::string>& data) const {
  std::string text = GetString(id);
  for (size_t k = data.size(); k-- > 0;) {
    const std::string placeholder = "%" + std::to_string(k + 1);
    for (size_t at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, at + data[k].size())) {
      text.replace(at, placeholder.size(), data[k]);
    }
  }
  return text;
}

void RegisterTranslationManager(engine::ComponentRegistry& registry) {
  registry.RegisterRecord<TranslatedString>([](engine::RecordFields<TranslatedString>& f) {
    f.Add("language", &TranslatedString::language).Add("text", &TranslatedString::text);
  });
  registry.RegisterRecord<TranslationManager::String>([](engine::RecordFields<TranslationManager::String>& f) {
    f.Add("id", &TranslationManager::String::id)
        .Add("defaultString", &TranslationManager::String::defaultString)
        .Add("translations", &TranslationManager::String::translations);
  });
  registry.Register<TranslationManager>("TranslationManager", [](engine::RecordFields<TranslationManager>& f) {
    f.Add("strings", &TranslationManager::strings);
  });
}

}  // namespace game
