#pragma once

namespace engine {

class Engine;

// A platform service plugged into the frame loop (physics, input devices, rendering, audio,
// transport, storage). Each hook runs at a fixed place of the frame; see engine.cpp.
class Service {
 public:
  virtual ~Service() = default;

  // Start of the frame, before any component runs: poll devices and sockets.
  virtual void BeginFrame(Engine& /*engine*/) {}
  // Once per physics step, after every component's FixedUpdate.
  virtual void FixedStep(Engine& /*engine*/, float /*stepSeconds*/) {}
  // After LateUpdate: draw and mix what the scene now holds.
  virtual void Render(Engine& /*engine*/) {}
  // Last thing of the frame, after destruction and scene loading.
  virtual void EndFrame(Engine& /*engine*/) {}
  // When a scene is about to be unloaded (its objects still exist).
  virtual void SceneUnloading(Engine& /*engine*/) {}
};

}  // namespace engine
