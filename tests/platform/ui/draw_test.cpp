/*
 * Checks the draw lists that the UI makes from the "Draw" scene. The fixture sets the screen size,
 * loads the scene, gives the sprites image ids and draws one frame, in that order, and the tests
 * read the commands of that frame. Elements are found by their colour or image id, since commands
 * carry no names. Tests that change the scene draw a second frame of their own and leave the
 * shared one as it was.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/render/font.h"
#include "platform/ui/canvas.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_image.h"
#include "ui_fixture.h"

namespace engine::testing {
namespace {

class Drawing : public ::testing::Test {
 protected:
  void SetUp() override {
    ui.render->SetScreenSize(1280, 720);
    ui.Load("Draw");
    ImageId next = 1;
    // Ids start at 1 because 0 means "no image". This has to come before DrawFrame, or the
    // commands would carry no id to find a sprite by.
    ui.ui->sprites().UploadPending([&](const Image&) { return next++; });
    frame = ui.DrawFrame();
    // A fatal failure here also skips the test body, so no test indexes a canvas that is missing.
    ASSERT_EQ(frame.screenCanvases.size(), 4u);
    // Points into `frame`, so it holds only while that member is neither replaced nor changed.
    back = &frame.screenCanvases[0].list;
  }

  // Commands of the back canvas whose colour is `color` (the fixture colours every element
  // differently).
  std::vector<UiRect> RectsColoured(const Color& color) const {
    std::vector<UiRect> found;
    for (const UiCommand& command : back->commands) {
      const auto* rect = std::get_if<UiRect>(&command);
      if (rect && rect->color == color) found.push_back(*rect);
    }
    return found;
  }
  std::vector<UiText> Texts() const {
    std::vector<UiText> found;
    for (const UiCommand& command : back->commands) {
      if (const auto* text = std::get_if<UiText>(&command)) found.push_back(*text);
    }
    return found;
  }

  UiFixture ui;
  RenderFrame frame;
  const UiDrawList* back = nullptr;
};

TEST_F(Drawing, FilledImagesCarryTheirFillAndEmptyOrHiddenOnesAreLeftOut) {
  const auto bar = RectsColoured(Color::Red());
  ASSERT_EQ(bar.size(), 1u);
  EXPECT_EQ(bar[0].rect, (Rect{10, 10, 200, 20}));
  EXPECT_FLOAT_EQ(bar[0].fillAmount, 0.25f);
  EXPECT_EQ(bar[0].fillOrigin, FillOrigin::Right);
  EXPECT_FLOAT_EQ(bar[0].cornerRadius, 10.0f);

  EXPECT_TRUE(RectsColoured({1, 0, 1, 1}).empty()) << "a fill of 0 draws nothing";
  EXPECT_TRUE(RectsColoured({0, 0, 1, 1}).empty()) << "an inactive element draws nothing";
  const auto plain = RectsColoured({0, 1, 0, 1});
  ASSERT_EQ(plain.size(), 1u);
  EXPECT_FLOAT_EQ(plain[0].fillAmount, 1.0f) << "a simple image ignores its fill amount";
  EXPECT_EQ(plain[0].rect, (Rect{0, 0, 1280, 720})) << "without a rect transform it fills its parent";

  auto& image = ui.Get<UiImage>("Bar");
  // Amounts outside 0 to 1 are clamped when drawn: 1.7 gives 1, -0.5 gives 0, and 0.6 passes
  // unchanged.
  for (const auto& [amount, expected] : std::vector<std::pair<float, float>>{{1.7f, 1.0f}, {-0.5f, 0.0f}, {0.6f, 0.6f}}) {
    image.fillAmount = amount;
    const RenderFrame again = ui.DrawFrame();
    // Stays 0 if no red command is found, which is the right answer for -0.5: an image with an
    // empty fill is left out of the list.
    float drawn = 0.0f;
    for (const UiCommand& command : again.screenCanvases[0].list.commands) {
      if (const auto* rect = std::get_if<UiRect>(&command); rect && rect->color == Color::Red()) drawn = rect->fillAmount;
    }
    EXPECT_FLOAT_EQ(drawn, expected) << "fill amount " << amount;
  }
}

TEST_F(Drawing, CanvasGroupsFadeTheirElementsAndSpritesKeepTheirAspect) {
  bool faded = false;
  for (const UiCommand& command : back->commands) {
    const auto* rect = std::get_if<UiRect>(&command);
    // Image 0 keeps white sprites out of the match, leaving plain white rectangles. Alpha is not
    // part of the condition, as it is what the group changes.
    if (rect && rect->color.r == 1 && rect->color.g == 1 && rect->color.b == 1 && rect->image == 0) {
      EXPECT_FLOAT_EQ(rect->color.a, 0.4f);
      faded = true;
    }
  }
  // Without the flag the test would pass when no rectangle matched at all.
  EXPECT_TRUE(faded);

  const SpriteEntry* label = ui.ui->sprites().Find("icons/label");
  ASSERT_TRUE(label);
  // An id of 0 would make the loop below match every plain rectangle.
  ASSERT_NE(label->image, 0u);
  bool icon = false;
  for (const UiCommand& command : back->commands) {
    const auto* rect = std::get_if<UiRect>(&command);
    if (rect && rect->image == label->image) {
      // A square around the middle of the screen: 615 + 25 = 640 and 335 + 25 = 360.
      EXPECT_EQ(rect->rect, (Rect{615, 335, 50, 50}));
      icon = true;
    }
  }
  EXPECT_TRUE(icon);
}

TEST_F(Drawing, TextsAreAlignedLineByLineWithTheirShadowUnderneath) {
  const auto texts = Texts();
  ASSERT_GE(texts.size(), 4u);
  // List order is paint order, so the shadow must come before its text to lie under it. It is
  // moved by 2 to the right and 2 down; y grows upwards, hence 348 against 350.
  const UiText& shadow = texts[0];
  const UiText& player = texts[1];
  EXPECT_EQ(shadow.text, "Player");
  EXPECT_EQ(player.text, "Player");
  EXPECT_EQ(player.rect, (Rect{490, 350, 300, 20}));
  EXPECT_EQ(shadow.rect, (Rect{492, 348, 300, 20}));
  EXPECT_EQ(player.align, TextAlign::Right);
  EXPECT_TRUE(player.bold);
  EXPECT_EQ(player.color, Color::White());
  EXPECT_EQ(shadow.color, (Color{0, 0, 0, 0.5f}));

  // The long text wraps into lines that each fit, one under the other from the top.
  ASSERT_TRUE(ui.ui->fonts()) << "the UI needs the DejaVu font of fonts-dejavu-core";
  const Font& font = ui.ui->fonts()->Get(false);
  std::vector<UiText> lines(texts.begin() + 2, texts.end());
  ASSERT_GE(lines.size(), 2u);
  std::string joined;
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_LE(font.MeasureWidth(lines[i].text, 20.0f), 120.0f) << lines[i].text;
    // Each line is a command of its own, 20 high, so the first sits at y 440, the second at 420,
    // and so on down.
    EXPECT_EQ(lines[i].rect, (Rect{580, 440.0f - 20.0f * static_cast<float>(i), 120, 20}));
    // The space at a line break belongs to neither line, so joining with one space must give the
    // whole text back.
    joined += (i ? " " : "") + lines[i].text;
  }
  EXPECT_EQ(joined, "one two three four five six");
}

TEST_F(Drawing, CanvasesComeInSortingOrderThenInOrderOfAppearance) {
  // The blue value of a canvas's first rectangle serves as its label. The canvas needs at least
  // one command and the first must be a UiRect, otherwise std::get throws.
  const auto firstColor = [](const ScreenCanvas& canvas) { return std::get<UiRect>(canvas.list.commands.front()).color; };
  EXPECT_EQ(frame.screenCanvases[0].sortOrder, 0);
  EXPECT_EQ(firstColor(frame.screenCanvases[1]), (Color{0, 0, 5 / 255.0f, 1}));
  EXPECT_EQ(firstColor(frame.screenCanvases[2]), (Color{0, 0, 6 / 255.0f, 1}));
  EXPECT_EQ(firstColor(frame.screenCanvases[3]), (Color{0, 0, 16 / 255.0f, 1}));
  for (const ScreenCanvas& canvas : frame.screenCanvases) EXPECT_EQ(canvas.camera, kFullScreen);

  // Raising "Early" to 20 puts blue 5 behind blue 6, and switching "Front" off removes blue 16.
  // The back canvas keeps index 0.
  ui.Get<Canvas>("Early").sortingOrder = 20;
  ui.Object("Front").SetActive(false);
  const RenderFrame again = ui.DrawFrame();
  ASSERT_EQ(again.screenCanvases.size(), 3u);
  EXPECT_EQ(firstColor(again.screenCanvases[1]), (Color{0, 0, 6 / 255.0f, 1}));
  EXPECT_EQ(firstColor(again.screenCanvases[2]), (Color{0, 0, 5 / 255.0f, 1}));
}

TEST_F(Drawing, WorldCanvasesLieInTheirObjectsPlaneOnTheirLayer) {
  ASSERT_EQ(frame.worldCanvases.size(), 1u);
  const WorldCanvas& world = frame.worldCanvases[0];
  EXPECT_EQ(world.layer, 8);
  const Vector3 centre = world.model.MultiplyPoint3x4({0, 0, 0});
  EXPECT_NEAR(centre.x, 1.0f, 1e-5f);
  EXPECT_NEAR(centre.y, 2.0f, 1e-5f);
  EXPECT_NEAR(centre.z, 3.0f, 1e-5f);
  // One canvas unit is 0.01 world units here: 100 across adds 1 to x, and 50 up adds 0.5 to y.
  const Vector3 corner = world.model.MultiplyPoint3x4({100, 50, 0});
  EXPECT_NEAR(corner.x, 2.0f, 1e-5f);
  EXPECT_NEAR(corner.y, 2.5f, 1e-5f);
  ASSERT_EQ(world.list.commands.size(), 1u);
  const auto& crosshair = std::get<UiRect>(world.list.commands[0]);
  EXPECT_EQ(crosshair.rect, (Rect{-10, -10, 20, 20}));
  EXPECT_EQ(crosshair.image, ui.ui->sprites().Find("square")->image);
}

}  // namespace
}  // namespace engine::testing
