#pragma once

#include <string>

#include <vector>

#include "platform/render/gl/gl_frame_setup.h"
#include "platform/render/gl/gl_program.h"
#include "platform/render/gl/gl_targets.h"
#include "platform/render/render_frame.h"
#include "platform/base/result.h"

namespace engine {

// Bloom around bright pixels, then tone mapping and sRGB encoding into the final picture.
class GlPostPass {
 public:
  explicit GlPostPass(const GlApi& gl) : gl_(gl) {}
  ~GlPostPass();
  GlPostPass(const GlPostPass&) = delete;
  GlPostPass& operator=(const GlPostPass&) = delete;

  Result<void> Init();
  // Finishes each camera's viewport with its own profile; returns the draw calls.
  int Run(GlTargets& targets, const std::vector<GlCameraSetup>& cameras, bool bloom);

 private:
  int Blur(const GlColorTarget& source, GlColorTarget& via, GlColorTarget& destination, float spread);
  void DrawInto(const GlColorTarget& target);

  const GlApi& gl_;
  GlProgram bright_, blur_, composite_;
  GLuint vao_ = 0, black_ = 0;
};

}  // namespace engine
