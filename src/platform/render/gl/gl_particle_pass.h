#pragma once

#include <string>
#include <vector>

#include "platform/render/gl/gl_frame_setup.h"
#include "platform/render/gl/gl_program.h"
#include "platform/base/result.h"

namespace engine {

// Camera-facing particle billboards. Every camera gets its visible particles sorted far to near
// in one draw: additive and alpha-blended particles share a premultiplied blend state.
class GlParticlePass {
 public:
  explicit GlParticlePass(const GlApi& gl) : gl_(gl) {}
  ~GlParticlePass();
  GlParticlePass(const GlParticlePass&) = delete;
  GlParticlePass& operator=(const GlParticlePass&) = delete;

  Result<void> Init();
  void Prepare(const RenderFrame& frame, const std::vector<GlCameraSetup>& cameras);
  int Draw(size_t camera_slot, const GlCameraSetup& camera, const Environment& environment);
  int ParticlesDrawn(size_t camera_slot) const { return ranges_[camera_slot].count; }

 private:
  struct Range {
    int first = 0;
    int count = 0;
  };
  struct Sortable {
    float depth;
    const Particle* particle;
    bool additive;
  };

  const GlApi& gl_;
  GlProgram program_;
  GLuint vao_ = 0, buffer_ = 0;
  std::vector<float> data_;
  std::vector<Range> ranges_;
  std::vector<Sortable> sorted_;
};

}  // namespace engine
