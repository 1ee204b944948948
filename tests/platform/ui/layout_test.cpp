/*
 * Checks where UI elements end up, from the bare rectangle arithmetic to whole canvases on a
 * screen. The first test feeds a RectTransform a parent rectangle directly; the others load the
 * "Layout" scene after setting a screen size and compare rectangles in pixels. Coordinates start
 * at the bottom-left corner and y grows upwards. Scaling, a camera's viewport and stacked rows
 * each add a step to the same arithmetic.
 */
#include <gtest/gtest.h>

#include "platform/core/content/instantiate.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/ui_image.h"
#include "ui_fixture.h"

namespace engine::testing {
namespace {

// Compares each number separately within the tolerance, since scaled layouts give fractions, and
// prints the whole rectangle when one of them is off.
void ExpectRect(const Rect& actual, const Rect& expected, float tolerance = 0.01f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << actual;
  EXPECT_NEAR(actual.y, expected.y, tolerance) << actual;
  EXPECT_NEAR(actual.width, expected.width, tolerance) << actual;
  EXPECT_NEAR(actual.height, expected.height, tolerance) << actual;
}

TEST(RectLayout, AnchorsPivotsPositionAndSizePlaceTheElementInItsParent) {
  struct Case {
    const char* what;
    Vector2 anchorMin, anchorMax, pivot, position, size;
    Rect expected;
  };
  const Rect parent{100, 50, 400, 200};
  // The size is the distance between the anchors plus sizeDelta, and the pivot point lies at the
  // anchor plus the position. For the top-right case the anchor is (500, 250), the offset makes it
  // (490, 245), and taking off the full size of 60 × 30 gives (430, 215). Stretched both ways, the
  // width is 400 - 20 = 380.
  const Case cases[] = {
      {"centred point anchors", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 40}, {250, 130, 100, 40}},
      {"top-right corner, pivot at its own corner", {1, 1}, {1, 1}, {1, 1}, {-10, -5}, {60, 30}, {430, 215, 60, 30}},
      {"bottom-left with an offset", {0, 0}, {0, 0}, {0, 0}, {20, 10}, {50, 50}, {120, 60, 50, 50}},
      {"stretched both ways, inset by 10", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}, {110, 60, 380, 180}},
      {"stretched across, fixed height at the top", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 24}, {100, 226, 400, 24}},
      {"clock moved to the bottom edge", {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 16}, {120, 40}, {240, 66, 120, 40}},
      {"pivot off centre moves the rectangle, not the pivot point", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 1}, {0, 0}, {100, 40}, {300, 110, 100, 40}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh element for each case, so that no setting carries over from the one before.
    RectTransform rect;
    rect.anchorMin = c.anchorMin;
    rect.anchorMax = c.anchorMax;
    rect.pivot = c.pivot;
    rect.anchoredPosition = c.position;
    rect.sizeDelta = c.size;
    ExpectRect(rect.ComputeLayoutRect(parent), c.expected);
  }
}

TEST(CanvasScaling, ScaleFollowsTheReferenceResolutionByWidthHeightOrBetween) {
  struct Case {
    int width, height;
    float match;
    float scale;
    Rect topRight;  // screen pixels of an element 100 × 50, 10 units from the top-right corner
  };
  // Halfway between width and height the two scales are combined as a geometric mean: 1600 wide
  // gives 2, 600 high gives 1, and the result is √(2 × 1), not 1.5.
  const float root2 = std::sqrt(2.0f);
  // The reference is 800 × 600. At 1600 × 600 matched by width the scale is 2, so the left edge is
  // at 1600 - (100 + 10) × 2 = 1380 and the bottom at 600 - (50 + 10) × 2 = 480.
  const Case cases[] = {
      {800, 600, 0.0f, 1.0f, {690, 540, 100, 50}},
      {1600, 1200, 0.0f, 2.0f, {1380, 1080, 200, 100}},
      {1600, 600, 0.0f, 2.0f, {1380, 480, 200, 100}},
      {1600, 600, 1.0f, 1.0f, {1490, 540, 100, 50}},
      {1600, 600, 0.5f, root2, {1600 - 110 * root2, 600 - 60 * root2, 100 * root2, 50 * root2}},
      {400, 300, 0.0f, 0.5f, {345, 270, 50, 25}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height << " match " << c.match);
    UiFixture ui;
    ui.render->SetScreenSize(c.width, c.height);
    ui.Load("Layout");
    auto& scaler = ui.Get<CanvasScaler>("Canvas");
    scaler.matchWidthOrHeight = c.match;
    EXPECT_NEAR(scaler.ScaleFactorFor(static_cast<float>(c.width), static_cast<float>(c.height)), c.scale, 1e-4f);
    ExpectRect(ui.ScreenRect("TopRight"), c.topRight, 0.02f);
  }
}

TEST(CanvasLayout, TransformScalesGrowAnElementAndItsChildrenAboutThePivot) {
  UiFixture ui;
  // At the reference size the scale is 1 whatever the match, so pixels equal canvas units.
  ui.render->SetScreenSize(800, 600);
  ui.Load("Layout");
  ExpectRect(ui.ScreenRect("Stretch"), {10, 10, 780, 580});
  ExpectRect(ui.ScreenRect("Scaled"), {20, 20, 200, 100});
  // Ends at (220, 120), exactly the top-right corner of "Scaled": the child grows and moves with
  // its parent.
  ExpectRect(ui.ScreenRect("Inner"), {200, 100, 20, 20});
}

TEST(CanvasLayout, MovingTheClockToTheBottomEdge) {
  UiFixture ui;
  ui.render->SetScreenSize(800, 600);
  ui.Load("Layout");
  ExpectRect(ui.ScreenRect("Clock"), {340, 552, 120, 40});
  auto& clock = ui.Get<RectTransform>("Clock");
  clock.pivot.y = 0.0f;
  // Both anchors move together, which keeps the height at 40; any distance between them would be
  // added to it.
  clock.anchorMin.y = 0.0f;
  clock.anchorMax.y = 0.0f;
  clock.anchoredPosition = {0.0f, 16.0f};
  ExpectRect(ui.ScreenRect("Clock"), {340, 16, 120, 40});
}

TEST(CanvasLayout, CameraCanvasLiesInTheViewportAndTheHudCanScaleItsReferenceAtRunTime) {
  UiFixture ui;
  ui.render->SetScreenSize(1600, 1200);
  ui.Load("Layout");
  // The scaler measures the whole screen (twice its reference), not the camera's viewport.
  ExpectRect(ui.ScreenRect("HpBar"), {820, 20, 200, 40});
  // The viewport starts at x 800, so the bar at 820 is 20 pixels inside it: 10 units at scale 2.
  const Camera* camera = &ui.Get<Camera>("Camera");
  // The canvas refers to its camera by its place in this list. The null in front makes that place
  // 1, so a default of 0 could not pass for it.
  RenderFrame frame = ui.DrawFrame({nullptr, camera});
  ASSERT_EQ(frame.screenCanvases.size(), 2u);
  const ScreenCanvas& hud = frame.screenCanvases[1];
  EXPECT_EQ(hud.camera, 1);
  const auto& bar = std::get<UiRect>(hud.list.commands.at(0));
  ExpectRect(bar.rect, {20, 20, 200, 40});  // pixels from the viewport's corner

  // Four-player split screen: the layout is made for twice the size, so it takes less room.
  auto& scaler = ui.Get<CanvasScaler>("Hud");
  scaler.referenceResolution = {scaler.referenceResolution.x * 2.0f, scaler.referenceResolution.y * 2.0f};
  ExpectRect(ui.ScreenRect("HpBar"), {810, 10, 100, 20});

  ui.Object("Camera").SetActive(false);
  // Read without a frame in between: the rectangle is gone as soon as the camera is switched off.
  EXPECT_FALSE(ui.Get<RectTransform>("HpBar").GetScreenRect());
  frame = ui.DrawFrame({nullptr, camera});
  EXPECT_EQ(frame.screenCanvases.size(), 1u) << "a canvas of a disabled camera is not drawn";
}

TEST(CanvasLayout, RowsMadeUnderAListStackFromTheTop) {
  UiFixture ui;
  ui.render->SetScreenSize(800, 600);
  Scene& scene = ui.Load("Layout");
  const Template row = ui.engine.assets().GetTemplate("row");
  Transform& table = ui.Object("Table").transform();
  std::vector<GameObject*> rows;
  for (int i = 0; i < 3; ++i) rows.push_back(Instantiate(row, scene, &table));
  rows[1]->SetActive(false);  // an inactive row leaves no gap
  ui.Frames(1);
  // Rows are 30 high with 4 between them, so the next one down starts at 410 - 34 = 376. If the
  // inactive row were counted, the third would be at 342.
  ExpectRect(*rows[0]->GetComponent<RectTransform>()->GetScreenRect(), {205, 410, 390, 30});
  ExpectRect(*rows[2]->GetComponent<RectTransform>()->GetScreenRect(), {205, 376, 390, 30});
  ExpectRect(*rows[2]->transform().GetChild(0)->gameObject().GetComponent<RectTransform>()->GetScreenRect(), {205, 376, 40, 30});
}

}  // namespace
}  // namespace engine::testing
