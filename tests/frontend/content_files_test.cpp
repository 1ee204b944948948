/*
 * Writes small JSON files into a temporary content folder, loads them as map lists and string
 * tables, and checks what is kept and how refusals are worded. A broken entry is left out and
 * reported while its neighbours load; a broken file fails as a whole. Problems turns both outcomes
 * into one list of messages, so the table-driven tests can treat them alike.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/map_object.h"
#include "frontend/translation_manager.h"
#include "support/content_folder.h"

namespace game {
namespace {

using ::testing::HasSubstr;

// One case: the whole text of a file, and a part that its single error message must contain.
struct Broken {
  const char* json;
  const char* message;
};

// Why a list file, or the entries of it that were left out, were refused.
template <class T>
std::vector<std::string> Problems(const engine::Result<engine::EntryList<T>>& list) {
  // A failed result holds no list, so its error has to be returned before the list is touched.
  if (!list) return {list.error().message()};
  std::vector<std::string> problems;
  for (const engine::Error& error : list->refused) problems.push_back(error.message());
  return problems;
}

class ContentFiles : public ::testing::Test {
 protected:
  // The scene list has to be on disk before LoadIndex runs, and map entries are later checked
  // against it. EXPECT is used because the fatal ASSERT macros return from the function, which a
  // constructor does not allow.
  ContentFiles() {
    content.Write("scenes/scenes.json", R"({"scenes": [{"name": "Arena", "file": "arena.json"}]})");
    EXPECT_TRUE(content.assets().LoadIndex());
  }
  testsupport::ContentFolder content;
};

TEST_F(ContentFiles, MapsNeedANameAndASceneOfTheSceneList) {
  // The bad entry comes first, so this also shows that loading goes on after a refusal.
  content.Write("maps.json", R"({"maps": [
      {"name": "Ghost town", "scene": "Ghost"},
      {"name": "Arena", "scene": "Arena", "preview": "maps/arena"}]})");
  const auto maps = LoadMapList(content.assets());
  ASSERT_TRUE(maps) << maps.error().message();
  ASSERT_EQ(maps->entries.size(), 1u);
  EXPECT_EQ(maps->entries[0].MapName, "Arena");
  EXPECT_EQ(maps->entries[0].SceneName, "Arena");
  EXPECT_EQ(maps->entries[0].Preview.name(), "maps/arena");
  EXPECT_THAT(Problems(maps), ::testing::ElementsAre(
                                  "maps.json: object \"Ghost town\": field \"scene\": the scene \"Ghost\" is not in the scene list"));
}

TEST_F(ContentFiles, BrokenMapListsNameFileObjectAndField) {
  // The first cases refuse the whole file, the later ones a single entry. An entry without a
  // usable name is called by its position, counted from 1.
  const Broken cases[] = {
      {"{\"maps\": [", "maps.json: not valid JSON ("},
      {R"({"maps": {}})", "maps.json: expected \"maps\": a list of entries"},
      {R"({"maps": [], "more": []})", "maps.json: unknown top-level key \"more\""},
      {R"({"maps": ["Arena"]})", "maps.json: object \"(entry 1)\": expected an object with named fields"},
      {R"({"maps": [{"name": "Arena"}]})", "maps.json: object \"Arena\": field \"scene\": missing"},
      {R"({"maps": [{"scene": "Arena"}]})", "maps.json: object \"(entry 1)\": field \"name\": missing"},
      {R"({"maps": [{"name": 3, "scene": "Arena"}]})", "maps.json: object \"(entry 1)\": field \"name\": expected a text"},
      {R"({"maps": [{"name": "Arena", "scene": "Arena", "previw": "x"}]})",
       "maps.json: object \"Arena\": field \"previw\": unknown field"},
      {R"({"maps": [{"name": "Arena", "scene": "Arena", "preview": false}]})",
       "maps.json: object \"Arena\": field \"preview\": expected a text"},
  };
  for (const Broken& broken : cases) {
    SCOPED_TRACE(broken.json);
    // Each case overwrites the same file, so the loader has to read it afresh on each call.
    content.Write("maps.json", broken.json);
    const auto problems = Problems(LoadMapList(content.assets()));
    // Exactly one problem: a single mistake must not bring further messages after it.
    ASSERT_EQ(problems.size(), 1u);
    // A substring is enough because the JSON cases end at an opening bracket, after which the
    // detail of the parse error follows.
    EXPECT_THAT(problems[0], HasSubstr(broken.message));
  }
}

TEST_F(ContentFiles, StringTablesKeepTheirGoodEntries) {
  content.Write("strings/menu.json", R"({"strings": [
      {"id": "play", "default": "Play", "translations": {"German": "Spielen", "French": "Jouer"}},
      {"id": "quit"},
      {"id": "back", "default": "Back"}]})");
  const auto table = ReadStringTable(content.assets(), "menu");
  ASSERT_TRUE(table) << table.error().message();
  // Without "quit", which has no default text, "back" moves up to index 1. Having no translations
  // is no reason to refuse it.
  ASSERT_EQ(table->entries.size(), 2u);
  EXPECT_EQ(table->entries[0].id, "play");
  EXPECT_EQ(table->entries[0].defaultString, "Play");
  ASSERT_EQ(table->entries[0].translations.size(), 2u);
  // German is listed first in the file but comes out second, after French, so code must not rely
  // on the order in the file.
  EXPECT_EQ(table->entries[0].translations[1].language, "German");
  EXPECT_EQ(table->entries[0].translations[1].text, "Spielen");
  EXPECT_EQ(table->entries[1].id, "back");
  EXPECT_THAT(Problems(table), ::testing::ElementsAre("strings/menu.json: object \"quit\": field \"default\": missing"));
}

TEST_F(ContentFiles, BrokenStringTablesNameFileObjectAndField) {
  // An empty file counts as broken JSON, not as an empty table. A bad translation is named by a
  // dotted path, such as translations.German.
  const Broken cases[] = {
      {"", "strings/menu.json: not valid JSON ("},
      {R"({"texts": []})", "strings/menu.json: unknown top-level key \"texts\""},
      {R"({"strings": [{"default": "Play"}]})", "strings/menu.json: object \"(entry 1)\": field \"id\": missing"},
      {R"({"strings": [{"id": "play", "default": 1}]})", "strings/menu.json: object \"play\": field \"default\": expected a text"},
      {R"({"strings": [{"id": "play", "default": "Play", "translations": ["German"]}]})",
       "strings/menu.json: object \"play\": field \"translations\": expected an object of texts by language"},
      {R"({"strings": [{"id": "play", "default": "Play", "translations": {"German": null}}]})",
       "strings/menu.json: object \"play\": field \"translations.German\": expected a text"},
      {R"({"strings": [{"id": "play", "default": "Play", "hint": "x"}]})",
       "strings/menu.json: object \"play\": field \"hint\": unknown field"},
  };
  for (const Broken& broken : cases) {
    SCOPED_TRACE(broken.json);
    content.Write("strings/menu.json", broken.json);
    const auto problems = Problems(ReadStringTable(content.assets(), "menu"));
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_THAT(problems[0], HasSubstr(broken.message));
  }
  // From the strings folder this name would lead to scenes/scenes.json, which the fixture did
  // write. The refusal must therefore come from the path itself, not from a file that is not
  // there.
  const auto outside = ReadStringTable(content.assets(), "../scenes/scenes");
  ASSERT_FALSE(outside);
  EXPECT_THAT(outside.error().message(), HasSubstr("refusing the path"));
}

}  // namespace
}  // namespace game
