#pragma once

#include <memory>
#include <vector>

#include "platform/core/service.h"
#include "platform/render/render_frame.h"
#include "platform/render/scene/frame_counter.h"

namespace engine {

class Camera;
class MeshRenderer;
class ParticleSystem;
class Renderer;
class SceneEnvironment;

// What the scene's cameras and canvases need to know about the screen, the enabled cameras,
// meshes, effects and environments of the loaded scenes, and the frame built from them.
// Headless runs keep the default screen size and the null renderer.
class RenderService : public Service {
 public:
  RenderService();
  ~RenderService() override;

  int screenWidth() const { return width_; }
  int screenHeight() const { return height_; }
  void SetScreenSize(int width, int height) {
    width_ = width > 0 ? width : width_;
    height_ = height > 0 ? height : height_;
  }

  // In the order they were enabled; the components add and remove themselves.
  const std::vector<Camera*>& cameras() const { return cameras_; }
  void AddCamera(Camera& camera);
  void RemoveCamera(Camera& camera);
  const std::vector<MeshRenderer*>& meshRenderers() const { return meshes_; }
  void AddMeshRenderer(MeshRenderer& mesh);
  void RemoveMeshRenderer(MeshRenderer& mesh);
  const std::vector<ParticleSystem*>& particleSystems() const { return particles_; }
  void AddParticleSystem(ParticleSystem& particles);
  void RemoveParticleSystem(ParticleSystem& particles);
  const std::vector<SceneEnvironment*>& environments() const { return environments_; }
  void AddEnvironment(SceneEnvironment& environment);
  void RemoveEnvironment(SceneEnvironment& environment);

  // Where each frame goes (not owned); the program clears it (back to the null renderer)
  // before the renderer goes away.
  void SetRenderer(Renderer* renderer);
  Renderer& renderer() const { return *renderer_; }

  // Builds the frame from the scene, lets the frame contributors (the UI) add theirs, and
  // renders it. Presenting is left to the program.
  void Render(Engine& engine) override;
  // Tells the engine whether this frame will be drawn.
  void BeginFrame(Engine& engine) override;

  // Counts every rendered frame by its real duration, and is drawn over it when switched on.
  FrameCounter& frameCounter() { return counter_; }
  const FrameCounter& frameCounter() const { return counter_; }

  // The frame last handed to the renderer, and the Camera component behind each of its cameras.
  const RenderFrame& frame() const { return frame_; }
  const std::vector<const Camera*>& frameCameras() const { return frameCameras_; }

 private:
  int width_ = 1280;
  int height_ = 720;
  std::vector<Camera*> cameras_;
  std::vector<MeshRenderer*> meshes_;
  std::vector<ParticleSystem*> particles_;
  std::vector<SceneEnvironment*> environments_;
  std::unique_ptr<Renderer> nullRenderer_;
  Renderer* renderer_;
  // Whether a frame was drawn yet (so a renderer may hold the contributors' pictures), and
  // whether the renderer has changed since.
  bool framesRendered_ = false;
  bool imagesStale_ = false;
  RenderFrame frame_;
  std::vector<const Camera*> frameCameras_;
  FrameCounter counter_;
};

// Whether the engine's frames are drawn. Headless runs draw none: what only shows on screen
// (spinning rotors, faces turned to the camera, screen markers, particles) may then be left out.
bool FramesAreDrawn(const Engine& engine);

}  // namespace engine
