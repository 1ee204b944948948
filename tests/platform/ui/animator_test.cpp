/*
 * Drives an Animator that switches menu screens, using the states and transitions loaded from the
 * "Screens" layout. A test sets a trigger or calls Play, lets frames pass, then looks at which
 * screens are active, where they stand, what is selected and which callbacks the Probe recorded.
 * Game time is stopped throughout, so transitions have to advance on real time. The recorded calls
 * are compared as a whole list, so a callback that runs twice or too early fails as well.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/ui/animator.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/event_system.h"
#include "ui_fixture.h"

namespace engine::testing {
namespace {

using ::testing::ElementsAre;

// SetUp runs one frame before the tests begin, which is when the default state is entered; its
// callback is therefore already the first entry in probe->calls.
class Screens : public ::testing::Test {
 protected:
  void SetUp() override {
    ui.Load("Screens");
    ui.Frames(1);
    animator = &ui.Get<Animator>("Menu");
    probe = &ui.Get<Probe>("Probe");
    // Menus run while a local match is paused.
    ui.engine.time().SetTimeScale(0.0f);
  }
  // Having no selection is a possible outcome, so it gets a readable name instead of a null
  // dereference.
  std::string Selected() {
    const GameObject* selected = EventSystem::Current(ui.engine)->currentSelectedGameObject();
    return selected ? selected->name() : "(none)";
  }
  bool Shown(const std::string& name) { return ui.Object(name).activeSelf(); }
  float X(const std::string& name) { return ui.Get<RectTransform>(name).anchoredPosition.x; }
  // Real seconds, in frames of a sixtieth.
  void Wait(float seconds) { ui.Frames(static_cast<int>(seconds * 60.0f + 0.5f)); }

  UiFixture ui;
  Animator* animator = nullptr;
  Probe* probe = nullptr;
};

TEST_F(Screens, TheDefaultStateIsEnteredAtStartWithItsCallbacks) {
  EXPECT_EQ(animator->currentState(), "Main");
  EXPECT_TRUE(Shown("MainScreen"));
  EXPECT_FALSE(Shown("LevelScreen"));
  EXPECT_FALSE(Shown("LobbyScreen"));
  EXPECT_EQ(Selected(), "LocalGame");
  EXPECT_THAT(probe->calls, ElementsAre("anim:Words Main"));
}

TEST_F(Screens, ATriggerSlidesTheScreensInRealTimeAndCallsBackAtTheEnd) {
  animator->SetTrigger("LevelSelector");
  EXPECT_TRUE(animator->isInTransition());
  EXPECT_TRUE(Shown("LevelScreen")) << "the new screen appears when the transition starts";
  // 0.25 s is 15 frames, and the 0.3 s below adds 18. The first stop is in the middle of the
  // slide, with the screens 800 units apart, and the second is past its end.
  Wait(0.25f);
  EXPECT_NEAR(X("LevelScreen"), 400.0f, 1.0f);
  EXPECT_NEAR(X("MainScreen"), -400.0f, 1.0f);
  EXPECT_TRUE(Shown("MainScreen"));
  EXPECT_EQ(Selected(), "LocalGame") << "callbacks wait for the end";
  Wait(0.3f);
  EXPECT_FALSE(animator->isInTransition());
  EXPECT_EQ(animator->currentState(), "Levels");
  EXPECT_FALSE(Shown("MainScreen"));
  EXPECT_FLOAT_EQ(X("MainScreen"), 0.0f) << "a hidden screen is put back for the next time";
  EXPECT_FLOAT_EQ(X("LevelScreen"), 0.0f);
  EXPECT_EQ(Selected(), "FirstMap");
  EXPECT_THAT(probe->calls, ElementsAre("anim:Words Main", "anim:Words Levels"));
}

TEST_F(Screens, TriggersWithoutATransitionFromHereAreDropped) {
  animator->SetTrigger("Nope");
  animator->SetTrigger("Return");  // already on the main screen
  EXPECT_FALSE(animator->isInTransition());
  animator->SetTrigger("LevelSelector");
  Wait(0.6f);
  animator->SetTrigger("OnlineLobby");  // only from the main screen
  EXPECT_FALSE(animator->isInTransition());
  animator->SetTrigger("Return");
  Wait(0.6f);
  EXPECT_EQ(animator->currentState(), "Main");
  // Had "OnlineLobby" been queued, it would have fired on the return to Main. The extra wait gives
  // it time to show.
  Wait(0.6f);
  EXPECT_EQ(animator->currentState(), "Main") << "the lobby trigger was not kept for later";
  EXPECT_THAT(probe->calls, ElementsAre("anim:Words Main", "anim:Words Levels", "anim:Words Main"));
}

TEST_F(Screens, ATriggerDuringATransitionRunsWhenItEnds) {
  animator->SetTrigger("OnlineLobby");
  // 0.125 s is 7.5 frames, rounded up to 8, so the fade is slightly past its middle; hence the
  // wide tolerance.
  Wait(0.125f);
  EXPECT_NEAR(ui.Get<CanvasGroup>("LobbyScreen").alpha, 0.5f, 0.05f);
  EXPECT_NEAR(ui.Get<CanvasGroup>("MainScreen").alpha, 0.5f, 0.05f);
  animator->SetTrigger("Return");
  Wait(0.2f);
  // The fade to the lobby has ended and the queued "Return" is already running. currentState stays
  // on the state being left until a transition ends.
  EXPECT_EQ(animator->currentState(), "Lobby");
  EXPECT_EQ(animator->targetState(), "Main");
  Wait(0.6f);
  EXPECT_EQ(animator->currentState(), "Main");
  EXPECT_TRUE(Shown("MainScreen"));
  EXPECT_FALSE(Shown("LobbyScreen"));
  EXPECT_FLOAT_EQ(ui.Get<CanvasGroup>("MainScreen").alpha, 1.0f);
  // The hidden lobby gets its alpha back, or it would be invisible when next shown.
  EXPECT_FLOAT_EQ(ui.Get<CanvasGroup>("LobbyScreen").alpha, 1.0f);
  EXPECT_EQ(Selected(), "LocalGame");
  EXPECT_THAT(probe->calls, ElementsAre("anim:Words Main", "anim:Words Lobby", "anim:Words Main"));
}

TEST_F(Screens, AButtonWiredInTheFileFiresATrigger) {
  // "LocalGame" is selected at the start, so Return submits that button, and its wiring in the
  // layout sets the trigger.
  ui.input->PressKey(KeyCode::Return);
  ui.Frames(1);
  ui.input->ReleaseKey(KeyCode::Return);
  Wait(0.6f);
  EXPECT_EQ(animator->currentState(), "Levels");
  ui.input->PressKey(KeyCode::RightArrow);
  ui.Frames(1);
  EXPECT_EQ(Selected(), "SecondMap");
}

TEST_F(Screens, PlayJumpsToAStateAndUnknownNamesAreLogged) {
  animator->Play("Lobby");
  // No frame passes between Play and these checks: the jump takes effect within the call.
  EXPECT_FALSE(animator->isInTransition());
  EXPECT_TRUE(Shown("LobbyScreen"));
  EXPECT_FALSE(Shown("MainScreen"));
  EXPECT_EQ(Selected(), "Leave");
  LogCapture log;
  animator->Play("Credits");
  EXPECT_EQ(animator->currentState(), "Lobby");
  EXPECT_TRUE(log.Contains("no state \"Credits\""));
}

}  // namespace
}  // namespace engine::testing
