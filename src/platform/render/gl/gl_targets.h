#pragma once

#include "platform/render/gl/gl_api.h"

namespace engine {

// A texture with the framebuffer that draws into it.
struct GlColorTarget {
  GLuint texture = 0;
  GLuint framebuffer = 0;
  int width = 0;
  int height = 0;
};

// The off-screen pictures of one frame: the HDR scene (multisampled when asked), its resolved
// copy and the bloom chain, all at the 3D view's size; the tone-mapped picture at that size
// when it is smaller than the window; and the final 8-bit picture at the window's size that
// is shown and read back.
class GlTargets {
 public:
  explicit GlTargets(const GlApi& gl) : gl_(gl) {}
  ~GlTargets();
  GlTargets(const GlTargets&) = delete;
  GlTargets& operator=(const GlTargets&) = delete;

  // Recreates the targets when a size, the sample count or `onWindow` changes; false when the
  // driver refuses a framebuffer (the caller falls back to fewer samples). With `onWindow` the
  // final picture is the window's own back buffer, which saves copying it there.
  bool Ensure(int width, int height, int scene_width, int scene_height, int samples, bool onWindow);
  void EnsureShadowMap(int size);

  // Where the scene is drawn.
  GLuint sceneFramebuffer() const { return samples_ > 0 ? msaa_framebuffer_ : resolved_.framebuffer; }
  // Copies the multisampled scene into `resolved()`; nothing to do without multisampling.
  void Resolve() const;
  const GlColorTarget& resolved() const { return resolved_; }
  GlColorTarget& blurA() { return blur_a_; }
  GlColorTarget& blurB() { return blur_b_; }
  GlColorTarget& wideA() { return wide_a_; }
  GlColorTarget& wideB() { return wide_b_; }
  const GlColorTarget& final() const { return final_; }
  // Where the tone-mapped 3D view goes: the final picture, or a smaller one stretched onto it.
  const GlColorTarget& composed() const { return scaled() ? composed_ : final_; }
  bool scaled() const { return scene_width_ != width_ || scene_height_ != height_; }
  // Stretches the smaller tone-mapped view over the final picture.
  void Upscale() const;
  GLuint shadowFramebuffer() const { return shadow_framebuffer_; }
  GLuint shadowTexture() const { return shadow_texture_; }
  int shadowSize() const { return shadow_size_; }
  int width() const { return width_; }
  int height() const { return height_; }
  int sceneWidth() const { return scene_width_; }
  int sceneHeight() const { return scene_height_; }
  int samples() const { return samples_; }

 private:
  GlColorTarget MakeColor(int width, int height, GLint internal_format, GLenum type, GLuint depth_renderbuffer);
  void ReleaseColor(GlColorTarget& target);
  void Release();

  const GlApi& gl_;
  int width_ = 0, height_ = 0, scene_width_ = 0, scene_height_ = 0, samples_ = -1;
  bool on_window_ = false;
  GLuint msaa_framebuffer_ = 0, msaa_color_ = 0, depth_ = 0;
  GlColorTarget resolved_, blur_a_, blur_b_, wide_a_, wide_b_, composed_, final_;
  GLuint shadow_framebuffer_ = 0, shadow_texture_ = 0;
  int shadow_size_ = 0;
};

}  // namespace engine
