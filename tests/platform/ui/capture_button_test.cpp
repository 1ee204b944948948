/*
 * Checks a button that, once pressed, waits for the next key or pad button and reports it instead
 * of letting the menu act on it. The Probe shows the course of a key capture: "Flag true" when the
 * wait starts, then "Count" with the code of the answer, or "Ping" when the wait is given up.
 * Tests clear the Probe between captures, so each list covers one wait.
 */
#include "platform/ui/capture_button.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/ui/event_system.h"
#include "ui_fixture.h"

namespace engine::testing {
namespace {

using ::testing::ElementsAre;

class CaptureButtonTest : public ::testing::Test {
 protected:
  CaptureButtonTest() {
    ui.Load("Capture");
    ui.Frames(2);
  }
  Probe& probe() { return ui.Get<Probe>("Probe"); }
  std::string Selected() {
    GameObject* selected = EventSystem::Current(ui.engine)->currentSelectedGameObject();
    return selected ? selected->name() : "";
  }
  // Press and release get a frame each, so two taps of the same key count as two presses.
  void Tap(KeyCode key) {
    ui.input->PressKey(key);
    ui.Frames(1);
    ui.input->ReleaseKey(key);
    ui.Frames(1);
  }

  UiFixture ui;
};

TEST_F(CaptureButtonTest, TheNextKeyIsReportedEvenOneTheMenuWouldOtherwiseTake) {
  Tap(KeyCode::Return);  // starts waiting; this press is not the answer
  EXPECT_TRUE(ui.Get<CaptureButton>("Key Cell").isCapturing());
  Tap(KeyCode::DownArrow);
  // 274 is the code of DownArrow, as 13 below is that of Return. The Return that opened the wait
  // is not reported.
  EXPECT_THAT(probe().calls, ElementsAre("cell:Flag true", "cell:Count 274"));
  EXPECT_EQ(Selected(), "Key Cell") << "the arrow was the answer, not a move";

  probe().calls.clear();
  Tap(KeyCode::Return);
  Tap(KeyCode::Return);  // Return itself can be the answer
  EXPECT_THAT(probe().calls, ElementsAre("cell:Flag true", "cell:Count 13"));
}

TEST_F(CaptureButtonTest, EscapeTheSelectionMovingAwayOrTimeGiveUp) {
  Tap(KeyCode::Return);
  Tap(KeyCode::Escape);
  EXPECT_THAT(probe().calls, ElementsAre("cell:Flag true", "cell:Ping"));
  EXPECT_FALSE(ui.Get<CaptureButton>("Key Cell").isCapturing());

  probe().calls.clear();
  // Started from code, so no key is down. The click selects "Other", and losing the selection ends
  // the wait.
  ui.Get<CaptureButton>("Key Cell").StartCapture();
  ui.input->MoveMouse(ui.CentreOf("Other"));
  ui.input->PressMouse(0);
  ui.Frames(1);
  ui.input->ReleaseMouse(0);
  ui.Frames(1);
  EXPECT_THAT(probe().calls, ElementsAre("cell:Flag true", "cell:Ping"));

  probe().calls.clear();
  ui.Get<CaptureButton>("Key Cell").StartCapture();
  // Nine seconds at 60 frames a second, with no input at all.
  ui.Frames(60 * 9);
  EXPECT_THAT(probe().calls, ElementsAre("cell:Flag true", "cell:Ping"));
}

TEST_F(CaptureButtonTest, APadCellTakesAnyPadsButtonIncludingTheMenusOwn) {
  Tap(KeyCode::RightArrow);
  ASSERT_EQ(Selected(), "Pad Cell");
  ui.input->PressButton(1, 0);  // submit on a pad starts the wait
  ui.Frames(1);
  ui.input->ReleaseButton(1, 0);
  ui.Frames(1);
  ASSERT_TRUE(ui.Get<CaptureButton>("Pad Cell").isCapturing());
  Tap(KeyCode::Space);  // keys are not what this cell waits for
  ui.input->PressButton(3, 1);  // button 1 (the menus' "back") of pad 3
  ui.Frames(1);
  // The report holds the button number, 1, and not the pad, 3. Space left no entry and did not end
  // the wait.
  EXPECT_THAT(probe().calls, ElementsAre("cell:Count 1"));
  EXPECT_FALSE(ui.Get<CaptureButton>("Pad Cell").isCapturing());
}

}  // namespace
}  // namespace engine::testing
