// The scripted input of a phone without a person: what each step holds, and the scripts that
// are refused with the reason.
#include "remote/phone_input_script.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace game {
namespace {

using ::testing::HasSubstr;

// Checks that comma-separated SECONDS:CONTROLS steps become a timeline looked up by elapsed time,
// and that unreadable text gives an error with its reason.
TEST(PhoneInputScript, EachStepHoldsItsControlsForItsSecondsAndTheLastForGood) {
  const auto script = PhoneInputScript::Parse("1:idle,0.5:fire+up,2:stick=0.3/-1+secondary+down");
  ASSERT_TRUE(script) << script.error().message();
  PhoneControls fire;
  fire.fire = true;
  fire.liftUp = true;
  PhoneControls fly;
  fly.stick = {0.3f, -1.0f};
  fly.secondary = true;
  fly.liftDown = true;
  struct Case {
    float at;
    PhoneControls controls;
  };
  // The steps last 1, 0.5 and 2 s, so they begin at 0, 1 and 1.5. A boundary belongs to the new
  // step: 0.99 is idle, 1.0 is fire. At 60 the script's 3.5 s are long over and the last step
  // still holds.
  for (const Case& c :
       {Case{0.0f, {}}, Case{0.99f, {}}, Case{1.0f, fire}, Case{1.49f, fire}, Case{1.5f, fly}, Case{60.0f, fly}}) {
    EXPECT_EQ(script->At(c.at), c.controls) << "at " << c.at << " s";
  }
}

TEST(PhoneInputScript, AScriptThatCannotBeReadSaysWhy) {
  // Comparisons with nan are false, so a plain check for negative seconds would let it through;
  // hence its own case.
  const std::pair<const char*, const char*> cases[] = {
      {"", "no step"},
      {"fire", "SECONDS:CONTROLS"},
      {"-1:fire", "SECONDS:CONTROLS"},
      {"1:jump", "unknown control \"jump\""},
      {"1:stick=2/0", "from -1 to 1"},
      {"1:stick=0.5", "two numbers"},
      {"1:idle,,2:fire", "SECONDS:CONTROLS"},
      {"nan:fire", "SECONDS:CONTROLS"},
  };
  for (const auto& [text, why] : cases) {
    const auto script = PhoneInputScript::Parse(text);
    ASSERT_FALSE(script) << text;
    EXPECT_THAT(script.error().message(), HasSubstr(why)) << text;
  }
}

}  // namespace
}  // namespace game
