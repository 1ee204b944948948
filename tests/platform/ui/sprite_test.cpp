/*
 * Checks sprites from their JSON description to the image id that a draw list uses. A description
 * is parsed, with errors that name the file and field, then rasterized into RGBA pixels, and the
 * library keeps the results by name. Renderers are stood in for by upload and release callbacks
 * that count or record what they are handed. An id of 0 stands for a picture the renderer does not
 * have, and much of the library's behaviour turns on it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "platform/core/content/blueprint.h"
#include "platform/ui/sprite_description.h"
#include "platform/ui/sprite_rasterizer.h"
#include "support/temp_dir.h"
#include "ui_fixture.h"

namespace engine::testing {
namespace {

using ::testing::HasSubstr;

// Four bytes a pixel, row after row from the top: in an image 4 wide, pixel (2, 1) starts at byte
// (1 × 4 + 2) × 4 = 24. Coordinates are not checked, and the pointer holds only while the image
// lives.
const uint8_t* Pixel(const Image& image, int x, int y) {
  return &image.rgba[static_cast<size_t>(y * image.width + x) * 4];
}

// Passes no font, so text shapes would leave no mark here.
Image Rasterize(const char* json) {
  return RasterizeSprite(ParseSpriteDescription(Json::parse(json), "test.json"), nullptr);
}

TEST(SpriteRasterizer, ShapesCoverTheirPixelsWithSmoothEdges) {
  // The rectangle ends at 2.5, in the middle of the third pixel, whose alpha is then half of 255,
  // about 128.
  const Image half = Rasterize(R"({"size": [4, 2], "pixelsPerUnit": 1, "shapes": [{"rect": [0, 0, 2.5, 2], "color": "#ff0000"}]})");
  ASSERT_TRUE(half.IsValid());
  ASSERT_EQ(half.width, 4);
  EXPECT_EQ(Pixel(half, 0, 0)[0], 255);
  EXPECT_EQ(Pixel(half, 0, 0)[3], 255);
  EXPECT_EQ(Pixel(half, 1, 1)[3], 255);
  EXPECT_NEAR(Pixel(half, 2, 0)[3], 128, 1) << "a pixel half inside is half covered";
  EXPECT_EQ(Pixel(half, 2, 0)[0], 255) << "colour stays pure at the edge (straight alpha)";
  EXPECT_EQ(Pixel(half, 3, 1)[3], 0);

  // Later shapes cover earlier ones; a stroke leaves the middle open.
  const Image ring = Rasterize(R"({"size": [20, 20], "pixelsPerUnit": 1, "shapes": [
      {"rect": [0, 0, 20, 20], "color": "#0000ff"},
      {"circle": [10, 10, 8], "stroke": 2, "color": "#ffffff"}]})");
  EXPECT_EQ(Pixel(ring, 10, 10)[2], 255);
  EXPECT_EQ(Pixel(ring, 10, 10)[0], 0) << "inside the ring the background shows";
  // The middle of this pixel is about 7.5 from the centre, inside the band of the circle of radius
  // 8. The corner pixel is about 13 away and keeps the blue background.
  EXPECT_EQ(Pixel(ring, 10, 2)[0], 255) << "on the ring";
  EXPECT_EQ(Pixel(ring, 0, 0)[0], 0);

  const Image line = Rasterize(R"({"size": [10, 10], "pixelsPerUnit": 2, "shapes": [{"line": [0, 5, 10, 5], "width": 2, "color": [0, 1, 0, 0.5]}]})");
  EXPECT_EQ(line.width, 20);
  EXPECT_NEAR(Pixel(line, 10, 10)[3], 128, 1);
  EXPECT_EQ(Pixel(line, 10, 10)[1], 255);
  EXPECT_EQ(Pixel(line, 10, 2)[3], 0);
}

TEST(SpriteRasterizer, TextShapesUseTheGamesFont) {
  const auto fonts = FontSet::LoadDefault();
  ASSERT_TRUE(fonts) << fonts.error().message();
  const auto sprite = ParseSpriteDescription(
      Json::parse(R"({"size": [32, 32], "pixelsPerUnit": 1, "shapes": [{"text": "W", "at": [16, 26], "size": 24, "color": "#ffff00"}]})"),
      "w.json");
  const Image with = RasterizeSprite(sprite, fonts->get());
  int covered = 0;
  for (int y = 0; y < 32; ++y) {
    // Counts pixels that are more than half covered, which leaves out the faint edges of the
    // letter.
    for (int x = 0; x < 32; ++x) covered += Pixel(with, x, y)[3] > 128 ? 1 : 0;
  }
  EXPECT_GT(covered, 40);
  // Image rows run downwards and the baseline is at 26, so row 30 lies below the letter.
  EXPECT_EQ(Pixel(with, 16, 30)[3], 0) << "nothing below the baseline for a W";
  // Without a font the text is left out and the rest of the picture is still made.
  const Image without = RasterizeSprite(sprite, nullptr);
  EXPECT_EQ(Pixel(without, 16, 16)[3], 0);
}

TEST(SpriteDescriptions, BadFilesAreRefusedWithTheirPlace) {
  // Each text is well-formed JSON, so the refusal comes from the checks on the description and not
  // from the JSON parser.
  const char* cases[][2] = {
      {R"({"shapes": []})", "expected \"size\""},
      {R"({"size": [2000, 10], "shapes": []})", "between 1 and 1024 pixels"},
      {R"({"size": [10, 10], "shapes": [], "extra": 1})", "unknown key \"extra\""},
      {R"({"size": [10, 10]})", "expected \"shapes\""},
      {R"({"size": [10, 10], "shapes": [{"rect": [0, 0, 1, 1], "circle": [1, 1, 1]}]})", "not several"},
      {R"({"size": [10, 10], "shapes": [{"colour": "#fff"}]})", "field \"shapes[0]\": unknown key \"colour\""},
      {R"({"size": [10, 10], "shapes": [{"polygon": [[0, 0], [1, 1]]}]})", "field \"shapes[0].polygon\""},
      {R"({"size": [10, 10], "shapes": [{"rect": [0, 0, 1, 1], "color": "#ggg000"}]})", "field \"shapes[0].color\""},
      {R"({"size": [10, 10], "shapes": [{"circle": [1, 1, -2]}]})", "radii must be above 0"},
      {R"({"size": [10, 10], "shapes": [{"text": "A"}]})", "needs \"at\""},
      {R"({"size": [10, 10], "shapes": [{"line": [0, 0, 1, 1], "width": 0}]})", "field \"shapes[0].width\""},
  };
  for (const auto& [json, message] : cases) {
    SCOPED_TRACE(json);
    try {
      ParseSpriteDescription(Json::parse(json), "sprites/bad.json");
      // Reached only when the parser accepts the text. An exception of another type is not caught
      // below and fails the test too.
      ADD_FAILURE() << "accepted";
    } catch (const ContentError& error) {
      EXPECT_THAT(error.what(), HasSubstr("sprites/bad.json"));
      EXPECT_THAT(error.what(), HasSubstr(message));
    }
  }
}

TEST(SpriteFields, ScenesMayNameOnlySpritesThatExist) {
  UiFixture ui;
  // The sprite is pasted in as raw JSON, so names bring their own quotes, and null or a number can
  // be tried as well.
  const auto compile = [&](const std::string& sprite) {
    const std::string json = R"({"objects": [{"name": "Icon", "components": [{"type": "Image", "sprite": )" + sprite + "}]}]}";
    return CompileBlueprint(Json::parse(json), "icons.json", BlueprintKind::Scene, ui.engine.assets(), ui.engine.components());
  };
  EXPECT_TRUE(compile("\"icons/label\""));
  EXPECT_TRUE(compile("null"));
  // A name that is not in the library, two that are paths rather than names, and a value of the
  // wrong type.
  for (const char* bad : {"\"missing\"", "\"../scenes/draw\"", "\"/etc/passwd\"", "3"}) {
    SCOPED_TRACE(bad);
    const auto compiled = compile(bad);
    ASSERT_FALSE(compiled) << "accepted";
    EXPECT_THAT(compiled.error().message(), HasSubstr("icons.json: object \"Icon\": component \"Image\": field \"sprite\""));
  }
}

TEST(SpriteLibrary, LoadsEveryGoodDescriptionAndLogsTheBadOnes) {
  testsupport::TempDir dir;
  std::filesystem::create_directories(dir / "sprites/icons");
  // Each temporary stream closes at the end of its statement, so the files are complete on disk
  // before LoadAll reads them.
  std::ofstream(dir / "sprites/icons/good.json") << R"({"size": [8, 8], "shapes": [{"rect": [0, 0, 8, 8]}]})";
  std::ofstream(dir / "sprites/bad.json") << R"({"size": [8, 8], "shapes": [{"blob": 1}]})";
  std::ofstream(dir / "sprites/broken.json") << "{";
  ComponentRegistry registry;
  AssetLibrary assets(dir.path(), registry);
  LogCapture log;
  SpriteLibrary library;
  // The return value counts the pictures that loaded. A bad file is logged and does not stop the
  // others.
  EXPECT_EQ(library.LoadAll(assets, nullptr), 1);
  // The name is the path below "sprites" without its extension.
  EXPECT_THAT(library.names(), ::testing::ElementsAre("icons/good"));
  EXPECT_EQ(library.Find("icons/good")->pixels.width, 16) << "two pixels per unit unless told otherwise";
  EXPECT_TRUE(log.Contains("sprites/bad.json"));
  EXPECT_TRUE(log.Contains("sprites/broken.json: not valid JSON"));
}

TEST(SpriteLibrary, TheGamesOwnPicturesLoad) {
  ComponentRegistry registry;
  AssetLibrary assets(ROTORBRAWL_ASSETS_DIR, registry);
  const auto fonts = FontSet::LoadDefault();
  ASSERT_TRUE(fonts) << fonts.error().message();
  SpriteLibrary library;
  LogCapture log;
  EXPECT_GE(library.LoadAll(assets, fonts->get()), 3);
  // The streamed text is evaluated only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(log.lines().empty()) << log.lines().front().text;
  for (const char* name : {"rocket", "crosshair", "bullet"}) {
    SCOPED_TRACE(name);
    const SpriteEntry* entry = library.Find(name);
    ASSERT_TRUE(entry);
    int opaque = 0;
    // Starts at 3 and steps by 4 to visit the alpha bytes alone. A picture that loads but is
    // nearly blank fails the count below.
    for (size_t i = 3; i < entry->pixels.rgba.size(); i += 4) opaque += entry->pixels.rgba[i] > 200 ? 1 : 0;
    EXPECT_GT(opaque, 500);
  }
}

TEST(SpriteLibrary, PicturesReachTheRendererOnceAndReplacedOnesAreGivenBack) {
  SpriteLibrary library;
  Image red{1, 1, {255, 0, 0, 255}};
  library.Add("dot", red, {1, 1});
  library.Add("preview", red, {16, 9});
  std::vector<ImageId> released;
  // Starts away from 0 and 1 so that ids cannot be mistaken for a count: "dot" gets 10, "preview"
  // 11, and the replaced "dot" 12.
  ImageId next = 10;
  int uploads = 0;
  const auto upload = [&](const Image& image) {
    ++uploads;
    return image.IsValid() ? next++ : 0;
  };
  const auto release = [&](ImageId id) { released.push_back(id); };
  library.UploadPending(upload, release);
  EXPECT_EQ(uploads, 2);
  EXPECT_EQ(library.ImageIdOf(Sprite("dot")), 10u);
  library.UploadPending(upload, release);
  EXPECT_EQ(uploads, 2) << "nothing new to upload";

  library.Add("dot", Image{1, 1, {0, 0, 255, 255}}, {1, 1});
  // The new picture has no id until it is uploaded, and the old id is no longer given out for it.
  EXPECT_EQ(library.ImageIdOf(Sprite("dot")), 0u);
  library.UploadPending(upload, release);
  EXPECT_THAT(released, ::testing::ElementsAre(10u));
  EXPECT_EQ(library.ImageIdOf(Sprite("dot")), 12u);

  LogCapture log;
  EXPECT_EQ(library.ImageIdOf(Sprite("nothing")), 0u);
  EXPECT_EQ(library.ImageIdOf(Sprite("nothing")), 0u);
  EXPECT_EQ(log.lines().size(), 1u) << "a missing sprite is reported once";
  EXPECT_EQ(library.ImageIdOf(Sprite()), 0u);

  library.ReleaseAll(release);
  // 10 was released when "dot" was replaced; ReleaseAll adds the two still in use, and 10 is not
  // released twice.
  EXPECT_THAT(released, ::testing::UnorderedElementsAre(10u, 11u, 12u));
  EXPECT_TRUE(library.HasPendingUploads()) << "a new renderer gets them all again";
}

// Within a frame, a picture reaches the renderer, drawn, when a draw list first asks for it;
// one that no frame shows is never drawn.
TEST(SpriteLibrary, PicturesAFrameDoesNotShowAreNeitherDrawnNorUploaded) {
  testsupport::TempDir dir;
  std::filesystem::create_directories(dir / "sprites");
  std::ofstream(dir / "sprites/dot.json") << R"({"size": [8, 4], "shapes": [{"rect": [0, 0, 8, 4]}]})";
  std::ofstream(dir / "sprites/preview.json") << R"({"size": [64, 36], "shapes": [{"rect": [0, 0, 64, 36]}]})";
  ComponentRegistry registry;
  AssetLibrary assets(dir.path(), registry);
  SpriteLibrary library;
  ASSERT_EQ(library.LoadAll(assets, nullptr), 2);
  std::vector<Image> handed;
  const auto upload = [&](const Image& image) {
    handed.push_back(image);
    // The id is the number of pictures handed over so far, so the first gets 1 and never 0.
    return static_cast<ImageId>(handed.size());
  };
  library.UploadWhenShown(upload);
  EXPECT_TRUE(handed.empty()) << "nothing is asked for yet";
  // Asking for the id is what draws and uploads the picture. The second call finds the id already
  // there.
  EXPECT_EQ(library.ImageIdOf(Sprite("dot")), 1u);
  EXPECT_EQ(library.ImageIdOf(Sprite("dot")), 1u);
  library.StopUploading();
  ASSERT_EQ(handed.size(), 1u) << "once";
  EXPECT_EQ(handed[0].width, 16) << "drawn at two pixels a unit";
  // The callback is no longer in use after StopUploading, so this picture stays pending until the
  // next frame asks for it.
  EXPECT_EQ(library.ImageIdOf(Sprite("preview")), 0u) << "outside a frame nothing is uploaded";
  EXPECT_TRUE(library.HasPendingUploads());

  library.UploadWhenShown(upload);
  EXPECT_EQ(library.ImageIdOf(Sprite("preview")), 2u);
  library.StopUploading();
  EXPECT_FALSE(library.HasPendingUploads());
}

// The null renderer is handed empty pictures; a real one that follows it gets them drawn.
TEST(SpriteLibrary, ARendererThatShowsNothingGetsThePicturesUndrawn) {
  testsupport::TempDir dir;
  std::filesystem::create_directories(dir / "sprites");
  std::ofstream(dir / "sprites/dot.json") << R"({"size": [8, 4], "shapes": [{"rect": [0, 0, 8, 4]}]})";
  ComponentRegistry registry;
  AssetLibrary assets(dir.path(), registry);
  SpriteLibrary library;
  ASSERT_EQ(library.LoadAll(assets, nullptr), 1);
  std::vector<Image> handed;
  const auto upload = [&](const Image& image) {
    handed.push_back(image);
    // Answers 0 for an empty picture, as a renderer that shows nothing would.
    return image.IsValid() ? ImageId{7} : ImageId{0};
  };
  library.UploadPending(upload, {}, SpriteLibrary::Pixels::Undrawn);
  ASSERT_EQ(handed.size(), 1u);
  EXPECT_FALSE(handed[0].IsValid());
  // The size is in units and comes from the description, so layout can use it although no pixels
  // were made; drawn, the picture would be 16 pixels wide.
  EXPECT_EQ(library.SizeOf(Sprite("dot")), (Vector2{8, 4}));
  EXPECT_EQ(library.ImageIdOf(Sprite("dot")), 0u);

  // Makes the pictures pending again. The upload that follows uses the default, which draws them
  // first.
  library.ReleaseAll([](ImageId) {});
  library.UploadPending(upload);
  ASSERT_EQ(handed.size(), 2u) << "a picture the last renderer gave 0 for goes to the next one too";
  EXPECT_EQ(handed[1].width, 16);
  EXPECT_TRUE(handed[1].IsValid());
  EXPECT_EQ(library.ImageIdOf(Sprite("dot")), 7u);
}

}  // namespace
}  // namespace engine::testing
