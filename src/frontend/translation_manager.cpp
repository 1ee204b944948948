#include "frontend/translation_manager.h"

#include "platform/core/content/asset_library.h"
#include "platform/core/engine.h"
#include "platform/log/log.h"
#include "platform/storage/json.h"
#include "platform/input/input_service.h"

namespace game {

TranslationManager* TranslationManager::Instance = nullptr;

void TranslationManager::Awake() {
  Instance = this;
  for (const std::string& table : tables) LoadTable(table);
}

// strings/<table>.json: {"strings": [{"id": …, "default": …, "translations": {"German": …}}]}
void TranslationManager::LoadTable(const std::string& table) {
  const std::string file = "strings/" + table + ".json";
  std::string error;
  const auto text = engine::AssetLibrary::IsSafeRelativePath(table) ? engine().assets().ReadText(file, &error) : std::nullopt;
  const auto document = text ? engine::ParseJson(*text, &error) : std::nullopt;
  if (!document || !document->is_object() || !document->contains("strings") || !(*document)["strings"].is_array()) {
    engine::Log::Error(file + ": not a string table" + (error.empty() ? "" : " (" + error + ")"));
    return;
  }
  for (const engine::Json& entry : (*document)["strings"]) {
    if (!entry.is_object() || !entry.value("id", engine::Json()).is_string() ||
        !entry.value("default", engine::Json()).is_string()) {
      engine::Log::Error(file + ": every entry needs an \"id\" and a \"default\"");
      continue;
    }
    String loaded{entry["id"].get<std::string>(), entry["default"].get<std::string>(), {}};
    if (const auto translations = entry.find("translations"); translations != entry.end() && translations->is_object()) {
      for (const auto& [language, translated] : translations->items()) {
        if (translated.is_string()) loaded.translations.push_back({language, translated.get<std::string>()});
      }
    }
    strings.push_back(std::move(loaded));
  }
}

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
    f.Add("tables", &TranslationManager::tables).Add("strings", &TranslationManager::strings);
  });
}

}  // namespace game
