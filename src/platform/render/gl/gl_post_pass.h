#pragma once

#include <string>

#include <vector>

#include "platform/render/gl/gl_frame_setup.h"
#include "platform/render/gl/gl_program.h"
#include "platform/render/gl/gl_targets.h"
#include "platform/render/quality.h"
#include "platform/render/render_frame.h"
#include "platform/base/result.h"
#include "platform/render/renderer.h"

namespace engine {

// Bloom around bright pixels, then tone mapping and sRGB encoding into the composed picture
// (the final one, or a smaller one that is then stretched over it).
class GlPostPass {
 public:
  explicit GlPostPass(const GlApi& gl) : gl_(gl) {}
  ~GlPostPass();
  GlPostPass(const GlPostPass&) = delete;
  GlPostPass& operator=(const GlPostPass&) = delete;

  Result<void> Init();
  // Finishes each camera's viewport with its own profile; returns the draw calls. `passDone`
  // hears when the bloom and the tone mapping are issued.
  int Run(GlTargets& targets, const std::vector<GlCameraSetup>& cameras, const QualitySettings& quality,
          const std::function<void(RenderPass)>& passDone);

 private:
  int Blur(const GlColorTarget& source, GlColorTarget& via, GlColorTarget& destination, float spread);
  int Bloom(GlTargets& targets, bool wide);
  void DrawInto(const GlColorTarget& target);
  const GlProgram& Composite(bool bloom, bool wide) const;

  const GlApi& gl_;
  // Tone mapping without glow, with the near glow, and with both glows.
  GlProgram bright_, blur_, plain_composite_, bloom_composite_, wide_composite_;
  GLuint vao_ = 0;
};

}  // namespace engine
