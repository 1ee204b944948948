/*
 * Collects canvas quads in one vertex array, with batches that tie a range of it to an image
 * texture and an atlas texture, and keeps glyph atlases between draws. As GlRenderer uses it, Init
 * comes first, world canvases are drawn once per camera, screen canvases follow over the finished
 * picture, and EndFrame closes the frame.
 */
#pragma once

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/font.h"
#include "platform/render/gl/gl_frame_setup.h"
#include "platform/render/gl/gl_program.h"
#include "platform/render/image.h"
#include "platform/base/result.h"

namespace engine {

// Screen and world canvases: rounded, outlined and partly filled rectangles, pictures and text
// from glyph atlases baked on demand per size.
class GlUiPass {
 public:
  // Neither argument is owned, so both must outlive the pass. The fonts may be null: GlRenderer
  // passes null when no font could be loaded.
  GlUiPass(const GlApi& gl, const FontSet* fonts) : gl_(gl), fonts_(fonts) {}
  ~GlUiPass();
  GlUiPass(const GlUiPass&) = delete;
  GlUiPass& operator=(const GlUiPass&) = delete;

  Result<void> Init();
  ImageId CreateImage(const Image& image);
  void DestroyImage(ImageId id);

  // Draws into the bound framebuffer, over `area`; returns the draw calls.
  int DrawScreenCanvas(const UiDrawList& list, const PixelRect& area);
  int DrawWorldCanvases(const RenderFrame& frame, const GlCameraSetup& camera, int* commands);
  void EndFrame();

 private:
  struct Vertex {
    float x, y, z, u, v;
    float r, g, b, a;
    float local_x, local_y, half_w, half_h;
    float radius, outline, text;
  };
  struct Atlas {
    GlyphAtlas glyphs;
    GLuint texture = 0;
    uint64_t last_used = 0;
  };
  struct Batch {
    GLuint image;
    GLuint atlas;
    int first;
    int count;
  };

  void AddList(const UiDrawList& list, const Matrix4x4* model, bool world);
  void AddRect(const UiRect& rect, const Matrix4x4* model);
  void AddText(const UiText& text, const Matrix4x4* model, bool world);
  void AddQuad(const Vertex corners[4], GLuint image, GLuint atlas, const Matrix4x4* model);
  Atlas* AtlasFor(bool bold, int pixel_size);
  int Flush(const Matrix4x4& matrix, bool encode_srgb);

  const GlApi& gl_;
  const FontSet* fonts_;
  GlProgram program_;
  GLuint vao_ = 0, buffer_ = 0, white_ = 0;
  std::unordered_map<ImageId, GLuint> images_;
  ImageId next_image_ = 1;
  // Keyed by bold and pixel size. Map nodes do not move, so a pointer to an Atlas stays valid
  // while other sizes are added.
  std::map<std::pair<bool, int>, Atlas> atlases_;
  uint64_t frame_ = 0;
  std::vector<Vertex> vertices_;
  std::vector<Batch> batches_;
};

}  // namespace engine
