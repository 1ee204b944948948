/*
 * Awake publishes the manager through `Instance` and appends the entries of its table files to
 * `strings`. Lookups then walk that list and ask for the language each time, so no chosen text is
 * remembered between calls. The overload with values first looks the text up and then fills its
 * placeholders.
 */
#include "frontend/translation_manager.h"

#include "platform/core/content/data_file.h"
#include "platform/core/engine.h"
#include "platform/input/input_service.h"

namespace game {

TranslationManager* TranslationManager::Instance = nullptr;

void TranslationManager::Awake() {
  // The manager that woke last holds `Instance`. OnDestroy clears it only when it still points to
  // the one going away, so removing an older manager leaves a newer one in place.
  Instance = this;
  for (const std::string& table : tables) LoadTable(table);
}

namespace {

// {"German": "…", "French": "…"}
engine::Apply<TranslationManager::String> CompileTranslations(const engine::Json& value,
                                                              const engine::FieldContext& context) {
  if (!value.is_object()) context.Fail("expected an object of texts by language");
  std::vector<TranslatedString> translations;
  for (const auto& [language, text] : value.items()) {
    if (!text.is_string()) context.Nested(language).Fail("expected a text");
    translations.push_back({language, text.get<std::string>()});
  }
  // The list is captured by value, so the returned function does not depend on `value` or on this
  // call's locals.
  return [translations](TranslationManager::String& entry, engine::InstanceContext&) {
    entry.translations = translations;
  };
}

engine::DataFormat<TranslationManager::String> TableFormat() {
  engine::DataFormat<TranslationManager::String> format;
  format.listKey = "strings";
  format.labelKey = "id";
  // "translations" is left out, so an entry may have none; GetString then gives its default in any
  // language.
  format.required = {"id", "default"};
  format.fields.Add("id", &TranslationManager::String::id)
      .Add("default", &TranslationManager::String::defaultString)
      .AddCompiled("translations", CompileTranslations);
  return format;
}

}  // namespace

engine::Result<engine::EntryList<TranslationManager::String>> ReadStringTable(engine::AssetLibrary& assets,
                                                                               const std::string& table) {
  return engine::ReadListFile(assets, "strings/" + table + ".json", TableFormat());
}

void TranslationManager::LoadTable(const std::string& table) {
  for (String& entry : engine::GoodEntriesLogged(ReadStringTable(engine().assets(), table))) {
    // Appending puts file entries behind the scene's own. As GetString stops at the first match, a
    // scene entry wins over a file entry with the same id, and an earlier table over a later one.
    strings.push_back(std::move(entry));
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

namespace {

// The number of the placeholder starting at text[at] ('%'), taking the most digits that still
// name one of `count` values, and how many digits that is; 0 when none fits.
std::pair<size_t, size_t> PlaceholderAt(const std::string& text, size_t at, size_t count) {
  std::pair<size_t, size_t> found{0, 0};
  // The first digit must be 1 to 9, so "%0", "%%" and a "%" at the end stay plain text.
  if (at + 1 >= text.size() || text[at + 1] < '1' || text[at + 1] > '9') return found;
  size_t number = 0;
  for (size_t i = at + 1; i < text.size() && text[i] >= '0' && text[i] <= '9' && number <= count; ++i) {
    number = number * 10 + static_cast<size_t>(text[i] - '0');
    // Keeps the longest number that still fits. With ten values "%105" records 1, then 10, while
    // 105 is too large and ends the loop, giving the tenth value followed by "5". Stopping there
    // also keeps a long run of digits from overflowing.
    if (number <= count) found = {number, i - at};
  }
  return found;
}

}  // namespace

std::string TranslationManager::GetString(const std::string& id, const std::vector<std::string>& data) const {
  const std::string text = GetString(id);
  // One pass, so that a value which itself reads like a placeholder (a player called "%1") is
  // shown as it is.
  std::string filled;
  for (size_t at = 0; at < text.size(); ++at) {
    const auto [number, digits] = text[at] == '%' ? PlaceholderAt(text, at, data.size()) : std::pair<size_t, size_t>{0, 0};
    if (number == 0) {
      filled += text[at];
      continue;
    }
    filled += data[number - 1];
    // Skips the digits, and the loop's own step passes the "%": in "%2!" `at` goes from 0 to 1 and
    // then to the "!" at 2.
    at += digits;
  }
  return filled;
}

}  // namespace game
