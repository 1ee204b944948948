/*
 * Checks how keyboard, gamepads, mouse and touches move the selection in the "Menu" scene and
 * click its buttons. Input is set on the fixture and takes effect when a frame runs, so each
 * helper alternates the two. The event system then holds the selection, while the probe records
 * clicks as "menu:Words" and the button's letter. The probe's list grows through a test, so an
 * unchanged list proves that nothing more was clicked.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/ui/button.h"
#include "platform/ui/event_system.h"
#include "platform/ui/ui_image.h"
#include "ui_fixture.h"

namespace engine::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class Navigation : public ::testing::Test {
 protected:
  void SetUp() override {
    ui.Load("Menu");
    // The event system picks its first selected object during a frame, so the tests start with A
    // selected.
    ui.Frames(1);
    events = &ui.Get<EventSystem>("EventSystem");
    probe = &ui.Get<Probe>("Probe");
  }

  std::string Selected() const {
    const GameObject* selected = events->currentSelectedGameObject();
    // Gives a readable name when nothing is selected, so a failed comparison shows it instead of
    // reading through null.
    return selected ? selected->name() : "(none)";
  }
  void Select(const std::string& name) { events->SetSelectedGameObject(&ui.Object(name)); }
  // Press and release each get a frame. Without the second one the key would still count as held,
  // and the next tap would not be a new push.
  void TapKey(KeyCode key) {
    ui.input->PressKey(key);
    ui.Frames(1);
    ui.input->ReleaseKey(key);
    ui.Frames(1);
  }
  void TapPadButton(int pad, int button) {
    ui.input->PressButton(pad, button);
    ui.Frames(1);
    ui.input->ReleaseButton(pad, button);
    ui.Frames(1);
  }
  // The pointer travels while the button is down, so different points make a drag and equal points
  // a plain click.
  void Click(Vector2 at, Vector2 releaseAt) {
    ui.input->MoveMouse(at);
    ui.input->PressMouse(0);
    ui.Frames(1);
    ui.input->MoveMouse(releaseAt);
    ui.Frames(1);
    ui.input->ReleaseMouse(0);
    ui.Frames(1);
  }

  UiFixture ui;
  EventSystem* events = nullptr;
  Probe* probe = nullptr;
};

TEST_F(Navigation, ExplicitNeighboursLeadTheSelectionAndMissingOnesKeepIt) {
  EXPECT_EQ(Selected(), "A") << "the first selected object is selected at start";
  struct Case {
    const char* from;
    KeyCode key;
    const char* to;
  };
  const Case cases[] = {
      {"A", KeyCode::RightArrow, "B"}, {"A", KeyCode::DownArrow, "C"}, {"A", KeyCode::LeftArrow, "A"},
      {"A", KeyCode::UpArrow, "A"},    {"B", KeyCode::LeftArrow, "A"}, {"C", KeyCode::RightArrow, "D"},
      {"D", KeyCode::DownArrow, "D"},  {"E", KeyCode::UpArrow, "C"},
      {"C", KeyCode::DownArrow, "E"},  // passes over the control that cannot be used
  };
  // The selection is set anew for each case, so the order of the cases does not matter.
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.from << " " << KeyName(c.key));
    Select(c.from);
    TapKey(c.key);
    EXPECT_EQ(Selected(), c.to);
  }
}

// What menus play their tick and confirm on: a move that went somewhere, and a submit or click
// that reached a control that can be used.
TEST_F(Navigation, MovesThatGoSomewhereAndSubmitsThatReachAControlAreAnnounced) {
  int moves = 0, submits = 0;
  events->onMoved.AddListener([&] { ++moves; });
  events->onSubmitted.AddListener([&] { ++submits; });
  TapKey(KeyCode::RightArrow);  // A to B
  TapKey(KeyCode::RightArrow);  // B has nothing on its right
  EXPECT_EQ(moves, 1);
  TapKey(KeyCode::Return);
  TapPadButton(2, 0);
  EXPECT_EQ(submits, 2);
  // Setting the selection from code is not announced as a move: the final count of 2 comes from
  // the right arrow and the pointer alone.
  Select("Off");
  TapKey(KeyCode::Return);  // a control that cannot be used
  EXPECT_EQ(submits, 2);
  Click(ui.CentreOf("C"), ui.CentreOf("C"));
  EXPECT_EQ(submits, 3);
  EXPECT_EQ(moves, 2) << "the pointer moving onto C selected it";
}

TEST_F(Navigation, AHeldDirectionMovesOnceThenRepeatsAfterTheDelayInRealTime) {
  ui.engine.time().SetTimeScale(0.0f);  // a paused match: menus run on real time
  ui.input->PressKey(KeyCode::DownArrow);
  // Frames last a sixtieth of a second. The first one moves A to C; the 32 frames in all make
  // about 0.53 seconds, just past the delay, which leaves time for one repeat, C to E.
  ui.Frames(20);  // a third of a second
  EXPECT_EQ(Selected(), "C");
  ui.Frames(12);  // past the half-second delay
  EXPECT_EQ(Selected(), "E");
  ui.input->ReleaseKey(KeyCode::DownArrow);
  // The release must be seen in a frame of its own, or the next press would look like the same
  // hold.
  ui.Frames(1);
  Select("A");
  ui.input->PressKey(KeyCode::DownArrow);
  ui.Frames(1);
  EXPECT_EQ(Selected(), "C") << "a new push moves at once";
}

TEST_F(Navigation, SticksAndPadsMoveTheSelectionOnlyForTheDevicesAllowed) {
  // Negative Y is down, so this goes from A to C.
  ui.input->SetAxis(1, GamepadAxis::LeftY, -0.9f);
  ui.Frames(1);
  EXPECT_EQ(Selected(), "C");
  ui.input->SetAxis(1, GamepadAxis::LeftY, -0.1f);  // inside the dead zone: back at rest
  // The stick comes to rest and the pad points right in the same frame, which counts as a new
  // direction and moves at once.
  ui.input->SetAxis(1, GamepadAxis::DpadX, 1.0f);
  ui.Frames(1);
  EXPECT_EQ(Selected(), "D");
  ui.input->SetAxis(1, GamepadAxis::DpadX, 0.0f);
  ui.Frames(1);

  events->gamepads = {2};
  events->keyboardNavigation = false;
  // Three inputs that must be ignored: a pad that is not listed, the keyboard, and that pad's
  // submit button. The left arrow would have led from D to C, so staying on D shows that it was
  // not heard.
  ui.input->SetAxis(1, GamepadAxis::LeftY, 1.0f);
  TapKey(KeyCode::LeftArrow);
  TapPadButton(1, 0);
  EXPECT_EQ(Selected(), "D");
  EXPECT_THAT(probe->calls, IsEmpty());
  ui.input->SetAxis(1, GamepadAxis::LeftY, 0.0f);
  ui.input->SetAxis(2, GamepadAxis::LeftX, -1.0f);
  ui.Frames(1);
  EXPECT_EQ(Selected(), "C");
  TapPadButton(2, 0);
  EXPECT_THAT(probe->calls, ElementsAre("menu:Words C"));
}

TEST_F(Navigation, SubmitClicksTheSelectedButtonByKeyOrAnyAllowedPad) {
  TapKey(KeyCode::Return);
  TapKey(KeyCode::KeypadEnter);
  Select("B");
  // No pads have been listed in this test, and pad 3 is accepted: by default submit is not tied to
  // one pad.
  TapPadButton(3, 0);
  TapPadButton(3, 2);  // not a submit button
  Select("Off");
  TapKey(KeyCode::Return);  // a control that cannot be used does nothing
  EXPECT_THAT(probe->calls, ElementsAre("menu:Words A", "menu:Words A", "menu:Words B"));
}

TEST_F(Navigation, TheMouseSelectsByHoverAndClicksWherePressAndReleaseMeet) {
  const Vector2 b = ui.CentreOf("B");
  const Vector2 d = ui.CentreOf("D");
  ui.input->MoveMouse(b);
  ui.Frames(1);
  EXPECT_EQ(Selected(), "B");
  Click(b, b);
  EXPECT_THAT(probe->calls, ElementsAre("menu:Words B"));

  Click(d, b);  // pressed on D, released over B: no click
  // D was selected when the pointer came over it. Passing over B with the button held does not
  // take the selection along.
  EXPECT_EQ(Selected(), "D");
  EXPECT_THAT(probe->calls, ElementsAre("menu:Words B"));

  Click({5, 5}, {5, 5});  // empty space keeps the selection
  EXPECT_EQ(Selected(), "D");

  // A resting mouse does not take the selection back from the keyboard.
  TapKey(KeyCode::LeftArrow);
  EXPECT_EQ(Selected(), "C");
  ui.Frames(3);
  EXPECT_EQ(Selected(), "C");

  ui.Object("Blocker").SetActive(true);  // a panel on a higher canvas hides the buttons
  // The blocker takes the pointer, so B is neither selected nor clicked although it lies under the
  // same point.
  Click(b, b);
  EXPECT_THAT(probe->calls, ElementsAre("menu:Words B"));
  EXPECT_EQ(Selected(), "C");
}

// Does not use the shared fixture class, whose SetUp runs a frame first: here the pointer has to
// be over B before the first frame.
TEST(NavigationOnOpening, APointerRestingOnAButtonKeepsTheFirstSelectionUntilItMoves) {
  UiFixture ui;
  ui.Load("Menu");
  const Vector2 b = ui.CentreOf("B");
  ui.input->MoveMouse(b);
  ui.Frames(2);
  const auto selected = [&] { return ui.Get<EventSystem>("EventSystem").currentSelectedGameObject()->name(); };
  EXPECT_EQ(selected(), "A");

  // Two pixels are enough to count as a move, and the pointer is still over B.
  ui.input->MoveMouse({b.x + 2, b.y});
  ui.Frames(1);
  EXPECT_EQ(selected(), "B");
}

TEST_F(Navigation, ATapClicksTheControlItStartsAndEndsOn) {
  const Vector2 d = ui.CentreOf("D");
  const Vector2 a = ui.CentreOf("A");
  ui.input->SetTouches({{7, d, TouchPhase::Began}});
  ui.Frames(1);
  EXPECT_EQ(Selected(), "D");
  // The end of a touch is shown for one frame and then taken out of the list, so the finger is
  // gone before the next touch begins.
  ui.input->SetTouches({{7, d, TouchPhase::Ended}});
  ui.Frames(1);
  ui.input->SetTouches({});
  ui.Frames(1);
  EXPECT_THAT(probe->calls, ElementsAre("menu:Words D"));

  ui.input->SetTouches({{8, a, TouchPhase::Began}});
  ui.Frames(1);
  // The finger slides to D while down. D is where it ends but not where it began, so D gets no
  // second click.
  ui.input->SetTouches({{8, d, TouchPhase::Moved}});
  ui.Frames(1);
  ui.input->SetTouches({{8, d, TouchPhase::Ended}});
  ui.Frames(1);
  EXPECT_THAT(probe->calls, ElementsAre("menu:Words D")) << "a swipe from A to D clicks neither";
}

TEST_F(Navigation, TheTargetGraphicShowsTheStateOfItsControl) {
  ui.Frames(1);
  EXPECT_EQ(ui.Get<UiImage>("Off").tint(), (Color{0.5f, 0.5f, 0.5f, 0.5f}));
  Select("B");
  // The tint follows the selection when a frame runs, not within the call that selects.
  ui.Frames(1);
  EXPECT_EQ(ui.Get<UiImage>("B").tint(), Color::Red());
  RenderFrame frame = ui.DrawFrame();
  bool drawnRed = false;
  for (const UiCommand& command : frame.screenCanvases[0].list.commands) {
    const auto* rect = std::get_if<UiRect>(&command);
    // The red tint keeps the graphic's own red of 0.2 and turns green and blue to 0.
    drawnRed = drawnRed || (rect && rect->color == Color{0.2f, 0.0f, 0.0f, 1.0f});
  }
  EXPECT_TRUE(drawnRed) << "the tint multiplies the graphic's own colour";
  Select("A");
  ui.Frames(1);
  EXPECT_EQ(ui.Get<UiImage>("B").tint(), Color::White());
}

TEST_F(Navigation, OnlyTheFirstEventSystemListens) {
  GameObject& second = ui.engine.scenes().activeScene()->CreateGameObject("Second");
  auto& other = second.AddComponent<EventSystem>();
  // The second system gets a selection of its own, so a key that reached it would show as a move
  // away from E.
  other.SetSelectedGameObject(&ui.Object("E"));
  EXPECT_EQ(EventSystem::Current(ui.engine), events);
  TapKey(KeyCode::DownArrow);
  EXPECT_EQ(Selected(), "C");
  EXPECT_EQ(other.currentSelectedGameObject()->name(), "E");
  ui.Object("EventSystem").SetActive(false);
  // The next system takes over as soon as the first is inactive, with no frame in between.
  EXPECT_EQ(EventSystem::Current(ui.engine), &other);
}

TEST_F(Navigation, TheSelectedControlIsTheFirstOneLeftOnTheSelectedObject) {
  Select("A");
  Selectable* first = events->currentSelectable();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(&first->gameObject(), &ui.Object("A"));
  auto& second = ui.Object("A").AddComponent<Button>();
  EXPECT_EQ(events->currentSelectable(), first) << "a control added later comes after it";
  ui.engine.scenes().activeScene()->Destroy(*first);
  // Checked before a frame runs, while the removal is still waiting, and again after one: the
  // answer must be the same at both moments.
  EXPECT_EQ(events->currentSelectable(), &second) << "one on its way out no longer counts";
  ui.Frames(1);
  EXPECT_EQ(events->currentSelectable(), &second);
  Select("B");
  EXPECT_EQ(&events->currentSelectable()->gameObject(), &ui.Object("B"));
}

}  // namespace
}  // namespace engine::testing
