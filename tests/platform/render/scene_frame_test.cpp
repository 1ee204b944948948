// The frame the render service builds from a scene's components, read back through the null
// renderer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/render/null_renderer.h"
#include "platform/render/scene/camera.h"
#include "platform/render/scene/frame_contributor.h"
#include "platform/render/scene/mesh_renderer.h"
#include "platform/render/scene/particle_system.h"
#include "platform/render/scene/post_processing_behaviour.h"
#include "platform/render/scene/render_service.h"
#include "platform/render/scene/scene_environment.h"

namespace engine {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Stands in for the UI: records what it was given and adds one canvas per camera.
class RecordingContributor : public Service, public FrameContributor {
 public:
  mutable std::vector<std::string> calls;
  mutable size_t camerasSeen = 0;

  void UploadImages(Renderer&) override { calls.push_back("upload"); }
  void ForgetImages() override { calls.push_back("forget"); }
  void AddToFrame(const Engine&, RenderFrame& frame, const std::vector<const Camera*>& frameCameras) const override {
    calls.push_back("add");
    camerasSeen = frameCameras.size();
    for (size_t i = 0; i < frameCameras.size(); ++i) frame.screenCanvases.push_back({static_cast<int>(i), 0, {}});
  }
};

struct SceneFrameFixture : ::testing::Test {
  Engine engine{EngineOptions{}};
  // Members are built in this order, so the engine exists before the service and scene are taken
  // from it.
  RenderService* render = &engine.AddService(std::make_unique<RenderService>());
  NullRenderer renderer;
  Scene& scene = engine.keptScene();

  void SetUp() override { render->SetRenderer(&renderer); }
  // The renderer is declared after the engine and so destroyed before it; detaching it here keeps
  // the service from holding a dead pointer while the engine shuts down.
  void TearDown() override { render->SetRenderer(nullptr); }

  // Runs one engine frame and hands back the frame the renderer kept. The result is a reference,
  // so a later call may change it; the tests finish with it before they ask for another.
  const RenderFrame& Frame() {
    engine.RunFrame(kFrame);
    return renderer.lastFrame();
  }

  // The rect is in fractions of the view, so {0, 0, 0.5, 1} is its left half, and bit n of the
  // mask stands for layer n.
  Camera& AddCamera(const std::string& name, Rect rect, uint32_t mask, int depth) {
    GameObject& object = scene.CreateGameObject(name);
    Camera& camera = object.AddComponent<Camera>();
    camera.rect = rect;
    camera.cullingMask.bits = mask;
    camera.depth = depth;
    return camera;
  }

  // The layer goes on the object, not on the renderer component, as that is where the frame takes
  // it from.
  MeshRenderer& AddMesh(const std::string& name, int layer, Transform* parent = nullptr) {
    GameObject& object = scene.CreateGameObject(name, parent);
    object.SetLayer(layer);
    return object.AddComponent<MeshRenderer>();
  }
};

TEST_F(SceneFrameFixture, EnabledCamerasBecomeFrameCamerasWithTheirComponents) {
  // 0b1011 admits layers 0, 1 and 3.
  Camera& left = AddCamera("Left", {0, 0, 0.5f, 1}, 0b1011u, 2);
  left.transform().SetPosition({1, 2, 3});
  left.transform().SetEulerAngles({10, 90, 0});
  left.fieldOfView = 70;
  left.clearFlags = CameraClear::SolidColor;
  left.backgroundColor = Color{0.1f, 0.2f, 0.3f, 1};
  PostProcessingBehaviour& post = left.gameObject().AddComponent<PostProcessingBehaviour>();
  post.profile.bloomStrength = 0;
  post.profile.vignette = 0.4f;
  Camera& right = AddCamera("Right", {0.5f, 0, 0.5f, 1}, kAllLayers, 1);
  // A disabled component and an inactive object must both keep their camera out of the frame.
  AddCamera("Switched off", {0, 0, 1, 1}, kAllLayers, 0).SetEnabled(false);
  AddCamera("Inactive", {0, 0, 1, 1}, kAllLayers, 0).gameObject().SetActive(false);

  const RenderFrame& frame = Frame();
  ASSERT_EQ(frame.cameras.size(), 2u);
  // Cameras stay in the order they were created, although the right one has the lower depth; the
  // depth is passed on rather than sorted by here.
  ASSERT_EQ(render->frameCameras(), (std::vector<const Camera*>{&left, &right}));
  const RenderCamera& a = frame.cameras[0];
  EXPECT_EQ(a.cullingMask, 0b1011u);
  EXPECT_EQ(a.depth, 2);
  EXPECT_EQ(a.clear, CameraClear::SolidColor);
  EXPECT_FLOAT_EQ(a.clearColor.b, 0.3f);
  EXPECT_FLOAT_EQ(a.view.fieldOfView, 70);
  EXPECT_FLOAT_EQ(a.view.viewport.width, 0.5f);
  EXPECT_NEAR((a.view.position - Vector3{1, 2, 3}).Magnitude(), 0, 1e-5f);
  EXPECT_NEAR((a.view.Forward() - left.transform().forward()).Magnitude(), 0, 1e-5f);
  EXPECT_FLOAT_EQ(a.postProcess.bloomStrength, 0);
  EXPECT_FLOAT_EQ(a.postProcess.vignette, 0.4f);
  // Without a behaviour, or with it switched off, the default profile.
  EXPECT_FLOAT_EQ(frame.cameras[1].postProcess.bloomStrength, PostProcessProfile{}.bloomStrength);
  post.SetEnabled(false);
  EXPECT_FLOAT_EQ(Frame().cameras[0].postProcess.bloomStrength, PostProcessProfile{}.bloomStrength);
}

TEST_F(SceneFrameFixture, MeshesCarryTheirObjectsWorldPlacementAndLayer) {
  GameObject& body = scene.CreateGameObject("Body");
  body.transform().SetPosition({10, 0, 0});
  body.transform().SetEulerAngles({0, 90, 0});
  body.transform().SetLocalScale({2, 2, 2});
  // Body's scale of 2 and its 90° turn apply to the child: local {0, 1, 1} becomes {0, 2, 2},
  // turns to {2, 2, 0} and lands at {12, 2, 0}.
  MeshRenderer& rotor = AddMesh("Rotor", 12, &body.transform());
  rotor.transform().SetLocalPosition({0, 1, 1});
  // An uneven scale, in the world {2, 0.2, 6}, makes a matrix that mixes up axes or order show in
  // the points below.
  rotor.transform().SetLocalScale({1, 0.1f, 3});
  rotor.shape = PrimitiveShape::Cylinder;
  rotor.material.baseColor = Color{1, 0, 0, 1};
  rotor.castShadows = false;
  AddMesh("Switched off", 0).SetEnabled(false);
  GameObject& hidden = scene.CreateGameObject("Hidden parent");
  AddMesh("Under a hidden parent", 0, &hidden.transform());
  // The child stays enabled itself; its parent alone takes it out of the frame.
  hidden.SetActive(false);

  const RenderFrame& frame = Frame();
  ASSERT_EQ(frame.meshes.size(), 1u);
  const MeshInstance& mesh = frame.meshes[0];
  EXPECT_EQ(mesh.shape, PrimitiveShape::Cylinder);
  EXPECT_EQ(mesh.layer, 12);
  EXPECT_FALSE(mesh.castShadows);
  EXPECT_FLOAT_EQ(mesh.material.baseColor.g, 0);
  const Transform& t = rotor.transform();
  const auto point = [&mesh](Vector3 local) {
    // The fourth component of 1 lets the translation in the matrix apply.
    const Vector4 p = mesh.model * Vector4{local.x, local.y, local.z, 1};
    return Vector3{p.x, p.y, p.z};
  };
  // The model matrix places the unit shape exactly where the transform says the object is.
  for (const Vector3 local : {Vector3{0, 0, 0}, Vector3{0.5f, 0, 0}, Vector3{0, 1, 0}, Vector3{0, 0, -0.5f}}) {
    // Scale first, then rotation, then position, worked out apart from the matrix under test.
    const Vector3 expected = t.position() + t.rotation() * Scale(t.lossyScale(), local);
    EXPECT_NEAR((point(local) - expected).Magnitude(), 0, 1e-4f) << local.x << ' ' << local.y << ' ' << local.z;
  }
  hidden.SetActive(true);
  EXPECT_EQ(Frame().meshes.size(), 2u);
}

TEST_F(SceneFrameFixture, EffectsWithLiveParticlesBecomeBatchesOnTheirObjectsLayer) {
  // Settings are filled in while the object is dormant, because the burst at 0 s is due as soon as
  // the effect starts with MakeLive.
  GameObject& sparks = scene.CreateDormantGameObject("Sparks");
  sparks.SetLayer(13);
  ParticleSystem& effect = sparks.AddComponent<ParticleSystem>();
  effect.settings.rate = 0;
  effect.settings.bursts = {{0.0f, 20}};
  // Five seconds outlast the few frames run here, so a change in the count cannot come from
  // particles dying.
  effect.settings.lifetimeMin = effect.settings.lifetimeMax = 5;
  effect.settings.layer = 3;  // the object's layer decides, as for meshes
  effect.settings.blend = ParticleBlend::Alpha;
  scene.MakeLive(sparks);
  GameObject& idle = scene.CreateDormantGameObject("Idle");
  // Nothing starts this effect, so it has no live particles and adds no batch.
  idle.AddComponent<ParticleSystem>().playOnAwake = false;
  scene.MakeLive(idle);

  const RenderFrame& frame = Frame();
  ASSERT_EQ(frame.particles.size(), 1u);
  EXPECT_EQ(frame.particles[0].layer, 13);
  EXPECT_EQ(frame.particles[0].blend, ParticleBlend::Alpha);
  EXPECT_EQ(frame.particles[0].particles.size(), 20u);
  // Refilled, not appended to, from frame to frame.
  EXPECT_EQ(Frame().particles[0].particles.size(), 20u);
  sparks.SetActive(false);
  EXPECT_TRUE(Frame().particles.empty());
}

TEST_F(SceneFrameFixture, TheFirstEnabledEnvironmentLightsTheFrame) {
  EXPECT_FLOAT_EQ(Frame().environment.fogEnd, Environment{}.fogEnd);
  SceneEnvironment& first = scene.CreateGameObject("First").AddComponent<SceneEnvironment>();
  first.fogEnd = 111;
  SceneEnvironment& second = scene.CreateGameObject("Second").AddComponent<SceneEnvironment>();
  second.fogEnd = 222;
  EXPECT_FLOAT_EQ(Frame().environment.fogEnd, 111);
  first.SetEnabled(false);
  EXPECT_FLOAT_EQ(Frame().environment.fogEnd, 222);
}

TEST_F(SceneFrameFixture, ContributorsAddToEachFrameAfterTheCamerasAreIn) {
  // Adding the service is enough: no call here introduces the contributor to the render service.
  auto& ui = engine.AddService(std::make_unique<RecordingContributor>());
  AddCamera("One", {0, 0, 0.5f, 1}, kAllLayers, 0);
  AddCamera("Two", {0.5f, 0, 0.5f, 1}, kAllLayers, 0);
  // An extra frame comes first, since canvases piling up would show as four instead of two in the
  // second.
  Frame();
  const RenderFrame& frame = Frame();
  EXPECT_EQ(ui.calls, (std::vector<std::string>{"upload", "add", "upload", "add"}));
  EXPECT_EQ(ui.camerasSeen, 2u);
  // Last frame's canvases are gone before the contributor adds this frame's.
  EXPECT_EQ(frame.screenCanvases.size(), 2u);
}

// Headless runs leave the frame unbuilt; a program's own renderer can come and go.
TEST_F(SceneFrameFixture, WithoutARendererOfItsOwnNoFrameIsBuilt) {
  auto& ui = engine.AddService(std::make_unique<RecordingContributor>());
  AddCamera("One", {0, 0, 1, 1}, kAllLayers, 0);
  Frame();
  render->SetRenderer(nullptr);
  // No frame may reach the detached renderer, so its count stays at 1 and the contributor gets
  // neither upload nor add.
  engine.RunFrame(kFrame);
  EXPECT_EQ(renderer.framesRendered(), 1);
  EXPECT_FALSE(render->renderer().WantsFrames());
  EXPECT_NE(&render->renderer(), &renderer);
  // Each renderer is handed every picture afresh.
  render->SetRenderer(&renderer);
  render->SetRenderer(&renderer);
  Frame();
  // SetUp attached the renderer before the contributor existed, so that call is not recorded. The
  // three later calls yield a single forget, ahead of the next upload.
  EXPECT_EQ(ui.calls, (std::vector<std::string>{"upload", "add", "forget", "upload", "add"}));
}

TEST_F(SceneFrameFixture, ComponentsLeaveTheServiceWhenDestroyed) {
  MeshRenderer& mesh = AddMesh("Crate", 0);
  AddCamera("Eye", {0, 0, 1, 1}, kAllLayers, 0);
  EXPECT_EQ(Frame().meshes.size(), 1u);
  scene.Destroy(mesh.gameObject());
  // One frame runs before the check, so the component has to be gone from the service's list by
  // the end of it; mesh must not be used after Destroy.
  engine.RunFrame(kFrame);
  EXPECT_TRUE(render->meshRenderers().empty());
  EXPECT_TRUE(Frame().meshes.empty());
}

}  // namespace
}  // namespace engine
