/*
 * Holds the enum name tables to three rules: a table lists the values from 0 upwards without gaps
 * or repeated names, command-line options can be looked up and listed, and the content loader's
 * registry carries the same names and numbers. Two templates do the checking for one enum at a
 * time, and the tests call them for the six enums.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <typeindex>

#include "match/enum_names.h"
#include "platform/core/content/component_registry.h"
#include "platform/core/engine.h"
#include "support/game_fixture.h"

namespace game {
namespace {

// Every value from 0 up, once, with a name of its own; command-line spellings unique too.
template <class E>
void ExpectCompleteTable(int count) {
  SCOPED_TRACE(typeid(E).name());
  const auto entries = EnumNames<E>();
  // Has to stop here on a mismatch, because the loop below indexes the table up to count - 1.
  ASSERT_EQ(static_cast<int>(entries.size()), count);
  std::set<std::string_view> names, options;
  for (int i = 0; i < count; ++i) {
    EXPECT_EQ(static_cast<int>(entries[static_cast<size_t>(i)].value), i);
    // insert reports false in second for a name that is already in the set, which makes this the
    // check for duplicates.
    EXPECT_TRUE(names.insert(entries[static_cast<size_t>(i)].name).second);
    const std::string_view option = entries[static_cast<size_t>(i)].option;
    // An empty option marks a value that the command line cannot choose. Several values may have
    // one, so it is left out of the uniqueness check.
    if (!option.empty()) {
      EXPECT_TRUE(options.insert(option).second) << option;
    }
  }
}

// The counts are written by hand: a value added to one of these enums needs its table entry and a
// new number here.
TEST(EnumNames, EachTableHasEveryValueOnce) {
  ExpectCompleteTable<Weapon>(7);
  ExpectCompleteTable<Owner>(12);
  ExpectCompleteTable<Gamemode>(5);
  ExpectCompleteTable<Drone>(3);
  ExpectCompleteTable<AIDifficulty>(5);
  ExpectCompleteTable<Gametype>(2);
}

// An entry has two spellings: the content name, such as Imposible, and the option, such as
// impossible. FromOption matches the second alone. An enum without options lists as an empty
// string, and a number outside the enum has an empty name.
TEST(EnumNames, OptionsAreReadAndListedAsTheCommandLineSpellsThem) {
  EXPECT_EQ(FromOption<Owner>("keyboard-and-joystick"), Owner::KeyboardAndJoystick);
  EXPECT_EQ(FromOption<AIDifficulty>("impossible"), AIDifficulty::Imposible);
  EXPECT_EQ(FromOption<AIDifficulty>("Imposible"), std::nullopt) << "the content name is no option";
  EXPECT_EQ(FromOption<Owner>(""), std::nullopt) << "values without an option are not matched by an empty one";
  EXPECT_EQ(OptionList<AIDifficulty>(), "none, easy, normal, hard or impossible");
  EXPECT_EQ(OptionList<Gametype>(), "time or lives");
  EXPECT_EQ(OptionList<Drone>(), "balanced, fast or heavy");
  EXPECT_EQ(OptionList<Weapon>(), "");
  EXPECT_EQ(NameOf(static_cast<Weapon>(42)), "");
}

// The content loader knows the names of the tables, no more and no fewer.
template <class E>
void ExpectLoaderNames(const engine::ComponentRegistry& registry) {
  SCOPED_TRACE(typeid(E).name());
  const engine::EnumNames* known = registry.FindEnum(std::type_index(typeid(E)));
  ASSERT_NE(known, nullptr);
  // Equal sizes together with the search below rule out extra loader names as well as missing
  // ones.
  ASSERT_EQ(known->values.size(), EnumNames<E>().size());
  for (const EnumName<E>& entry : EnumNames<E>()) {
    EXPECT_NE(std::find(known->values.begin(), known->values.end(),
                        std::pair<std::string, int32_t>(std::string(entry.name), static_cast<int32_t>(entry.value))),
              known->values.end())
        << entry.name;
  }
}

TEST(EnumNames, ContentFilesUseTheSameNames) {
  testsupport::GameFixture game;
  const engine::ComponentRegistry& registry = game.engine().components();
  ExpectLoaderNames<Weapon>(registry);
  ExpectLoaderNames<Owner>(registry);
  ExpectLoaderNames<Gamemode>(registry);
  ExpectLoaderNames<Drone>(registry);
  ExpectLoaderNames<AIDifficulty>(registry);
  ExpectLoaderNames<Gametype>(registry);
}

}  // namespace
}  // namespace game
