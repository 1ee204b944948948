#pragma once

#include <array>

#include "platform/render/gl/gl_api.h"
#include "platform/render/render_frame.h"

namespace engine {

// All unit shapes in one vertex and one index buffer, drawn from a single vertex array.
class GlMeshLibrary {
 public:
  struct ShapeRange {
    GLint baseVertex = 0;
    GLsizei indexCount = 0;
    size_t indexOffset = 0;  // bytes
  };

  explicit GlMeshLibrary(const GlApi& gl) : gl_(gl) {}
  ~GlMeshLibrary();
  GlMeshLibrary(const GlMeshLibrary&) = delete;
  GlMeshLibrary& operator=(const GlMeshLibrary&) = delete;

  // Uploads the shapes again when the tessellation changes.
  void EnsureDetail(int detail);
  void Bind() const { gl_.BindVertexArray(vao_); }
  void DrawInstanced(PrimitiveShape shape, int count) const;
  const ShapeRange& range(PrimitiveShape shape) const { return ranges_[static_cast<size_t>(shape)]; }
  int TriangleCount(PrimitiveShape shape) const { return range(shape).indexCount / 3; }

 private:
  void Release();

  const GlApi& gl_;
  GLuint vao_ = 0, vertices_ = 0, indices_ = 0;
  int detail_ = 0;
  std::array<ShapeRange, kPrimitiveShapeCount> ranges_{};
};

}  // namespace engine
