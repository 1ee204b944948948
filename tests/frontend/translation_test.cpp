/*
 * Checks that text looked up by id comes back in the system language with its numbered
 * placeholders filled from a list of values. The fixture loads the Arena scene in a game and takes
 * the translation manager from its static instance. Tests then set the language on the input
 * service and compare what the manager returns, either for texts the game ships or for entries
 * they append to its table.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/translation_manager.h"
#include "platform/input/input_service.h"
#include "support/game_fixture.h"

namespace game {
namespace {

class Translation : public ::testing::Test {
 protected:
  Translation() {
    EXPECT_TRUE(game.engine().scenes().LoadSceneNow("Arena"));
    // Read after the scene load. A failed load does not stop the constructor, so each test asserts
    // the pointer before using it.
    manager = TranslationManager::Instance;
  }

  void SpeakLanguage(const std::string& language) {
    game.engine().GetService<engine::InputService>()->SetSystemLanguage(language);
  }

  testsupport::GameFixture game;
  TranslationManager* manager = nullptr;
};

TEST_F(Translation, PlaceholdersTakeTheValuesInTheSystemLanguagesText) {
  ASSERT_NE(manager, nullptr);
  SpeakLanguage("German");
  EXPECT_EQ(manager->GetString("lives", {"3"}), "Leben 3");
  EXPECT_EQ(manager->GetString("score", {"120"}), "120 Pkt.");
  // A language without a text of its own falls back to the English wording.
  SpeakLanguage("Klingon");
  EXPECT_EQ(manager->GetString("lives", {"3"}), "Lives 3");
}

TEST_F(Translation, EachPlaceholderTakesItsOwnValueEveryTimeItAppears) {
  ASSERT_NE(manager, nullptr);
  SpeakLanguage("English");
  // Ten values, so that %10 has one to take: the tenth, "j".
  const std::vector<std::string> ten = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"};
  struct Case {
    const char* text;
    std::vector<std::string> values;
    const char* expected;
  };
  const Case cases[] = {
      {"%2 beats %1", {"Ann", "Bob"}, "Bob beats Ann"},
      {"%1, %1 and %1", {"go"}, "go, go and go"},
      // Higher numbers first, so %10 is not read as %1 followed by a 0.
      {"%10/%1", ten, "j/a"},
      {"%12", {"x"}, "x2"},
      {"100%", {"x"}, "100%"},
      {"%0 %01", {"x"}, "%0 %01"},
      // A value that reads like a placeholder, such as a player's name, is shown as it is.
      {"[%1]", {"%1"}, "[%1]"},
      {"%2 beats %1", {"Ann", "%1"}, "%1 beats Ann"},
      {"%1 of %3", {"one"}, "one of %3"},
      {"no placeholder", {"x"}, "no placeholder"},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].text);
    const std::string id = "test_" + std::to_string(i);
    // The index makes each id unique, so a lookup cannot hit the entry of an earlier case.
    manager->strings.push_back({id, cases[i].text, {}});
    EXPECT_EQ(manager->GetString(id, cases[i].values), cases[i].expected);
  }
  // An unknown id is returned as the text itself.
  EXPECT_EQ(manager->GetString("no_such_text", {"x"}), "no_such_text");
}

}  // namespace
}  // namespace game
