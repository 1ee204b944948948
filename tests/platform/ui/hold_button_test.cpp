/*
 * Drives a hold button with the mouse, the Return key and deactivation, and reads from the probe's
 * call list that each press is reported as one true followed by one false.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/ui/hold_button.h"
#include "ui_fixture.h"

namespace engine::testing {
namespace {

using ::testing::ElementsAre;

TEST(HoldButton, ReportsPressAndReleaseOfThePointerAndTapsOnSubmit) {
  UiFixture ui;
  ui.Load("Hold");
  ui.Frames(2);
  Probe& probe = ui.Get<Probe>("Probe");
  ui.input->MoveMouse(ui.CentreOf("Lift Up"));
  ui.input->PressMouse(0);
  ui.Frames(1);
  EXPECT_TRUE(ui.Get<HoldButton>("Lift Up").isHeld());
  ui.Frames(5);  // held down: no repeats
  ui.input->ReleaseMouse(0);
  ui.Frames(1);
  EXPECT_THAT(probe.calls, ElementsAre("lift:Flag true", "lift:Flag false"));

  // Emptied before each part so that the list holds that part's calls alone.
  probe.calls.clear();
  ui.input->PressKey(KeyCode::Return);
  ui.Frames(1);
  ui.input->ReleaseKey(KeyCode::Return);
  ui.Frames(1);
  EXPECT_THAT(probe.calls, ElementsAre("lift:Flag true", "lift:Flag false"));

  probe.calls.clear();
  ui.input->PressMouse(0);
  ui.Frames(1);
  ui.Object("Lift Up").SetActive(false);  // a control that goes away lets go
  // No frame runs after SetActive, so the release has to be reported from within that call.
  EXPECT_THAT(probe.calls, ElementsAre("lift:Flag true", "lift:Flag false"));
}

}  // namespace
}  // namespace engine::testing
