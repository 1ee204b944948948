#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/content/data_file.h"

namespace game {

struct TranslatedString {
  std::string language;  // the system language's English name, such as "German"
  std::string text;
};

// The scene's table of texts by identifier, in the system language where a translation exists.
class TranslationManager : public engine::Component {
 public:
  struct String {
    std::string id;
    std::string defaultString;
    std::vector<TranslatedString> translations;
  };

  static TranslationManager* Instance;

  // Tables under strings/ whose entries come after those of `strings`, in this order.
  std::vector<std::string> tables;
  std::vector<String> strings;

  // The identifier itself when the table has no such entry.
  std::string GetString(const std::string& id) const;
  // %1 takes the first value, %2 the second …; "%12" is the twelfth when there are twelve
  // values and the first followed by "2" when there are fewer. Values are not filled again.
  std::string GetString(const std::string& id, const std::vector<std::string>& data) const;

  // The language texts are shown in; from the input devices when the engine has them.
  std::string systemLanguage() const;

 protected:
  void Awake() override;

 private:
  void LoadTable(const std::string& table);
  void OnDestroy() override;
};

// strings/<table>.json: {"strings": [{"id": …, "default": …, "translations": {"German": …}}]}
engine::Result<engine::EntryList<TranslationManager::String>> ReadStringTable(engine::AssetLibrary& assets,
                                                                               const std::string& table);

}  // namespace game
