// The frames the render service builds from the real map scenes, as the split-screen match
// lays them out, read back through the null renderer.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/core/content/asset_library.h"
#include "platform/render/null_renderer.h"
#include "platform/render/scene/camera.h"
#include "platform/render/scene/mesh_renderer.h"
#include "platform/render/scene/render_service.h"
#include "platform/render/scene/scene_environment.h"
#include "support/game_fixture.h"

namespace {

using engine::Rect;

// Plays matches on the real map scenes and inspects the frame data that the render service hands
// to a null renderer. A test resets the game's static state, picks the play mode, starts a match
// and lets it run, then reads the last frame. Cameras are matched by their position in the frame's
// camera list, so viewports, culling masks and canvases can be traced back to a player. The mode
// is static, so it has to be set after the reset and before the match starts.
struct Layout {
  game::Gamemode mode;
  std::vector<Rect> viewports;  // of the player cameras 1, 2, … in order
};

// Two players share the screen as left and right halves, {0, 0, 0.5, 1} and {0.5, 0, 0.5, 1}.
// Three players use the same four quarters as four do, so the fourth camera is expected on screen
// there too.
const Layout kLayouts[] = {
    {game::Gamemode::Singleplayer, {{0, 0, 1, 1}}},
    {game::Gamemode::TwoPlayers, {{0, 0, 0.5f, 1}, {0.5f, 0, 0.5f, 1}}},
    {game::Gamemode::ThreePlayers, {{0, 0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f, 0.5f}, {0, 0, 0.5f, 0.5f}, {0.5f, 0, 0.5f, 0.5f}}},
    {game::Gamemode::FourPlayers, {{0, 0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f, 0.5f}, {0, 0, 0.5f, 0.5f}, {0.5f, 0, 0.5f, 0.5f}}},
};

class MapFrameTest : public ::testing::Test {
 protected:
  void SetUp() override { render().SetRenderer(&renderer); }
  // The renderer is declared after the game and so is destroyed before it. Detaching it here keeps
  // the render service from holding a pointer to a dead renderer.
  void TearDown() override { render().SetRenderer(nullptr); }

  engine::RenderService& render() { return *game.engine().GetService<engine::RenderService>(); }
  int Layer(const std::string& name) { return game.engine().assets().LayerFromName(name); }

  // The frame camera showing `camera`, or -1.
  int FrameIndexOf(const engine::Camera* camera) {
    // The position found here is also used as an index into the cameras of the RenderFrame, so
    // both lists must be in the same order.
    const auto& cameras = render().frameCameras();
    for (size_t i = 0; i < cameras.size(); ++i) {
      if (cameras[i] == camera) return static_cast<int>(i);
    }
    return -1;
  }

  testsupport::GameFixture game;
  engine::NullRenderer renderer;
};

TEST_F(MapFrameTest, EachPlayModeShowsItsPlayerCamerasInTheirViewports) {
  for (const Layout& layout : kLayouts) {
    SCOPED_TRACE(static_cast<int>(layout.mode));
    // Matches follow one another in the same process, so what the last one left in static state is
    // cleared first. The mode is set after that, or the reset could undo it.
    testsupport::GameFixture::ResetGameStatics();
    game::GameEngine::Gamemode = layout.mode;
    game::GameEngine& match = game.StartMatch("Arena");
    game.Frames(2);
    const engine::RenderFrame& frame = renderer.lastFrame();
    const engine::Handle<engine::Camera> players[] = {match.pcamera1, match.pcamera2, match.pcamera3, match.pcamera4};
    std::set<int> shown;
    for (size_t k = 0; k < layout.viewports.size(); ++k) {
      const int index = FrameIndexOf(players[k].get());
      // Fatal, because -1 must not be used as an index on the next line.
      ASSERT_GE(index, 0) << "player camera " << k + 1 << " is not drawn";
      EXPECT_EQ(frame.cameras[index].view.viewport, layout.viewports[k]) << "player camera " << k + 1;
      // Each player camera sees its own HUD layer and no other.
      for (int hud = 1; hud <= 4; ++hud) {
        // For the first camera, k is 0 and only HUD1 may be in its mask.
        EXPECT_EQ(engine::LayerInMask(frame.cameras[index].cullingMask, Layer("HUD" + std::to_string(hud))), hud == int(k) + 1);
      }
      shown.insert(index);
    }
    // Cameras beyond the layout must not be drawn: three of them in single player, two with two
    // players, none in the other modes.
    for (size_t k = layout.viewports.size(); k < 4; ++k) EXPECT_EQ(FrameIndexOf(players[k].get()), -1);
    EXPECT_EQ(renderer.stats().cameras, static_cast<int>(frame.cameras.size()));
  }
}

TEST_F(MapFrameTest, EveryMapFillsTheFrameWithItsWorldDronesAndHuds) {
  for (const char* map : {"Arena", "Hangar", "City"}) {
    SCOPED_TRACE(map);
    testsupport::GameFixture::ResetGameStatics();
    game::GameEngine::Gamemode = game::Gamemode::FourPlayers;
    game::GameEngine& match = game.StartMatch(map);
    game.Seconds(3);  // long enough for the computer pilots to open fire
    const engine::RenderFrame& frame = renderer.lastFrame();

    const auto* environment = game.engine().FindObjectOfType<engine::SceneEnvironment>();
    ASSERT_NE(environment, nullptr);
    // The frame must carry the values of this map's own environment object.
    EXPECT_EQ(frame.environment.fogEnd, environment->fogEnd);
    EXPECT_EQ(frame.environment.skyHorizon, environment->skyHorizon);

    int terrain = 0;
    // Adds 1 for each mesh on the terrain layer, as the comparison converts to 0 or 1.
    for (const engine::MeshInstance& mesh : frame.meshes) terrain += mesh.layer == Layer("Terrain");
    EXPECT_GT(terrain, 20);
    // Every shown part of every drone is in the frame where the drone has it.
    const auto drawnAt = [&frame](const engine::Vector3& position) {
      for (const engine::MeshInstance& mesh : frame.meshes) {
        // The last column of the model matrix holds the translation, which is the world position
        // of the part. A distance under 0.001 counts as the same place.
        const engine::Vector4 origin = mesh.model.Column(3);
        if ((engine::Vector3{origin.x, origin.y, origin.z} - position).Magnitude() < 1e-3f) return true;
      }
      return false;
    };
    int parts = 0;
    for (game::DroneController* drone : game.Drones()) {
      for (const engine::MeshRenderer* part : drone->gameObject().GetComponentsInChildren<engine::MeshRenderer>()) {
        // Parts switched off are not expected in the frame and do not count towards the total.
        if (!part->enabled()) continue;
        ++parts;
        EXPECT_TRUE(drawnAt(part->transform().position())) << part->gameObject().name();
      }
    }
    // Without a minimum the loop above would also pass if it had found no drones or parts.
    EXPECT_GE(parts, 8 * 10) << "eight drones of many parts each";

    // Every screen HUD sits over a player camera; every world HUD piece on a HUD layer is
    // seen by exactly one camera.
    const engine::Handle<engine::Camera> players[] = {match.pcamera1, match.pcamera2, match.pcamera3, match.pcamera4};
    std::set<int> hudCameras;
    for (const engine::ScreenCanvas& canvas : frame.screenCanvases) {
      // Full-screen canvases belong to no camera, so they say nothing about which players have a
      // HUD.
      if (canvas.camera != engine::kFullScreen) hudCameras.insert(canvas.camera);
    }
    for (const auto& camera : players) EXPECT_TRUE(hudCameras.count(FrameIndexOf(camera.get()))) << camera->gameObject().name();
    int hudPieces = 0;
    for (const engine::WorldCanvas& canvas : frame.worldCanvases) {
      const std::string layer = game.engine().assets().LayerName(canvas.layer);
      if (!layer.starts_with("HUD")) continue;
      ++hudPieces;
      int seenBy = 0;
      // Counts the cameras whose mask includes this layer. 0 would mean a piece nobody sees, 2 one
      // that shows up in another player's view.
      for (const engine::RenderCamera& camera : frame.cameras) seenBy += engine::LayerInMask(camera.cullingMask, canvas.layer);
      EXPECT_EQ(seenBy, 1) << layer;
    }
    EXPECT_GT(hudPieces, 4);

    size_t particles = 0;
    for (const engine::ParticleBatch& batch : frame.particles) particles += batch.particles.size();
    EXPECT_GT(particles, 0u) << "shots and their trails";
    // More than 80 meshes drawn, an average of over 20 for each of four player views.
    EXPECT_GT(renderer.stats().meshesDrawn, 4 * 20);
  }
}

}  // namespace
