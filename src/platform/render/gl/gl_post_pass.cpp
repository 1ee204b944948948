/*
 * Turns the resolved scene texture into the composed picture with full-screen triangles. Run first
 * extracts and blurs the bright parts if a camera and the quality settings ask for it, then draws
 * one composite per camera viewport, and finally lets the targets upscale the result. The glow is
 * computed once for the whole picture and left in blurA and wideA, where the composite reads it.
 * Init must have built the programs and vao_ before Run.
 */
#include "platform/render/gl/gl_post_pass.h"

#include "platform/render/gl/gl_shaders.h"

namespace engine {

GlPostPass::~GlPostPass() {
  if (vao_) gl_.DeleteVertexArrays(1, &vao_);
}

Result<void> GlPostPass::Init() {
  struct Stage {
    GlProgram& program;
    const char* name;
    const char* defines;
    const char* fragment;
  };
  const Stage stages[] = {
      {bright_, "bloom-bright", nullptr, shaders::kBrightFragment},
      {blur_, "bloom-blur", nullptr, shaders::kBlurFragment},
      {plain_composite_, "composite", "#define BLOOM 0\n#define WIDE_BLOOM 0\n", shaders::kCompositeFragment},
      {bloom_composite_, "composite-bloom", "#define BLOOM 1\n#define WIDE_BLOOM 0\n", shaders::kCompositeFragment},
      {wide_composite_, "composite-wide-bloom", "#define BLOOM 1\n#define WIDE_BLOOM 1\n", shaders::kCompositeFragment},
  };
  for (const Stage& stage : stages) {
    if (auto built = stage.program.Build(gl_, stage.name, stage.defines, shaders::kFullScreenVertex, stage.fragment);
        !built) {
      return built;
    }
  }
  // Has no attributes, but the core profile needs a bound vertex array even for draws without
  // vertex data.
  gl_.GenVertexArrays(1, &vao_);
  return {};
}

// Uses whatever program and source texture are bound, so callers set those first; the vertex array
// is bound by Run.
void GlPostPass::DrawInto(const GlColorTarget& target) {
  gl_.BindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
  gl_.Viewport(0, 0, target.width, target.height);
  gl_.DrawArrays(GL_TRIANGLES, 0, 3);
}

// Blurs along x into via, then along y into destination. Source and destination may be the same
// target, because the second draw reads only via; via must differ from both. With a source 480
// wide, a spread of 1 makes the step 1/480 of the texture and a spread of 2 doubles it.
int GlPostPass::Blur(const GlColorTarget& source, GlColorTarget& via, GlColorTarget& destination, float spread) {
  blur_.Use();
  blur_.Set("uSource", 0);
  gl_.ActiveTexture(GL_TEXTURE0);
  gl_.BindTexture(GL_TEXTURE_2D, source.texture);
  blur_.Set("uStep", spread / static_cast<float>(source.width), 0.0f);
  DrawInto(via);
  gl_.BindTexture(GL_TEXTURE_2D, via.texture);
  blur_.Set("uStep", 0.0f, spread / static_cast<float>(via.height));
  DrawInto(destination);
  return 2;
}

int GlPostPass::Bloom(GlTargets& targets, bool wide) {
  // Straight to a quarter of the size: each of the four filtered taps averages a 2×2 block,
  // so the bright pass covers every pixel once.
  bright_.Use();
  bright_.Set("uSource", 0);
  bright_.Set("uThreshold", 1.0f);
  gl_.ActiveTexture(GL_TEXTURE0);
  gl_.BindTexture(GL_TEXTURE_2D, targets.resolved().texture);
  bright_.Set("uTexel", 1.0f / static_cast<float>(targets.resolved().width),
              1.0f / static_cast<float>(targets.resolved().height));
  DrawInto(targets.blurA());
  int draws = 1;
  draws += Blur(targets.blurA(), targets.blurB(), targets.blurA(), 1.0f);
  // The wide glow continues from the blurred near glow, while blurA keeps the near one for the
  // composite. The draws come to 1 + 2 = 3 for the near glow alone and 1 + 4 × 2 = 9 with both.
  if (wide) {
    draws += Blur(targets.blurA(), targets.blurB(), targets.blurA(), 2.0f);
    draws += Blur(targets.blurA(), targets.wideB(), targets.wideA(), 1.0f);
    draws += Blur(targets.wideA(), targets.wideB(), targets.wideA(), 2.0f);
  }
  return draws;
}

const GlProgram& GlPostPass::Composite(bool bloom, bool wide) const {
  if (!bloom) return plain_composite_;
  return wide ? wide_composite_ : bloom_composite_;
}

int GlPostPass::Run(GlTargets& targets, const std::vector<GlCameraSetup>& cameras, const QualitySettings& quality,
                    const std::function<void(RenderPass)>& passDone) {
  gl_.Disable(GL_DEPTH_TEST);
  gl_.Disable(GL_BLEND);
  gl_.Disable(GL_CULL_FACE);
  // The scissor would also clip the clear of the composed picture below.
  gl_.Disable(GL_SCISSOR_TEST);
  gl_.BindVertexArray(vao_);
  int draws = 0;
  bool glow = false;
  // One camera with a positive strength is enough to run the bloom; the others still pass their
  // own strength to the composite.
  for (const GlCameraSetup& camera : cameras) glow = glow || camera.camera->postProcess.bloomStrength > 0.0f;
  glow = glow && quality.bloom;
  const bool wide = glow && quality.wideBloom;
  if (glow) draws += Bloom(targets, wide);
  passDone(RenderPass::Bloom);
  const GlColorTarget& composed = targets.composed();
  gl_.BindFramebuffer(GL_FRAMEBUFFER, composed.framebuffer);
  gl_.Viewport(0, 0, composed.width, composed.height);
  // Screen parts no camera covers stay black, as on a console split screen.
  gl_.ClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  gl_.Clear(GL_COLOR_BUFFER_BIT);
  const GlProgram& composite = Composite(glow, wide);
  composite.Use();
  composite.Set("uScene", 0);
  // Names the chosen variant does not use resolve to location -1, which GL ignores.
  composite.Set("uBloom", 1);
  composite.Set("uBloomWide", 2);
  composite.Set("uScreenSize", static_cast<float>(composed.width), static_cast<float>(composed.height));
  gl_.ActiveTexture(GL_TEXTURE0);
  gl_.BindTexture(GL_TEXTURE_2D, targets.resolved().texture);
  gl_.ActiveTexture(GL_TEXTURE1);
  gl_.BindTexture(GL_TEXTURE_2D, targets.blurA().texture);
  gl_.ActiveTexture(GL_TEXTURE2);
  gl_.BindTexture(GL_TEXTURE_2D, targets.wideA().texture);
  for (const GlCameraSetup& camera : cameras) {
    const PostProcessProfile& profile = camera.camera->postProcess;
    const PixelRect& p = camera.pixels;
    gl_.Viewport(p.x, p.y, p.width, p.height);
    composite.Set("uBloomStrength", glow ? profile.bloomStrength : 0.0f);
    composite.Set("uExposure", profile.exposure);
    composite.Set("uSaturation", profile.saturation);
    composite.Set("uVignette", profile.vignette);
    gl_.DrawArrays(GL_TRIANGLES, 0, 3);
    ++draws;
  }
  gl_.ActiveTexture(GL_TEXTURE0);
  passDone(RenderPass::Composite);
  // The upscale is not part of the returned count: two cameras with the near glow report 3 + 2 =
  // 5.
  targets.Upscale();
  passDone(RenderPass::Upscale);
  return draws;
}

}  // namespace engine
