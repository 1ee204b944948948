/*
 * Packs the primitive shapes end to end into shared GL buffers at one tessellation level and draws
 * instances of one shape at a time. EnsureDetail has to run before Bind, and Bind before
 * DrawInstanced, which finds its shape through the ranges recorded while packing.
 */
#include "platform/render/gl/gl_mesh_library.h"

#include <vector>

#include "platform/render/primitive_mesh.h"

namespace engine {

GlMeshLibrary::~GlMeshLibrary() { Release(); }

void GlMeshLibrary::Release() {
  if (vao_) gl_.DeleteVertexArrays(1, &vao_);
  if (vertices_) gl_.DeleteBuffers(1, &vertices_);
  if (indices_) gl_.DeleteBuffers(1, &indices_);
  vao_ = vertices_ = indices_ = 0;
}

void GlMeshLibrary::EnsureDetail(int detail) {
  // The vao_ test forces the first upload even when the requested detail equals the initial
  // detail_ of 0.
  if (detail == detail_ && vao_) return;
  Release();
  detail_ = detail;
  std::vector<MeshVertex> vertices;
  std::vector<uint32_t> indices;
  for (int s = 0; s < kPrimitiveShapeCount; ++s) {
    const MeshData mesh = BuildPrimitiveMesh(static_cast<PrimitiveShape>(s), detail);
    // Taken before the append, so it marks this shape's start: after a first shape of 24 vertices
    // and 36 indices, the next gets baseVertex 24 and indexOffset 144.
    ranges_[static_cast<size_t>(s)] = {static_cast<GLint>(vertices.size()), static_cast<GLsizei>(mesh.indices.size()),
                                       indices.size() * sizeof(uint32_t)};
    vertices.insert(vertices.end(), mesh.vertices.begin(), mesh.vertices.end());
    indices.insert(indices.end(), mesh.indices.begin(), mesh.indices.end());
  }
  gl_.GenVertexArrays(1, &vao_);
  // Bound first because the vertex array records the index buffer binding and the attribute
  // pointers set below.
  gl_.BindVertexArray(vao_);
  gl_.GenBuffers(1, &vertices_);
  gl_.BindBuffer(GL_ARRAY_BUFFER, vertices_);
  gl_.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(MeshVertex)), vertices.data(),
                 GL_STATIC_DRAW);
  gl_.GenBuffers(1, &indices_);
  gl_.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices_);
  gl_.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
  gl_.EnableVertexAttribArray(0);
  gl_.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), nullptr);
  gl_.EnableVertexAttribArray(1);
  gl_.VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
  gl_.BindVertexArray(0);
}

void GlMeshLibrary::DrawInstanced(PrimitiveShape shape, int count) const {
  const ShapeRange& r = range(shape);
  // GL adds the base vertex to each index, so the stored indices stay relative to their own mesh.
  gl_.DrawElementsInstancedBaseVertex(GL_TRIANGLES, r.indexCount, GL_UNSIGNED_INT,
                                      reinterpret_cast<const void*>(r.indexOffset), count, r.baseVertex);
}

}  // namespace engine
