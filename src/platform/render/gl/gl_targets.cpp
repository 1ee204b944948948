/*
 * Owns the textures, renderbuffers and framebuffers that a frame is drawn through. Ensure builds
 * the size-dependent set and rebuilds it only when one of its arguments changes, while
 * EnsureShadowMap manages the shadow map apart from it. The scene goes into the multisampled
 * buffer or straight into the resolved texture; Resolve bridges the two, and Upscale stretches the
 * tone-mapped picture when the 3D view and the output differ in size. Resolve has to run before
 * the resolved texture is read, and Upscale after the composed picture is finished.
 */
#include "platform/render/gl/gl_targets.h"

#include <algorithm>

namespace engine {

// Release leaves the shadow map alone; asking for size 0 deletes it. The GL context must still be
// current here.
GlTargets::~GlTargets() {
  Release();
  EnsureShadowMap(0);
}

// Leaves the new framebuffer bound, which the completeness checks in Ensure depend on. Sizes are
// raised to at least 1, because the bloom divisions can reach zero: a 3 pixel wide scene gives 3 /
// 4 = 0.
GlColorTarget GlTargets::MakeColor(int width, int height, GLint internal_format, GLenum type, GLuint depth_renderbuffer) {
  GlColorTarget t;
  t.width = std::max(1, width);
  t.height = std::max(1, height);
  gl_.GenTextures(1, &t.texture);
  gl_.BindTexture(GL_TEXTURE_2D, t.texture);
  gl_.TexImage2D(GL_TEXTURE_2D, 0, internal_format, t.width, t.height, 0, GL_RGBA, type, nullptr);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  gl_.GenFramebuffers(1, &t.framebuffer);
  gl_.BindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
  gl_.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.texture, 0);
  if (depth_renderbuffer) {
    gl_.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_renderbuffer);
  }
  return t;
}

// Zero names are skipped, so a target never built, or a final picture that is the window itself,
// costs nothing. The reset makes a second release harmless.
void GlTargets::ReleaseColor(GlColorTarget& t) {
  if (t.framebuffer) gl_.DeleteFramebuffers(1, &t.framebuffer);
  if (t.texture) gl_.DeleteTextures(1, &t.texture);
  t = {};
}

void GlTargets::Release() {
  for (GlColorTarget* t : {&resolved_, &blur_a_, &blur_b_, &wide_a_, &wide_b_, &composed_, &final_}) {
    ReleaseColor(*t);
  }
  if (msaa_framebuffer_) gl_.DeleteFramebuffers(1, &msaa_framebuffer_);
  if (msaa_color_) gl_.DeleteRenderbuffers(1, &msaa_color_);
  if (depth_) gl_.DeleteRenderbuffers(1, &depth_);
  msaa_framebuffer_ = msaa_color_ = depth_ = 0;
}

bool GlTargets::Ensure(int width, int height, int scene_width, int scene_height, int samples, bool onWindow) {
  if (width == width_ && height == height_ && scene_width == scene_width_ && scene_height == scene_height_ &&
      samples == samples_ && onWindow == on_window_) {
    return true;
  }
  Release();
  on_window_ = onWindow;
  width_ = width;
  height_ = height;
  scene_width_ = scene_width;
  scene_height_ = scene_height;
  samples_ = samples;
  const int w = scene_width, h = scene_height;
  gl_.GenRenderbuffers(1, &depth_);
  gl_.BindRenderbuffer(GL_RENDERBUFFER, depth_);
  // Zero samples gives ordinary single-sample storage, so one call serves both cases. Colour and
  // depth must have equal sample counts for a complete framebuffer.
  gl_.RenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, w, h);
  bool complete = true;
  if (samples > 0) {
    gl_.GenRenderbuffers(1, &msaa_color_);
    gl_.BindRenderbuffer(GL_RENDERBUFFER, msaa_color_);
    gl_.RenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA16F, w, h);
    gl_.GenFramebuffers(1, &msaa_framebuffer_);
    gl_.BindFramebuffer(GL_FRAMEBUFFER, msaa_framebuffer_);
    gl_.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaa_color_);
    gl_.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    // Checked before MakeColor binds another framebuffer; the later check covers only the resolved
    // one.
    complete = gl_.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    resolved_ = MakeColor(w, h, GL_RGBA16F, GL_HALF_FLOAT, 0);
  } else {
    resolved_ = MakeColor(w, h, GL_RGBA16F, GL_HALF_FLOAT, depth_);
  }
  complete = complete && gl_.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  blur_a_ = MakeColor(w / 4, h / 4, GL_RGBA16F, GL_HALF_FLOAT, 0);
  blur_b_ = MakeColor(w / 4, h / 4, GL_RGBA16F, GL_HALF_FLOAT, 0);
  wide_a_ = MakeColor(w / 8, h / 8, GL_RGBA16F, GL_HALF_FLOAT, 0);
  wide_b_ = MakeColor(w / 8, h / 8, GL_RGBA16F, GL_HALF_FLOAT, 0);
  if (scaled()) composed_ = MakeColor(w, h, GL_RGBA8, GL_UNSIGNED_BYTE, 0);
  if (onWindow) {
    // Framebuffer 0 is the window's back buffer. There is no texture to sample in this case.
    final_ = {0, 0, width, height};
  } else {
    final_ = MakeColor(width, height, GL_RGBA8, GL_UNSIGNED_BYTE, 0);
    complete = complete && gl_.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  }
  gl_.BindFramebuffer(GL_FRAMEBUFFER, 0);
  // A count of -1 matches no real request, so the next Ensure builds again instead of taking the
  // early return with incomplete targets.
  if (!complete) samples_ = -1;
  return complete;
}

void GlTargets::Upscale() const {
  if (!scaled()) return;
  gl_.BindFramebuffer(GL_READ_FRAMEBUFFER, composed_.framebuffer);
  gl_.BindFramebuffer(GL_DRAW_FRAMEBUFFER, final_.framebuffer);
  gl_.BlitFramebuffer(0, 0, composed_.width, composed_.height, 0, 0, final_.width, final_.height, GL_COLOR_BUFFER_BIT,
                      GL_LINEAR);
}

// A multisampled blit needs equal source and destination sizes, which is why any stretching is
// left to Upscale. The read and draw bindings stay changed afterwards.
void GlTargets::Resolve() const {
  if (samples_ <= 0) return;
  gl_.BindFramebuffer(GL_READ_FRAMEBUFFER, msaa_framebuffer_);
  gl_.BindFramebuffer(GL_DRAW_FRAMEBUFFER, resolved_.framebuffer);
  gl_.BlitFramebuffer(0, 0, scene_width_, scene_height_, 0, 0, scene_width_, scene_height_, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
}

// A size of zero or less only deletes the old map, leaving texture and framebuffer at 0.
void GlTargets::EnsureShadowMap(int size) {
  if (size == shadow_size_) return;
  if (shadow_framebuffer_) gl_.DeleteFramebuffers(1, &shadow_framebuffer_);
  if (shadow_texture_) gl_.DeleteTextures(1, &shadow_texture_);
  shadow_framebuffer_ = shadow_texture_ = 0;
  shadow_size_ = size;
  if (size <= 0) return;
  gl_.GenTextures(1, &shadow_texture_);
  gl_.BindTexture(GL_TEXTURE_2D, shadow_texture_);
  gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Makes a sampler2DShadow lookup return the result of "reference <= stored depth". With linear
  // filtering the four nearest results are blended, which softens the edge even with a single tap.
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  gl_.GenFramebuffers(1, &shadow_framebuffer_);
  gl_.BindFramebuffer(GL_FRAMEBUFFER, shadow_framebuffer_);
  gl_.FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadow_texture_, 0);
  // There is no colour attachment, so colour drawing and reading are turned off for this
  // framebuffer.
  gl_.DrawBuffer(GL_NONE);
  gl_.ReadBuffer(GL_NONE);
  gl_.BindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace engine
