#include "platform/render/gl/gl_post_pass.h"

#include "platform/render/gl/gl_shaders.h"

namespace engine {

GlPostPass::~GlPostPass() {
  if (vao_) gl_.DeleteVertexArrays(1, &vao_);
  if (black_) gl_.DeleteTextures(1, &black_);
}

Result<void> GlPostPass::Init() {
  if (auto built = bright_.Build(gl_, "bloom-bright", nullptr, shaders::kFullScreenVertex, shaders::kBrightFragment);
      !built) {
    return built;
  }
  if (auto built = blur_.Build(gl_, "bloom-blur", nullptr, shaders::kFullScreenVertex, shaders::kBlurFragment); !built) {
    return built;
  }
  if (auto built = composite_.Build(gl_, "composite", nullptr, shaders::kFullScreenVertex, shaders::kCompositeFragment);
      !built) {
    return built;
  }
  gl_.GenVertexArrays(1, &vao_);
  const uint8_t black[4] = {0, 0, 0, 255};
  gl_.GenTextures(1, &black_);
  gl_.BindTexture(GL_TEXTURE_2D, black_);
  gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, black);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  return {};
}

void GlPostPass::DrawInto(const GlColorTarget& target) {
  gl_.BindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
  gl_.Viewport(0, 0, target.width, target.height);
  gl_.DrawArrays(GL_TRIANGLES, 0, 3);
}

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

int GlPostPass::Run(GlTargets& targets, const std::vector<GlCameraSetup>& cameras, bool bloom) {
  gl_.Disable(GL_DEPTH_TEST);
  gl_.Disable(GL_BLEND);
  gl_.Disable(GL_CULL_FACE);
  gl_.Disable(GL_SCISSOR_TEST);
  gl_.BindVertexArray(vao_);
  int draws = 0;
  bool glow = false;
  for (const GlCameraSetup& camera : cameras) glow = glow || camera.camera->postProcess.bloomStrength > 0.0f;
  glow = glow && bloom;
  if (glow) {
    bright_.Use();
    bright_.Set("uSource", 0);
    bright_.Set("uThreshold", 1.0f);
    gl_.ActiveTexture(GL_TEXTURE0);
    gl_.BindTexture(GL_TEXTURE_2D, targets.resolved().texture);
    bright_.Set("uTexel", 0.5f / static_cast<float>(targets.resolved().width),
                0.5f / static_cast<float>(targets.resolved().height));
    DrawInto(targets.bright());
    ++draws;
    draws += Blur(targets.bright(), targets.blurB(), targets.blurA(), 1.0f);
    draws += Blur(targets.blurA(), targets.blurB(), targets.blurA(), 2.0f);
    draws += Blur(targets.blurA(), targets.wideB(), targets.wideA(), 1.0f);
    draws += Blur(targets.wideA(), targets.wideB(), targets.wideA(), 2.0f);
  }
  const GlColorTarget& final = targets.final();
  gl_.BindFramebuffer(GL_FRAMEBUFFER, final.framebuffer);
  gl_.Viewport(0, 0, final.width, final.height);
  // Screen parts no camera covers stay black, as on a console split screen.
  gl_.ClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  gl_.Clear(GL_COLOR_BUFFER_BIT);
  composite_.Use();
  composite_.Set("uScene", 0);
  composite_.Set("uBloom", 1);
  composite_.Set("uBloomWide", 2);
  composite_.Set("uScreenSize", static_cast<float>(final.width), static_cast<float>(final.height));
  gl_.ActiveTexture(GL_TEXTURE0);
  gl_.BindTexture(GL_TEXTURE_2D, targets.resolved().texture);
  gl_.ActiveTexture(GL_TEXTURE1);
  gl_.BindTexture(GL_TEXTURE_2D, glow ? targets.blurA().texture : black_);
  gl_.ActiveTexture(GL_TEXTURE2);
  gl_.BindTexture(GL_TEXTURE_2D, glow ? targets.wideA().texture : black_);
  for (const GlCameraSetup& camera : cameras) {
    const PostProcessProfile& profile = camera.camera->postProcess;
    const PixelRect& p = camera.pixels;
    gl_.Viewport(p.x, p.y, p.width, p.height);
    composite_.Set("uBloomStrength", glow ? profile.bloomStrength : 0.0f);
    composite_.Set("uExposure", profile.exposure);
    composite_.Set("uSaturation", profile.saturation);
    composite_.Set("uVignette", profile.vignette);
    gl_.DrawArrays(GL_TRIANGLES, 0, 3);
    ++draws;
  }
  gl_.ActiveTexture(GL_TEXTURE0);
  return draws;
}

}  // namespace engine
