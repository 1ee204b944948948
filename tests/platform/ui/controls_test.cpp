/*
 * Exercises the option controls and the on-screen joystick through simulated keys, mouse and
 * touches, as a player would use them, and through their setters. Controls loads the "Options"
 * layout, where one Probe records value changes and another the end of text editing; Joystick
 * loads "Stick". Input is set first and takes effect when a frame runs, so each step is followed
 * by ui.Frames. The recorded lists are compared in full, which also proves that clamped, repeated
 * or silent changes report nothing.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "platform/ui/dropdown.h"
#include "platform/ui/event_system.h"
#include "platform/ui/input_field.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/virtual_joystick.h"
#include "ui_fixture.h"

namespace engine::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The recorded calls start with "changed:" or "ended:" according to the Probe. SetUp does not
// clear them, so a report made during loading would show up in the tests.
class Controls : public ::testing::Test {
 protected:
  void SetUp() override {
    ui.Load("Options");
    ui.Frames(1);
    events = &ui.Get<EventSystem>("EventSystem");
    changed = &ui.Get<Probe>("Probe");
    ended = &ui.Get<Probe>("EndProbe");
  }

  // Assumes that something is selected; a null selection would crash here rather than fail the
  // test.
  std::string Selected() const { return events->currentSelectedGameObject()->name(); }
  void Select(const std::string& name) { events->SetSelectedGameObject(&ui.Object(name)); }
  void TapKey(KeyCode key) {
    ui.input->PressKey(key);
    ui.Frames(1);
    ui.input->ReleaseKey(key);
    ui.Frames(1);
  }
  // The move and the press fall in the same frame, so the press must be judged at the new
  // position.
  void Click(Vector2 at) {
    ui.input->MoveMouse(at);
    ui.input->PressMouse(0);
    ui.Frames(1);
    ui.input->ReleaseMouse(0);
    ui.Frames(1);
  }
  // A point of an element: fractions of its screen rectangle from the bottom-left.
  Vector2 PointOf(const std::string& name, float fx, float fy) {
    const Rect r = ui.ScreenRect(name);
    return {r.x + r.width * fx, r.y + r.height * fy};
  }
  // Texts come in drawing order, so the last ones lie on top. at(0) throws if the frame has no
  // screen canvas.
  std::vector<std::string> DrawnTexts() const {
    std::vector<std::string> texts;
    const RenderFrame frame = ui.DrawFrame();
    for (const UiCommand& command : frame.screenCanvases.at(0).list.commands) {
      if (const auto* text = std::get_if<UiText>(&command)) texts.push_back(text->text);
    }
    return texts;
  }

  UiFixture ui;
  EventSystem* events = nullptr;
  Probe* changed = nullptr;
  Probe* ended = nullptr;
};

TEST_F(Controls, SliderValuesStayInRangeAndOnlyRealChangesAreReported) {
  auto& volume = ui.Get<Slider>("Volume");
  auto& steps = ui.Get<Slider>("Steps");
  EXPECT_FLOAT_EQ(volume.value(), -16.0f);
  EXPECT_FLOAT_EQ(steps.value(), 3.0f) << "whole numbers round the file's value";
  // The track runs from -80 to 0, so -16 lies at (-16 + 80) / 80 = 0.8 of it. The fill ends there
  // and the handle is anchored there.
  EXPECT_FLOAT_EQ(ui.Get<RectTransform>("Fill").anchorMax.x, 0.8f);
  EXPECT_FLOAT_EQ(ui.Get<RectTransform>("Handle").anchorMin.x, 0.8f);
  EXPECT_THAT(changed->calls, IsEmpty()) << "loading reports nothing";

  // Of these eight calls three report: -40, then 5 cut to 0, then 7.6 rounded to 8. The repeated
  // values and NAN leave the slider as it was, and the silent setter changes it without a report.
  volume.SetValue(-16.0f);
  volume.SetValue(-40.0f);
  volume.SetValue(5.0f);    // clamped to 0
  volume.SetValue(0.0f);    // already 0
  volume.SetValue(NAN);
  volume.SetValueWithoutNotify(-20.0f);
  steps.SetValue(3.4f);     // rounds to the 3 it holds
  steps.SetValue(7.6f);
  EXPECT_THAT(changed->calls, ElementsAre("changed:Number -40.000000", "changed:Number 0.000000", "changed:Number 8.000000"));
  EXPECT_FLOAT_EQ(volume.value(), -20.0f);
  // The silent setter still moves the fill: (-20 + 80) / 80 = 0.75.
  EXPECT_FLOAT_EQ(ui.Get<RectTransform>("Fill").anchorMax.x, 0.75f);
}

TEST_F(Controls, LeftAndRightMoveASelectedSliderUnlessANeighbourLiesThatWay) {
  ui.Get<Slider>("Steps").SetValueWithoutNotify(8.0f);
  ui.Get<Slider>("Volume").SetValueWithoutNotify(-20.0f);
  // Volume is selected from the start and has no neighbour to either side, so the arrows change it
  // by 8, a tenth of its range: -12, -20, -28.
  TapKey(KeyCode::RightArrow);
  TapKey(KeyCode::LeftArrow);
  TapKey(KeyCode::LeftArrow);
  EXPECT_EQ(Selected(), "Volume");
  // Steps has the toggle on its left and nothing on its right. Right therefore adds 1 until 10,
  // where the third press reports nothing, while Left moves the selection and leaves the value at
  // 10.
  Select("Steps");
  TapKey(KeyCode::RightArrow);
  TapKey(KeyCode::RightArrow);
  TapKey(KeyCode::RightArrow);  // at the top already
  TapKey(KeyCode::LeftArrow);   // leads to the toggle
  EXPECT_EQ(Selected(), "Fullscreen");
  EXPECT_FLOAT_EQ(ui.Get<Slider>("Steps").value(), 10.0f);
  EXPECT_THAT(changed->calls, ElementsAre("changed:Number -12.000000", "changed:Number -20.000000", "changed:Number -28.000000",
                                          "changed:Number 9.000000", "changed:Number 10.000000"));
}

TEST_F(Controls, DraggingASliderFollowsThePointerAlongItsTrack) {
  // The press itself sets the value: a quarter of the way along is -80 + 0.25 * 80 = -60.
  ui.input->MoveMouse(PointOf("Volume", 0.25f, 0.5f));
  ui.input->PressMouse(0);
  ui.Frames(1);
  EXPECT_EQ(Selected(), "Volume");
  ui.input->MoveMouse(PointOf("Volume", 0.75f, 0.9f));
  ui.Frames(1);
  // Beyond the end the value stops at 0, and the height of the pointer does not matter while the
  // drag lasts.
  ui.input->MoveMouse(PointOf("Volume", 1.5f, 3.0f));  // far off the end
  ui.Frames(1);
  ui.input->ReleaseMouse(0);
  ui.Frames(1);
  ui.input->MoveMouse(PointOf("Volume", 0.5f, 0.5f));  // moving after the release changes nothing
  ui.Frames(1);
  // The move to the middle after the release would have added -40.
  EXPECT_THAT(changed->calls, ElementsAre("changed:Number -60.000000", "changed:Number -20.000000", "changed:Number 0.000000"));
}

TEST_F(Controls, TogglesFlipOnSubmitOrClickAndShowTheirCheckMark) {
  auto& toggle = ui.Get<Toggle>("Fullscreen");
  auto& check = ui.Get<UiImage>("Check");
  EXPECT_TRUE(toggle.isOn());
  EXPECT_TRUE(check.enabled());
  // The toggle is on already, so this must not appear among the reports.
  toggle.SetIsOn(true);
  Select("Fullscreen");
  TapKey(KeyCode::Return);
  EXPECT_FALSE(check.enabled());
  Click(PointOf("Fullscreen", 0.9f, 0.5f));
  EXPECT_TRUE(toggle.isOn());
  toggle.SetIsOnWithoutNotify(false);
  EXPECT_FALSE(check.enabled());
  EXPECT_THAT(changed->calls, ElementsAre("changed:Flag false", "changed:Flag true"));
}

TEST_F(Controls, ADropdownListOpensNavigatesAndChoosesWithKeys) {
  auto& quality = ui.Get<Dropdown>("Quality");
  EXPECT_EQ(ui.Get<Text>("Caption").text, "Medium");
  Select("Quality");
  TapKey(KeyCode::Return);
  ASSERT_TRUE(quality.isExpanded());
  auto texts = DrawnTexts();
  ASSERT_GE(texts.size(), 3u);
  // The list is drawn last, so its rows are the final three texts; captions of other controls come
  // before them.
  EXPECT_THAT(std::vector<std::string>(texts.end() - 3, texts.end()), ElementsAre("Low", "Medium", "High"))
      << "the open list is drawn over everything, three rows at a time";

  TapKey(KeyCode::DownArrow);
  TapKey(KeyCode::DownArrow);  // Ultra: the list scrolls
  TapKey(KeyCode::RightArrow);  // no effect while open
  EXPECT_EQ(Selected(), "Quality");
  // From Medium (1) two steps down reach Ultra (3). With three rows in view, the first has to
  // become 1 for row 3 to be seen.
  EXPECT_EQ(quality.highlightedIndex(), 3);
  EXPECT_EQ(quality.firstVisibleIndex(), 1);
  TapKey(KeyCode::Return);
  EXPECT_FALSE(quality.isExpanded());
  EXPECT_EQ(ui.Get<Text>("Caption").text, "Ultra");

  TapKey(KeyCode::Return);
  // The highlight moves, but the value changes only on a choice, so Escape leaves "Ultra" in place
  // without a report.
  TapKey(KeyCode::UpArrow);
  TapKey(KeyCode::Escape);  // closed unchanged
  EXPECT_FALSE(quality.isExpanded());
  TapKey(KeyCode::Return);
  TapKey(KeyCode::Return);  // the option it already had
  quality.SetValue(99);     // clamped to the last, which it is
  quality.SetValueWithoutNotify(0);
  EXPECT_EQ(ui.Get<Text>("Caption").text, "Low");
  // Choosing the current option, clamping 99 to the current index 3 and the silent reset to "Low"
  // all add nothing to the one real choice.
  EXPECT_THAT(changed->calls, ElementsAre("changed:Count 3"));

  TapKey(KeyCode::DownArrow);  // closed: the selection moves on
  EXPECT_EQ(Selected(), "Name");
}

TEST_F(Controls, ADropdownListTakesThePointerWhileOpen) {
  auto& quality = ui.Get<Dropdown>("Quality");
  Click(PointOf("Quality", 0.5f, 0.5f));
  ASSERT_TRUE(quality.isExpanded());
  // The rows hang below the control, one control-height each: "Low" first.
  Click(PointOf("Quality", 0.5f, -0.5f - 2.0f));
  EXPECT_FALSE(quality.isExpanded());
  // Row n has its centre at -0.5 - n control heights, so -2.5 is row 2, "High".
  EXPECT_EQ(quality.value(), 2);

  Click(PointOf("Quality", 0.5f, 0.5f));
  const Vector2 toggle = ui.CentreOf("Fullscreen");
  // If the click went through, the toggle would turn off and report a Flag.
  Click(toggle);  // closes the list and does not reach the toggle
  EXPECT_FALSE(quality.isExpanded());
  EXPECT_TRUE(ui.Get<Toggle>("Fullscreen").isOn());
  EXPECT_THAT(changed->calls, ElementsAre("changed:Count 2"));
}

TEST_F(Controls, AnInputFieldEditsWithinItsLimitAndReportsTheEndOfEditing) {
  auto& field = ui.Get<InputField>("Name");
  auto& shown = ui.Get<Text>("NameText");
  field.caretBlinkRate = 0.0f;  // caret always on while editing
  EXPECT_EQ(shown.text, "Player");
  EXPECT_FALSE(ui.Get<Text>("Hint").enabled());
  Select("Name");
  TapKey(KeyCode::Return);
  ASSERT_TRUE(field.isFocused());
  // The whole string arrives in one frame and gives one report. "Player" has 6 characters, so "On"
  // fits, and the two that follow are cut off.
  ui.input->Type("\t\x01On\xC3\xA9!");  // controls are dropped; the limit of 8 leaves room for two
  ui.Frames(1);
  EXPECT_EQ(field.text(), "PlayerOn");
  EXPECT_EQ(shown.text, "PlayerOn|");
  // The field is full, so the text stays the same and no change is reported.
  ui.input->Type("x");
  ui.Frames(1);
  TapKey(KeyCode::UpArrow);  // arrows do not leave a field being edited
  EXPECT_EQ(Selected(), "Name");
  TapKey(KeyCode::Backspace);
  field.SetText("Zo\xC3\xAB");
  // The last letter takes two bytes in UTF-8. Removing one of them would leave a broken character
  // behind.
  TapKey(KeyCode::Backspace);  // a whole character, not a byte
  TapKey(KeyCode::Return);
  EXPECT_FALSE(field.isFocused());
  EXPECT_EQ(shown.text, "Zo");
  TapKey(KeyCode::Return);
  // No frame runs until TapKey, so "m" and Escape arrive together. The letter is taken in before
  // editing ends, and Escape keeps the text: "Zom" is reported as both changed and ended.
  ui.input->Type("m");
  TapKey(KeyCode::Escape);
  EXPECT_THAT(changed->calls, ElementsAre("changed:Words PlayerOn", "changed:Words PlayerO", "changed:Words Zo\xC3\xAB",
                                          "changed:Words Zo", "changed:Words Zom"));
  EXPECT_THAT(ended->calls, ElementsAre("ended:Words Zo", "ended:Words Zom"));
}

TEST_F(Controls, InputFieldTextSetByCodeKeepsTheLimitAndThePlaceholderShowsWhenEmpty) {
  auto& field = ui.Get<InputField>("Name");
  // The same text as in the layout, so no report is expected from this call.
  field.SetText("Player");
  field.SetText("AVeryLongName");
  EXPECT_EQ(field.text(), "AVeryLon");
  // The cut comes before the comparison: both long names become "AVeryLon", so the second is no
  // change.
  field.SetText("AVeryLongNameAgain");  // the same once cut to the limit
  field.SetTextWithoutNotify("");
  EXPECT_TRUE(ui.Get<Text>("Hint").enabled());
  EXPECT_THAT(changed->calls, ElementsAre("changed:Words AVeryLon"));

  Click(ui.CentreOf("Name"));
  EXPECT_TRUE(field.isFocused());
  // The text is still empty here; being edited is enough to hide the hint.
  EXPECT_FALSE(ui.Get<Text>("Hint").enabled());
  Click({5, 5});  // a press elsewhere ends the editing
  EXPECT_FALSE(field.isFocused());
  // Ending an edit is reported even when nothing was typed; the empty text leaves just the space
  // after "Words".
  EXPECT_THAT(ended->calls, ElementsAre("ended:Words "));
}

// Works on its own layout, where the stick is a square with sides of 200, so an offset of 100 from
// its centre is full deflection.
class Joystick : public ::testing::Test {
 protected:
  void SetUp() override {
    ui.Load("Stick");
    ui.Frames(1);
    stick = &ui.Get<VirtualJoystick>("Stick");
  }
  UiFixture ui;
  VirtualJoystick* stick = nullptr;
};

TEST_F(Joystick, ThePointerThatGrabsItGivesADirectionPerAxisUntilReleased) {
  const Vector2 centre{200, 200};  // the stick covers (100, 100) to (300, 300)
  ui.input->MoveMouse({centre.x + 50, centre.y - 25});
  ui.input->PressMouse(0);
  ui.Frames(1);
  EXPECT_TRUE(stick->isHeld());
  // 50 / 100 = 0.5 and -25 / 100 = -0.25, while the knob is placed by the offset itself.
  EXPECT_FLOAT_EQ(stick->direction().x, 0.5f);
  EXPECT_FLOAT_EQ(stick->direction().y, -0.25f);
  EXPECT_EQ(ui.Get<RectTransform>("Knob").anchoredPosition, (Vector2{50, -25}));
  ui.input->MoveMouse({centre.x + 400, centre.y + 150});  // outside: each axis stops at 1
  ui.Frames(1);
  // Offsets of 400 and 150 give 4 and 1.5, each cut to 1. The direction is not scaled to unit
  // length, so a corner yields (1, 1).
  EXPECT_EQ(stick->direction(), (Vector2{1.0f, 1.0f}));
  ui.input->ReleaseMouse(0);
  ui.Frames(1);
  EXPECT_FALSE(stick->isHeld());
  EXPECT_EQ(stick->direction(), (Vector2{0, 0}));
  EXPECT_EQ(ui.Get<RectTransform>("Knob").anchoredPosition, (Vector2{0, 0}));

  // Grabbing is decided when the press starts; dragging a held pointer onto the stick must not
  // take it.
  ui.input->MoveMouse({500, 500});  // a press that starts outside does not take it
  ui.input->PressMouse(0);
  ui.Frames(1);
  ui.input->MoveMouse(centre);
  ui.Frames(1);
  EXPECT_FALSE(stick->isHeld());
  ui.input->ReleaseMouse(0);
  ui.Frames(1);
}

TEST_F(Joystick, TouchesHoldItByTheirOwnId) {
  // Touch 1 is listed first but lies outside the stick, so touch 2 has to be the one that grabs
  // it: (150 - 200) / 100 = -0.5.
  ui.input->SetTouches({{1, {900, 300}, TouchPhase::Began}, {2, {150, 200}, TouchPhase::Began}});
  ui.Frames(1);
  EXPECT_FLOAT_EQ(stick->direction().x, -0.5f);
  ui.input->SetTouches({{1, {950, 300}, TouchPhase::Moved}, {2, {200, 100}, TouchPhase::Moved}});
  ui.Frames(1);
  EXPECT_EQ(stick->direction(), (Vector2{0.0f, -1.0f}));
  // Touch 1 ends in the same frame in which touch 2 rests, so the release has to be matched by id,
  // not by any touch ending.
  ui.input->SetTouches({{1, {950, 300}, TouchPhase::Ended}, {2, {200, 100}, TouchPhase::Stationary}});
  ui.Frames(1);
  EXPECT_TRUE(stick->isHeld()) << "another finger lifting does not let go";
  ui.input->SetTouches({{2, {200, 100}, TouchPhase::Ended}});
  ui.Frames(1);
  EXPECT_EQ(stick->direction(), (Vector2{0, 0}));
  ui.input->SetTouches({{3, {260, 200}, TouchPhase::Began}});
  ui.Frames(1);
  // Touch 3 held the stick and is now missing from the list. Waiting for an Ended phase would
  // leave the stick held for good.
  ui.input->SetTouches({});  // the touch vanished without an end
  ui.Frames(1);
  EXPECT_FALSE(stick->isHeld());
}

}  // namespace
}  // namespace engine::testing
