/*
 * Turns UI draw lists into textured triangles and draws them in as few calls as their order
 * allows. AddList sends each command to AddRect or AddText, which build quads for AddQuad; that
 * appends vertices and opens a new batch when a texture changes. Flush uploads everything
 * collected, draws the batches in order and empties both lists, so each canvas pass sets its GL
 * state before flushing. Uploaded images and baked glyph atlases outlive the frame, and EndFrame
 * advances the counter by which old atlases are chosen for removal.
 */
#include "platform/render/gl/gl_ui_pass.h"

#include <algorithm>
#include <cmath>

#include "platform/render/gl/gl_shaders.h"
#include "platform/render/visibility.h"

namespace engine {
namespace {

constexpr size_t kMaxAtlases = 24;
// World text is baked at one fixed size and scaled by geometry, because its size on screen depends
// on the camera rather than on fontSize.
constexpr int kWorldTextPixels = 48;

}  // namespace

GlUiPass::~GlUiPass() {
  for (auto& [key, atlas] : atlases_) gl_.DeleteTextures(1, &atlas.texture);
  for (auto& [id, texture] : images_) gl_.DeleteTextures(1, &texture);
  if (white_) gl_.DeleteTextures(1, &white_);
  if (vao_) gl_.DeleteVertexArrays(1, &vao_);
  if (buffer_) gl_.DeleteBuffers(1, &buffer_);
}

Result<void> GlUiPass::Init() {
  if (auto built = program_.Build(gl_, "ui", nullptr, shaders::kUiVertex, shaders::kUiFragment); !built) return built;
  gl_.GenVertexArrays(1, &vao_);
  gl_.GenBuffers(1, &buffer_);
  gl_.BindVertexArray(vao_);
  // The vertex array records the buffer bound at each VertexAttribPointer call, so this binding
  // has to come before the loop.
  gl_.BindBuffer(GL_ARRAY_BUFFER, buffer_);
  const struct {
    GLint size;
    size_t offset;
  } attributes[] = {{3, offsetof(Vertex, x)},       {2, offsetof(Vertex, u)},      {4, offsetof(Vertex, r)},
                    {4, offsetof(Vertex, local_x)}, {3, offsetof(Vertex, radius)}};
  for (GLuint i = 0; i < 5; ++i) {
    gl_.EnableVertexAttribArray(i);
    gl_.VertexAttribPointer(i, attributes[i].size, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                            reinterpret_cast<const void*>(attributes[i].offset));
  }
  gl_.BindVertexArray(0);
  // Plain boxes multiply by this white pixel, so they share one shader path with pictures.
  const uint8_t white[4] = {255, 255, 255, 255};
  gl_.GenTextures(1, &white_);
  gl_.BindTexture(GL_TEXTURE_2D, white_);
  gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  return {};
}

// Returns 0 for an invalid picture. A box whose id is not in the map is drawn with the white
// texture.
ImageId GlUiPass::CreateImage(const Image& image) {
  if (!image.IsValid()) return 0;
  GLuint texture = 0;
  gl_.GenTextures(1, &texture);
  gl_.BindTexture(GL_TEXTURE_2D, texture);
  gl_.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Pictures are authored in sRGB; sampling them as such keeps blending in linear light.
  gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_SRGB8_ALPHA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 image.rgba.data());
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  const ImageId id = next_image_++;
  images_[id] = texture;
  return id;
}

void GlUiPass::DestroyImage(ImageId id) {
  const auto it = images_.find(id);
  if (it == images_.end()) return;
  gl_.DeleteTextures(1, &it->second);
  images_.erase(it);
}

// Bakes an atlas on first use of a weight and pixel size, then reuses it. Each request stamps the
// current frame, so the entry unused for longest is removed when the cache is full. Returns null
// when no fonts are set.
GlUiPass::Atlas* GlUiPass::AtlasFor(bool bold, int pixel_size) {
  if (!fonts_) return nullptr;
  const auto key = std::make_pair(bold, pixel_size);
  auto it = atlases_.find(key);
  if (it == atlases_.end()) {
    if (atlases_.size() >= kMaxAtlases) {
      auto oldest = std::min_element(atlases_.begin(), atlases_.end(),
                                     [](const auto& a, const auto& b) { return a.second.last_used < b.second.last_used; });
      gl_.DeleteTextures(1, &oldest->second.texture);
      atlases_.erase(oldest);
    }
    Atlas atlas;
    atlas.glyphs = fonts_->Get(bold).BakeAtlas(pixel_size);
    gl_.GenTextures(1, &atlas.texture);
    gl_.BindTexture(GL_TEXTURE_2D, atlas.texture);
    // Rows hold one byte per pixel. Under GL's default alignment of 4, a width of 5 would be read
    // as 8 bytes a row and skew the glyphs.
    gl_.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas.glyphs.width, atlas.glyphs.height, 0, GL_RED, GL_UNSIGNED_BYTE,
                   atlas.glyphs.pixels.data());
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The pixels now live in the texture; only the glyph table is needed for layout.
    atlas.glyphs.pixels.clear();
    atlas.glyphs.pixels.shrink_to_fit();
    it = atlases_.emplace(key, std::move(atlas)).first;
  }
  it->second.last_used = frame_;
  return &it->second;
}

// Compares with the last batch only, since merging with an earlier one would change the painting
// order. The model is applied here on the CPU, so canvases with different transforms can share a
// batch and one matrix in Flush. Corners go round the quad and become triangles 0-1-2 and 0-2-3.
void GlUiPass::AddQuad(const Vertex corners[4], GLuint image, GLuint atlas, const Matrix4x4* model) {
  if (batches_.empty() || batches_.back().image != image || batches_.back().atlas != atlas) {
    batches_.push_back({image, atlas, static_cast<int>(vertices_.size()), 0});
  }
  const int order[6] = {0, 1, 2, 0, 2, 3};
  for (const int i : order) {
    Vertex v = corners[i];
    if (model) {
      const Vector3 p = model->MultiplyPoint3x4({v.x, v.y, 0.0f});
      v.x = p.x, v.y = p.y, v.z = p.z;
    }
    vertices_.push_back(v);
  }
  batches_.back().count += 6;
}

void GlUiPass::AddRect(const UiRect& r, const Matrix4x4* model) {
  const float fill = Clamp01(r.fillAmount);
  if (fill <= 0.0f || r.rect.width <= 0.0f || r.rect.height <= 0.0f || r.color.a <= 0.0f) return;
  const auto found = images_.find(r.image);
  const GLuint image = found != images_.end() ? found->second : white_;
  const float x0 = r.rect.x, y0 = r.rect.y, w = r.rect.width, h = r.rect.height;
  // A partial fill moves one edge only. A box at x 10, 100 wide and filled to 0.25, spans 10 to 35
  // from the left, or 85 to 110 otherwise.
  const float left = r.fillOrigin == FillOrigin::Left ? x0 : x0 + w * (1.0f - fill);
  const float right = r.fillOrigin == FillOrigin::Left ? x0 + w * fill : x0 + w;
  const float cx = x0 + w * 0.5f, cy = y0 + h * 0.5f;
  const float radius = std::clamp(r.cornerRadius, 0.0f, std::min(w, h) * 0.5f);
  const auto corner = [&](float x, float y) {
    // Texture and shape coordinates refer to the full box, not the filled part, so a picture is
    // uncovered rather than squeezed and the cut edge stays straight. y points up while the first
    // image row is at v = 0, hence the flipped v.
    return Vertex{x, y, 0.0f, (x - x0) / w, (y0 + h - y) / h, r.color.r, r.color.g, r.color.b, r.color.a,
                  x - cx, y - cy, w * 0.5f, h * 0.5f, radius, r.outlineWidth, 0.0f};
  };
  const Vertex quad[4] = {corner(left, y0), corner(right, y0), corner(right, y0 + h), corner(left, y0 + h)};
  // A box does not sample the atlas, so it takes over the current one to avoid a new batch. Box,
  // text, box with the same image needs two batches, not three.
  const GLuint atlas = batches_.empty() ? 0 : batches_.back().atlas;
  AddQuad(quad, image, atlas, model);
}

void GlUiPass::AddText(const UiText& t, const Matrix4x4* model, bool world) {
  if (!fonts_ || t.text.empty() || t.fontSize <= 0.0f || t.color.a <= 0.0f) return;
  const Font& font = fonts_->Get(t.bold);
  const int pixels = world ? kWorldTextPixels : std::clamp(static_cast<int>(std::lround(t.fontSize)), 6, 160);
  Atlas* atlas = AtlasFor(t.bold, pixels);
  if (!atlas) return;
  const std::vector<GlyphPlacement> glyphs = font.Layout(t.text, t.fontSize);
  const float width = glyphs.empty() ? 0.0f : glyphs.back().x + glyphs.back().advance;
  float x = t.rect.x;
  if (t.align == TextAlign::Center) x += (t.rect.width - width) * 0.5f;
  if (t.align == TextAlign::Right) x += t.rect.width - width;
  const float ascent = font.Ascent(t.fontSize), descent = font.Descent(t.fontSize);
  // Descent counts as negative. In a box 40 high at y 0, ascent 15 and descent -5 put the baseline
  // at 15, and the text fills 10 to 30.
  float baseline = t.rect.y + (t.rect.height - (ascent + descent)) * 0.5f;
  if (t.verticalAlign == TextVerticalAlign::Top) baseline = t.rect.y + t.rect.height - ascent;
  if (t.verticalAlign == TextVerticalAlign::Bottom) baseline = t.rect.y - descent;
  if (!world) {
    // Whole pixels keep small screen text crisp.
    x = std::round(x);
    baseline = std::round(baseline);
  }
  // Glyph boxes are in baked pixels, so this brings them to the requested size. Screen size 200 is
  // baked at the limit of 160 and scaled by 1.25; world size 24 is scaled by 0.5.
  const float scale = t.fontSize / static_cast<float>(pixels);
  const GLuint image = batches_.empty() ? white_ : batches_.back().image;
  for (const GlyphPlacement& g : glyphs) {
    const AtlasGlyph* a = atlas->glyphs.Find(g.codepoint);
    // Glyphs without ink, such as a space, need no quad; the layout has already moved the
    // following ones along.
    if (!a || a->x1 <= a->x0) continue;
    const float gx0 = x + g.x + a->x0 * scale, gx1 = x + g.x + a->x1 * scale;
    // Atlas offsets count downwards from the baseline while the canvas counts upwards, hence the
    // subtraction.
    const float gy_top = baseline - a->y0 * scale, gy_bottom = baseline - a->y1 * scale;
    const auto corner = [&](float px, float py, float u, float v) {
      return Vertex{px, py, 0.0f, u, v, t.color.r, t.color.g, t.color.b, t.color.a, 0, 0, 1, 1, 0, 0, 1.0f};
    };
    const Vertex quad[4] = {corner(gx0, gy_bottom, a->u0, a->v1), corner(gx1, gy_bottom, a->u1, a->v1),
                            corner(gx1, gy_top, a->u1, a->v0), corner(gx0, gy_top, a->u0, a->v0)};
    AddQuad(quad, image, atlas->texture, model);
  }
}

void GlUiPass::AddList(const UiDrawList& list, const Matrix4x4* model, bool world) {
  for (const UiCommand& command : list.commands) {
    if (const auto* rect = std::get_if<UiRect>(&command)) AddRect(*rect, model);
    if (const auto* text = std::get_if<UiText>(&command)) AddText(*text, model, world);
  }
}

// Draws with whatever blend, depth and viewport state the caller has set. Returns the number of
// draw calls, one per batch.
int GlUiPass::Flush(const Matrix4x4& matrix, bool encode_srgb) {
  if (vertices_.empty()) {
    batches_.clear();
    return 0;
  }
  program_.Use();
  program_.Set("uMatrix", matrix);
  program_.Set("uEncodeSrgb", encode_srgb ? 1 : 0);
  program_.Set("uImage", 0);
  program_.Set("uAtlas", 1);
  gl_.BindVertexArray(vao_);
  // BufferData needs this binding of its own, because binding the vertex array does not restore
  // GL_ARRAY_BUFFER.
  gl_.BindBuffer(GL_ARRAY_BUFFER, buffer_);
  gl_.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data(),
                 GL_STREAM_DRAW);
  int draws = 0;
  for (const Batch& b : batches_) {
    gl_.ActiveTexture(GL_TEXTURE0);
    gl_.BindTexture(GL_TEXTURE_2D, b.image ? b.image : white_);
    gl_.ActiveTexture(GL_TEXTURE1);
    gl_.BindTexture(GL_TEXTURE_2D, b.atlas ? b.atlas : white_);
    gl_.DrawArrays(GL_TRIANGLES, b.first, b.count);
    ++draws;
  }
  vertices_.clear();
  batches_.clear();
  return draws;
}

// One canvas unit is one pixel, with the origin at the area's lower left corner, and the scissor
// keeps drawing inside the area. Scissor and blending stay on afterwards, depth test and culling
// off.
int GlUiPass::DrawScreenCanvas(const UiDrawList& list, const PixelRect& area) {
  if (list.Empty() || area.width <= 0 || area.height <= 0) return 0;
  gl_.Viewport(area.x, area.y, area.width, area.height);
  gl_.Enable(GL_SCISSOR_TEST);
  gl_.Scissor(area.x, area.y, area.width, area.height);
  gl_.Disable(GL_DEPTH_TEST);
  gl_.Disable(GL_CULL_FACE);
  gl_.Enable(GL_BLEND);
  // Alpha uses a factor of ONE so that a solid target stays solid: 0.5 drawn over 1 gives 0.5 +
  // 0.5 = 1, where SRC_ALPHA would leave 0.75.
  gl_.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  AddList(list, nullptr, false);
  return Flush(Matrix4x4::Orthographic(0.0f, static_cast<float>(area.width), 0.0f, static_cast<float>(area.height), -1.0f,
                                       1.0f),
               true);
}

// Adds the commands of each canvas this camera sees to the count, which must not be null. Depth
// writes are off while drawing, so overlapping UI does not cut into itself, and are restored at
// the end.
int GlUiPass::DrawWorldCanvases(const RenderFrame& frame, const GlCameraSetup& camera, int* commands) {
  int draws = 0;
  gl_.Disable(GL_CULL_FACE);
  gl_.Enable(GL_BLEND);
  gl_.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  gl_.DepthMask(GL_FALSE);
  // Depth-tested canvases come first, so the others are painted over them. Within each group the
  // frame's order holds.
  for (const bool depth_tested : {true, false}) {
    for (const WorldCanvas& canvas : frame.worldCanvases) {
      if (canvas.depthTest != depth_tested || !LayerInMask(camera.camera->cullingMask, canvas.layer)) continue;
      AddList(canvas.list, &canvas.model, true);
      *commands += static_cast<int>(canvas.list.commands.size());
    }
    if (depth_tested) {
      gl_.Enable(GL_DEPTH_TEST);
    } else {
      gl_.Disable(GL_DEPTH_TEST);
    }
    // Flushing once per group keeps the two depth states apart. Colours stay linear here, unlike
    // on screen canvases.
    draws += Flush(camera.viewProjection, false);
  }
  gl_.DepthMask(GL_TRUE);
  return draws;
}

// Call once per frame; without it, last_used could not tell old atlases from recent ones.
void GlUiPass::EndFrame() { ++frame_; }

}  // namespace engine
